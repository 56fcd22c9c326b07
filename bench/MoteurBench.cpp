#include "commun/MoteurReference.h"
#include "processeur/Moteur.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <random>
#include <vector>

// The engine's cost per stereo sample, and the share of one core one instance takes at 48 kHz,
// steady and with all three limits automated (filters redesigned as they glide); beside it, in
// the same run, its two-lane form (processors without AVX) and the plain scalar engine the
// tests compare both with bit for bit.
namespace
{
    // The engine as it runs on processors without AVX.
    struct MoteurSansAvx : Moteur
    {
        MoteurSansAvx() : Moteur (false) {}
    };

    template <typename Engin>
    void mesurer (benchmark::State& etat)
    {
        const bool limitesAutomatisees = etat.range (1) != 0;
        const int bloc = (int) etat.range (0);
        const int longueur = 48000;
        std::mt19937 alea (1);
        std::uniform_real_distribution<float> u (-0.5f, 0.5f);
        std::vector<float> sourceG ((size_t) longueur), sourceD ((size_t) longueur);
        for (size_t i = 0; i < sourceG.size(); ++i)
        {
            sourceG[i] = u (alea);
            sourceD[i] = 0.5f * sourceG[i] + u (alea);
        }

        auto m = std::make_unique<Engin>();
        m->preparer (48000.0);
        std::vector<float> g ((size_t) bloc), d ((size_t) bloc);
        Reglages r;
        r.elargir = { 0, 40, 60, 80 };
        r.mono = { 100, 0, 0, 0 };
        int position = 0;
        long long blocs = 0;

        // As in the processor, denormals are flushed to zero while audio is processed.
        const juce::ScopedNoDenormals sansDenormaux;

        for (auto _ : etat)
        {
            if (position + bloc > longueur)
                position = 0;
            std::copy_n (sourceG.begin() + position, bloc, g.begin());
            std::copy_n (sourceD.begin() + position, bloc, d.begin());
            position += bloc;

            if (limitesAutomatisees)
            {
                const float t = (float) (blocs++ % 400) / 400.0f;
                r.limites = { 80 + 200 * t, 500 + 2000 * t, 3000 + 9000 * t };
            }

            m->traiter (g.data(), d.data(), bloc, r);
            benchmark::DoNotOptimize (g.data());
            benchmark::DoNotOptimize (d.data());
        }

        const double echantillons = (double) etat.iterations() * bloc;
        etat.SetItemsProcessed ((int64_t) echantillons);
        etat.counters["par_echantillon"] = benchmark::Counter (echantillons, benchmark::Counter::kIsRate
                                                                                    | benchmark::Counter::kInvert);
        etat.counters["coeur_pct_48k"] = benchmark::Counter (echantillons / 48000.0 / 100.0, benchmark::Counter::kIsRate
                                                                                          | benchmark::Counter::kInvert);
    }
}

BENCHMARK_TEMPLATE (mesurer, Moteur)->ArgsProduct ({ { 32, 128, 512, 2048 }, { 0, 1 } })->ArgNames ({ "bloc", "limites_automatisees" });
BENCHMARK_TEMPLATE (mesurer, MoteurSansAvx)->ArgsProduct ({ { 32, 128, 512, 2048 }, { 0, 1 } })->ArgNames ({ "bloc", "limites_automatisees" });
BENCHMARK_TEMPLATE (mesurer, MoteurReference)->ArgsProduct ({ { 32, 128, 512, 2048 }, { 0, 1 } })->ArgNames ({ "bloc", "limites_automatisees" });
