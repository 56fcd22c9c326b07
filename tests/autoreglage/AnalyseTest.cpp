#include "autoreglage/Analyse.h"
#include "autoreglage/Decision.h"
#include "autoreglage/MesureBandes.h"
#include "autoreglage/SeparateurMesure.h"
#include "commun/Signaux.h"
#include "commun/Texte.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quenmor::autoreglage;

namespace
{
    constexpr double fs = 48000.0;
    constexpr int sixSecondes = 6 * 48000;
    const double cibles[4] { 0.0, -7.0, -8.4, -9.5 };

    // A sine of the given mid amplitude whose side is the same sine scaled to sit `coteDb`
    // under (or over) its mid: inside one measuring band the ratio reads exactly that.
    struct Sinus { double frequence; float amplitude; double coteDb; };

    juce::AudioBuffer<float> sinus (std::initializer_list<Sinus> sinus, int n = sixSecondes)
    {
        juce::AudioBuffer<float> b (2, n);
        b.clear();
        for (const auto& s : sinus)
        {
            const auto mid = signaux::sinus (n, s.frequence, fs, s.amplitude);
            const auto k = (float) std::pow (10.0, s.coteDb / 20.0);
            for (int i = 0; i < n; ++i)
            {
                b.addSample (0, i, mid[(size_t) i] * (1.0f + k));
                b.addSample (1, i, mid[(size_t) i] * (1.0f - k));
            }
        }
        return b;
    }

    // Broadband: white-noise mid, and a side made of independent noise split into the four
    // measuring bands, each band at its own level under the mid.
    juce::AudioBuffer<float> bruitLarge (std::array<double, 4> coteDb, int n = sixSecondes)
    {
        const auto mid = signaux::bruit (n, 1, 0.3f);
        const auto source = signaux::bruit (n, 2, 0.3f);
        SeparateurMesure separateur (fs);
        juce::AudioBuffer<float> b (2, n);

        for (int i = 0; i < n; ++i)
        {
            const auto bandes = separateur.separer (source[(size_t) i]);
            double cote = 0.0;
            for (size_t k = 0; k < 4; ++k)
                cote += bandes[k] * std::pow (10.0, coteDb[k] / 20.0);
            b.setSample (0, i, (float) (mid[(size_t) i] + cote));
            b.setSample (1, i, (float) (mid[(size_t) i] - cote));
        }
        return b;
    }

    Reglages reglagesDe (const Resultat& r)
    {
        Reglages g;
        for (const auto& c : r.consignes)
        {
            const int n = c.idParametre.getTrailingIntValue();
            if (c.idParametre.startsWith ("coupe"))   g.limites[(size_t) n - 1] = c.valeur;
            if (c.idParametre.startsWith ("elargir")) g.elargir[(size_t) n - 1] = c.valeur;
            if (c.idParametre.startsWith ("mono"))    g.mono[(size_t) n - 1] = c.valeur;
        }
        return g;
    }

    using Valeurs = std::vector<std::pair<juce::String, float>>;

    Valeurs valeurs (const Resultat& r)
    {
        Valeurs v;
        for (const auto& c : r.consignes)
            v.emplace_back (c.idParametre, c.valeur);
        return v;
    }

    Valeurs consignesAttendues (std::array<float, 4> elargir, std::array<float, 4> mono)
    {
        return { { "coupe1", 120.0f }, { "coupe2", 800.0f }, { "coupe3", 5000.0f },
                 { "elargir1", elargir[0] }, { "mono1", mono[0] }, { "elargir2", elargir[1] }, { "mono2", mono[1] },
                 { "elargir3", elargir[2] }, { "mono3", mono[2] }, { "elargir4", elargir[3] }, { "mono4", mono[3] } };
    }

    // A stand-in for the engine that counts its calls and scales the side of the whole buffer
    // by one factor, whatever the settings.
    struct RenduCompte
    {
        int appels = 0;
        float facteurCote = 1.0f;

        Rendu rendu()
        {
            return [this] (juce::AudioBuffer<float>& b, double, const Reglages&)
            {
                ++appels;
                for (int i = 0; i < b.getNumSamples(); ++i)
                {
                    const float g = b.getSample (0, i), d = b.getSample (1, i);
                    const float mid = (g + d) * 0.5f, cote = (g - d) * 0.5f * facteurCote;
                    b.setSample (0, i, mid + cote);
                    b.setSample (1, i, mid - cote);
                }
            };
        }
    };
}

TEST (Analyse, MeasuresEachBandsSideToMidRatioAndShare)
{
    const auto b = sinus ({ { 50, 0.2f, 0.0 }, { 310, 0.2f, -3.0 }, { 2000, 0.2f, -12.0 }, { 12000, 0.2f, -9.5 } });
    const auto bilan = mesurer (b, fs, 0);

    const double rapports[4] { 0.0, -3.0, -12.0, -9.5 };
    double parts[4], total = 0.0;
    for (size_t k = 0; k < 4; ++k)
        total += parts[k] = 1.0 + std::pow (10.0, rapports[k] / 10.0);

    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_NEAR (bilan.rapportDb[k], rapports[k], 0.05) << "band " << k + 1;
        EXPECT_NEAR (bilan.partEnergie[k], parts[k] / total, 0.01) << "band " << k + 1;
    }
}

