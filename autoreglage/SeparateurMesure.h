#pragma once

#include "processeur/Biquad.h"

#include <array>
#include <cstddef>

// The analysis's own four-band split at fixed 120, 800 and 5000 Hz: a Linkwitz-Riley
// fourth-order pair at each limit, without the engine's phase compensation.
namespace quenmor::autoreglage
{
    class SeparateurMesure
    {
    public:
        explicit SeparateurMesure (double frequence) noexcept;

        std::array<double, 4> separer (double x) noexcept
        {
            const double h1 = paire (haut120, x);
            const double h2 = paire (haut800, h1);
            return { paire (bas120, x), paire (bas800, h1), paire (bas5000, h2), paire (haut5000, h2) };
        }

    private:
        enum Rang { bas120 = 0, haut120 = 2, bas800 = 4, haut800 = 6, bas5000 = 8, haut5000 = 10 };

        double paire (int rang, double x) noexcept
        {
            return sections[(std::size_t) rang + 1].traiter (sections[(std::size_t) rang].traiter (x));
        }

        std::array<Biquad, 12> sections;
    };
}
