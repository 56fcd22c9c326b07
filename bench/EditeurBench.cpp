#include "editeur/VorlaneEditor.h"
#include "processeur/VorlaneProcessor.h"

#include "Zones.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

// The cost of one frame of the window: the editor's timer tick, then the painting of the
// regions it asked to repaint, at 900 × 560 with the software renderer, as the window's peer
// would paint them. Before each frame the processor plays the 33 ms of audio that come between
// two ticks (untimed): a stereo mix of noise and a sine, or silence once the meters have settled
// after it. Besides the time, the pixels each frame repaints (`px_image`, and `part_pct` of the
// window).
namespace
{
    constexpr double frequence = 48000.0;
    constexpr int bloc = 512;
    constexpr int largeur = 900, hauteur = 560;

    // Plays blocks of noise with a sine, or of silence, through the processor.
    class Lecture
    {
    public:
        explicit Lecture (VorlaneProcessor& p) : processeur (p) {}

        void jouer (double secondes, bool son)
        {
            for (enAvance += secondes * frequence; enAvance >= bloc; enAvance -= bloc)
            {
                for (int i = 0; i < bloc; ++i)
                {
                    const float sinus = 0.3f * (float) std::sin (phase);
                    phase += 0.0288;
                    const float commun = u (alea);
                    tampon.setSample (0, i, son ? sinus + commun + 0.5f * u (alea) : 0.0f);
                    tampon.setSample (1, i, son ? sinus + commun + 0.5f * u (alea) : 0.0f);
                }

                processeur.processBlock (tampon, midi);
            }
        }

    private:
        VorlaneProcessor& processeur;
        juce::AudioBuffer<float> tampon { 2, bloc };
        juce::MidiBuffer midi;
        std::mt19937 alea { 3 };
        std::uniform_real_distribution<float> u { -0.3f, 0.3f };
        double phase = 0.0, enAvance = 0.0;
    };

    double aire (const juce::RectangleList<int>& region)
    {
        double n = 0.0;

        for (const auto& r : region)   // the list keeps its rectangles apart
            n += (double) r.getWidth() * r.getHeight();

        return n;
    }

    void imageVivante (benchmark::State& etat)
    {
        const bool son = etat.range (0) != 0;
        const juce::ScopedJuceInitialiser_GUI juce;
        VorlaneProcessor processeur { VorlaneProcessor::Reseau::absent };
        processeur.prepareToPlay (frequence, bloc);
        reglerBrut (processeur.parametres, idMono (1), 100.0f);
        reglerBrut (processeur.parametres, idElargir (3), 40.0f);
        reglerBrut (processeur.parametres, idElargir (4), 70.0f);

        VorlaneEditor editeur (processeur);
        editeur.setVisible (true);

        // The editor has no parent: its own painting never goes through the collector.
        auto* zones = new Zones (editeur);
        editeur.setCachedComponentImage (zones);
        juce::Image tampon (juce::Image::ARGB, largeur, hauteur, true, juce::SoftwareImageType());
        Lecture lecture (processeur);
        double pixels = 0.0;

        const auto image = [&]
        {
            zones->liste.clear();
            editeur.timerCallback();
            pixels += aire (zones->liste);

            if (zones->liste.isEmpty())
                return;

            juce::Graphics g (tampon);
            g.reduceClipRegion (zones->liste);
            editeur.paintEntireComponent (g, true);
        };

        // Frames paced by the audio between them; the first ones render what is drawn once.
        const auto jouerPuisImage = [&] (bool avecSon) { lecture.jouer (VorlaneEditor::intervalleMs / 1000.0, avecSon); image(); };

        for (int i = 0; i < 30; ++i)
            jouerPuisImage (true);

        // Silence long enough for the meters' 0.3 s means to fall below what they show.
        if (! son)
            for (int i = 0; i < 400; ++i)
                jouerPuisImage (false);

        pixels = 0.0;

        for (auto _ : etat)
        {
            etat.PauseTiming();
            lecture.jouer (VorlaneEditor::intervalleMs / 1000.0, son);
            etat.ResumeTiming();
            image();
            benchmark::DoNotOptimize (tampon.getPixelData());
        }

        editeur.setCachedComponentImage (nullptr);
        const double parImage = pixels / (double) etat.iterations();
        etat.counters["px_image"] = parImage;
        etat.counters["part_pct"] = 100.0 * parImage / (largeur * hauteur);
        etat.counters["coeur_pct_30ips"] = benchmark::Counter ((double) etat.iterations() / 30.0 / 100.0,
                                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

BENCHMARK (imageVivante)->Name ("Editeur/Image900x560")->ArgName ("audio")->Arg (1)->Arg (0)
    ->Unit (benchmark::kMillisecond)->MinTime (3.0);
