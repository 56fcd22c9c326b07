#include "editeur/Saisie.h"

#include "editeur/Polices.h"
#include "theme/Palette.h"

Saisie::Saisie()
{
    setJustification (juce::Justification::centred);
    setFont (policeMono (11.0f));
    setIndents (2, 1);
    setBorder ({ 1, 1, 1, 1 });
    setSelectAllWhenFocused (true);
    setScrollbarsShown (false);
    setVisible (false);
}

void Saisie::ouvrir (juce::Rectangle<int> zone, const juce::String& texte)
{
    refusee = false;
    colorer();
    setBounds (zone);
    setText (texte, false);
    setVisible (true);
    toFront (false);
    grabKeyboardFocus();
    selectAll();
}

void Saisie::returnPressed()
{
    if (valider != nullptr && valider (getText()))
    {
        fermer (true);
        return;
    }

    refusee = true;
    colorer();
    repaint();
}

void Saisie::escapePressed()
{
    fermer (true);
}

void Saisie::focusLost (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);
    fermer (false);
}

void Saisie::fermer (bool parLeClavier)
{
    if (! isVisible())
        return;

    // The focus goes back before the field hides, or hiding would hand it to the parent.
    if (parLeClavier && rendreFocus != nullptr)
        rendreFocus();

    setVisible (false);
}

void Saisie::colorer()
{
    const auto& couleurs = quenmor::theme::paletteClaire;
    const auto contour = refusee ? couleurs.alerte : couleurs.accent;

    setColour (backgroundColourId, couleurs.cadre);
    setColour (textColourId, couleurs.textePrincipal);
    setColour (highlightColourId, couleurs.accent.withAlpha (0.25f));
    setColour (juce::CaretComponent::caretColourId, couleurs.textePrincipal);
    setColour (outlineColourId, contour);
    setColour (focusedOutlineColourId, contour);
}
