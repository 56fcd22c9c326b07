#include "Extrait.h"

#include <cmath>
#include <random>

namespace
{
    constexpr double deuxPi = 6.283185307179586;

    // A few harmonics with falling levels: a soft sawtooth.
    double dentDeScie (double phase)
    {
        double v = 0.0;
        for (int h = 1; h <= 5; ++h)
            v += std::sin (phase * h) / h;
        return v;
    }
}

juce::AudioBuffer<float> extraitMusical (double fs, double secondes)
{
    const int n = (int) (fs * secondes);
    juce::AudioBuffer<float> extrait (2, n);
    auto* gauche = extrait.getWritePointer (0);
    auto* droite = extrait.getWritePointer (1);

    const double temps = 0.5;                              // one beat at 120 bpm
    const double basses[] { 55.0, 55.0, 73.42, 65.41 };    // A1 A1 D2 C2, one per beat
    struct Note { double frequence, pan, desaccord; };
    const Note accord[] { { 220.0, -0.75, 0.6 }, { 261.63, 0.0, 0.0 }, { 329.63, 0.75, -0.6 } };

    std::mt19937 alea (7);
    std::normal_distribution<double> bruit (0.0, 1.0);
    double precedentG = 0.0, precedentD = 0.0;

    for (int i = 0; i < n; ++i)
    {
        const double t = i / fs;
        const double dansTemps = std::fmod (t, temps);
        const int temp = (int) (t / temps) % 4;

        // Bass: identical in both channels.
        const double fb = basses[temp];
        const double basse = 0.42 * std::exp (-dansTemps * 2.5) * (std::sin (deuxPi * fb * t) + 0.3 * std::sin (deuxPi * 2.0 * fb * t));

        // Chords: each note panned, the outer ones slightly detuned between the channels.
        double accordG = 0.0, accordD = 0.0;
        const double attaque = std::min (1.0, t * 6.0);
        for (const auto& note : accord)
        {
            const double g = 0.07 * attaque * std::sqrt (0.5 * (1.0 - note.pan));
            const double d = 0.07 * attaque * std::sqrt (0.5 * (1.0 + note.pan));
            accordG += g * dentDeScie (deuxPi * (note.frequence + note.desaccord) * t);
            accordD += d * dentDeScie (deuxPi * (note.frequence - note.desaccord) * t);
        }

        // Hi-hat: independent noise in each channel, high-passed, on every eighth note.
        const double dansCroche = std::fmod (t, temps * 0.5);
        const double enveloppe = 0.16 * std::exp (-dansCroche * 60.0);
        const double bg = bruit (alea), bd = bruit (alea);
        const double charlestonG = enveloppe * (bg - precedentG);
        const double charlestonD = enveloppe * (bd - precedentD);
        precedentG = bg;
        precedentD = bd;

        gauche[i] = (float) (basse + accordG + charlestonG);
        droite[i] = (float) (basse + accordD + charlestonD);
    }

    return extrait;
}
