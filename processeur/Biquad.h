#pragma once

#if defined (_MSC_VER) && ! defined (__clang__)
 #define VORLANE_TOUJOURS_EN_LIGNE __forceinline
#else
 #define VORLANE_TOUJOURS_EN_LIGNE inline __attribute__ ((always_inline))
#endif

// One step of a second-order section in transposed direct form II, coefficients normalised
// so that a0 = 1, on any section whose coefficients and state are numbers of one kind: a
// double, the two lanes of a mid/side pair, the four of an AVX register. Every kind runs the
// same operations in the same order, each rounded once, so all give the same bits. Always
// inlined: the vector kinds' operations must end up in code compiled for their unit.
template <typename Section, typename Nombre>
VORLANE_TOUJOURS_EN_LIGNE Nombre pasSection (Section& s, const Nombre& x) noexcept
{
    const Nombre y = s.b0 * x + s.z1;
    s.z1 = s.b1 * x - s.a1 * y + s.z2;
    s.z2 = s.b2 * x - s.a2 * y;
    return y;
}

// One second-order section on doubles.
struct Biquad
{
    enum class Type { passeBas, passeHaut };

    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    // Butterworth section (Q = 1/√2) at f, designed no higher than 0.45 fs. Leaves the state alone.
    void concevoir (Type type, double f, double fs) noexcept;

    double traiter (double x) noexcept   { return pasSection (*this, x); }
};
