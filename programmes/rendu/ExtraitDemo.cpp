#include "ExtraitDemo.h"

#include <cmath>
#include <random>

juce::AudioBuffer<float> extraitDemo (double fs, double secondes)
{
    const int n = (int) (fs * secondes);
    juce::AudioBuffer<float> b (2, n);
    b.clear();

    constexpr double deuxPi = 6.283185307179586;
    const double tempo = 2.0;   // beats per second
    const double basses[] { 55.0, 55.0, 43.65, 49.0 };
    const double accords[][3] { { 220.0, 277.18, 329.63 }, { 220.0, 277.18, 329.63 },
                                { 174.61, 220.0, 261.63 }, { 196.0, 246.94, 293.66 } };
    std::mt19937 alea (7);
    std::normal_distribution<float> bruit (0.0f, 1.0f);
    float passeHautG = 0, passeHautD = 0, precedentG = 0, precedentD = 0;

    for (int i = 0; i < n; ++i)
    {
        const double t = i / fs;
        const double temps = t * tempo;
        const int mesure = (int) (temps / 4.0) % 4;
        const double dansTemps = temps - std::floor (temps);

        // Bass: the right channel a few degrees behind the left, which makes a little side.
        const double enveloppeBasse = std::exp (-3.0 * dansTemps);
        const double f = basses[mesure];
        const double bg = std::sin (deuxPi * f * t) + 0.3 * std::sin (deuxPi * 2.0 * f * t);
        const double bd = std::sin (deuxPi * f * t - 0.35) + 0.3 * std::sin (deuxPi * 2.0 * f * t - 0.7);

        // Chords: each note placed somewhere between the speakers.
        double cg = 0, cd = 0;
        for (int k = 0; k < 3; ++k)
        {
            const double note = std::sin (deuxPi * accords[mesure][k] * t) + 0.2 * std::sin (deuxPi * 3.0 * accords[mesure][k] * t);
            const double place = 0.2 + 0.3 * k;   // 0 = left, 1 = right
            cg += note * std::cos (place * 1.5707963);
            cd += note * std::sin (place * 1.5707963);
        }

        // Hi-hat on the off-beats: independent noise on each side, high-passed.
        const double demiTemps = temps * 2.0 - std::floor (temps * 2.0);
        const float enveloppeCharleston = (float) std::exp (-40.0 * demiTemps) * ((int) (temps * 2.0) % 2 == 1 ? 1.0f : 0.4f);
        const float ng = bruit (alea) * enveloppeCharleston, nd = bruit (alea) * enveloppeCharleston;
        passeHautG = 0.7f * (passeHautG + ng - precedentG);
        passeHautD = 0.7f * (passeHautD + nd - precedentD);
        precedentG = ng;
        precedentD = nd;

        b.setSample (0, i, (float) (0.35 * enveloppeBasse * bg + 0.08 * cg) + 0.12f * passeHautG);
        b.setSample (1, i, (float) (0.35 * enveloppeBasse * bd + 0.08 * cd) + 0.12f * passeHautD);
    }

    return b;
}
