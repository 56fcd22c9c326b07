#include "commun/Texte.h"
#include "editeur/Carte.h"
#include "editeur/DessinBandes.h"
#include "editeur/Fenetre.h"
#include "processeur/VorlaneProcessor.h"
#include "theme/Palette.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using quenmor::theme::paletteClaire;

    class Carte : public ::testing::Test
    {
    protected:
        Carte()
        {
            quenmor::theme::paletteActive = &paletteClaire;
            carte.setSize (637, 305);   // as in the window at its default size
        }

        float valeur (const juce::String& id)   { return processeur.parametres.getRawParameterValue (id)->load(); }

        // A setting as the map sees it: at the editor's next tick.
        void regler (const juce::String& id, float v)
        {
            reglerBrut (processeur.parametres, id, v);
            carte.suivre();
        }

        // Plot geometry of a 637 × 305 map: centre line and the half-thickness of an untouched band.
        static constexpr float yc = 10.0f + 271.0f * 0.5f;
        static constexpr float q = (271.0f * 0.5f - 4.0f) * 0.5f;

        // The middle of band i on the plot, a little off-centre to miss the grid lines.
        int colonne (int i)
        {
            const auto l = carte.limitesAffichees();
            const float x0 = i == 0 ? 10.0f : carte.positionDe (l[(size_t) i - 1]);
            const float x1 = i == 3 ? 627.0f : carte.positionDe (l[(size_t) i]);
            return juce::roundToInt ((x0 + x1) * 0.5f) + 7;
        }

        VorlaneProcessor processeur { VorlaneProcessor::Reseau::absent };
        VorlaneEditor::Carte carte { processeur };
    };
}

TEST_F (Carte, LimitsAreDrawnSortedAndSpreadLikeTheEngineUsesThem)
{
    EXPECT_EQ (carte.limitesAffichees(), (std::array<float, 3> { 120.0f, 800.0f, 5000.0f }));

    regler (idLimite (1), 1000.0f);
    regler (idLimite (2), 500.0f);
    EXPECT_EQ (carte.limitesAffichees(), (std::array<float, 3> { 500.0f, 1000.0f, 5000.0f }));

    regler (idLimite (1), 100.0f);
    regler (idLimite (2), 120.0f);
    EXPECT_EQ (carte.limitesAffichees(), ordonnerLimites ({ 100.0f, 120.0f, 5000.0f }));
    EXPECT_FLOAT_EQ (carte.limitesAffichees()[1], 150.0f);
}

TEST_F (Carte, APressGrabsALimitUpToNinePixelsAway)
{
    carte.setSize (620, 305);   // plot 600 px wide: 200 Hz falls on x 210
    regler (idLimite (1), 200.0f);
    ASSERT_EQ (carte.positionDe (200.0), 210.0f);

    struct Cas { int x, y, limite; };
    const Cas cas[] { { 219, 100, 0 }, { 220, 100, -1 }, { 201, 100, 0 }, { 200, 100, -1 }, { 210, 0, 0 },
                      { 210, -1, -1 }, { 210, 290, 0 }, { 210, 291, -1 }, { 9, 100, -1 } };
    for (const auto& c : cas)
        EXPECT_EQ (carte.limiteSousPointeur (c.x, c.y), c.limite) << c.x << ", " << c.y;

    fenetre::Gestes gestes (processeur);
    fenetre::Souris souris (carte);
    souris.cliquer ({ 220.0f, 100.0f });
    EXPECT_TRUE (gestes.journal.empty());
    souris.cliquer ({ 219.0f, 100.0f });
    EXPECT_EQ (gestes.journal, (std::vector<std::string> { "debut 0", "fin 0" }));
}

TEST_F (Carte, EqualDistancesTakeTheRightHandLimit)
{
    carte.setSize (50, 305);   // plot 30 px wide: 200 Hz on x 20, 2000 Hz on x 30
    regler (idLimite (1), 200.0f);
    regler (idLimite (2), 2000.0f);
    regler (idLimite (3), 16000.0f);
    ASSERT_EQ (carte.positionDe (200.0), 20.0f);
    ASSERT_EQ (carte.positionDe (2000.0), 30.0f);

    EXPECT_EQ (carte.limiteSousPointeur (24, 50), 0);
    EXPECT_EQ (carte.limiteSousPointeur (25, 50), 1);
    EXPECT_EQ (carte.limiteSousPointeur (26, 50), 1);
}

