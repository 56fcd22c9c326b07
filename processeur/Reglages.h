#pragma once

#include <array>
#include <cstddef>
#include <utility>

// Where the three limits start, Hz: the parameters' defaults, where a double-click puts a
// limit back, and the crossover before any setting.
constexpr std::array<float, 3> limitesParDefaut { 120.0f, 800.0f, 5000.0f };

// The eleven plain values of one moment, as the parameters hold them.
struct Reglages
{
    std::array<float, 3> limites = limitesParDefaut;            // Hz, unsorted
    std::array<float, 4> elargir {};                          // %, bands Grave … Aigu
    std::array<float, 4> mono {};                             // %
};

// Side gain of one band: 0 is pure mono, 1 untouched, 2 twice the stereo.
float gainCote (float mono, float elargir) noexcept;

// The factor kept between neighbouring limits.
constexpr float ecartLimites = 1.5f;

// Sorts the limits, keeps them in 30 … 16000 Hz and at least ecartLimites apart.
std::array<float, 3> ordonnerLimites (std::array<float, 3> limites) noexcept;

// Which limit parameter (0 … 2) is drawn at each place (0 … 2, left to right): by value, equal
// values in their parameters' order. The plug-in's map and the leader's window both place
// the limits this way.
std::array<size_t, 3> ordreLimites (const std::array<float, 3>& limites) noexcept;

// Where the limit at a place (0 … 2) of limites ordonnees may go without coming closer to its
// neighbours than ecartLimites: within debut … fin, its parameter's range.
std::pair<double, double> bornesLimite (const std::array<float, 3>& ordonnees, size_t place, double debut, double fin) noexcept;
