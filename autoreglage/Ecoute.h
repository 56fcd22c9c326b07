#pragma once

#include <cmath>

// How the auto-adjust listens, the same for the Auto button in a host and for the offline
// renderer on a file: six seconds of sound, silent blocks skipped, at most 25 s of playback.
namespace quenmor::autoreglage
{
    constexpr double dureeEcoute = 6.0;           // s of sound analysed
    constexpr double dureeEcouteMinimale = 2.0;   // s of sound worth analysing
    constexpr double limiteEcoute = 25.0;         // s from the start of listening
    constexpr float seuilSilence = 0.001f;        // peak under which a block is not sound

    // Samples of a full capture, and the fewest worth analysing, at a sample rate.
    inline int longueurEcoute (double frequence)            { return (int) std::ceil (frequence * dureeEcoute); }
    inline int longueurEcouteMinimale (double frequence)    { return (int) (dureeEcouteMinimale * frequence); }
}
