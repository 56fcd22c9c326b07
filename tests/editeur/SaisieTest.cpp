#include "commun/Texte.h"
#include "editeur/Ouverte.h"
#include "editeur/Saisie.h"
#include "theme/Palette.h"

#include <gtest/gtest.h>

// Exact values typed in a field over a control's value, opened by Enter or from the right-click
// menu, which also carries the host's own items for the parameter.
namespace
{
    using juce::KeyPress;

    class Saisies : public FenetreOuverte
    {
    protected:
        // Keys as the system hands them over, one character after another.
        void taper (const juce::String& texte)
        {
            for (auto c : texte)
                bureau.touche (KeyPress ((int) c, {}, c));
        }
    };

    // A host that offers its automation menu for every parameter, and notes which it was asked for.
    struct ContexteHote : juce::AudioProcessorEditorHostContext
    {
        struct Menu : juce::HostProvidedContextMenu
        {
            explicit Menu (ContexteHote& c) : contexte (c) {}

            juce::PopupMenu getEquivalentPopupMenu() const override
            {
                juce::PopupMenu menu;
                menu.addItem ("Afficher l'automation", [&c = contexte] { ++c.choisis; });
                menu.addItem ("Apprendre MIDI", false, false, [] {});
                return menu;
            }

            void showNativeMenu (juce::Point<int>) const override {}

            ContexteHote& contexte;
        };

        std::unique_ptr<juce::HostProvidedContextMenu> getContextMenuForParameter (const juce::AudioProcessorParameter* p) const override
        {
            demandes.push_back (p);
            return std::make_unique<Menu> (const_cast<ContexteHote&> (*this));
        }

        mutable std::vector<const juce::AudioProcessorParameter*> demandes;
        int choisis = 0;
    };

    std::vector<juce::PopupMenu::Item> elements (const juce::PopupMenu& menu)
    {
        std::vector<juce::PopupMenu::Item> liste;
        for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
            liste.push_back (i.getItem());
        return liste;
    }
}

TEST_F (Saisies, TypedValuesAreClampedSnappedAndSetInOneGesture)
{
    // Controls: 0 widening slider of band 1 (parameter 3), 1 the middle limit (parameter 1).
    struct Cas { int controle; const char* texte; float attendu; };
    const Cas cas[] {
        { 0, "33", 33 },        { 0, "33 %", 33 },      { 0, "33,4", 33 },     { 0, "33.6%", 34 },
        { 0, "+35 %", 35 },     { 0, "150", 100 },      { 0, "-5", 0 },
        { 1, "250", 250 },      { 1, "250 Hz", 250 },   { 1, "1,5 k", 1500 },  { 1, "1.5 kHz", 1500 },
        { 1, "1500", 1500 },    { 1, "1234", 1230 },
        // Typed, a limit stops where a drag does: 1.5 × 120 Hz, 5000 Hz / 1.5 snapped.
        { 1, "130 Hz", 180 },   { 1, "50", 180 },       { 1, "20000", 3330 },
    };

    for (const auto& c : cas)
    {
        regler (idElargir (1), 10.0f);
        regler (idLimite (2), 800.0f);
        VorlaneEditor::Controle& controle = c.controle == 0 ? static_cast<VorlaneEditor::Controle&> (*curseurs[0])
                                                            : carte.limite (1);
        const auto id = c.controle == 0 ? idElargir (1) : idLimite (2);
        const auto indice = std::to_string (c.controle == 0 ? 3 : 1);

        controle.grabKeyboardFocus();
        ASSERT_TRUE (bureau.touche (KeyPress (KeyPress::returnKey)));
        ASSERT_NE (controle.saisie(), nullptr);
        ASSERT_TRUE (controle.saisie()->estOuverte());
        ASSERT_EQ (focus(), controle.saisie());

        fenetre::Gestes gestes (processeur);
        taper (c.texte);
        EXPECT_TRUE (bureau.touche (KeyPress (KeyPress::returnKey)));

        EXPECT_EQ (valeur (id), c.attendu) << c.texte;
        EXPECT_EQ (gestes.journal, (std::vector<std::string> { "debut " + indice, "valeur " + indice, "fin " + indice })) << c.texte;
        EXPECT_FALSE (controle.saisie()->estOuverte()) << c.texte;
        EXPECT_EQ (focus(), &controle) << c.texte << ": the keys go on to the control";
    }
}

