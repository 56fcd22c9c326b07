#include "commun/Signaux.h"
#include "processeur/Moteur.h"

#include <gtest/gtest.h>

namespace
{
    constexpr double fs = 48000.0;

    // Neutral settings: the meters describe the input, which then also is the output.
    std::unique_ptr<Moteur> mesurer (std::vector<float> g, std::vector<float> d, Reglages r = {})
    {
        auto m = std::make_unique<Moteur>();
        m->preparer (fs);
        m->traiter (g.data(), d.data(), (int) g.size(), r);
        return m;
    }
}

TEST (Mesures, BandWidthsOfTypicalInputs)
{
    const auto bruit = signaux::bruit (48000, 11);
    const std::vector<float> silence (bruit.size(), 0.0f);

    struct Cas { const char* nom; std::vector<float> g, d; float largeur; };
    const Cas cas[] {
        { "left only",          bruit, silence,                  1.0f },
        { "right = -left",      bruit, signaux::oppose (bruit), 10.0f },
        { "identical channels", bruit, bruit,                    0.0f },
    };

    for (const auto& c : cas)
    {
        const auto m = mesurer (c.g, c.d);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ (m->mesures.largeur[k].load(), c.largeur) << c.nom << ", band " << k + 1;
    }
}

TEST (Mesures, LevelOfAFullScaleInPhaseSineIsAboutMinus3dB)
{
    // Band 3 spread wide around the sine, so that the crossovers take nothing from it.
    Reglages r;
    r.limites = { 30, 100, 16000 };
    const auto s = signaux::sinus (144000, 2000.0, fs);
    const auto m = mesurer (s, s, r);
    EXPECT_NEAR (m->mesures.niveau[2].load(), -3.01f, 0.02f);
    EXPECT_LT (m->mesures.niveau[0].load(), -40.0f);
}

TEST (Mesures, Correlation)
{
    const auto a = signaux::bruit (48000, 12), b = signaux::bruit (48000, 13);
    EXPECT_NEAR (mesurer (a, a)->mesures.correlation.load(), 1.0f, 1e-6f);
    EXPECT_NEAR (mesurer (a, b)->mesures.correlation.load(), 0.0f, 0.05f);
    EXPECT_NEAR (mesurer (a, signaux::oppose (a))->mesures.correlation.load(), -1.0f, 1e-6f);
}

TEST (Mesures, AfterTheInputStopsCorrelationHoldsThenReadsOneAndLevelsFall)
{
    Moteur m;
    m.preparer (fs);
    auto g = signaux::bruit (48000, 14), d = signaux::oppose (g);
    m.traiter (g.data(), d.data(), (int) g.size(), Reglages {});

    std::vector<float> zg (4800, 0.0f), zd (4800, 0.0f);
    float niveau = m.mesures.niveau[2].load();
    for (int bloc = 0; bloc < 10; ++bloc)   // 1 s
    {
        m.traiter (zg.data(), zd.data(), (int) zg.size(), Reglages {});
        EXPECT_LT (m.mesures.niveau[2].load(), niveau);
        niveau = m.mesures.niveau[2].load();
    }
    EXPECT_NEAR (m.mesures.correlation.load(), -1.0f, 1e-3f);

    for (int bloc = 0; bloc < 100; ++bloc)   // 10 s more
        m.traiter (zg.data(), zd.data(), (int) zg.size(), Reglages {});
    EXPECT_EQ (m.mesures.correlation.load(), 1.0f);
}

TEST (Mesures, ResetByPrepare)
{
    Moteur m;
    auto g = signaux::bruit (4800, 15), d = signaux::bruit (4800, 16);
    m.preparer (fs);
    m.traiter (g.data(), d.data(), (int) g.size(), Reglages {});
    m.preparer (44100.0);

    EXPECT_EQ (m.mesures.correlation.load(), 1.0f);
    EXPECT_EQ (m.mesures.position.load(), 0);
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ (m.mesures.largeur[k].load(), 0.0f);
        EXPECT_EQ (m.mesures.niveau[k].load(), -100.0f);
    }
    EXPECT_EQ (m.mesures.traceGauche[4800 % Mesures::tailleTrace].load(), g.back()) << "ring samples are kept";
}

TEST (Mesures, RingReadOutAfterA512SampleBlock)
{
    Moteur m;
    m.preparer (fs);
    auto ancienG = signaux::bruit (512, 17), ancienD = signaux::bruit (512, 18);
    auto g = signaux::bruit (512, 19), d = signaux::bruit (512, 20);
    m.traiter (ancienG.data(), ancienD.data(), 512, Reglages {});
    m.traiter (g.data(), d.data(), 512, Reglages {});

    const int p = m.mesures.position.load (std::memory_order_acquire);
    EXPECT_EQ (p, 1024);
    for (int j = 0; j < 1024; ++j)
    {
        const auto i = (size_t) ((p - j + Mesures::tailleTrace) % Mesures::tailleTrace);
        const auto& attenduG = j < 512 ? g : ancienG;
        const auto& attenduD = j < 512 ? d : ancienD;
        ASSERT_EQ (m.mesures.traceGauche[i].load(), attenduG[(size_t) (511 - j % 512)]) << j;
        ASSERT_EQ (m.mesures.traceDroite[i].load(), attenduD[(size_t) (511 - j % 512)]) << j;
    }
}