TEST_F (Carte, DraggingFarOutsideStopsAtTheNeighboursAndTheRange)
{
    struct Cas { int limite; float x; float attendu; };
    const Cas cas[] {
        { 0, -3000.0f, 30.0f },    // the parameter's range
        { 0, 5000.0f, 533.0f },    // 800 / 1.5, snapped
        { 1, -3000.0f, 180.0f },   // 120 × 1.5
        { 1, 5000.0f, 3330.0f },   // 5000 / 1.5, snapped
        { 2, -3000.0f, 1200.0f },  // 800 × 1.5
        { 2, 5000.0f, 16000.0f },
    };

    for (const auto& c : cas)
    {
        for (int n = 1; n <= 3; ++n)
            regler (idLimite (n), limitesParDefaut[(size_t) n - 1]);

        fenetre::Gestes gestes (processeur);
        fenetre::Souris souris (carte);
        const juce::Point<float> prise (carte.positionDe (carte.limitesAffichees()[(size_t) c.limite]), 150.0f);
        souris.appuyer (prise);
        souris.glisser (prise.translated (c.x > 0 ? 20.0f : -20.0f, 0.0f));
        souris.glisser ({ c.x, 400.0f });
        souris.relacher ({ c.x, 400.0f });

        EXPECT_FLOAT_EQ (valeur (idLimite (c.limite + 1)), c.attendu) << c.limite << " to " << c.x;
        EXPECT_TRUE (gestes.bienFormes());
        EXPECT_EQ (gestes.journal.front(), "debut " + std::to_string (c.limite));
        EXPECT_EQ (gestes.journal.back(), "fin " + std::to_string (c.limite));
    }
}

TEST_F (Carte, DraggingInsideFollowsTheMouse)
{
    fenetre::Souris souris (carte);
    souris.appuyer ({ carte.positionDe (5000.0), 150.0f });
    souris.glisser ({ carte.positionDe (2000.0), 150.0f });
    souris.relacher ({ carte.positionDe (2000.0), 150.0f });

    EXPECT_NEAR (valeur (idLimite (3)), 2000.0f, 2000.0f * 0.01f);
    EXPECT_FLOAT_EQ (valeur (idLimite (2)), 800.0f);
}

TEST_F (Carte, DoubleClickPutsALimitBackAsOneCompleteGesture)
{
    regler (idLimite (2), 1500.0f);
    regler (idLimite (3), 9000.0f);

    fenetre::Gestes gestes (processeur);
    fenetre::Souris souris (carte);
    souris.doubleCliquer ({ carte.positionDe (1500.0), 200.0f });

    EXPECT_FLOAT_EQ (valeur (idLimite (2)), 800.0f);
    EXPECT_FLOAT_EQ (valeur (idLimite (3)), 9000.0f);
    EXPECT_TRUE (gestes.bienFormes());
    EXPECT_EQ (gestes.valeurs(), 1);
    const std::vector<std::string> fin (gestes.journal.end() - 3, gestes.journal.end());
    EXPECT_EQ (fin, (std::vector<std::string> { "debut 1", "valeur 1", "fin 1" }));

    gestes.journal.clear();
    souris.doubleCliquer ({ carte.positionDe (3000.0), 200.0f });
    souris.doubleCliquer ({ carte.positionDe (9000.0), 200.0f });
    EXPECT_FLOAT_EQ (valeur (idLimite (3)), 5000.0f);
    EXPECT_EQ (gestes.valeurs(), 1);
}

