#include "autoreglage/Decision.h"
#include "commun/Texte.h"

#include <gtest/gtest.h>

using namespace quenmor::autoreglage;

namespace
{
    // Every band well filled, all measured at the given ratios.
    BilanStereo bilan (double r2, double r3, double r4, double part4 = 0.25)
    {
        BilanStereo b;
        b.rapportDb = { 0.0, r2, r3, r4 };
        b.partEnergie = { 0.25, 0.25, 0.5 - part4, part4 };
        return b;
    }
}

TEST (Decision, FirstPassThresholdsAreStrictAndAmountsCapped)
{
    struct Cas { size_t bande; double r; DecisionBande decision; float elargir, mono; };
    const Cas cas[] {
        // Worked example: 4 dB too wide, 3.6 dB too narrow.
        { 1, -3.0,      Resserrement,  0.0f,   37.0f },
        { 2, -12.0,     Elargissement, 51.0f,  0.0f },
        // Exactly at a threshold is within tolerance.
        { 1, -8.0,      Juste,         0.0f,   0.0f },
        { 1, -8.0001,   Elargissement, 12.0f,  0.0f },
        { 1, -4.0,      Juste,         0.0f,   0.0f },
        { 1, -3.9999,   Resserrement,  0.0f,   29.0f },
        { 2, -9.4,      Juste,         0.0f,   0.0f },
        { 2, -5.4,      Juste,         0.0f,   0.0f },
        { 3, -10.5,     Juste,         0.0f,   0.0f },
        { 3, -6.5,      Juste,         0.0f,   0.0f },
        { 3, -6.4999,   Resserrement,  0.0f,   29.0f },
        // Caps: narrowing stops at 50 %, widening at 100 %.
        { 1, 10.0,      Resserrement,  0.0f,   50.0f },
        { 3, 60.0,      Resserrement,  0.0f,   50.0f },
        { 2, -20.0,     Elargissement, 100.0f, 0.0f },
        // Under -20 dB the band is taken for mono and left alone.
        { 2, -20.0001,  PresqueMono,   0.0f,   0.0f },
        { 3, -300.0,    PresqueMono,   0.0f,   0.0f },
    };

    for (const auto& c : cas)
    {
        BilanStereo b = bilan (-7.0, -8.4, -9.5);
        b.rapportDb[c.bande] = c.r;
        const auto p = proposer (b, 2);
        const auto message = "band " + std::to_string (c.bande + 1) + " at " + std::to_string (c.r) + " dB";

        EXPECT_EQ (p.decisions[c.bande], c.decision) << message;
        EXPECT_EQ (p.reglages.elargir[c.bande], c.elargir) << message;
        EXPECT_EQ (p.reglages.mono[c.bande], c.mono) << message;
        EXPECT_EQ (p.stereoTrouvee, true) << message;   // the other bands sit at their targets
    }
}

TEST (Decision, EmptyBandsMonoCapturesAndStereoFound)
{
    // A band under 1e-5 of the energy is empty, however its ratio reads; exactly 1e-5 is not.
    auto p = proposer (bilan (-7.0, -8.4, -15.0, 0.99e-5), 2);
    EXPECT_EQ (p.decisions[3], Vide);
    EXPECT_EQ (proposer (bilan (-7.0, -8.4, -15.0, 1e-5), 2).decisions[3], Elargissement);

    // One channel: every band empty, nothing stereo, band 1 still mono.
    p = proposer (bilan (-3.0, -12.0, -3.0), 1);
    EXPECT_EQ (p.decisions, (std::array<DecisionBande, 4> { Juste, Vide, Vide, Vide }));
    EXPECT_FALSE (p.stereoTrouvee);
    EXPECT_EQ (p.reglages.mono, (std::array<float, 4> { 100.0f, 0.0f, 0.0f, 0.0f }));
    EXPECT_EQ (p.reglages.elargir, (std::array<float, 4> {}));

    // Empty and near-mono bands only: no stereo found.
    EXPECT_FALSE (proposer (bilan (-25.0, -300.0, -5.0, 0.0), 2).stereoTrouvee);
    EXPECT_TRUE (proposer (bilan (-25.0, -19.0, -5.0, 0.0), 2).stereoTrouvee);
}

