#include "autoreglage/Analyse.h"

#include <benchmark/benchmark.h>

#include <random>

// One auto-adjust analysis of a six-second stereo capture at 48 kHz, as the worker thread runs
// it: a measurement, trial renders through the engine and their measurements. The capture's
// bands are set away from their targets so that the trial renders and corrections do run.
namespace
{
    juce::AudioBuffer<float> captureStereo (int n)
    {
        std::mt19937 alea (7);
        std::normal_distribution<float> bruit (0.0f, 0.15f);
        juce::AudioBuffer<float> capture (2, n);

        // Side = a one-pole low-passed copy of independent noise plus a small share of the
        // mid: wide in the bass, narrower in the treble.
        float lisse = 0.0f;
        for (int i = 0; i < n; ++i)
        {
            const float mid = bruit (alea);
            lisse += (bruit (alea) - lisse) * 0.05f;
            const float cote = 1.2f * lisse + 0.1f * bruit (alea);
            capture.setSample (0, i, mid + cote);
            capture.setSample (1, i, mid - cote);
        }

        return capture;
    }

    void analyse (benchmark::State& etat)
    {
        const double frequence = 48000.0;
        const auto capture = captureStereo ((int) (6.0 * frequence));
        int passes = 0;
        const quenmor::autoreglage::Rendu rendu = [&passes] (juce::AudioBuffer<float>& b, double f, const Reglages& r)
        {
            ++passes;
            quenmor::autoreglage::rendreMoteur (b, f, r);
        };

        for (auto _ : etat)
        {
            passes = 0;
            auto resultat = quenmor::autoreglage::analyser (capture, frequence, rendu);
            benchmark::DoNotOptimize (resultat);
        }

        etat.counters["rendus"] = passes;
    }
}

BENCHMARK (analyse)->Unit (benchmark::kMillisecond)->UseRealTime();
