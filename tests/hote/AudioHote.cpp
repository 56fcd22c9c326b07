#include "hote/AudioHote.h"

#include <random>

AudioHote::AudioHote (juce::AudioPluginInstance& p, std::vector<Plage> c, int pause)
    : plugin (p), code (std::move (c)), pauseMs (pause), fil ([this] { jouer(); })
{
}

AudioHote::~AudioHote()
{
    arreter();
}

void AudioHote::livrer (int parametre, float valeur)
{
    valeurLivree = valeur;
    parametreLivre = parametre;
}

AudioHote::Bilan AudioHote::arreter()
{
    fini = true;

    if (fil.joinable())
        fil.join();

    return bilan;
}

void AudioHote::jouer()
{
    const auto& parametres = plugin.getParameters();
    const int nombre = juce::jmin (32, parametres.size() - 1);   // the last one is the host's bypass
    juce::AudioBuffer<float> tampon (2, 512);
    juce::MidiBuffer midi;
    std::mt19937 alea (5);
    std::uniform_real_distribution<float> u (-0.5f, 0.5f), v (0.0f, 1.0f);

    // Everything the loop needs is allocated before the counter starts.
    SurveillanceTempsReel surveillance (64, code);

    while (! fini)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < tampon.getNumSamples(); ++i)
                tampon.setSample (c, i, u (alea));

        // A few parameters move every block, as automation lanes do.
        for (int k = 0; k < 3; ++k)
        {
            const int i = (int) (alea() % (unsigned) nombre);
            if ((automatises.load() >> i) & 1u)
            {
                parametres[i]->setValue (v (alea));
                ++bilan.valeurs;
            }
        }

        if (const int i = parametreLivre.exchange (-1); i >= 0)
        {
            parametres[i]->setValue (valeurLivree);
            ++bilan.valeurs;
        }

        const bool contourne = blocsJoues / 50 % 2 == 1;
        if (auto* bypass = plugin.getBypassParameter(); bypass != nullptr && contourne != (bypass->getValue() >= 0.5f))
        {
            bypass->setValue (contourne ? 1.0f : 0.0f);
            ++bilan.valeurs;
        }
        bilan.contournes += contourne ? 1 : 0;

        plugin.processBlock (tampon, midi);
        ++blocsJoues;

        if (pauseMs > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (pauseMs));
    }

    surveillance.arreter();
    bilan.blocs = blocsJoues;
    bilan.allocations = surveillance.allocations();
    bilan.verrous = surveillance.verrous();
    bilan.appels = surveillance.appels();
    bilan.perdus = surveillance.perdus();
}