TEST_F (Carte, RibbonColourFollowsTheBandsFactor)
{
    regler (idElargir (1), 50.0f);   // widened ×1,5
    regler (idMono (2), 25.0f);      // narrowed ×0,75
    regler (idMono (4), 100.0f);     // mono
    const auto image = fenetre::rendre (carte);
    const auto blanc = paletteClaire.cadre;
    const int sous = juce::roundToInt (yc) + 4;   // below the centre line the centre colour holds

    EXPECT_PRED3 (fenetre::proche, image.getPixelAt (colonne (0), sous),
                  blanc.overlaidWith (paletteClaire.accent.withAlpha ((juce::uint8) 140)), 2);
    EXPECT_PRED3 (fenetre::proche, image.getPixelAt (colonne (1), sous),
                  blanc.overlaidWith (paletteClaire.monoFin.withAlpha ((juce::uint8) 115)), 2);
    EXPECT_PRED3 (fenetre::proche, image.getPixelAt (colonne (2), sous),
                  blanc.overlaidWith (paletteClaire.accent.withAlpha ((juce::uint8) 115)), 2);

    // Towards its edge a widened ribbon turns to the bright accent.
    const int bord = juce::roundToInt (yc - 1.5f * q) + 2;
    EXPECT_GT (image.getPixelAt (colonne (0), bord).getRed(), image.getPixelAt (colonne (0), sous).getRed() + 20);

    // Pure mono: a ribbon 3 px thick.
    int lignes = 0;
    for (int y = juce::roundToInt (yc) - 12; y <= juce::roundToInt (yc) + 12; ++y)
        lignes += fenetre::proche (image.getPixelAt (colonne (3), y), blanc, 3) ? 0 : 1;
    EXPECT_EQ (lignes, 3);

    // The narrowed band is thinner than the untouched one, the widened one thicker.
    auto epaisseur = [&] (int i)
    {
        int n = 0;
        for (int y = 40; y < 250; ++y)
            n += fenetre::proche (image.getPixelAt (colonne (i), y), blanc, 3) ? 0 : 1;
        return n;
    };
    EXPECT_GT (epaisseur (0), epaisseur (2));
    EXPECT_GT (epaisseur (2), epaisseur (1));
}

TEST_F (Carte, FactorTexts)
{
    struct Cas { float mono, elargir; const char* texte; };
    const Cas cas[] {
        { 0, 50, u8"plus large \u00d71,5" },    { 25, 0, u8"plus \u00e9troite \u00d70,75" },
        { 100, 0, "mono pur" },               { 100, 100, "mono pur" },
        { 0, 0, "intacte" },                  { 0, 100, u8"plus large \u00d72" },
        { 50, 0, u8"plus \u00e9troite \u00d70,5" }, { 0, 25, u8"plus large \u00d71,25" },
        { 20, 25, "intacte" },
    };

    for (const auto& c : cas)
        EXPECT_EQ (dessinBandes::texteFacteur (gainCote (c.mono, c.elargir)), utf8 (c.texte)) << c.mono << "/" << c.elargir;
}

TEST_F (Carte, ChangedFactorsAreWrittenBrightUntouchedOnesDim)
{
    regler (idElargir (1), 50.0f);
    const auto image = fenetre::rendre (carte);

    // The factor text sits at the bottom of the band, under the limits' labels.
    auto texte = [&] (int i) { return juce::Rectangle<int> (colonne (i) - 37, 264, 60, 16); };
    auto plusSombre = [&] (int i)
    {
        const auto zone = texte (i);
        auto sombre = juce::Colours::white;
        for (int y = zone.getY(); y < zone.getBottom(); ++y)
            for (int x = zone.getX(); x < zone.getRight(); ++x)
                if (image.getPixelAt (x, y).getPerceivedBrightness() < sombre.getPerceivedBrightness())
                    sombre = image.getPixelAt (x, y);
        return sombre;
    };

    EXPECT_PRED3 (fenetre::proche, plusSombre (0), paletteClaire.textePrincipal, 30);
    EXPECT_PRED3 (fenetre::proche, plusSombre (1), paletteClaire.texteDiscret, 30);
}

TEST_F (Carte, ABandTooNarrowShowsNoTexts)
{
    regler (idLimite (1), 1000.0f);
    regler (idLimite (2), 1500.0f);   // band 2 is 36 px wide
    const auto image = fenetre::rendre (carte);

    // Where the names would be, between the limits' lines.
    const int x0 = juce::roundToInt (carte.positionDe (1000.0)) + 3, x1 = juce::roundToInt (carte.positionDe (1500.0)) - 3;
    const auto nomEtroit = juce::Rectangle<int> (x0, 14, x1 - x0, 16);
    const auto nomLarge = juce::Rectangle<int> (colonne (0) - 40, 14, 60, 16);
    EXPECT_EQ (fenetre::compter (image, nomEtroit, paletteClaire.texteSecondaire, 12), 0);
    EXPECT_GT (fenetre::compter (image, nomLarge, paletteClaire.texteSecondaire, 12), 10);
}

