#include "programmes/chef-fenetre/FenetreChef.h"
#include "processeur/VorlaneProcessor.h"
#include "reseau/Essai.h"
#include "reseau/ListeParametres.h"
#include "reseau/Releve.h"

#include "Zones.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include <sys/resource.h>

namespace juce
{
    // JUCE's own step of the message loop: one message, or false when none is waiting.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

// What the leader's window costs with 200 Vorlane members that each send "parametres" every
// 250 ms (800 messages a second, every one changing a value), or, as while the session plays,
// "mesures" every 250 ms (every one different, one member in ten out of phase and so flagged): the CPU of the leader's side
// (message thread and connection threads) per second of wall time, and the worst frame, a
// frame being everything the message thread has to do since the last one (messages taken in,
// the table taken in) plus painting what it asked to repaint, 60 times a second; on a busy
// machine its wall time also holds the time other programs had the core.
namespace
{
    constexpr int nombreMembres = 200;
    constexpr int port = 39460;

    double secondesCpu (clockid_t horloge)
    {
        timespec t {};
        clock_gettime (horloge, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
    }

    double secondesCpuProcessus()
    {
        rusage r {};
        getrusage (RUSAGE_SELF, &r);
        return (double) r.ru_utime.tv_sec + (double) r.ru_utime.tv_usec * 1e-6
               + (double) r.ru_stime.tv_sec + (double) r.ru_stime.tv_usec * 1e-6;
    }

    // The "parametres" list of a Vorlane, as JSON text with "elargir1" at a given value.
    std::string liste (const juce::var& modele, int elargir)
    {
        auto copie = juce::JSON::parse (juce::JSON::toString (modele, true));
        for (auto& p : *copie.getArray())
            if (p["id"].toString() == "elargir1")
                p.getDynamicObject()->setProperty ("brut", elargir);
        return juce::JSON::toString (copie, true).toStdString();
    }

    // A reading as a member sends it, the nth of a member: out of phase or not.
    std::string mesures (int n, bool horsPhase)
    {
        quenmor::reseau::Releve r;
        for (size_t b = 0; b < 4; ++b)
        {
            r.largeur[b] = 0.1f * (float) ((n + (int) b) % 9);
            r.niveau[b] = -20.0f - (float) b;
        }
        r.correlation = horsPhase ? -0.4f - 0.01f * (float) (n % 5) : 0.3f + 0.1f * (float) (n % 5);
        r.traite = true;
        return juce::JSON::toString (quenmor::reseau::messageMesures (r), true).toStdString();
    }

    void session200 (benchmark::State& etat, bool avecMesures)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        quenmor::reseau::Chef chef;
        FenetreChef fenetre (chef, port, false);
        fenetre.setVisible (true);
        int annonces = 0;
        fenetre.annoncer = [&] (const juce::String&) { ++annonces; };

        VorlaneProcessor modele { VorlaneProcessor::Reseau::absent };
        const auto parametres = quenmor::reseau::listeParametres (modele);

        std::vector<std::unique_ptr<essai::MembreBrut>> membres;
        for (int i = 0; i < nombreMembres; ++i)
        {
            membres.push_back (std::make_unique<essai::MembreBrut>());
            if (! membres.back()->connectToSocket (quenmor::reseau::adresseBoucle, port, 1000))
            {
                etat.SkipWithError ("connexion impossible");
                return;
            }
            membres.back()->envoyerTexte (R"({"type": "bonjour", "plugin": "Vorlane", "version": "1.0.0", "piste": "Piste )"
                                          + std::to_string (i + 1) + R"(", "logiciel": "Banc", "parametres": )" + liste (parametres, 0) + "}");
        }
        essai::attendreQue ([&] { return fenetre.vorlanes().size() == (size_t) nombreMembres; }, 10000);

        // One member every 1.25 ms, each once per 250 ms, each time with another value.
        std::vector<std::string> messages;
        for (int v = 0; v < 4; ++v)
            messages.push_back (R"({"type": "parametres", "parametres": )" + liste (parametres, 10 * v) + "}");
        std::array<std::vector<std::string>, 2> lectures;
        for (int v = 0; v < 16; ++v)
            for (int horsPhase = 0; horsPhase < 2; ++horsPhase)
                lectures[(size_t) horsPhase].push_back (mesures (v, horsPhase == 1));

