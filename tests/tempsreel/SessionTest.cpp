// A processor driven as a DAW drives it, every thread at once: the audio thread streams
// blocks and delivers the host's automation right before each of them, as a VST3 host does
// inside its process call; another thread saves and loads the state, the editor is open with
// its timer painting, the auto-adjust listens and computes, and a leader on the loopback
// interface sends "regler". The audio thread must never allocate, take a lock other than
// the framework's unavoidable parameter listener locks, or produce a sample that is not a
// normal number or zero.

#include "reseau/Essai.h"

#include "commun/Pile.h"
#include "commun/TempsReel.h"
#include "editeur/VorlaneEditor.h"
#include "processeur/VorlaneProcessor.h"
#include "reseau/Chef.h"
#include "reseau/Messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>

using essai::attendreQue;

namespace
{
    struct Config { int bloc; double frequence; };

    std::string nommer (const ::testing::TestParamInfo<Config>& info)
    {
        return "bloc" + std::to_string (info.param.bloc) + "_" + std::to_string ((int) info.param.frequence) + "Hz";
    }

    // NaN, infinities and subnormals, told apart by their bits whatever the FPU's modes.
    bool anormal (float x)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        const auto exposant = (bits >> 23) & 0xffu;
        return exposant == 0xffu || (exposant == 0 && (bits & 0x7fffffu) != 0);
    }

    void PrintTo (const Config& c, std::ostream* os)   { *os << c.bloc << " samples at " << c.frequence << " Hz"; }

    // What the host streams, by half-second segments: noise, a loud sine panned left (peaks
    // at +12 dBFS), silence long enough for the filters to decay, noise again.
    void remplir (juce::AudioBuffer<float>& b, int n, std::int64_t debut, double frequence, std::mt19937& alea)
    {
        std::uniform_real_distribution<float> u (-0.5f, 0.5f);
        const auto segment = (std::int64_t) (frequence / 2);

        for (int i = 0; i < n; ++i)
        {
            const auto t = debut + i;
            float g = 0.0f, d = 0.0f;

            switch ((t / segment) % 4)
            {
                case 0:
                case 3:  g = u (alea); d = u (alea); break;
                case 1:  g = 4.0f * (float) std::sin (0.05 * (double) t); d = 0.25f * g; break;
                default: break;
            }

            b.setSample (0, i, g);
            b.setSample (1, i, d);
        }
    }

    class SessionDaw : public ::testing::TestWithParam<Config> {};
}

