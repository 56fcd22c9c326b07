#include "autoreglage/BoutonAuto.h"
#include "commun/Texte.h"
#include "editeur/Fenetre.h"
#include "editeur/Polices.h"
#include "processeur/VorlaneProcessor.h"
#include "theme/Palette.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    using namespace quenmor::autoreglage;
    using quenmor::theme::paletteClaire;

    class BoutonAuto : public ::testing::Test
    {
    protected:
        BoutonAuto()
        {
            quenmor::theme::paletteActive = &paletteClaire;
            bouton.setSize (178, 30);   // as in the window
            controleur.analyse = [] (const juce::AudioBuffer<float>&, double)
            {
                return Resultat { { { idElargir (3), 30.0f } }, "Essai.", {} };
            };
        }

        void preparer()   { processeur.prepareToPlay (48000.0, 512); }

        // Sounding stereo blocks through the processor, as the host plays them.
        void jouer (int echantillons)
        {
            juce::AudioBuffer<float> bloc;
            juce::MidiBuffer midi;
            for (int fait = 0; fait < echantillons; fait += bloc.getNumSamples())
            {
                bloc.setSize (2, juce::jmin (512, echantillons - fait), false, false, true);
                for (int i = 0; i < bloc.getNumSamples(); ++i)
                {
                    bloc.setSample (0, i, 0.3f * (float) std::sin (0.03 * i));
                    bloc.setSample (1, i, 0.2f * (float) std::sin (0.05 * i));
                }
                processeur.processBlock (bloc, midi);
            }
        }

        void cliquer()   { fenetre::Souris (bouton).cliquer ({ 89.0f, 15.0f }); }

        // Lets the controller's 100 ms tick run until the analysis has been applied.
        void attendreResultat()
        {
            for (int i = 0; i < 500 && controleur.etat != Applique; ++i)
            {
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
                controleur.timerCallback();
            }
            ASSERT_EQ (controleur.etat, Applique);
        }

        VorlaneProcessor processeur { VorlaneProcessor::Reseau::absent };
        Auto& controleur = processeur.autoReglage;
        VorlaneEditor::BoutonAuto bouton { processeur };
    };
}

TEST_F (BoutonAuto, CaptionFollowsTheController)
{
    preparer();
    EXPECT_EQ (bouton.texteAffiche(), "AUTO");

    cliquer();
    EXPECT_EQ (controleur.etat, Ecoute);
    EXPECT_EQ (bouton.texteAffiche(), utf8 (u8"LANCE LA LECTURE\u2026"));

    // The countdown follows the sound captured: half of the 6 s at 48 kHz leaves 3 s.
    jouer (144000 - 512);
    bouton.rafraichir();
    EXPECT_EQ (bouton.texteAffiche(), utf8 (u8"\u00c9COUTE\u2026 4 s"));
    jouer (512);
    ASSERT_EQ (controleur.ecrits, 144000);
    bouton.rafraichir();
    EXPECT_EQ (bouton.texteAffiche(), utf8 (u8"\u00c9COUTE\u2026 3 s"));

    jouer (144000);
    bouton.rafraichir();
    EXPECT_EQ (bouton.texteAffiche(), utf8 (u8"CALCUL\u2026"));

    controleur.timerCallback();
    ASSERT_EQ (controleur.etat, Calcul);
    cliquer();   // an analysis cannot be cancelled
    EXPECT_EQ (controleur.etat, Calcul);
    EXPECT_EQ (bouton.texteAffiche(), utf8 (u8"CALCUL\u2026"));

    attendreResultat();
    bouton.rafraichir();
    EXPECT_EQ (bouton.texteAffiche(), "ANNULER L'AUTO");

    cliquer();
    EXPECT_EQ (controleur.etat, Repos);
    EXPECT_EQ (bouton.texteAffiche(), "AUTO");
    EXPECT_EQ (controleur.lireMessage(), utf8 (u8"R\u00e9glages d'avant l'Auto remis."));
}

TEST_F (BoutonAuto, AFailureLooksLikeRest)
{
    const auto repos = fenetre::rendre (bouton);
    cliquer();   // not prepared yet
    EXPECT_EQ (controleur.etat, Echec);
    bouton.rafraichir();
    EXPECT_EQ (bouton.texteAffiche(), "AUTO");
    EXPECT_TRUE (fenetre::identiques (repos, fenetre::rendre (bouton)));
}

