#pragma once

// Sounds a host plays through instances of the built plug-in, each its own: wide noise below
// 120 Hz, channels that cancel out, mono.

#include "commun/Attente.h"
#include "commun/Signaux.h"
#include "processeur/Moteur.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace sons
{
    constexpr double fs = 48000.0;
    constexpr int taille = 512;
    constexpr int longueurSource = 10 * 48000;   // each sound loops every 10 s

    enum Son { large, inverse, mono, nombreSons };

    // Ten seconds of each sound, left then right.
    inline std::array<std::array<std::vector<float>, 2>, nombreSons> sources()
    {
        std::array<std::array<std::vector<float>, 2>, nombreSons> s;

        // Two unrelated noises, each through two second-order low-passes at 100 Hz.
        for (int c = 0; c < 2; ++c)
        {
            auto bruit = signaux::bruit (longueurSource, 31u + (unsigned) c, 0.9f);
            for (int passe = 0; passe < 2; ++passe)
            {
                juce::IIRFilter filtre;
                filtre.setCoefficients (juce::IIRCoefficients::makeLowPass (fs, 100.0));
                filtre.processSamples (bruit.data(), longueurSource);
            }
            s[large][(size_t) c] = std::move (bruit);
        }

        const auto bruit = signaux::bruit (longueurSource, 40u, 0.3f);
        s[inverse] = { bruit, signaux::oppose (bruit) };
        s[mono] = { bruit, bruit };
        return s;
    }

    // Block n of a sound, as the host delivers it.
    inline void remplir (const std::array<std::vector<float>, 2>& source, juce::int64 n, juce::AudioBuffer<float>& bloc)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < taille; ++i)
                bloc.setSample (c, i, source[(size_t) c][(size_t) ((n * taille + i) % longueurSource)]);
    }

    // The host's audio thread: plays each instance its own sound at about real time, and the
    // same blocks through an engine of the test's own, whose meters the instance's are compared
    // with. It can be held between two blocks.
    class Lecture
    {
    public:
        Lecture (std::array<juce::AudioPluginInstance*, nombreSons> i, const std::array<std::array<std::vector<float>, 2>, nombreSons>& s)
            : instances (i), sons (s)
        {
            for (auto& m : references)
                m.preparer (fs);
            fil = std::thread ([this] { jouer(); });
        }

        ~Lecture()
        {
            fini = true;
            fil.join();
        }

        // Holds the host between two blocks; true once it waits.
        bool suspendre()
        {
            suspendue = true;
            return essai::attendreQue ([this] { return enAttente.load(); }, 2000);
        }

        // The next block played is this one.
        juce::int64 prochainBloc() const   { return blocs.load(); }

        void reprendre()   { suspendue = false; }

        const Mesures& reference (Son s) const   { return references[(size_t) s].mesures; }

    private:
        void jouer()
        {
            juce::AudioBuffer<float> bloc (2, taille), copie (2, taille);
            juce::MidiBuffer midi;
            auto prochain = std::chrono::steady_clock::now();

            while (! fini)
            {
                enAttente = suspendue.load();
                if (enAttente)
                {
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                    prochain = std::chrono::steady_clock::now();
                    continue;
                }

                for (size_t s = 0; s < nombreSons; ++s)
                {
                    remplir (sons[s], blocs, bloc);
                    copie.makeCopyOf (bloc, true);
                    references[s].traiter (copie.getWritePointer (0), copie.getWritePointer (1), taille, Reglages {});
                    instances[s]->processBlock (bloc, midi);
                }

                ++blocs;
                prochain += std::chrono::microseconds (taille * 1000000 / (int) fs);
                std::this_thread::sleep_until (prochain);
            }
        }

        std::array<juce::AudioPluginInstance*, nombreSons> instances;
        const std::array<std::array<std::vector<float>, 2>, nombreSons>& sons;
        std::array<Moteur, nombreSons> references;
        std::atomic<juce::int64> blocs { 0 };
        std::atomic<bool> fini { false }, suspendue { false }, enAttente { false };
        std::thread fil;
    };
}
