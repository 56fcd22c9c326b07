#include "processeur/SeparationAvx.h"

#include "processeur/Biquad.h"

#if defined (__x86_64__) || defined (_M_X64)
 #include <immintrin.h>
 #if defined (_MSC_VER) && ! defined (__clang__)
  #include <intrin.h>
  #define VORLANE_AVX
 #else
  #define VORLANE_AVX __attribute__ ((target ("avx")))
 #endif

// Everything here has internal linkage: no inline function compiled for AVX can be picked by
// the linker for code that runs on processors without it.
namespace
{
    constexpr int pairesParSection = 7;
    constexpr int doublesParSection = 2 * pairesParSection;
    enum { pb0, pb1, pb2, pa1, pa2, pz1, pz2 };   // where a section keeps each pair

    // Four lanes of doubles; each operation is one IEEE operation per lane.
    struct Quatre
    {
        __m256d v;
    };

    VORLANE_AVX inline Quatre operator+ (Quatre a, Quatre b)   { return { _mm256_add_pd (a.v, b.v) }; }
    VORLANE_AVX inline Quatre operator- (Quatre a, Quatre b)   { return { _mm256_sub_pd (a.v, b.v) }; }
    VORLANE_AVX inline Quatre operator* (Quatre a, Quatre b)   { return { _mm256_mul_pd (a.v, b.v) }; }

    // Two sections (one of each cascade) side by side: [mid A, side A, mid B, side B].
    struct Quad
    {
        Quatre b0, b1, b2, a1, a2, z1, z2;
    };

    VORLANE_AVX inline __m256d assembler (const double* a, const double* b)
    {
        return _mm256_insertf128_pd (_mm256_castpd128_pd256 (_mm_loadu_pd (a)), _mm_loadu_pd (b), 1);
    }

    // Pair k of section A beside pair k of section B.
    VORLANE_AVX inline Quatre paires (const double* sectionA, const double* sectionB, int k)
    {
        return { assembler (sectionA + 2 * k, sectionB + 2 * k) };
    }

    VORLANE_AVX inline Quad charger (const double* a, const double* b)
    {
        return { paires (a, b, pb0), paires (a, b, pb1), paires (a, b, pb2), paires (a, b, pa1),
                 paires (a, b, pa2), paires (a, b, pz1), paires (a, b, pz2) };
    }

    VORLANE_AVX inline void separer (const __m256d y, double* a, double* b)
    {
        _mm_storeu_pd (a, _mm256_castpd256_pd128 (y));
        _mm_storeu_pd (b, _mm256_extractf128_pd (y, 1));
    }

    VORLANE_AVX inline void rendre (const Quad& q, double* sectionA, double* sectionB)
    {
        separer (q.z1.v, sectionA + 2 * pz1, sectionB + 2 * pz1);
        separer (q.z2.v, sectionA + 2 * pz2, sectionB + 2 * pz2);
    }

    // Two cascades of two sections each: cascade A at section rang A, B at rang B.
    struct Etage
    {
        Quad premiere, seconde;
        double* sections;
        int rangA, rangB;

        VORLANE_AVX Etage (double* s, int a, int b)
            : premiere (charger (s + a * doublesParSection, s + b * doublesParSection)),
              seconde (charger (s + (a + 1) * doublesParSection, s + (b + 1) * doublesParSection)),
              sections (s), rangA (a), rangB (b) {}

        VORLANE_AVX __m256d traiter (__m256d x)   { return pasSection (seconde, pasSection (premiere, Quatre { x })).v; }

        VORLANE_AVX void ranger()
        {
            rendre (premiere, sections + rangA * doublesParSection, sections + rangB * doublesParSection);
            rendre (seconde, sections + (rangA + 1) * doublesParSection, sections + (rangB + 1) * doublesParSection);
        }
    };

    VORLANE_AVX inline __m256d doubler (const double* paire)   { return assembler (paire, paire); }

    // The sum of a compensation's low-pass (lower half) and high-pass (upper half).
    VORLANE_AVX inline void sommer (const __m256d y, double* sortie)
    {
        _mm_storeu_pd (sortie, _mm_add_pd (_mm256_castpd256_pd128 (y), _mm256_extractf128_pd (y, 1)));
    }
}

bool avxDisponible() noexcept
{
   #if defined (_MSC_VER) && ! defined (__clang__)
    int r[4];
    __cpuid (r, 1);
    const bool osxsave = (r[2] & (1 << 27)) != 0, avx = (r[2] & (1 << 28)) != 0;
    return osxsave && avx && (_xgetbv (0) & 6) == 6;
   #else
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx");
   #endif
}

// Same structure as the two-lane split, all stages in one pass over the chunk: each section
// still sees its samples in order, and the processor overlaps consecutive samples.
VORLANE_AVX void separerAvx (double* s, const double* x, double* const bandes[4], int n) noexcept
{
    Etage limite1 (s, 0, 2), compensation2 (s, 12, 14), limite2 (s, 4, 6),
          compensation3Bande1 (s, 16, 18), compensation3Bande2 (s, 20, 22), limite3 (s, 8, 10);
    alignas (32) double a[2], h[2], bande2[2], h2[2];

    for (int i = 0; i < n; ++i)
    {
        separer (limite1.traiter (doubler (x + 2 * i)), a, h);
        sommer (compensation2.traiter (doubler (a)), a);
        separer (limite2.traiter (doubler (h)), bande2, h2);
        sommer (compensation3Bande1.traiter (doubler (a)), bandes[0] + 2 * i);
        sommer (compensation3Bande2.traiter (doubler (bande2)), bandes[1] + 2 * i);
        separer (limite3.traiter (doubler (h2)), bandes[2] + 2 * i, bandes[3] + 2 * i);
    }

    limite1.ranger();
    compensation2.ranger();
    limite2.ranger();
    compensation3Bande1.ranger();
    compensation3Bande2.ranger();
    limite3.ranger();
}

#else

// Other processors have no AVX: the engine never calls the split below, which only links.
bool avxDisponible() noexcept   { return false; }
void separerAvx (double*, const double*, double* const[4], int) noexcept {}

#endif