TEST_P (SessionDaw, AudioThreadStaysCleanWhileEveryOtherThreadWorks)
{
    const auto [bloc, frequence] = GetParam();

    quenmor::reseau::Chef chef;
    ASSERT_TRUE (chef.ecouter (quenmor::reseau::portReseau()));

    VorlaneProcessor p;
    p.setPlayConfigDetails (2, 2, frequence, bloc);
    p.prepareToPlay (frequence, bloc);

    // Two projects the state thread alternates between.
    juce::MemoryBlock etats[2];
    p.getStateInformation (etats[0]);
    {
        VorlaneProcessor autre;
        reglerBrut (autre.parametres, "coupe1", 300.0f);
        reglerBrut (autre.parametres, "elargir2", 80.0f);
        reglerBrut (autre.parametres, "mono4", 40.0f);
        autre.getStateInformation (etats[1]);
    }

    const std::unique_ptr<juce::AudioProcessorEditor> editeur (p.createEditor());
    editeur->setVisible (true);
    p.autoReglage.basculer (p.parametres);

    int numero = 0;
    ASSERT_TRUE (attendreQue ([&] {
        for (const auto& [client, fiche] : chef.table())
            if (fiche.id == p.membre.id)
                numero = fiche.numero;
        return numero > 0; }, 3000));

    // It also reads the meters every 100 ms, and follows the Auto clicked above.
    ASSERT_TRUE (chef.demanderMesures (numero, 100));
    ASSERT_TRUE (chef.lancerAuto (numero));

    // The leader's settings arrive on the message thread; the state thread's come on its own.
    std::atomic<int> reglagesRecus { 0 };
    struct Compteur : juce::AudioProcessorParameter::Listener
    {
        explicit Compteur (std::atomic<int>& c) : compte (c) {}
        void parameterValueChanged (int, float) override
        {
            if (juce::MessageManager::getInstance()->isThisTheMessageThread())
                ++compte;
        }
        void parameterGestureChanged (int, bool) override {}
        std::atomic<int>& compte;
    } compteur (reglagesRecus);
    auto* mono3 = p.parametres.getParameter ("mono3");
    mono3->addListener (&compteur);

    std::atomic<bool> fini { false };
    std::atomic<int> automatisations { 0 }, chargements { 0 };

    std::thread etat ([&] {
        juce::MemoryBlock sauve;
        for (int n = 0; ! fini; ++n)
        {
            p.getStateInformation (sauve);
            p.setStateInformation (etats[n % 2].getData(), (int) etats[n % 2].getSize());
            ++chargements;
            std::this_thread::sleep_for (std::chrono::milliseconds (3));
        }
    });

    int allocations = 0, verrous = 0, anormaux = 0, permis = 0;
    std::string fautes;
    std::int64_t echantillons = 0;
    std::atomic<bool> audioFini { false };

    std::thread audio ([&] {
        juce::AudioBuffer<float> tampon (2, bloc);
        juce::MidiBuffer midi;
        std::mt19937 alea (11);
        std::uniform_real_distribution<float> u (0.0f, 1.0f);
        const char* ids[] { "coupe1", "coupe2", "coupe3", "elargir1", "elargir3", "mono2", "elargir4" };
        std::int64_t derniereAutomation = -64;

        // Until the auto-adjust has listened, computed and applied its result, and the other
        // threads have had time to do their part.
        const auto fait = [&] { return p.autoReglage.etat.load() == quenmor::autoreglage::Applique
                                       && automatisations >= 50 && chargements >= 10 && reglagesRecus >= 10; };
        for (int n = 0; ! fini && ! fait(); ++n)
        {
            // Hosts sometimes send less than the block size they announced.
            const int taille = n % 7 == 6 ? juce::jmax (1, bloc / 3) : bloc;
            remplir (tampon, taille, echantillons, frequence, alea);
            juce::AudioBuffer<float> vue (tampon.getArrayOfWritePointers(), 2, taille);

            {
                SurveillanceTempsReel surveillance (8);

                // Two values every 64 samples at most, as automation lanes come from a host.
                if (echantillons - derniereAutomation >= 64)
                {
                    derniereAutomation = echantillons;
                    for (int k = 0; k < 2; ++k)
                        p.parametres.getParameter (ids[alea() % std::size (ids)])->setValueNotifyingHost (u (alea));
                    automatisations += 2;
                }

                p.processBlock (vue, midi);
                surveillance.arreter();
                allocations += surveillance.allocations();
                verrous += surveillance.verrous();

                for (const auto& appel : surveillance.appels())
                    if (appel.genre == Appel::verrou && pile::classer (appel) == pile::Verrou::ecouteurs)
                        permis += appel.nombre;
                    else if (fautes.size() < 4000)
                        fautes += pile::decrire (appel);
            }

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < taille; ++i)
                    anormaux += anormal (vue.getSample (c, i)) ? 1 : 0;

            echantillons += taille;
        }
        audioFini = true;
    });

    // The message thread: the editor paints its live regions, the leader keeps setting.
    std::mt19937 alea (3);
    int envoyes = 0;
    const auto limite = essai::maintenant() + 60000;
    while (! audioFini && essai::maintenant() < limite)
    {
        using quenmor::reseau::creerObjet;
        if (chef.envoyerA (numero, creerObjet ({ { "type", "regler" }, { "parametre", "mono3" },
                                                  { "brut", (int) (alea() % 101) } })))
            ++envoyes;
        editeur->createComponentSnapshot (editeur->getLocalBounds());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    fini = true;
    audio.join();
    etat.join();
    mono3->removeListener (&compteur);

    EXPECT_EQ (allocations, 0) << fautes;
    EXPECT_EQ (verrous, permis) << fautes;
    EXPECT_LE (permis, 2 * automatisations);
    EXPECT_EQ (anormaux, 0);
    EXPECT_TRUE (audioFini.load()) << "the session ran out of time";
    // The auto-adjust applied what it heard from here: six seconds of sound, or, when this
    // thread streams slower than real time (one-sample blocks under ThreadSanitizer), what
    // came in 25 s of listening, two seconds at least.
    EXPECT_GE (echantillons, (std::int64_t) (2 * frequence));
    EXPECT_GE (reglagesRecus.load(), 10) << envoyes << " settings sent by the leader";
    EXPECT_TRUE (attendreQue ([&] {
        for (const auto& [client, fiche] : chef.table())
            if (fiche.numero == numero)
                return fiche.mesures.has_value();
        return false; }, 2000)) << "no reading reached the leader";
}

INSTANTIATE_TEST_SUITE_P (Tailles, SessionDaw,
    ::testing::ValuesIn ([] {
        std::vector<Config> configs;
        for (const int bloc : { 1, 17, 64, 512, 4096 })
            for (const double frequence : { 22050.0, 44100.0, 96000.0, 192000.0 })
                configs.push_back ({ bloc, frequence });
        return configs;
    }()),
    nommer);
