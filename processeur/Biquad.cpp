#include "processeur/Biquad.h"

#include <algorithm>
#include <cmath>

void Biquad::concevoir (Type type, double f, double fs) noexcept
{
    const double w = 6.283185307179586 * std::min (f, 0.45 * fs) / fs;
    const double c = std::cos (w);
    const double alpha = std::sin (w) / 1.4142135623730951;
    const double a0 = 1.0 + alpha;

    a1 = -2.0 * c / a0;
    a2 = (1.0 - alpha) / a0;

    if (type == Type::passeBas)
    {
        b0 = b2 = (1.0 - c) * 0.5 / a0;
        b1 = (1.0 - c) / a0;
    }
    else
    {
        b0 = b2 = (1.0 + c) * 0.5 / a0;
        b1 = -(1.0 + c) / a0;
    }
}
