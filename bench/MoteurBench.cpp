#include "commun/MoteurReference.h"
#include "processeur/Moteur.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <random>
#include <type_traits>
#include <vector>

// The engine's cost per stereo sample, and the share of one core one instance takes at 48 kHz,
// steady and with all three limits automated (filters redesigned as they glide); beside it, in
// the same run, its two-lane form (processors without AVX) and the plain scalar engine the
// tests compare both with bit for bit. Then the engine while one band, or its side, is listened
// to alone, beside the same run with no listen.
namespace
{
    // The engine as it runs on processors without AVX.
    struct MoteurSansAvx : Moteur
    {
        MoteurSansAvx() : Moteur (false) {}
    };

    template <typename Engin>
    void jouer (benchmark::State& etat, bool limitesAutomatisees, EcouteBande ecoute)
    {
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

            if constexpr (std::is_same_v<Engin, Moteur>)
                m->traiter (g.data(), d.data(), bloc, r, ecoute);
            else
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

    template <typename Engin>
    void mesurer (benchmark::State& etat)
    {
        jouer<Engin> (etat, etat.range (1) != 0, {});
    }

    // 0: no listen; 1: the second band alone; 2: its side alone.
    void ecouter (benchmark::State& etat)
    {
        const EcouteBande::Mode modes[] { EcouteBande::Mode::tout, EcouteBande::Mode::bandeSeule, EcouteBande::Mode::cotesSeuls };
        jouer<Moteur> (etat, false, { modes[etat.range (1)], 1 });
    }
}

BENCHMARK_TEMPLATE (mesurer, Moteur)->ArgsProduct ({ { 32, 128, 512, 2048 }, { 0, 1 } })->ArgNames ({ "bloc", "limites_automatisees" });
BENCHMARK_TEMPLATE (mesurer, MoteurSansAvx)->ArgsProduct ({ { 32, 128, 512, 2048 }, { 0, 1 } })->ArgNames ({ "bloc", "limites_automatisees" });
BENCHMARK_TEMPLATE (mesurer, MoteurReference)->ArgsProduct ({ { 32, 128, 512, 2048 }, { 0, 1 } })->ArgNames ({ "bloc", "limites_automatisees" });
BENCHMARK (ecouter)->ArgsProduct ({ { 32, 128, 512, 2048 }, { 0, 1, 2 } })->ArgNames ({ "bloc", "ecoute" });
