#include "editeur/Fenetre.h"
#include "editeur/Image.h"
#include "processeur/VorlaneProcessor.h"
#include "theme/Palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
    using quenmor::theme::paletteClaire;
    using quenmor::theme::paletteSombre;

    class Image : public ::testing::Test
    {
    protected:
        Image()
        {
            quenmor::theme::paletteActive = &paletteClaire;
            image.setSize (217, 437);   // as in the window
        }

        // Geometry of a 217 × 437 display: the scope's centre and radius, the section's rows.
        static constexpr float cx = 108.5f, cy = 184.5f, r = 94.5f;
        static constexpr int yBarre = 401, yVerdict = 419;

        void remplir (std::function<std::pair<float, float> (int)> echantillon)
        {
            auto& m = processeur.moteur.mesures;
            for (int k = 0; k < Mesures::tailleTrace; ++k)
            {
                const auto [g, d] = echantillon (k);
                m.traceGauche[(size_t) k] = g;
                m.traceDroite[(size_t) k] = d;
            }
            m.position = Mesures::tailleTrace - 1;
        }

        // The scope's dots: the only greenish pixels of the card.
        std::vector<juce::Point<int>> points()
        {
            const auto rendu = fenetre::rendre (image);
            std::vector<juce::Point<int>> trouves;
            for (int y = 76; y < 76 + 217; ++y)
                for (int x = 0; x < 217; ++x)
                {
                    const auto c = rendu.getPixelAt (x, y);
                    if (c.getGreen() - c.getBlue() > 25)
                        trouves.push_back ({ x, y });
                }
            return trouves;
        }

        VorlaneProcessor processeur { VorlaneProcessor::Reseau::absent };
        VorlaneEditor::Image image { processeur };
    };
}

TEST_F (Image, VerdictFollowsTheCorrelation)
{
    struct Cas { float c; juce::Colour couleur; const char* verdict; };
    const Cas cas[] {
        { -1.0f, paletteSombre.danger, u8"hors phase : \u00e7a s'annule en mono" },
        { -0.5f, paletteSombre.danger, u8"hors phase : \u00e7a s'annule en mono" },
        { 0.0f, paletteSombre.attention, u8"tr\u00e8s large : v\u00e9rifie en mono" },
        { 0.2499f, paletteSombre.attention, u8"tr\u00e8s large : v\u00e9rifie en mono" },
        { 0.25f, paletteSombre.bon, "tient bien en mono" },
        { 0.8f, paletteSombre.bon, "tient bien en mono" },
        { 1.0f, paletteSombre.bon, "tient bien en mono" },
    };

    for (const auto& c : cas)
    {
        processeur.moteur.mesures.correlation = c.c;
        const auto rendu = fenetre::rendre (image);
        SCOPED_TRACE (c.c);

        EXPECT_EQ (VorlaneEditor::Image::texteVerdict (c.c), juce::String::fromUTF8 (c.verdict));
        EXPECT_PRED3 (fenetre::proche, fenetre::encre (rendu, { 0, yVerdict, 217, 18 }), c.couleur, 3);

        // The bar fills from the middle towards the correlation, over its dark track.
        const float p = (c.c + 1.0f) * 0.5f * 217.0f, milieu = 108.5f;
        const auto rempli = paletteSombre.bordure.overlaidWith (c.couleur.withAlpha ((juce::uint8) 204));
        if (std::abs (p - milieu) > 8.0f)
        {
            const int dedans = juce::roundToInt ((p + milieu) * 0.5f), dehors = juce::roundToInt (2.0f * milieu) - dedans;
            EXPECT_PRED3 (fenetre::proche, rendu.getPixelAt (dedans, yBarre + 6), rempli, 3);
            EXPECT_PRED3 (fenetre::proche, rendu.getPixelAt (dehors, yBarre + 6), paletteSombre.bordure, 3);
        }
    }
}

TEST_F (Image, CorrelationTexts)
{
    struct Cas { float c; const char* texte; };
    for (const auto& c : { Cas { 0.85f, "+0,85" }, Cas { -0.12f, "-0,12" }, Cas { 0.0f, "+0,00" }, Cas { -0.0f, "+0,00" },
                           Cas { 1.0f, "+1,00" }, Cas { -1.0f, "-1,00" } })
        EXPECT_EQ (VorlaneEditor::Image::texteCorrelation (c.c), c.texte) << c.c;
}

TEST_F (Image, ScopeTurnsMonoUprightAndSidesAcross)
{
    auto sinus = [] (int k) { return 0.5f * (float) std::sin (0.05 * k); };

    // Mono: a vertical line reaching 92 % of the radius.
    remplir ([&] (int k) { return std::pair { sinus (k), sinus (k) }; });
    auto p = points();
    ASSERT_GT (p.size(), 100u);
    int haut = 1000;
    for (const auto& pt : p)
    {
        EXPECT_LE (std::abs ((float) pt.x + 0.5f - cx), 1.5f);
        haut = juce::jmin (haut, pt.y);
    }
    EXPECT_NEAR ((float) haut, cy - 0.92f * r, 2.0f);

    // Left channel alone: the diagonal through "G".
    remplir ([&] (int k) { return std::pair { sinus (k), 0.0f }; });
    p = points();
    ASSERT_GT (p.size(), 100u);
    for (const auto& pt : p)
        EXPECT_LE (std::abs (((float) pt.x - cx) - ((float) pt.y - cy)), 2.5f);

    // Opposite channels: a horizontal line.
    remplir ([&] (int k) { return std::pair { sinus (k), -sinus (k) }; });
    p = points();
    ASSERT_GT (p.size(), 100u);
    for (const auto& pt : p)
        EXPECT_LE (std::abs ((float) pt.y + 0.5f - cy), 1.5f);
}

TEST_F (Image, AfterSilenceAQuietSignalIsFirstDrawnLarge)
{
    auto calme = [] (int k) { return std::pair { 0.01f * (float) std::sin (0.05 * k), 0.01f * (float) std::sin (0.05 * k) }; };
    auto hauteur = [&]
    {
        int haut = 1000;
        for (const auto& pt : points())
            haut = juce::jmin (haut, pt.y);
        return cy - (float) haut;
    };

    // Fresh, the scale is set for a peak of 0.1: the quiet signal stays small.
    remplir (calme);
    EXPECT_LT (hauteur(), 0.15f * r);

    remplir ([] (int) { return std::pair { 0.0f, 0.0f }; });
    const auto silence = points();
    for (const auto& pt : silence)
        EXPECT_LE (pt.getDistanceFrom ({ (int) cx, (int) cy }), 2.0f);
    for (int i = 0; i < 120; ++i)
        fenetre::rendre (image);

    remplir (calme);
    EXPECT_NEAR (hauteur(), 0.92f * r, 2.0f);
}

TEST_F (Image, AShortDisplayDropsTheVerdictFirst)
{
    processeur.moteur.mesures.correlation = -0.5f;
    image.setSize (217, 40);   // title, gap and bar fit; the verdict row does not
    const auto rendu = fenetre::rendre (image);

    // Under the bar, nothing but the bar's cursor (at x 54).
    EXPECT_EQ (fenetre::encre (rendu, { 0, 34, 50, 6 }).getAlpha(), 0);
    EXPECT_EQ (fenetre::encre (rendu, { 60, 34, 157, 6 }).getAlpha(), 0);
    EXPECT_PRED3 (fenetre::proche, rendu.getPixelAt (81, 28), paletteSombre.bordure.overlaidWith (paletteSombre.danger.withAlpha ((juce::uint8) 204)), 3);
}
