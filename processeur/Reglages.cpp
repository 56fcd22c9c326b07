#include "processeur/Reglages.h"

#include <algorithm>

float gainCote (float mono, float elargir) noexcept
{
    return (1.0f - std::clamp (mono, 0.0f, 100.0f) / 100.0f)
         * (std::clamp (elargir, 0.0f, 100.0f) / 100.0f + 1.0f);
}

std::array<float, 3> ordonnerLimites (std::array<float, 3> l) noexcept
{
    std::sort (l.begin(), l.end());

    for (auto& f : l)
        f = std::clamp (f, 30.0f, 16000.0f);

    l[1] = std::max (ecartLimites * l[0], l[1]);
    l[2] = std::min (std::max (ecartLimites * l[1], l[2]), 16000.0f);

    l[1] = std::min (l[2] / ecartLimites, l[1]);
    l[0] = std::min (l[1] / ecartLimites, l[0]);
    return l;
}

std::array<size_t, 3> ordreLimites (const std::array<float, 3>& limites) noexcept
{
    std::array<size_t, 3> ordre { 0, 1, 2 };
    std::stable_sort (ordre.begin(), ordre.end(), [&limites] (size_t a, size_t b) { return limites[a] < limites[b]; });
    return ordre;
}

std::pair<double, double> bornesLimite (const std::array<float, 3>& ordonnees, size_t place, double debut, double fin) noexcept
{
    const double lo = place == 0 ? debut : std::max (debut, (double) ecartLimites * ordonnees[place - 1]);
    const double hi = place == 2 ? fin : std::min (fin, (double) ordonnees[place + 1] / ecartLimites);
    return { lo, std::max (hi, lo) };
}