TEST (Analyse, MeasuringInPiecesGivesTheSameBitsAsAtOnce)
{
    const auto b = bruitLarge ({ -20.0, -3.0, -12.0, -9.5 }, 48000);
    const auto entier = mesurer (b, fs, 4800);

    MesureBandes morceaux (fs);
    const float* g = b.getReadPointer (0);
    const float* d = b.getReadPointer (1);
    morceaux.ajouter (g, d, 4000, false);
    morceaux.ajouter (g + 4000, d + 4000, 800, false);
    for (int debut = 4800, n = 1; debut < b.getNumSamples(); debut += n, n = n * 3 % 1013 + 1)
        morceaux.ajouter (g + debut, d + debut, std::min (n, b.getNumSamples() - debut));

    const auto bilan = morceaux.bilan();
    EXPECT_EQ (bilan.rapportDb, entier.rapportDb);
    EXPECT_EQ (bilan.partEnergie, entier.partEnergie);
}

TEST (Analyse, MeasurementLimitsAndIgnoredStart)
{
    auto b = sinus ({ { 310, 0.5f, 0.0 } });

    // Identical channels: no side at all. Opposite channels: no mid at all.
    for (int i = 0; i < b.getNumSamples(); ++i)
        b.setSample (1, i, b.getSample (0, i));
    EXPECT_EQ (mesurer (b, fs, 0).rapportDb[1], -300.0);

    for (int i = 0; i < b.getNumSamples(); ++i)
        b.setSample (1, i, -b.getSample (0, i));
    EXPECT_EQ (mesurer (b, fs, 0).rapportDb[1], 60.0);

    // One channel is read as both; a silent buffer has no energy anywhere.
    juce::AudioBuffer<float> mono (1, 4800);
    mono.copyFrom (0, 0, b, 0, 0, 4800);
    EXPECT_EQ (mesurer (mono, fs, 0).rapportDb, (std::array<double, 4> { -300.0, -300.0, -300.0, -300.0 }));
    mono.clear();
    EXPECT_EQ (mesurer (mono, fs, 0).partEnergie, (std::array<double, 4> {}));

    // A side-only burst in the first tenth of a second, then mid only: counted, the band
    // reads wide; ignored, only the filters' ringing after the burst remains.
    auto melange = sinus ({ { 310, 0.5f, 0.0 } }, 48000);
    for (int i = 0; i < 48000; ++i)
    {
        const float x = melange.getSample (0, i) * 0.5f;
        melange.setSample (0, i, x);
        melange.setSample (1, i, i < 4800 ? -x : x);
    }
    EXPECT_GT (mesurer (melange, fs, 0).rapportDb[1], -15.0);
    EXPECT_LT (mesurer (melange, fs, 4800).rapportDb[1], -25.0);
}

TEST (Analyse, WorkedExampleThroughTheRealEngine)
{
    // Band 2 at -3 dB (4 dB over its target), band 3 at -12 dB, band 4 at its target.
    const auto b = sinus ({ { 310, 0.2f, -3.0 }, { 2000, 0.2f, -12.0 }, { 12000, 0.2f, -9.5 } });
    const auto r = analyser (b, fs);

    EXPECT_TRUE (r.erreur.isEmpty());
    EXPECT_EQ (valeurs (r), consignesAttendues ({ 0, 0, 51, 0 }, { 100, 37, 0, 0 }));
    EXPECT_EQ (r.resume, utf8 ("Grave en mono sous 120 Hz, bas-médium resserré de 37 %, haut-médium élargi de 51 %"));
}

TEST (Analyse, AmountsAreCapped)
{
    const auto b = sinus ({ { 310, 0.2f, 10.0 }, { 2000, 0.2f, -19.0 }, { 12000, 0.2f, -9.5 } });
    const auto r = analyser (b, fs);

    EXPECT_EQ (valeurs (r), consignesAttendues ({ 0, 0, 100, 0 }, { 100, 50, 0, 0 }));
    EXPECT_EQ (r.resume, utf8 ("Grave en mono sous 120 Hz, bas-médium resserré de 50 %, haut-médium élargi de 100 %"));
}

