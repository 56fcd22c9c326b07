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

    l[1] = std::max (1.5f * l[0], l[1]);
    l[2] = std::min (std::max (1.5f * l[1], l[2]), 16000.0f);

    l[1] = std::min (l[2] / 1.5f, l[1]);
    l[0] = std::min (l[1] / 1.5f, l[0]);
    return l;
}
