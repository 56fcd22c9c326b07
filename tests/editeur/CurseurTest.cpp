#include "editeur/Curseur.h"
#include "editeur/Fenetre.h"
#include "processeur/VorlaneProcessor.h"

#include <gtest/gtest.h>

namespace
{
    using quenmor::theme::Palette;
    using quenmor::theme::paletteSombre;

    class Curseur : public ::testing::Test
    {
    protected:
        Curseur()
        {
            for (auto* c : { &elargir, &mono })
                c->setSize (150, 40);   // as in the window
        }

        // Track geometry of a 150 × 40 slider: JUCE keeps the thumb radius (8) from each end.
        static constexpr float xMin = 8.0f, xMax = 142.0f;
        static constexpr int cy = 28;
        static float xDe (double v)   { return xMin + (xMax - xMin) * (float) v / 100.0f; }

        // A setting as the sliders see it: at the editor's next tick.
        void regler (const juce::String& id, float v)
        {
            reglerBrut (processeur.parametres, id, v);
            elargir.suivre();
            mono.suivre();
        }

        VorlaneProcessor processeur { VorlaneProcessor::Reseau::absent };
        VorlaneEditor::Curseur elargir { processeur.parametres, idElargir (2), "Elargir", &Palette::elargirDebut,
                                         &Palette::elargirFin, VorlaneEditor::Curseur::texteElargir };
        VorlaneEditor::Curseur mono { processeur.parametres, idMono (2), "Mono", &Palette::monoDebut,
                                      &Palette::monoFin, VorlaneEditor::Curseur::texteMono };
    };
}

TEST_F (Curseur, ValueTexts)
{
    struct Cas { double v; const char* elargir; const char* mono; };
    const Cas cas[] { { 0, "0 %", "0 %" },       { 1, "+1 %", "1 %" },       { 35, "+35 %", "35 %" },
                      { 34.5, "+35 %", "35 %" }, { 99.5, "+100 %", "100 %" }, { 100, "+100 %", "mono pur" },
                      { -3, "0 %", "-3 %" } };

    for (const auto& c : cas)
    {
        EXPECT_EQ (VorlaneEditor::Curseur::texteElargir (c.v), c.elargir) << c.v;
        EXPECT_EQ (VorlaneEditor::Curseur::texteMono (c.v), c.mono) << c.v;
    }
}

TEST_F (Curseur, ValueColourAndFillFollowTheValue)
{
    const auto texte = juce::Rectangle<int> (90, 0, 60, 17);
    const auto piste = paletteSombre.bordure;

    regler (idElargir (2), 0.0f);
    auto image = fenetre::rendre (elargir);
    EXPECT_PRED3 (fenetre::proche, fenetre::encre (image, texte), paletteSombre.texteDiscret, 3);
    EXPECT_LE (fenetre::encre (image, texte).getAlpha(), paletteSombre.texteDiscret.getAlpha());
    EXPECT_PRED3 (fenetre::proche, image.getPixelAt (75, cy), piste, 2);

    regler (idElargir (2), 50.0f);
    image = fenetre::rendre (elargir);
    EXPECT_PRED3 (fenetre::proche, fenetre::encre (image, texte), paletteSombre.textePrincipal, 3);
    EXPECT_EQ (fenetre::encre (image, texte).getAlpha(), 255);
    const float avant = (40.0f - xMin) / (xMax - xMin);
    EXPECT_PRED3 (fenetre::proche, image.getPixelAt (40, cy), paletteSombre.elargirDebut.interpolatedWith (paletteSombre.elargirFin, avant), 4);
    EXPECT_PRED3 (fenetre::proche, image.getPixelAt (110, cy), piste, 2);

    // The thumb: a light disc whose ring is dark at rest.
    EXPECT_PRED3 (fenetre::proche, image.getPixelAt (juce::roundToInt (xDe (50)), cy), paletteSombre.textePrincipal, 2);
    EXPECT_PRED3 (fenetre::proche, image.getPixelAt (juce::roundToInt (xDe (50)) + 7, cy), paletteSombre.fond, 12);

    regler (idElargir (2), 100.0f);
    image = fenetre::rendre (elargir);
    EXPECT_PRED3 (fenetre::proche, image.getPixelAt (75, cy), paletteSombre.elargirDebut.interpolatedWith (paletteSombre.elargirFin, 0.5f), 4);
    EXPECT_PRED3 (fenetre::proche, image.getPixelAt (128, cy), paletteSombre.elargirDebut.interpolatedWith (paletteSombre.elargirFin, 0.9f), 4);

    regler (idMono (2), 60.0f);
    image = fenetre::rendre (mono);
    EXPECT_PRED3 (fenetre::proche, image.getPixelAt (30, cy),
                  paletteSombre.monoDebut.interpolatedWith (paletteSombre.monoFin, (30.0f - xMin) / (xMax - xMin)), 4);
}

TEST_F (Curseur, DoubleClickSetsZeroAsOneGesture)
{
    regler (idMono (2), 40.0f);
    ASSERT_EQ (mono.glissiere.getValue(), 40.0);

    fenetre::Gestes gestes (processeur);
    fenetre::Souris souris (mono.glissiere);
    souris.doubleCliquer ({ xDe (70), 11.0f });

    EXPECT_EQ (processeur.parametres.getRawParameterValue (idMono (2))->load(), 0.0f);
    EXPECT_EQ (mono.glissiere.getValue(), 0.0);
    EXPECT_TRUE (gestes.bienFormes());
    const std::vector<std::string> fin (gestes.journal.end() - 3, gestes.journal.end());
    EXPECT_EQ (fin, (std::vector<std::string> { "debut 6", "valeur 6", "fin 6" }));
}

TEST_F (Curseur, DraggingTheTrackSetsTheParameterInOneGesture)
{
    fenetre::Gestes gestes (processeur);
    fenetre::Souris souris (elargir.glissiere);
    souris.appuyer ({ xDe (20), 11.0f });
    souris.glisser ({ xDe (45), 11.0f });
    souris.glisser ({ xDe (60), 11.0f });
    souris.relacher ({ xDe (60), 11.0f });

    EXPECT_EQ (processeur.parametres.getRawParameterValue (idElargir (2))->load(), 60.0f);
    EXPECT_TRUE (gestes.bienFormes());
    EXPECT_EQ (gestes.journal.front(), "debut 5");
    EXPECT_EQ (gestes.journal.back(), "fin 5");
    EXPECT_EQ (gestes.valeurs(), 3);
}
