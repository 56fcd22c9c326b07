#pragma once

// One second-order section, transposed direct form II, coefficients normalised so that a0 = 1.
struct Biquad
{
    enum class Type { passeBas, passeHaut };

    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    // Butterworth section (Q = 1/√2) at f, designed no higher than 0.45 fs. Leaves the state alone.
    void concevoir (Type type, double f, double fs) noexcept;

    double traiter (double x) noexcept
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};