TEST (Analyse, NothingToWidenRunsNoEngine)
{
    const auto pisteMono = utf8 ("Grave en mono sous 120 Hz ; piste mono : rien à élargir");
    const auto rien = consignesAttendues ({ 0, 0, 0, 0 }, { 100, 0, 0, 0 });
    const auto stereo = sinus ({ { 310, 0.2f, -3.0 }, { 2000, 0.2f, -12.0 }, { 12000, 0.2f, 0.0 } });

    juce::AudioBuffer<float> unCanal (1, stereo.getNumSamples());
    unCanal.copyFrom (0, 0, stereo, 0, 0, stereo.getNumSamples());

    auto identiques = stereo;
    identiques.copyFrom (1, 0, stereo, 0, 0, stereo.getNumSamples());

    // Every band within its tolerance.
    const auto justes = sinus ({ { 310, 0.2f, -7.5 }, { 2000, 0.2f, -8.0 }, { 12000, 0.2f, -9.5 } });

    struct Cas { const char* nom; const juce::AudioBuffer<float>& capture; juce::String resume; };
    const Cas cas[] {
        { "one channel", unCanal, pisteMono },
        { "identical channels", identiques, pisteMono },
        { "every band right", justes, utf8 ("Grave en mono sous 120 Hz ; le reste a déjà la largeur des mix pros") },
    };

    for (const auto& c : cas)
    {
        RenduCompte compte;
        const auto r = analyser (c.capture, fs, compte.rendu());
        EXPECT_EQ (compte.appels, 0) << c.nom;
        EXPECT_EQ (valeurs (r), rien) << c.nom;
        EXPECT_EQ (r.resume, c.resume) << c.nom;
        EXPECT_TRUE (r.erreur.isEmpty()) << c.nom;
    }
}

TEST (Analyse, NearlyEmptyBandIsLeftAlone)
{
    // Nothing near or above 5 kHz: band 4 holds only the crossover's leak of the 1 kHz sine,
    // whose ratio alone would call for widening.
    const auto b = sinus ({ { 310, 0.2f, -7.0 }, { 1000, 0.2f, -12.0 } });
    const auto bilan = mesurer (b, fs, 0);
    ASSERT_LT (bilan.partEnergie[3], 1e-5);
    ASSERT_GT (bilan.partEnergie[3], 0.0);
    ASSERT_LT (bilan.rapportDb[3], -10.5);

    const auto r = analyser (b, fs);
    const auto v = valeurs (r);
    EXPECT_EQ (v[9], std::make_pair (juce::String ("elargir4"), 0.0f));
    EXPECT_EQ (v[10], std::make_pair (juce::String ("mono4"), 0.0f));
    EXPECT_GT (v[7].second, 0.0f);   // band 3 is widened
}

TEST (Analyse, RefinementRunsAtMostTwicePassesAndStopsWhenSettled)
{
    // Band 3 at -10 dB: widen 20 %. A render that leaves the side as it was keeps the error,
    // so each pass widens more: 10^(1.6/20)·1.2 → 44 %, then ·1.44 → 73 %, and stops there.
    const auto b = sinus ({ { 310, 0.2f, -7.0 }, { 2000, 0.2f, -10.0 }, { 12000, 0.2f, -9.5 } });

    RenduCompte inerte;
    auto r = analyser (b, fs, inerte.rendu());
    EXPECT_EQ (inerte.appels, 2);
    EXPECT_EQ (valeurs (r), consignesAttendues ({ 0, 0, 73, 0 }, { 100, 0, 0, 0 }));

    // A render that widens the side exactly as the proposal asks settles at the first check.
    RenduCompte exact;
    exact.facteurCote = 1.2f;
    r = analyser (b, fs, exact.rendu());
    EXPECT_EQ (exact.appels, 1);
    EXPECT_EQ (valeurs (r), consignesAttendues ({ 0, 0, 20, 0 }, { 100, 0, 0, 0 }));
}

TEST (Analyse, RefinedBandsLandWithinHalfADecibelOfTheirTargets)
{
    // Broadband side with a wide bass: making band 1 mono also takes the bass's leak out of
    // band 2, which the first pass cannot foresee.
    const auto b = bruitLarge ({ 3.0, -3.0, -12.0, -13.0 });
    const auto premier = proposer (mesurer (b, fs, 0), 2);
    const auto r = analyser (b, fs);

    auto ecart = [&b] (const Reglages& reglages)
    {
        auto rendu = b;
        rendreMoteur (rendu, fs, reglages);
        const auto apres = mesurer (rendu, fs, 4800);
        std::array<double, 4> e {};
        for (size_t k = 1; k < 4; ++k)
            e[k] = apres.rapportDb[k] - cibles[k];
        return e;
    };

    const auto avant = ecart (premier.reglages);
    const auto fin = ecart (reglagesDe (r));
    bool corrige = false;

    for (size_t k = 1; k < 4; ++k)
    {
        ASSERT_TRUE (premier.decisions[k] == Elargissement || premier.decisions[k] == Resserrement) << "band " << k + 1;
        EXPECT_LT (std::abs (fin[k]), 0.5) << "band " << k + 1;
        corrige = corrige || std::abs (avant[k]) >= 0.5;
    }

    // The fixture is only worth something if the first pass alone missed.
    EXPECT_TRUE (corrige) << avant[1] << " " << avant[2] << " " << avant[3];
}

TEST (Analyse, NoSampleOrNoChannelIsNothingHeard)
{
    for (const auto& [canaux, n] : { std::pair { 2, 0 }, std::pair { 0, 0 } })
    {
        const juce::AudioBuffer<float> vide (canaux, n);
        const auto r = analyser (vide, fs);
        EXPECT_EQ (r.erreur, "je n'ai rien entendu");
        EXPECT_TRUE (r.consignes.empty());
        EXPECT_TRUE (r.resume.isEmpty());
    }
}
