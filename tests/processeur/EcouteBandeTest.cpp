#include "commun/MoteurReference.h"
#include "commun/Signaux.h"
#include "processeur/Moteur.h"

#include <gtest/gtest.h>

#include <memory>

// Listening to one band: what the engine outputs, how it switches, and that "Tout" is untouched.
namespace
{
    constexpr double fs = 48000.0;
    constexpr size_t apresFondu = 1024;   // the 20 ms fades (960 samples) are over

    EcouteBande seule (int k)   { return { EcouteBande::Mode::bandeSeule, (std::uint8_t) k }; }
    EcouteBande cotes (int k)   { return { EcouteBande::Mode::cotesSeuls, (std::uint8_t) k }; }

    struct Stereo
    {
        std::vector<float> g, d;
    };

    // A signal through a fresh engine, in blocks, with one listen from the first sample.
    Stereo rendre (const Stereo& entree, const Reglages& r, EcouteBande ecoute, int bloc)
    {
        Moteur m;
        m.preparer (fs);
        auto s = entree;
        for (size_t i = 0; i < s.g.size(); i += (size_t) bloc)
            m.traiter (s.g.data() + i, s.d.data() + i, (int) std::min ((size_t) bloc, s.g.size() - i), r, ecoute);
        return s;
    }

    Stereo rendreReference (const Stereo& entree, const Reglages& r, EcouteBande ecoute, int bloc)
    {
        auto m = std::make_unique<MoteurReference>();
        m->preparer (fs);
        m->ecoute = ecoute;
        auto s = entree;
        for (size_t i = 0; i < s.g.size(); i += (size_t) bloc)
            m->traiter (s.g.data() + i, s.d.data() + i, (int) std::min ((size_t) bloc, s.g.size() - i), r);
        return s;
    }

    Reglages reglages (std::array<float, 3> limites, std::array<float, 4> elargir, std::array<float, 4> mono)
    {
        Reglages r;
        r.limites = limites;
        r.elargir = elargir;
        r.mono = mono;
        return r;
    }
}

// For each setting and signal: the four bands heard alone add up to the normal output; a band's
// side heard alone is that band's scaled side in both channels, as the plain engine computes it;
// and so is a band heard alone. With "Tout" the output is the plain engine's, bit for bit.
TEST (EcouteBande, BandsAloneSumToTheOutputAndSidesAloneAreTheBandsSide)
{
    const int n = 9600;
    const auto bruitG = signaux::bruit (n, 31), bruitD = signaux::bruit (n, 32);
    std::vector<float> correle ((size_t) n);
    for (size_t i = 0; i < correle.size(); ++i)
        correle[i] = 0.7f * bruitG[i] + 0.3f * bruitD[i];

    struct Cas { const char* nom; Reglages r; Stereo entree; int bloc; };
    const Cas cas[] {
        { "steady, mixed gains", reglages ({ 120, 800, 5000 }, { 0, 40, 60, 80 }, { 100, 0, 0, 0 }), { bruitG, correle }, 512 },
        { "limits gliding, crossed", reglages ({ 2000, 100, 500 }, { 100, 0, 0, 0 }, { 0, 50, 0, 100 }), { bruitG, bruitD }, 37 },
        { "one band touched, one sample a block", reglages ({ 60, 3000, 9000 }, { 0, 0, 0, 30 }, {}), { correle, bruitD }, 1 },
        { "pure side in", reglages ({ 300, 900, 2700 }, { 20, 20, 20, 20 }, { 30, 0, 60, 0 }),
          { signaux::sinus (n, 440.0, fs, 0.6f), signaux::oppose (signaux::sinus (n, 440.0, fs, 0.6f)) }, 256 },
    };

    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        const auto tout = rendre (c.entree, c.r, {}, c.bloc);
        const auto toutReference = rendreReference (c.entree, c.r, {}, c.bloc);
        EXPECT_TRUE (tout.g == toutReference.g && tout.d == toutReference.d);

        std::vector<double> sommeG ((size_t) n), sommeD ((size_t) n);
        for (int k = 0; k < 4; ++k)
        {
            const auto bande = rendre (c.entree, c.r, seule (k), c.bloc);
            const auto bandeReference = rendreReference (c.entree, c.r, seule (k), c.bloc);
            const auto cote = rendre (c.entree, c.r, cotes (k), c.bloc);
            const auto coteReference = rendreReference (c.entree, c.r, cotes (k), c.bloc);

            for (size_t i = apresFondu; i < (size_t) n; ++i)
            {
                sommeG[i] += bande.g[i];
                sommeD[i] += bande.d[i];
                ASSERT_EQ (bande.g[i], bandeReference.g[i]) << "band " << k << ", sample " << i;
                ASSERT_EQ (bande.d[i], bandeReference.d[i]) << "band " << k << ", sample " << i;
                ASSERT_EQ (cote.g[i], coteReference.g[i]) << "band " << k << ", sample " << i;
                ASSERT_EQ (cote.d[i], cote.g[i]) << "band " << k << ", sample " << i;
            }
        }

        for (size_t i = apresFondu; i < (size_t) n; ++i)
        {
            ASSERT_NEAR (sommeG[i], tout.g[i], 1e-6) << "sample " << i;
            ASSERT_NEAR (sommeD[i], tout.d[i], 1e-6) << "sample " << i;
        }
    }
}

