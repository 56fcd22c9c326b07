#include "commun/MoteurReference.h"
#include "commun/Signaux.h"
#include "processeur/Moteur.h"

#include <gtest/gtest.h>

#include <complex>
#include <cstring>

namespace
{
    constexpr double fs = 48000.0;

    Reglages neutres()   { return {}; }

    Reglages monoPartout()
    {
        Reglages r;
        r.mono = { 100, 100, 100, 100 };
        return r;
    }

    // Runs a whole signal through an engine in blocks of the given size.
    void rendre (Moteur& m, std::vector<float>& g, std::vector<float>& d, const Reglages& r, int bloc = 512)
    {
        for (size_t i = 0; i < g.size(); i += (size_t) bloc)
        {
            const int n = (int) std::min ((size_t) bloc, g.size() - i);
            m.traiter (g.data() + i, d.data() + i, n, r);
        }
    }

    bool memesBits (const std::vector<float>& a, const std::vector<float>& b)
    {
        return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
    }
}

TEST (Moteur, NeutralSettingsPassTheInputBitForBitWhileMetering)
{
    Moteur m;
    m.preparer (fs);
    const auto g0 = signaux::bruit (4800, 1), d0 = signaux::bruit (4800, 2);
    auto g = g0, d = d0;

    Reglages r = neutres();
    r.limites = { 2000, 100, 9000 };   // moving limits do not matter either
    r.mono[1] = 50;
    r.elargir[1] = 100;                // gain exactly 1: still neutral
    rendre (m, g, d, r, 37);

    EXPECT_TRUE (memesBits (g, g0));
    EXPECT_TRUE (memesBits (d, d0));
    EXPECT_GT (m.mesures.niveau[2].load(), -30.0f);
    EXPECT_LT (m.mesures.correlation.load(), 0.2f);
}

// The processed signal of a pure-mid input is the crossover's all-pass of the mid, whatever
// the gains, so the fade can be read off sample by sample.
TEST (Moteur, CrossfadeIsLinearOverTwentyMillisecondsInAndOut)
{
    const int n = 9600;
    const auto entree = signaux::sinus (n, 1000.0, fs, 0.8f);

    MoteurReference::Banc banc;
    banc.concevoir ({ 120, 800, 5000 }, fs);
    std::vector<double> passeTout ((size_t) n);
    for (size_t i = 0; i < passeTout.size(); ++i)
    {
        const auto b = banc.separer (entree[i]);
        passeTout[i] = b[0] + b[1] + b[2] + b[3];
    }

    Moteur m;
    m.preparer (fs);
    auto g = entree, d = entree;
    m.traiter (g.data(), d.data(), 4800, monoPartout());
    m.traiter (g.data() + 4800, d.data() + 4800, 4800, neutres());

    int verifies = 0;
    for (int i = 0; i < n; ++i)
    {
        const double ecart = passeTout[(size_t) i] - entree[(size_t) i];
        const double attendu = i < 4800 ? std::min (1.0, (i + 1) / 960.0)
                                        : std::max (0.0, 1.0 - (i - 4799) / 960.0);
        if (std::abs (ecart) > 0.2)
        {
            EXPECT_NEAR ((g[(size_t) i] - entree[(size_t) i]) / ecart, attendu, 2e-5) << "sample " << i;
            ++verifies;
        }

        if (i >= 4800 + 960)
        {
            ASSERT_EQ (g[(size_t) i], entree[(size_t) i]) << "sample " << i;
        }
    }
    EXPECT_GT (verifies, 3000);
}

TEST (Moteur, MonoEverywhereMakesBothChannelsTheAllPassedMid)
{
    Moteur m;
    m.preparer (fs);
    auto g = signaux::bruit (144000, 3), d = signaux::bruit (144000, 4);
    rendre (m, g, d, monoPartout());

    for (size_t i = 24000; i < g.size(); ++i)
        ASSERT_NEAR (g[i], d[i], 1e-6f) << "sample " << i;
    EXPECT_NEAR (m.mesures.correlation.load(), 1.0f, 1e-4f);
}

// The four bands sum to an all-pass: an impulse comes out with flat magnitude, for any limits.
class PasseTout : public ::testing::TestWithParam<std::array<float, 3>> {};