TEST (Decision, CorrectionKeepsEachBandsDirection)
{
    // First pass: band 2 narrowed by 37 %, band 3 widened by 51 %, band 4 at its target
    // (or, capped: 50 % and 100 %).
    struct Cas
    {
        const char* nom;
        std::array<double, 3> avant, apres;
        bool change;
        std::array<float, 3> elargir, mono;
    };
    const Cas cas[] {
        { "within 0.5 dB of the targets", { -3, -12, -9.5 }, { -6.6, -8.85, 5.0 }, false, { 0, 51, 0 }, { 37, 0, 0 } },
        // 0.5 dB off: band 2 needs 10^(-0.5/20)·0.63 → mono 41, band 3 10^(0.5/20)·1.51 → widen 60.
        { "corrected", { -3, -12, -9.5 }, { -6.5, -8.9, 5.0 }, true, { 0, 60, 0 }, { 41, 0, 0 } },
        // Far too narrow after narrowing, far too wide after widening: the amounts fall to
        // zero, but a narrowed band is never widened nor a widened one narrowed.
        { "overshoot", { -3, -12, -9.5 }, { -30.0, 10.0, -40.0 }, true, { 0, 0, 0 }, { 0, 0, 0 } },
        // Still off, but the amounts are at their caps already: nothing moves.
        { "at the caps", { 10, -20, -9.5 }, { 0.0, -15.0, -9.5 }, false, { 0, 100, 0 }, { 50, 0, 0 } },
    };

    for (const auto& c : cas)
    {
        const auto depart = proposer (bilan (c.avant[0], c.avant[1], c.avant[2]), 2);
        ASSERT_EQ (depart.decisions, (std::array<DecisionBande, 4> { Juste, Resserrement, Elargissement, Juste }));

        auto p = depart;
        EXPECT_EQ (corriger (p, bilan (c.apres[0], c.apres[1], c.apres[2])), c.change) << c.nom;
        EXPECT_EQ (p.decisions, depart.decisions) << c.nom;
        for (size_t k = 1; k < 4; ++k)
        {
            EXPECT_EQ (p.reglages.elargir[k], c.elargir[k - 1]) << c.nom << ", band " << k + 1;
            EXPECT_EQ (p.reglages.mono[k], c.mono[k - 1]) << c.nom << ", band " << k + 1;
        }
    }

    // Bands that were not widened or narrowed are never touched, whatever the render shows.
    auto p = proposer (bilan (-7.0, -25.0, -15.0, 0.0), 2);
    ASSERT_EQ (p.decisions, (std::array<DecisionBande, 4> { Juste, Juste, PresqueMono, Vide }));
    EXPECT_FALSE (corriger (p, bilan (10.0, 10.0, 10.0)));
    EXPECT_EQ (p.reglages.elargir, (std::array<float, 4> {}));
    EXPECT_EQ (p.reglages.mono, (std::array<float, 4> { 100.0f, 0.0f, 0.0f, 0.0f }));
}

TEST (Decision, ElevenSettingsInOrder)
{
    Reglages r;
    r.elargir = { 1, 2, 3, 4 };
    r.mono = { 100, 6, 7, 8 };
    const auto consignes = consignesDe (r);

    const std::pair<const char*, float> attendues[] {
        { "coupe1", 120 }, { "coupe2", 800 }, { "coupe3", 5000 },
        { "elargir1", 1 }, { "mono1", 100 }, { "elargir2", 2 }, { "mono2", 6 },
        { "elargir3", 3 }, { "mono3", 7 }, { "elargir4", 4 }, { "mono4", 8 },
    };

    ASSERT_EQ (consignes.size(), std::size (attendues));
    for (size_t i = 0; i < consignes.size(); ++i)
    {
        EXPECT_EQ (consignes[i].idParametre, attendues[i].first);
        EXPECT_EQ (consignes[i].valeur, attendues[i].second) << attendues[i].first;
    }
}

TEST (Decision, SummariesAndTheirAgreement)
{
    struct Cas { std::array<float, 4> elargir, mono; bool stereo; const char* texte; };
    const Cas cas[] {
        { { 0, 24, 0, 0 }, { 100, 0, 0, 12 }, true,
          "Grave en mono sous 120 Hz, bas-médium élargi de 24 %, aigus resserrés de 12 %" },
        { { 0, 0, 0, 10 }, { 100, 0, 10, 0 }, true,
          "Grave en mono sous 120 Hz, haut-médium resserré de 10 %, aigus élargis de 10 %" },
        { { 0, 0, 100, 0 }, { 100, 50, 0, 0 }, true,
          "Grave en mono sous 120 Hz, bas-médium resserré de 50 %, haut-médium élargi de 100 %" },
        { { 0, 0, 0, 0 }, { 100, 0, 0, 0 }, true,
          "Grave en mono sous 120 Hz ; le reste a déjà la largeur des mix pros" },
        { { 0, 0, 0, 0 }, { 100, 0, 0, 0 }, false,
          "Grave en mono sous 120 Hz ; piste mono : rien à élargir" },
    };

    for (const auto& c : cas)
    {
        Proposition p;
        p.reglages.elargir = c.elargir;
        p.reglages.mono = c.mono;
        p.stereoTrouvee = c.stereo;
        EXPECT_EQ (resumer (p), utf8 (c.texte));
    }
}
