/*
 * Designs the twelve filter sections at construction, so separer() only has to run samples through
 * them.
 */
#include "autoreglage/SeparateurMesure.h"

namespace quenmor::autoreglage
{
    SeparateurMesure::SeparateurMesure (double frequence) noexcept
    {
        const struct { int rang; Biquad::Type type; double f; } paires[] {
            { bas120,   Biquad::Type::passeBas,  120.0 },  { haut120,  Biquad::Type::passeHaut, 120.0 },
            { bas800,   Biquad::Type::passeBas,  800.0 },  { haut800,  Biquad::Type::passeHaut, 800.0 },
            { bas5000,  Biquad::Type::passeBas,  5000.0 }, { haut5000, Biquad::Type::passeHaut, 5000.0 },
        };

        // A pair is one design twice, in the neighbouring sections paire() runs in series: bas800
        // = 4 fills 4 and 5.
        for (const auto& p : paires)
            for (int i = 0; i < 2; ++i)
                sections[(std::size_t) (p.rang + i)].concevoir (p.type, p.f, frequence);
    }
}
