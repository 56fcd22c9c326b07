#pragma once

#include "commun/Signaux.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// Three sounds a session may hold, ten seconds each, looped: wide noise below 120 Hz (two
// unrelated noises, each through two second-order low-passes at 100 Hz), channels that cancel
// out (left = −right), mono. And a host's audio thread playing each to its instance.
namespace sons
{
    constexpr double fs = 48000.0;
    constexpr int taille = 512;
    constexpr int longueur = 10 * 48000;

    enum Son { large, inverse, mono, nombreSons };

    using Stereo = std::array<std::vector<float>, 2>;

    inline std::array<Stereo, nombreSons> sources()
    {
        std::array<Stereo, nombreSons> s;

        for (int c = 0; c < 2; ++c)
        {
            auto bruit = signaux::bruit (longueur, 31u + (unsigned) c, 0.9f);
            for (int passe = 0; passe < 2; ++passe)
            {
                juce::IIRFilter filtre;
                filtre.setCoefficients (juce::IIRCoefficients::makeLowPass (fs, 100.0));
                filtre.processSamples (bruit.data(), longueur);
            }
            s[large][(size_t) c] = std::move (bruit);
        }

        const auto bruit = signaux::bruit (longueur, 40u, 0.3f);
        s[inverse] = { bruit, signaux::oppose (bruit) };
        s[mono] = { bruit, bruit };
        return s;
    }

    // Block n of a sound, as the host delivers it.
    inline void remplir (const Stereo& source, juce::int64 n, juce::AudioBuffer<float>& bloc)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < bloc.getNumSamples(); ++i)
                bloc.setSample (c, i, source[(size_t) c][(size_t) ((n * bloc.getNumSamples() + i) % longueur)]);
    }

    // Plays each instance its sound at about real time until destroyed.
    class Lecture
    {
    public:
        Lecture (std::array<juce::AudioPluginInstance*, nombreSons> i, const std::array<Stereo, nombreSons>& s)
            : instances (i), sources (s), fil ([this] { jouer(); }) {}

        ~Lecture()
        {
            fini = true;
            fil.join();
        }

    private:
        void jouer()
        {
            juce::AudioBuffer<float> bloc (2, taille);
            juce::MidiBuffer midi;
            auto prochain = std::chrono::steady_clock::now();

            for (juce::int64 n = 0; ! fini; ++n)
            {
                for (size_t s = 0; s < nombreSons; ++s)
                {
                    remplir (sources[s], n, bloc);
                    instances[s]->processBlock (bloc, midi);
                }
                prochain += std::chrono::microseconds ((juce::int64) taille * 1000000 / (juce::int64) fs);
                std::this_thread::sleep_until (prochain);
            }
        }

        std::array<juce::AudioPluginInstance*, nombreSons> instances;
        const std::array<Stereo, nombreSons>& sources;
        std::atomic<bool> fini { false };
        std::thread fil;
    };
}