TEST_F (Carte, IncomingWidthTicksOnlyWithSignal)
{
    auto& mesures = processeur.moteur.mesures;
    mesures.largeur[1] = 0.5f;   // half as wide as an untouched band
    const int y = juce::roundToInt (yc - 0.5f * q);

    struct Cas { float niveau; bool traits; };
    for (const auto& c : { Cas { -100.0f, false }, Cas { -70.0f, false }, Cas { -69.9f, true }, Cas { -3.0f, true } })
    {
        mesures.niveau[1] = c.niveau;
        const auto image = fenetre::rendre (carte);
        const auto trait = image.getPixelAt (colonne (1) - 7, y);
        const auto ruban = image.getPixelAt (colonne (1) - 7, y + 2);
        EXPECT_EQ (fenetre::ecart (trait, ruban) > 40, c.traits) << c.niveau;
    }
}

TEST_F (Carte, TheLimitUnderTheMouseIsHighlighted)
{
    // A point of each handle beside its line.
    auto poignee = [&] (double f) { return juce::Point<int> (juce::roundToInt (carte.positionDe (f)) + 2, juce::roundToInt (yc) - 6); };
    auto couleur = [&] (juce::Point<int> p) { return fenetre::rendre (carte).getPixelAt (p.x, p.y); };

    fenetre::Souris souris (carte);
    souris.bouger ({ carte.positionDe (800.0) + 3.0f, 100.0f });
    EXPECT_PRED3 (fenetre::proche, couleur (poignee (800.0)), paletteClaire.accentVif, 2);
    EXPECT_GT (fenetre::ecart (couleur (poignee (120.0)), paletteClaire.accentVif), 60);

    souris.sortir ({ -5.0f, 100.0f });
    EXPECT_GT (fenetre::ecart (couleur (poignee (800.0)), paletteClaire.accentVif), 60);
}

// The band listened to has its name in the accent colour and, under it, what is heard ("ÉCOUTE"
// or "CÔTÉS"); the other bands fade into the card.
TEST_F (Carte, ABandListenedToSaysSoAndTheOthersStepBack)
{
    const auto nom = [&] (int i) { return juce::Rectangle<int> (colonne (i) - 47, 14, 80, 14); };
    const auto etiquette = [&] (int i) { return juce::Rectangle<int> (colonne (i) - 47, 29, 80, 13); };
    const auto accent = paletteClaire.accent;
    const auto secondaire = paletteClaire.texteSecondaire;

    const auto avant = fenetre::rendre (carte);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_GT (fenetre::compter (avant, nom (i), secondaire, 12), 10) << i;
        EXPECT_EQ (fenetre::compter (avant, nom (i), accent, 40), 0) << i;
        EXPECT_EQ (fenetre::compter (avant, etiquette (i), accent, 40), 0) << i;
    }

    std::vector<juce::Image> etiquettes;
    for (const auto mode : { EcouteBande::Mode::bandeSeule, EcouteBande::Mode::cotesSeuls })
    {
        processeur.ecouteChoisie = { mode, 1 };
        const auto image = fenetre::rendre (carte);
        EXPECT_GT (fenetre::compter (image, nom (1), accent, 40), 10);
        EXPECT_GT (fenetre::compter (image, etiquette (1), accent, 40), 10);
        etiquettes.push_back (image.getClippedImage (etiquette (1)));

        for (const int i : { 0, 2, 3 })
        {
            EXPECT_EQ (fenetre::compter (image, nom (i), secondaire, 12), 0) << i;
            EXPECT_GT (fenetre::compter (image, nom (i), secondaire.interpolatedWith (paletteClaire.cadre, 0.65f), 20), 10) << i;
        }
    }

    EXPECT_FALSE (fenetre::identiques (etiquettes[0], etiquettes[1])) << "\"ÉCOUTE\" and \"CÔTÉS\" read the same";
}
