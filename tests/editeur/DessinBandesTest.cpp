#include "editeur/Carte.h"
#include "editeur/DessinBandes.h"
#include "editeur/Fenetre.h"
#include "processeur/VorlaneProcessor.h"

#include <gtest/gtest.h>

using quenmor::theme::paletteClaire;

namespace
{
    juce::Image dessiner (juce::Rectangle<int> taille, const dessinBandes::Bandes& bandes)
    {
        juce::Image image (juce::Image::ARGB, taille.getWidth(), taille.getHeight(), true);
        juce::Graphics g (image);
        dessinBandes::dessiner (g, taille, bandes, paletteClaire);
        return image;
    }

    dessinBandes::Bandes bandesDe (const Reglages& r, std::array<float, 3> limites)
    {
        dessinBandes::Bandes b;
        b.limites = limites;
        for (size_t i = 0; i < 4; ++i)
            b.gains[i] = gainCote (r.mono[i], r.elargir[i]);
        return b;
    }
}

// The map component draws what it holds through the shared drawing, whatever the settings.
TEST (DessinBandes, DrawsTheBandMapsPixels)
{
    quenmor::theme::paletteActive = &paletteClaire;

    const struct { const char* id; float valeur; } cas[] {
        { "mono1", 100.0f }, { "elargir3", 50.0f }, { "mono2", 25.0f }, { "coupe1", 1000.0f }, { "coupe2", 300.0f },
    };

    VorlaneProcessor processeur { VorlaneProcessor::Reseau::absent };
    VorlaneEditor::Carte carte { processeur };

    for (const auto taille : { juce::Rectangle<int> (637, 305), juce::Rectangle<int> (420, 84) })
    {
        carte.setSize (taille.getWidth(), taille.getHeight());

        for (const auto& c : cas)
        {
            reglerBrut (processeur.parametres, c.id, c.valeur);
            carte.suivre();

            juce::Image image (juce::Image::ARGB, taille.getWidth(), taille.getHeight(), true);
            {
                juce::Graphics g (image);
                carte.paint (g);
            }

            EXPECT_TRUE (fenetre::identiques (image, dessiner (taille, bandesDe (processeur.reglagesActuels(), carte.limitesAffichees()))))
                << c.id << " " << taille.toString();
        }
    }
}

// A compact map 84 px high: plot 50 px, centre line at 35, an untouched band 10.5 px either side.
TEST (DessinBandes, RibbonsFollowTheSideGainInACompactMap)
{
    const juce::Rectangle<int> taille (420, 84);
    const dessinBandes::Geometrie geo (taille);
    ASSERT_EQ (geo.yc, 35.0f);
    ASSERT_EQ (geo.q, 10.5f);

    dessinBandes::Bandes bandes;
    bandes.limites = { 120.0f, 800.0f, 5000.0f };
    bandes.gains = { 0.0f, 1.0f, 2.0f, 0.5f };
    const auto image = dessiner (taille, bandes);

    // Near a band's end, clear of the texts and the limits' labels: how far up the ribbon reaches.
    const auto hauteurRuban = [&] (int bande)
    {
        const int x = bande == 3 ? juce::roundToInt (dessinBandes::bord + geo.pw) - 12
                                 : juce::roundToInt (bande == 0 ? dessinBandes::bord : geo.x (bandes.limites[(size_t) bande - 1])) + 12;
        int y = (int) geo.yc - 2;
        while (y > 10 && ! fenetre::proche (image.getPixelAt (x, y), paletteClaire.cadre, 1))
            --y;
        return (int) geo.yc - y - 1;
    };

    // Rows touched above the centre line: the half-thickness rounded up.
    EXPECT_EQ (hauteurRuban (0), 2);    // mono: the 1,5 px least
    EXPECT_EQ (hauteurRuban (1), 11);   // untouched: q
    EXPECT_EQ (hauteurRuban (2), 21);   // twice as wide: 2q
    EXPECT_EQ (hauteurRuban (3), 6);    // half: q / 2

    // The limits: a 2 px line in the main text colour at 217, on the card.
    const int x = (int) geo.x (800.0f);
    const auto ligne = paletteClaire.cadre.overlaidWith (quenmor::theme::avecAlpha (paletteClaire.textePrincipal, 217));
    EXPECT_TRUE (fenetre::proche (image.getPixelAt (x, 12), ligne, 2)) << image.getPixelAt (x, 12).toDisplayString (true);

    EXPECT_EQ (dessinBandes::texteFacteur (1.5f), juce::String::fromUTF8 (u8"plus large \u00d71,5"));
    EXPECT_EQ (dessinBandes::texteFacteur (0.0f), "mono pur");
}
