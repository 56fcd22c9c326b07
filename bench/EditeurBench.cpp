#include "editeur/VorlaneEditor.h"
#include "processeur/VorlaneProcessor.h"

#include "Zones.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

// The cost of one frame of the window: the editor's timer tick, then the painting of the
// regions it asks to repaint, at 900 × 560 with the software renderer, while another thread
// plays a stereo signal through the processor in real time (the meters and the scope move).
namespace
{
    // Plays noise with a sine through the processor, one 512-sample block every 10.7 ms.
    class Lecture
    {
    public:
        explicit Lecture (VorlaneProcessor& p) : processeur (p), fil ([this] { jouer(); }) {}

        ~Lecture()
        {
            arret = true;
            fil.join();
        }

    private:
        void jouer()
        {
            constexpr int bloc = 512;
            const auto duree = std::chrono::microseconds (bloc * 1000000 / 48000);
            juce::AudioBuffer<float> tampon (2, bloc);
            juce::MidiBuffer midi;
            std::mt19937 alea (3);
            std::uniform_real_distribution<float> u (-0.3f, 0.3f);
            double phase = 0.0;
            auto prochain = std::chrono::steady_clock::now();

            while (! arret)
            {
                for (int i = 0; i < bloc; ++i)
                {
                    const float sinus = 0.3f * (float) std::sin (phase);
                    phase += 0.0288;
                    const float commun = u (alea);
                    tampon.setSample (0, i, sinus + commun + 0.5f * u (alea));
                    tampon.setSample (1, i, sinus + commun + 0.5f * u (alea));
                }

                processeur.processBlock (tampon, midi);
                prochain += duree;
                std::this_thread::sleep_until (prochain);
            }
        }

        VorlaneProcessor& processeur;
        std::atomic<bool> arret { false };
        std::thread fil;
    };

    void imageVivante (benchmark::State& etat)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        VorlaneProcessor processeur { VorlaneProcessor::Reseau::absent };
        processeur.prepareToPlay (48000.0, 512);
        reglerBrut (processeur.parametres, idMono (1), 100.0f);
        reglerBrut (processeur.parametres, idElargir (3), 40.0f);
        reglerBrut (processeur.parametres, idElargir (4), 70.0f);

        VorlaneEditor editeur (processeur);
        editeur.setVisible (true);

        // The live regions, as one timer tick asks for them.
        auto* zones = new Zones (editeur);
        editeur.setCachedComponentImage (zones);
        zones->liste.clear();
        editeur.timerCallback();
        const auto region = zones->liste;
        editeur.setCachedComponentImage (nullptr);

        const Lecture lecture (processeur);
        juce::Image tampon (juce::Image::ARGB, 900, 560, true, juce::SoftwareImageType());

        auto image = [&]
        {
            editeur.timerCallback();
            juce::Graphics g (tampon);
            g.reduceClipRegion (region);
            editeur.paintEntireComponent (g, true);
        };

        image();   // the background is rendered once, at the first frame

        for (auto _ : etat)
        {
            image();
            benchmark::DoNotOptimize (tampon.getPixelData());
        }

        etat.counters["zone_px"] = (double) region.getBounds().getWidth() * region.getBounds().getHeight();
        etat.counters["coeur_pct_30ips"] = benchmark::Counter ((double) etat.iterations() / 30.0 / 100.0,
                                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

BENCHMARK (imageVivante)->Name ("Editeur/ImageVivante900x560")->Unit (benchmark::kMillisecond)->MinTime (3.0);
