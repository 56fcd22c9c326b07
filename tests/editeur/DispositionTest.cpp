#include "editeur/Disposition.h"

#include <gtest/gtest.h>

namespace
{
    using R = juce::Rectangle<int>;
}

TEST (Disposition, DefaultSize)
{
    const auto d = disposer (900, 560);

    EXPECT_EQ (d.zoneEntete, R (16, 16, 868, 40));
    EXPECT_EQ (d.zoneBouton, R (706, 21, 178, 30));
    EXPECT_EQ (d.zoneImage, R (667, 66, 217, 437));
    EXPECT_EQ (d.zoneCarte, R (16, 66, 637, 305));
    EXPECT_EQ (d.zonePied, R (16, 507, 868, 22));

    const int colonnes[] { 16, 178, 340, 502 };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (d.zonesLibelles[i], R (colonnes[i], 383, 150, 32)) << i;
        EXPECT_EQ (d.zonesElargir[i], R (colonnes[i], 415, 150, 40)) << i;
        EXPECT_EQ (d.zonesMono[i], R (colonnes[i], 463, 150, 40)) << i;
    }

    // Shadows: band map and Auto button inset by half a pixel, the stereo image's square centred
    // in its column above the 68 px of the compatibility section.
    const auto& carte = d.panneaux[0];
    EXPECT_FLOAT_EQ (carte.x, 16.5f);
    EXPECT_FLOAT_EQ (carte.y, 66.5f);
    EXPECT_FLOAT_EQ (carte.largeur, 636.0f);
    EXPECT_FLOAT_EQ (carte.hauteur, 304.0f);
    EXPECT_FLOAT_EQ (carte.rayon, 10.0f);

    const auto& image = d.panneaux[1];
    EXPECT_FLOAT_EQ (image.x, 667.0f);
    EXPECT_FLOAT_EQ (image.y, 66.0f + 76.0f);
    EXPECT_FLOAT_EQ (image.largeur, 217.0f);
    EXPECT_FLOAT_EQ (image.hauteur, 217.0f);

    const auto& bouton = d.panneaux[2];
    EXPECT_FLOAT_EQ (bouton.x, 706.5f);
    EXPECT_FLOAT_EQ (bouton.hauteur, 29.0f);
    EXPECT_FLOAT_EQ (bouton.rayon, 14.5f);
}

TEST (Disposition, StereoImageColumnIsAQuarterWithin180To260)
{
    struct Cas { int largeur, colonne; };
    const Cas cas[] { { 760, 182 }, { 900, 217 }, { 1071, 259 }, { 1072, 260 }, { 1200, 260 }, { 1400, 260 } };

    for (const auto& c : cas)
    {
        const auto d = disposer (c.largeur, 600);
        EXPECT_EQ (d.zoneImage.getWidth(), c.colonne) << c.largeur;
        EXPECT_EQ (d.zoneImage.getRight(), c.largeur - 16) << c.largeur;
        EXPECT_EQ (d.zoneCarte.getRight() + 14, d.zoneImage.getX()) << c.largeur;
    }
}

TEST (Disposition, NothingNegativeAtAnySize)
{
    auto valide = [] (R r) { return r.getWidth() >= 0 && r.getHeight() >= 0; };

    for (int w = 0; w <= 420; w += 7)
        for (int h = 0; h <= 300; h += 5)
        {
            const auto d = disposer (w, h);
            SCOPED_TRACE (juce::String (w) + " x " + juce::String (h));

            for (const auto& r : { d.zoneEntete, d.zoneBouton, d.zoneCarte, d.zoneImage, d.zonePied })
                ASSERT_TRUE (valide (r)) << r.toString();

            for (size_t i = 0; i < 4; ++i)
                ASSERT_TRUE (valide (d.zonesLibelles[i]) && valide (d.zonesElargir[i]) && valide (d.zonesMono[i]));

            for (const auto& p : d.panneaux)
                ASSERT_TRUE (p.largeur >= 0.0f && p.hauteur >= 0.0f && p.rayon >= 0.0f);

            // Nothing leaves the window.
            for (const auto& r : { d.zoneEntete, d.zoneCarte, d.zoneImage, d.zonePied, d.zonesMono[3] })
                ASSERT_TRUE (r.isEmpty() || R (0, 0, w, h).contains (r)) << r.toString();
        }
}