TEST_F (BoutonAuto, ReleasingOutsideDoesNothing)
{
    preparer();
    fenetre::Souris souris (bouton);

    souris.appuyer ({ 89.0f, 15.0f });
    EXPECT_EQ (controleur.etat, Repos);   // nothing happens on the press
    souris.relacher ({ 200.0f, 15.0f });
    EXPECT_EQ (controleur.etat, Repos);
    EXPECT_TRUE (controleur.lireMessage().isEmpty());

    souris.appuyer ({ 89.0f, 15.0f });
    souris.relacher ({ 170.0f, 29.0f });
    EXPECT_EQ (controleur.etat, Ecoute);
}

TEST_F (BoutonAuto, RepaintsOnlyWhenWhatItShowsChanges)
{
    preparer();
    bouton.setVisible (true);
    auto& repeints = fenetre::Repeints::surveiller (bouton);

    for (int tic = 0; tic < 10; ++tic)
        bouton.rafraichir();
    EXPECT_TRUE (repeints.zones.empty());

    controleur.basculer (processeur.parametres);
    bouton.rafraichir();
    bouton.rafraichir();
    EXPECT_EQ (repeints.zones.size(), 1u);

    // The fill moves by 0.004 of the capture (1152 samples) before it is worth a repaint.
    jouer (144000);
    bouton.rafraichir();
    repeints.zones.clear();
    jouer (1024);
    bouton.rafraichir();
    EXPECT_TRUE (repeints.zones.empty());
    jouer (512);
    bouton.rafraichir();
    EXPECT_EQ (repeints.zones.size(), 1u);
    bouton.setCachedComponentImage (nullptr);
}

TEST_F (BoutonAuto, Drawing)
{
    preparer();
    const auto& c = paletteClaire;
    const int y = 15;

    // At rest: the light fill, the accent outline, the star before the caption.
    auto image = fenetre::rendre (bouton);
    EXPECT_PRED3 (fenetre::proche, image.getPixelAt (30, y), c.surface, 2);
    EXPECT_PRED3 (fenetre::proche, image.getPixelAt (89, 0), c.accent, 25);
    const float tw = police (12.0f, true).withExtraKerningFactor (0.12f).getStringWidthFloat ("AUTO");
    const int xEtoile = juce::roundToInt (88.5f + 0.5f - tw * 0.5f - 13.0f);
    EXPECT_PRED3 (fenetre::proche, image.getPixelAt (xEtoile, y), c.accentVif, 20);

    // Hovered: the fill darkens and the outline brightens; the caption stays.
    fenetre::Souris souris (bouton);
    souris.entrer ({ 89.0f, 15.0f });
    image = fenetre::rendre (bouton);
    EXPECT_PRED3 (fenetre::proche, image.getPixelAt (30, y), c.bordureForte, 2);
    EXPECT_PRED3 (fenetre::proche, image.getPixelAt (89, 0), c.accentVif, 25);
    EXPECT_EQ (bouton.texteAffiche(), "AUTO");
    souris.sortir ({ 300.0f, 15.0f });

    // Listening, half captured: the left half filled with the faded gradient, no star.
    cliquer();
    jouer (144000);
    bouton.rafraichir();
    image = fenetre::rendre (bouton);
    const auto rempli = c.surface.overlaidWith (c.degradeDebut.interpolatedWith (c.degradeFin, 20.0f / 177.0f).withAlpha ((juce::uint8) 153));
    EXPECT_PRED3 (fenetre::proche, image.getPixelAt (20, y), rempli, 4);
    EXPECT_PRED3 (fenetre::proche, image.getPixelAt (150, y), c.surface, 2);
    EXPECT_GT (fenetre::ecart (image.getPixelAt (xEtoile, y), c.accentVif), 40);

    // Applied: the full gradient and a white caption.
    jouer (144000);
    controleur.timerCallback();
    attendreResultat();
    bouton.rafraichir();
    image = fenetre::rendre (bouton);
    EXPECT_PRED3 (fenetre::proche, image.getPixelAt (20, y), c.degradeDebut.interpolatedWith (c.degradeFin, 20.0f / 177.0f), 4);
    EXPECT_PRED3 (fenetre::proche, image.getPixelAt (160, y), c.degradeDebut.interpolatedWith (c.degradeFin, 160.0f / 177.0f), 4);
    EXPECT_GT (fenetre::compter (image, { 40, 8, 100, 14 }, juce::Colours::white, 10), 20);
}
