#include "EcouteFichier.h"

#include "autoreglage/Ecoute.h"

namespace rendu
{
EcouteFichier ecouterFichier (juce::AudioFormatReader& lecteur, int bloc)
{
    using namespace quenmor::autoreglage;

    const double frequence = lecteur.sampleRate;
    const auto limite = (juce::int64) (limiteEcoute * frequence);   // playback the button waits for
    EcouteFichier ecoute;
    ecoute.capture.setSize (2, longueurEcoute (frequence));
    juce::AudioBuffer<float> tampon (2, bloc);
    int ecrits = 0;

    for (juce::int64 position = 0; position < lecteur.lengthInSamples && ecrits < ecoute.capture.getNumSamples();
         position += bloc)
    {
        if (ecoute.debut >= 0 && position - ecoute.debut >= limite)
            break;

        const int n = (int) std::min ((juce::int64) bloc, lecteur.lengthInSamples - position);

        if (! lecteur.read (&tampon, 0, n, position, true, true))
            break;

        if (tampon.getMagnitude (0, n) < seuilSilence)
            continue;

        if (ecoute.debut < 0)
            ecoute.debut = position;

        const int k = std::min (n, ecoute.capture.getNumSamples() - ecrits);

        for (int c = 0; c < 2; ++c)
            ecoute.capture.copyFrom (c, ecrits, tampon, c, 0, k);

        ecrits += k;
    }

    ecoute.capture.setSize (2, ecrits, true);
    return ecoute;
}
}
