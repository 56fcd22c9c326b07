#include "processeur/VorlaneProcessor.h"
#include "reseau/Chef.h"
#include "reseau/Essai.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <pthread.h>
#include <time.h>

// What the meters a leader asks for cost the DAW that hosts 64 instances: the CPU time of the
// 64 members' threads (where readings are taken, written and sent, system calls included) per
// second of wall time, connected to a leader in this process that asks for nothing, for
// readings every 250 ms, or every 100 ms (the fastest it may ask). The three take turns, three
// seconds each, seven times, so that a machine whose load changes weighs on all three alike;
// the figures are medians, and what the readings add is taken against the baseline of the same
// round. The audio and message threads do nothing new for the readings.
namespace
{
    constexpr int nombreMembres = 64;

    // The members' range of ports, unless one was given: apart from a leader the user runs,
    // from the tests' ranges and below the system's ephemeral ports.
    const bool portChoisi = setenv ("QUENMOR_PORT_ESSAI", "32200", 0) == 0;

    double secondesCpu (const juce::Thread& fil)
    {
        clockid_t horloge {};
        timespec t {};
        if (pthread_getcpuclockid ((pthread_t) fil.getThreadId(), &horloge) != 0 || clock_gettime (horloge, &t) != 0)
            return 0.0;
        return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
    }

    void membres64 (benchmark::State& etat)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        quenmor::reseau::Chef chef;
        if (! portChoisi || ! chef.ecouter (quenmor::reseau::portReseau()))
        {
            etat.SkipWithError ("port du chef indisponible");
            return;
        }

        std::vector<std::unique_ptr<VorlaneProcessor>> instances;
        for (int i = 0; i < nombreMembres; ++i)
            instances.push_back (std::make_unique<VorlaneProcessor>());

        if (! essai::attendreQue ([&] { return chef.table().size() == (size_t) nombreMembres; }, 10000))
        {
            etat.SkipWithError ("membres absents");
            return;
        }

        // The members' threads' share of one core over three seconds, at a leader's request.
        const auto pourcent = [&] (int periodeMs)
        {
            for (const auto& [client, fiche] : chef.table())
                chef.demanderMesures (fiche.numero, periodeMs);
            essai::laisserTourner (1000);

            double avant = 0.0, apres = 0.0;
            for (const auto& p : instances)
                avant += secondesCpu (p->membre);
            const auto debut = std::chrono::steady_clock::now();
            essai::laisserTourner (3000);
            const auto duree = std::chrono::duration<double> (std::chrono::steady_clock::now() - debut).count();
            for (const auto& p : instances)
                apres += secondesCpu (p->membre);
            return 100.0 * (apres - avant) / duree;
        };

        const auto mediane = [] (std::vector<double> v)
        {
            std::sort (v.begin(), v.end());
            return v[v.size() / 2];
        };

        // Each round's additions are taken against its own baseline, measured just before.
        std::vector<double> sans, a250, a100, ajout250, ajout100;
        for (auto _ : etat)
        {
            for (int tour = 0; tour < 7; ++tour)
            {
                sans.push_back (pourcent (0));
                a250.push_back (pourcent (250));
                a100.push_back (pourcent (100));
                ajout250.push_back (a250.back() - sans.back());
                ajout100.push_back (a100.back() - sans.back());
            }
        }

        size_t lus = 0;
        for (const auto& [client, fiche] : chef.table())
            lus += fiche.mesures ? 1u : 0u;

        etat.counters["membres_pct_sans_mesures"] = mediane (sans);
        etat.counters["membres_pct_250ms"] = mediane (a250);
        etat.counters["membres_pct_100ms"] = mediane (a100);
        etat.counters["ajout_pct_250ms"] = mediane (ajout250);
        etat.counters["ajout_pct_100ms"] = mediane (ajout100);
        etat.counters["membres_lus"] = (double) lus;
        instances.clear();
    }
}

BENCHMARK (membres64)->Name ("Membre/Mesures64Instances")->Unit (benchmark::kMillisecond)->Iterations (1);
