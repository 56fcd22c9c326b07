#pragma once

#include "autoreglage/Analyse.h"

// The analysis's verdicts, band by band, from measured side-to-mid ratios: what to widen or
// narrow towards the target widths, how to correct it after a trial render, and how to say it.
namespace quenmor::autoreglage
{
    enum DecisionBande : int { Juste = 0, Elargissement = 1, Resserrement = 2, PresqueMono = 3, Vide = 4 };

    // Working settings (limits 120, 800, 5000 Hz, band 1 fully mono) and the first verdict of
    // bands 2 to 4. Band 1 has no target and keeps `Juste`.
    struct Proposition
    {
        Reglages reglages { limitesParDefaut, { 0.0f, 0.0f, 0.0f, 0.0f }, { 100.0f, 0.0f, 0.0f, 0.0f } };
        std::array<DecisionBande, 4> decisions { Juste, Juste, Juste, Juste };
        bool stereoTrouvee = false;
    };

    // The side-to-mid level, dB, that band 2, 3 or 4 is brought to (band 1 is made mono).
    double cibleDb (int bande);

    // First pass over a measurement of a capture of `canaux` channels.
    Proposition proposer (const BilanStereo& bilan, int canaux);

    // One correction from a measurement of the capture rendered with the proposal. Only bands
    // being widened or narrowed move, and never in the other direction. True when an amount
    // moved by half a percent or more.
    bool corriger (Proposition& proposition, const BilanStereo& apres);

    // The eleven settings: limits 1 to 3, then per band "elargir" and "mono".
    std::vector<Consigne> consignesDe (const Reglages& reglages);

    // "Grave en mono sous 120 Hz", then what was done to the other bands.
    juce::String resumer (const Proposition& proposition);
}