TEST_F (Saisies, TextThatDoesNotReadKeepsTheFieldOpenInTheAlertColour)
{
    struct Cas { int controle; const char* texte; };
    const Cas cas[] { { 0, "abc" }, { 0, "12 kHz" }, { 0, "" }, { 0, "1,2,3" }, { 0, "mono pur" }, { 0, "%" },
                      { 1, "12 %" }, { 1, "k" }, { 1, "1.5 MHz" }, { 1, "--5" }, { 1, "2 000" } };

    for (const auto& c : cas)
    {
        regler (idElargir (1), 10.0f);
        VorlaneEditor::Controle& controle = c.controle == 0 ? static_cast<VorlaneEditor::Controle&> (*curseurs[0])
                                                            : carte.limite (1);
        controle.grabKeyboardFocus();
        ASSERT_TRUE (bureau.touche (KeyPress (KeyPress::returnKey)));
        auto& champ = *controle.saisie();
        bureau.touche (KeyPress (KeyPress::deleteKey));   // the value it opens with is all selected

        fenetre::Gestes gestes (processeur);
        taper (c.texte);
        EXPECT_TRUE (bureau.touche (KeyPress (KeyPress::returnKey)));

        EXPECT_TRUE (gestes.journal.empty()) << c.texte;
        EXPECT_TRUE (champ.estOuverte()) << c.texte;
        EXPECT_EQ (focus(), &champ) << c.texte;
        EXPECT_EQ (champ.getText(), juce::String (c.texte)) << "the text stays to be mended";
        const auto rendu = fenetre::rendre (champ);
        EXPECT_GT (fenetre::compter (rendu, rendu.getBounds(), quenmor::theme::paletteClaire.alerte, 10), 2 * champ.getWidth())
            << c.texte << ": its outline";

        // Mended, it is taken.
        bureau.touche (KeyPress ('a', juce::ModifierKeys::commandModifier, 'a'));
        taper (c.controle == 0 ? "20" : "900");
        EXPECT_TRUE (bureau.touche (KeyPress (KeyPress::returnKey)));
        EXPECT_FALSE (champ.estOuverte()) << c.texte;
        EXPECT_EQ (valeur (c.controle == 0 ? idElargir (1) : idLimite (2)), c.controle == 0 ? 20.0f : 900.0f);
    }
}

TEST_F (Saisies, TheFieldOpensOverTheValueWithAValueThatReadsBack)
{
    regler (idMono (1), 100.0f);   // shown as "mono pur"
    regler (idLimite (3), 4870.0f); // shown as "4,9 kHz"

    for (auto* controle : { static_cast<VorlaneEditor::Controle*> (curseurs[1]), static_cast<VorlaneEditor::Controle*> (&carte.limite (2)) })
    {
        controle->grabKeyboardFocus();
        fenetre::Gestes gestes (processeur);
        ASSERT_TRUE (bureau.touche (KeyPress (KeyPress::returnKey)));
        const auto& champ = *controle->saisie();
        EXPECT_TRUE (champ.isShowing());
        EXPECT_TRUE (controle->getLocalBounds().contains (champ.getBounds()));

        // Enter on what it opens with changes nothing.
        EXPECT_TRUE (bureau.touche (KeyPress (KeyPress::returnKey)));
        EXPECT_FALSE (champ.estOuverte());
        EXPECT_TRUE (gestes.journal.empty());
    }

    // The exact value, which the label rounds.
    EXPECT_EQ (curseurs[1]->saisie()->getText(), "100 %");
    EXPECT_EQ (carte.limite (2).saisie()->getText(), "4870 Hz");
    EXPECT_EQ (valeur (idLimite (3)), 4870.0f);

    // Over the value, at the right of the slider's text row.
    EXPECT_EQ (curseurs[1]->saisie()->getBounds(), juce::Rectangle<int> (86, 0, 64, 17));
}

