#pragma once

// Two doubles that always undergo the same operations: the mid and the side of one sample.
// Both lanes of an SSE2 register where the processor has one (every 64-bit x86), two plain
// doubles elsewhere. Each operation is one IEEE operation per lane, so both forms give the
// same bits as scalar code written in the same order.

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #define VORLANE_PAIRE_SSE2 1
 #include <emmintrin.h>
#else
 #define VORLANE_PAIRE_SSE2 0
#endif

struct Paire
{
#if VORLANE_PAIRE_SSE2
    __m128d v;

    static Paire deux (double mid, double cote) noexcept   { return { _mm_set_pd (cote, mid) }; }
    static Paire memes (double x) noexcept                  { return { _mm_set1_pd (x) }; }
    double mid() const noexcept                             { return _mm_cvtsd_f64 (v); }
    double cote() const noexcept                            { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }

    friend Paire operator+ (Paire a, Paire b) noexcept      { return { _mm_add_pd (a.v, b.v) }; }
    friend Paire operator- (Paire a, Paire b) noexcept      { return { _mm_sub_pd (a.v, b.v) }; }
    friend Paire operator* (Paire a, Paire b) noexcept      { return { _mm_mul_pd (a.v, b.v) }; }
#else
    double m, c;

    static Paire deux (double mid, double cote) noexcept   { return { mid, cote }; }
    static Paire memes (double x) noexcept                  { return { x, x }; }
    double mid() const noexcept                             { return m; }
    double cote() const noexcept                            { return c; }

    friend Paire operator+ (Paire a, Paire b) noexcept      { return { a.m + b.m, a.c + b.c }; }
    friend Paire operator- (Paire a, Paire b) noexcept      { return { a.m - b.m, a.c - b.c }; }
    friend Paire operator* (Paire a, Paire b) noexcept      { return { a.m * b.m, a.c * b.c }; }
#endif
};
