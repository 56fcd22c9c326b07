#include "editeur/Ouverte.h"

#include <gtest/gtest.h>

// Every host gesture the mouse begins ends, whatever the order the buttons go down and up in,
// and when the window closes in the middle of a drag: the host would keep the parameter touched
// until the next click, or for good.
namespace
{
    using juce::ModifierKeys;

    const ModifierKeys gauche (ModifierKeys::leftButtonModifier),
                       lesDeux (ModifierKeys::leftButtonModifier | ModifierKeys::rightButtonModifier),
                       droit (ModifierKeys::rightButtonModifier), aucun;

    // Where a drag starts and goes: on the track of Grave's widening slider, and from the middle limit.
    struct Prise { const char* nom; juce::Component* cible; juce::Point<float> ici, la; };

    std::vector<Prise> prises (VorlaneEditor& editeur)
    {
        auto* curseur = fenetre::enfants<VorlaneEditor::Curseur> (editeur).at (0);
        auto* carte = fenetre::enfants<VorlaneEditor::Carte> (editeur).at (0);
        const float y = (float) curseur->glissiere.getBounds().getCentreY();
        const float x = carte->positionDe (800.0);
        return { { "slider", curseur, { 40.0f, y }, { 90.0f, y } },
                 { "limit", carte, { x, 150.0f }, { x + 40.0f, 150.0f } } };
    }

    using Gestes = FenetreOuverte;
}

TEST_F (Gestes, ADragEndsWhicheverButtonIsReleasedLast)
{
    // Left down, right down, then either released first.
    const std::vector<ModifierKeys> suites[] { { gauche, lesDeux, droit, aucun }, { gauche, lesDeux, gauche, aucun } };

    for (const auto& prise : prises (*editeur))
        for (const auto& suite : suites)
        {
            const auto cas = juce::String (prise.nom) + (suite[2] == droit ? ", left released first" : ", right released first");
            regler (idLimite (2), 800.0f);
            fenetre::Gestes gestes (processeur);
            bureau.boutons (*prise.cible, prise.ici, suite[0]);
            bureau.boutons (*prise.cible, prise.la, suite[0]);
            for (size_t i = 1; i < suite.size(); ++i)
                bureau.boutons (*prise.cible, prise.la, suite[i]);

            EXPECT_GT (gestes.valeurs(), 0) << cas;
            EXPECT_TRUE (gestes.bienFormes()) << cas;
            ASSERT_FALSE (gestes.journal.empty()) << cas;
            EXPECT_EQ (gestes.journal.back().rfind ("fin", 0), 0u) << cas;
        }
}

// A window system may report the release with the button let go last only, as JUCE then hands it on.
TEST_F (Gestes, ADragEndsWhenItsReleaseReportsTheRightButton)
{
    auto& glissiere = curseurs[0]->glissiere;
    const float y = (float) glissiere.getHeight() * 0.5f;
    const float x = carte.positionDe (800.0);
    struct Cas { const char* nom; juce::Component* cible; juce::Point<float> ici, la; };
    const Cas cas[] { { "slider", &glissiere, { 40.0f, y }, { 90.0f, y } },
                      { "limit", &carte, { x, 150.0f }, { x + 40.0f, 150.0f } } };

    for (const auto& c : cas)
    {
        fenetre::Gestes gestes (processeur);
        fenetre::Souris souris (*c.cible);
        souris.appuyer (c.ici);
        souris.glisser (c.la);
        souris.boutons = droit;
        souris.relacher (c.la);

        EXPECT_GT (gestes.valeurs(), 0) << c.nom;
        EXPECT_TRUE (gestes.bienFormes()) << c.nom;
    }
}

TEST_F (Gestes, ClosingTheWindowInTheMiddleOfADragEndsIt)
{
    for (size_t n = 0; n < 2; ++n)
    {
        const auto prise = prises (*editeur)[n];
        fenetre::Gestes gestes (processeur);
        bureau.boutons (*prise.cible, prise.ici, gauche);
        bureau.boutons (*prise.cible, prise.la, gauche);
        ASSERT_GT (gestes.valeurs(), 0) << prise.nom;

        // The host closes the window with the button still down, then opens it again.
        editeur.reset();
        EXPECT_TRUE (gestes.bienFormes()) << prise.nom;

        editeur.reset (static_cast<VorlaneEditor*> (processeur.createEditor()));
        bureau.addAndMakeVisible (*editeur);
        bureau.boutons (bureau, {}, aucun);
    }
}