// One engine switched from everything to a band, to another band's side and back, against
// engines that hold each listen throughout: each switch is a straight crossfade over 20 ms, and
// once back the output is the untouched input again, bit for bit (neutral settings).
TEST (EcouteBande, EverySwitchIsA20MillisecondCrossfadeAndToutComesBackBitForBit)
{
    const int n = 4 * 4800;
    const Stereo entree { signaux::bruit (n, 41), signaux::bruit (n, 42) };
    const Reglages r;
    const auto bande1 = rendre (entree, r, seule (1), 480);
    const auto cotes2 = rendre (entree, r, cotes (2), 480);

    const EcouteBande suite[] { {}, seule (1), cotes (2), {} };
    Moteur m;
    m.preparer (fs);
    auto s = entree;
    for (size_t i = 0; i < (size_t) n; i += 480)
        m.traiter (s.g.data() + i, s.d.data() + i, 480, r, suite[i / 4800]);

    const std::vector<float>* avant[] { &entree.g, &entree.g, &bande1.g, &cotes2.g };
    const std::vector<float>* apres[] { &entree.g, &bande1.g, &cotes2.g, &entree.g };
    const std::vector<float>* avantD[] { &entree.d, &entree.d, &bande1.d, &cotes2.d };
    const std::vector<float>* apresD[] { &entree.d, &bande1.d, &cotes2.d, &entree.d };

    for (size_t i = 0; i < (size_t) n; ++i)
    {
        const size_t etape = i / 4800, dans = i % 4800;
        const double f = std::min (1.0, (double) (dans + 1) / 960.0);

        if (dans < 960)
        {
            ASSERT_NEAR (s.g[i], (*avant[etape])[i] + ((*apres[etape])[i] - (*avant[etape])[i]) * f, 1e-5) << "sample " << i;
            ASSERT_NEAR (s.d[i], (*avantD[etape])[i] + ((*apresD[etape])[i] - (*avantD[etape])[i]) * f, 1e-5) << "sample " << i;
        }
        else if (dans > 960)
        {
            ASSERT_EQ (s.g[i], (*apres[etape])[i]) << "sample " << i;
            ASSERT_EQ (s.d[i], (*apresD[etape])[i]) << "sample " << i;
        }
    }
}

// A render plays everything from its first sample, whatever was being listened to.
TEST (EcouteBande, CuttingTheListenGivesToutAtOnce)
{
    const Stereo entree { signaux::bruit (4800, 51), signaux::bruit (4800, 52) };
    const auto r = reglages ({ 120, 800, 5000 }, { 0, 50, 0, 0 }, { 100, 0, 0, 0 });
    const auto tout = rendre (entree, r, {}, 480);

    Moteur m;
    m.preparer (fs);
    auto s = entree;
    for (size_t i = 0; i < s.g.size(); i += 480)
    {
        if (i == 2400)
            m.couperEcoute();
        m.traiter (s.g.data() + i, s.d.data() + i, 480, r, i < 2400 ? seule (0) : EcouteBande {});
    }

    EXPECT_NE (s.g[2399], tout.g[2399]);
    EXPECT_TRUE (std::equal (s.g.begin() + 2400, s.g.end(), tout.g.begin() + 2400));
    EXPECT_TRUE (std::equal (s.d.begin() + 2400, s.d.end(), tout.d.begin() + 2400));
}