TEST_F (Saisies, EscapeOrAClickElsewhereCancels)
{
    auto& elargir = *curseurs[0];
    regler (idElargir (1), 10.0f);
    fenetre::Gestes gestes (processeur);

    elargir.grabKeyboardFocus();
    bureau.touche (KeyPress (KeyPress::returnKey));
    taper ("50");
    EXPECT_TRUE (bureau.touche (KeyPress (KeyPress::escapeKey)));
    EXPECT_FALSE (elargir.saisie()->estOuverte());
    EXPECT_EQ (focus(), &elargir);

    bureau.touche (KeyPress (KeyPress::returnKey));
    taper ("50");
    bureau.cliquer (*editeur, { 300.0f, 540.0f });
    EXPECT_FALSE (elargir.saisie()->estOuverte());
    EXPECT_EQ (focus(), editeur.get());

    EXPECT_EQ (valeur (idElargir (1)), 10.0f);
    EXPECT_TRUE (gestes.journal.empty());
}

TEST_F (Saisies, TheRightClickMenuOffersTheFieldThenTheHostsItems)
{
    auto& mono3 = *curseurs[5];

    // No host context (the standalone program): the field alone.
    auto menu = elements (mono3.menuContextuel());
    ASSERT_EQ (menu.size(), 1u);
    EXPECT_EQ (menu[0].text, utf8 (u8"Saisir une valeur\u2026"));

    ContexteHote hote;
    editeur->setHostContext (&hote);
    menu = elements (mono3.menuContextuel());
    ASSERT_EQ (menu.size(), 4u);
    EXPECT_EQ (menu[0].text, utf8 (u8"Saisir une valeur\u2026"));
    EXPECT_TRUE (menu[1].isSeparator);
    EXPECT_EQ (menu[2].text, "Afficher l'automation");
    EXPECT_FALSE (menu[3].isEnabled);
    ASSERT_EQ (hote.demandes.size(), 1u);
    EXPECT_EQ (hote.demandes[0], processeur.parametres.getParameter (idMono (3)));

    menu[2].action();
    EXPECT_EQ (hote.choisis, 1);
    menu[0].action();
    ASSERT_NE (mono3.saisie(), nullptr);
    EXPECT_TRUE (mono3.saisie()->estOuverte());
    EXPECT_EQ (focus(), mono3.saisie());

    // The limits ask the host about their own parameter.
    elements (carte.limite (0).menuContextuel());
    EXPECT_EQ (hote.demandes.back(), processeur.parametres.getParameter (idLimite (1)));
    editeur->setHostContext (nullptr);
}

// The right button opens the menu, inside the window, and never moves a slider or a limit.
TEST_F (Saisies, ARightClickOpensTheMenuAndMovesNothing)
{
    const auto menusOuverts = [this]
    {
        int n = 0;
        for (auto* c : editeur->getChildren())
            if (auto* acces = c->isVisible() ? c->getAccessibilityHandler() : nullptr)
                n += acces->getRole() == juce::AccessibilityRole::popupMenu ? 1 : 0;
        return n;
    };
    const auto fermer = []
    {
        juce::PopupMenu::dismissAllActiveMenus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    };

    regler (idMono (3), 40.0f);
    fenetre::Gestes gestes (processeur);
    const juce::ModifierKeys droit (juce::ModifierKeys::rightButtonModifier);

    bureau.cliquer (curseurs[5]->glissiere, { 120.0f, 11.0f }, droit);
    EXPECT_EQ (menusOuverts(), 1);
    EXPECT_EQ (valeur (idMono (3)), 40.0f);
    fermer();
    EXPECT_EQ (menusOuverts(), 0);

    bureau.cliquer (carte, { carte.positionDe (800.0), 150.0f }, droit);
    EXPECT_EQ (menusOuverts(), 1);
    EXPECT_EQ (valeur (idLimite (2)), 800.0f);
    fermer();

    EXPECT_TRUE (gestes.journal.empty());

    // The left button still moves them, and opens nothing.
    bureau.cliquer (curseurs[5]->glissiere, { 120.0f, 11.0f });
    EXPECT_EQ (valeur (idMono (3)), 84.0f);
    EXPECT_EQ (menusOuverts(), 0);
}
