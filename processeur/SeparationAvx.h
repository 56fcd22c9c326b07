#pragma once

// The crossover split of one chunk with 256-bit AVX registers, for processors that have them:
// each register carries [mid, side] of two independent cascades. Every lane does the same IEEE
// operations in the same order as the two-lane code, so the bands are the same bits.

// Whether this processor and its operating system run AVX instructions.
bool avxDisponible() noexcept;

// `sections` is the engine's bank: 24 sections of 7 [mid, side] pairs (b0, b1, b2, a1, a2, z1, z2);
// `x` holds n [mid, side] pairs, `bandes` four outputs of n pairs. Only call where avxDisponible().
void separerAvx (double* sections, const double* x, double* const bandes[4], int n) noexcept;