        std::atomic<bool> arret { false };
        std::atomic<double> cpuEnvoi { 0.0 };
        std::thread envoi ([&]
        {
            auto prochain = std::chrono::steady_clock::now();
            for (int n = 0; ! arret; ++n)
            {
                const int m = n % nombreMembres, tour = n / nombreMembres;
                if (avecMesures)
                    membres[(size_t) m]->envoyerTexte (lectures[m % 10 == 0 ? 1 : 0][(size_t) tour % 16]);
                else
                    membres[(size_t) m]->envoyerTexte (messages[(size_t) tour % messages.size()]);
                prochain += std::chrono::microseconds (250000 / nombreMembres);
                std::this_thread::sleep_until (prochain);
            }
            cpuEnvoi = secondesCpu (CLOCK_THREAD_CPUTIME_ID);
        });

        juce::Image tampon (juce::Image::ARGB, fenetre.getWidth(), fenetre.getHeight(), true, juce::SoftwareImageType());
        auto* zones = new Zones (fenetre);
        fenetre.setCachedComponentImage (zones);
        zones->liste.clear();
        double pire = 0.0, pireCpu = 0.0, cpuProcessus = 0.0, cpuMessages = 0.0, duree = 0.0;

        // One frame: the messages since the last one, then the regions they asked to repaint.
        const auto image = [&]
        {
            while (juce::dispatchNextMessageOnSystemQueue (true)) {}
            if (zones->liste.isEmpty())
                return;

            juce::Graphics g (tampon);
            g.reduceClipRegion (zones->liste);
            zones->liste.clear();
            fenetre.setCachedComponentImage (nullptr);
            fenetre.paintEntireComponent (g, true);

            // Putting a cached image in asks for the whole window: not a change of the session.
            zones = new Zones (fenetre);
            fenetre.setCachedComponentImage (zones);
            zones->liste.clear();
        };

        const auto periode = std::chrono::microseconds (16667);
        const auto tourner = [&] (std::chrono::seconds temps, auto&& mesure)
        {
            const auto debut = std::chrono::steady_clock::now();
            for (auto prochain = debut; std::chrono::steady_clock::now() - debut < temps; std::this_thread::sleep_until (prochain += periode))
                mesure();
        };

        // The first second takes the sending's start and the whole table's first drawing in:
        // the figures are for the steady session.
        tourner (std::chrono::seconds (1), image);

        for (auto _ : etat)
        {
            const double cpuAvant = secondesCpuProcessus();
            const double messagesAvant = secondesCpu (CLOCK_THREAD_CPUTIME_ID);
            const auto debut = std::chrono::steady_clock::now();

            tourner (std::chrono::seconds (4), [&]
            {
                const auto t0 = std::chrono::steady_clock::now();
                const double cpu0 = secondesCpu (CLOCK_THREAD_CPUTIME_ID);
                image();
                pire = std::max (pire, std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - t0).count());
                pireCpu = std::max (pireCpu, 1000.0 * (secondesCpu (CLOCK_THREAD_CPUTIME_ID) - cpu0));
            });

            duree = std::chrono::duration<double> (std::chrono::steady_clock::now() - debut).count();
            cpuProcessus = secondesCpuProcessus() - cpuAvant;
            cpuMessages = secondesCpu (CLOCK_THREAD_CPUTIME_ID) - messagesAvant;
        }

        arret = true;
        envoi.join();
        fenetre.setCachedComponentImage (nullptr);

        etat.counters["coeur_pct"] = 100.0 * (cpuProcessus - cpuEnvoi) / duree;
        etat.counters["fil_messages_pct"] = 100.0 * cpuMessages / duree;
        etat.counters["pire_image_ms"] = pire;
        etat.counters["pire_image_cpu_ms"] = pireCpu;   // the same frame, this thread's CPU time alone
        etat.counters["membres"] = (double) fenetre.vorlanes().size();

        if (avecMesures)
        {
            int signales = 0;
            for (const auto& m : fenetre.vorlanes())
                if (const auto* e = fenetre.etatVivant (m.numero); e != nullptr && e->signale())
                    ++signales;
            etat.counters["signales"] = signales;   // 20 expected: one member in ten
            etat.counters["annonces"] = annonces;   // as many: each problem announced once
        }
    }
}

BENCHMARK_CAPTURE (session200, parametres, false)->Name ("Chef/Fenetre200Membres")->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK_CAPTURE (session200, mesures, true)->Name ("Chef/Fenetre200MembresMesures")->Unit (benchmark::kMillisecond)->Iterations (1);