TEST_P (PasseTout, BandsSumToFlatMagnitude)
{
    Reglages r = monoPartout();   // non-neutral; a pure-mid impulse has no side to scale
    r.limites = GetParam();

    Moteur m;
    m.preparer (fs);
    std::vector<float> g (96000, 0.0f), d (96000, 0.0f);
    rendre (m, g, d, r);   // let the limits settle and the fade complete

    const int n = 32768;
    std::vector<float> rg ((size_t) n, 0.0f), rd ((size_t) n, 0.0f);
    rg[0] = rd[0] = 1.0f;
    rendre (m, rg, rd, r);

    for (double f = 20.0; f < 20000.0; f *= 1.12)
    {
        std::complex<double> h;
        for (int i = 0; i < n; ++i)
            h += (double) rg[(size_t) i] * std::polar (1.0, -6.283185307179586 * f * i / fs);
        ASSERT_NEAR (std::abs (h), 1.0, 1e-4) << f << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (Limites, PasseTout,
                          ::testing::Values (std::array<float, 3> { 120, 800, 5000 },
                                             std::array<float, 3> { 30, 45, 67.5f },
                                             std::array<float, 3> { 2000, 100, 500 },
                                             std::array<float, 3> { 7000, 11000, 16000 }));

TEST (Moteur, LimitOrdering)
{
    struct Cas { std::array<float, 3> donnees, attendues; };
    const Cas cas[] {
        { { 2000, 100, 500 },     { 100, 500, 2000 } },
        { { 1000, 1200, 1300 },   { 1000, 1500, 2250 } },
        { { 2000, 2100, 16000 },  { 2000, 3000, 16000 } },
        { { 15000, 15500, 16000 }, { 16000.0f / 1.5f / 1.5f, 16000.0f / 1.5f, 16000 } },
        { { 10, 20, 25 },         { 30, 45, 67.5f } },
        { { 120, 800, 5000 },     { 120, 800, 5000 } },
        { { 50000, 40000, 30000 }, { 16000.0f / 1.5f / 1.5f, 16000.0f / 1.5f, 16000 } },
    };

    for (const auto& c : cas)
    {
        const auto l = ordonnerLimites (c.donnees);
        for (size_t k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ (l[k], c.attendues[k]) << c.donnees[0] << " " << c.donnees[1] << " " << c.donnees[2];
        EXPECT_GE (l[0], 30.0f);
        EXPECT_GE (l[1], 1.5f * l[0] * 0.99999f);
        EXPECT_GE (l[2], 1.5f * l[1] * 0.99999f);
        EXPECT_LE (l[2], 16000.0f);
    }
}

TEST (Moteur, SideGainLaw)
{
    EXPECT_EQ (gainCote (0, 0), 1.0f);
    EXPECT_EQ (gainCote (100, 0), 0.0f);
    EXPECT_EQ (gainCote (0, 100), 2.0f);
    EXPECT_EQ (gainCote (50, 100), 1.0f);
    EXPECT_EQ (gainCote (-20, 250), 2.0f);
    EXPECT_FLOAT_EQ (gainCote (25, 50), 1.125f);
}

TEST (Moteur, LimitsAreSmoothedOncePerChunkOfThirtyTwo)
{
    Moteur m;
    m.preparer (fs);
    Reglages r;
    r.limites = { 200, 1500, 9000 };
    std::vector<float> g (40, 0.1f), d (40, 0.0f);
    m.traiter (g.data(), d.data(), 40, r);

    const double coef = (double) (float) (1.0 - std::exp (-32.0 / (0.05 * fs)));
    const double depart[3] { 120, 800, 5000 };
    for (size_t k = 0; k < 3; ++k)
    {
        double s = depart[k];
        for (int pas = 0; pas < 2; ++pas)
            s = std::exp (std::log (s) + (std::log ((double) r.limites[k]) - std::log (s)) * coef);
        EXPECT_EQ (m.limitesLissees()[k], s);
    }
}

TEST (Moteur, LimitsGlideFromTheirStartingPlacesAfterPrepare)
{
    Moteur m;
    m.preparer (fs);
    Reglages r;
    r.limites = { 200, 1500, 9000 };
    std::vector<float> g (2400, 0.0f), d (2400, 0.0f);   // 50 ms
    rendre (m, g, d, r, 480);

    const double depart[3] { 120, 800, 5000 };
    for (size_t k = 0; k < 3; ++k)
    {
        const double fait = std::log (m.limitesLissees()[k] / depart[k]) / std::log (r.limites[k] / depart[k]);
        EXPECT_NEAR (fait, 1.0 - std::exp (-1.0), 0.01);
    }
}

// Limits held long enough come to rest and are no longer stepped; once they move again the
// engine still matches the scalar engine, which steps them every chunk.
TEST (Moteur, LimitsAtRestThenMovingStayBitIdentical)
{
    Moteur m;
    auto reference = std::make_unique<MoteurReference>();
    m.preparer (fs);
    reference->preparer (fs);
    Reglages r;
    r.limites = { 90, 2000, 12000 };
    r.elargir = { 0, 50, 0, 100 };

    auto g = signaux::bruit (4 * 48000, 5, 0.5f), d = signaux::bruit (4 * 48000, 6, 0.5f);
    auto gr = g, dr = d;
    int blocsAuRepos = 0;

    for (size_t debut = 0; debut < g.size(); debut += 512)
    {
        if (debut >= 3 * 48000)
            r.limites = { 300, 1000, 4000 };

        const auto avant = m.limitesLissees();
        m.traiter (g.data() + debut, d.data() + debut, 512, r);
        reference->traiter (gr.data() + debut, dr.data() + debut, 512, r);
        blocsAuRepos += m.limitesLissees() == avant ? 1 : 0;
    }

    EXPECT_GT (blocsAuRepos, 10) << "the limits never came to rest";
    EXPECT_TRUE (memesBits (g, gr));
    EXPECT_TRUE (memesBits (d, dr));
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ (m.mesures.niveau[k].load(), reference->niveau[k]);
}

TEST (Moteur, MissingChannelOrNoSamplesTouchesNothing)
{
    Moteur m;
    m.preparer (fs);
    auto g = signaux::bruit (512, 5), d = signaux::bruit (512, 6);
    rendre (m, g, d, monoPartout());
    const float correlation = m.mesures.correlation.load(), niveau = m.mesures.niveau[1].load();
    const int position = m.mesures.position.load();

    auto g0 = signaux::bruit (256, 7), g1 = g0, d1 = signaux::bruit (256, 8);
    m.traiter (g1.data(), nullptr, 256, monoPartout());
    m.traiter (nullptr, d1.data(), 256, monoPartout());
    m.traiter (g1.data(), d1.data(), 0, monoPartout());
    m.traiter (g1.data(), d1.data(), -4, monoPartout());

    EXPECT_TRUE (memesBits (g1, g0));
    EXPECT_EQ (m.mesures.correlation.load(), correlation);
    EXPECT_EQ (m.mesures.niveau[1].load(), niveau);
    EXPECT_EQ (m.mesures.position.load(), position);
}

TEST (Moteur, SampleRateAtOrBelow1000HzMeans48kHz)
{
    for (double taux : { 1000.0, 0.0, -44100.0, std::nan ("") })
    {
        Moteur a, b;
        a.preparer (taux);
        b.preparer (48000.0);
        auto ga = signaux::bruit (4096, 9), da = signaux::bruit (4096, 10), gb = ga, db = da;
        rendre (a, ga, da, monoPartout());
        rendre (b, gb, db, monoPartout());
        EXPECT_TRUE (memesBits (ga, gb)) << taux;
    }
}

// The engine against the plain scalar engine: same output bits and same meters, block after
// block, while settings and limits move and the fade comes and goes.
TEST (Moteur, BitIdenticalToTheScalarReference)
{
    for (bool avx : { false, true })
    for (int bloc : { 1, 32, 40, 512, 2048 })
    {
        SCOPED_TRACE (avx ? "AVX where available" : "two lanes");
        Moteur m (avx);
        auto reference = std::make_unique<MoteurReference>();
        m.preparer (44100.0);
        reference->preparer (44100.0);

        auto g = signaux::bruit (88200, 22, 0.9f), d = signaux::bruit (88200, 23, 0.9f);
        for (size_t i = 0; i < g.size(); ++i)
            d[i] = 0.6f * g[i] + 0.4f * d[i];
        auto gr = g, dr = d;

        Reglages r;
        for (size_t debut = 0, n = 0; debut < g.size(); debut += (size_t) bloc, ++n)
        {
            const double t = (double) debut / 44100.0;
            r.limites = { (float) (100 + 80 * std::sin (7 * t)), (float) (900 + 700 * std::sin (3 * t)), 6000.0f - (float) (4000 * t) };
            const bool neutre = (int) (t * 5) % 3 == 0;
            r.elargir = { 0, neutre ? 0.0f : 60.0f, neutre ? 0.0f : (float) (n % 100), 0 };
            r.mono = { neutre ? 0.0f : 100.0f, 0, neutre ? 0.0f : 20.0f, neutre ? 0.0f : 35.0f };

            const int taille = (int) std::min ((size_t) bloc, g.size() - debut);
            m.traiter (g.data() + debut, d.data() + debut, taille, r);
            reference->traiter (gr.data() + debut, dr.data() + debut, taille, r);

            ASSERT_EQ (m.mesures.correlation.load(), reference->correlation) << bloc << " @" << debut;
            for (size_t k = 0; k < 4; ++k)
            {
                ASSERT_EQ (m.mesures.largeur[k].load(), reference->largeur[k]) << bloc << " @" << debut;
                ASSERT_EQ (m.mesures.niveau[k].load(), reference->niveau[k]) << bloc << " @" << debut;
            }
        }

        EXPECT_TRUE (memesBits (g, gr)) << bloc;
        EXPECT_TRUE (memesBits (d, dr)) << bloc;
        EXPECT_FALSE (memesBits (g, signaux::bruit (88200, 22, 0.9f))) << "the settings did act";
        EXPECT_EQ (m.mesures.position.load(), reference->position);
        for (size_t i = 0; i < 2048; ++i)
            ASSERT_EQ (m.mesures.traceGauche[i].load(), reference->traceG[i]);
    }
}
