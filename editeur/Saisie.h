#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The small field over a value label where the user types an exact value. Enter hands the text
// over: taken, the field closes; refused, it stays open with its outline in the alert colour and
// nothing changes. Escape and a click elsewhere close it with nothing changed. It is hidden,
// never deleted, when it closes: it may close from inside its own key handling.
class Saisie : public juce::TextEditor
{
public:
    Saisie();

    // Shows the field over `zone` (its parent's coordinates) holding `texte`, all selected.
    void ouvrir (juce::Rectangle<int> zone, const juce::String& texte);
    bool estOuverte() const noexcept   { return isVisible(); }
    bool estRefusee() const noexcept   { return refusee; }

    // Whether the text was taken. Empty: every text is refused.
    std::function<bool (const juce::String&)> valider;

    // After Enter or Escape, for the control to take the focus back; not after a click elsewhere,
    // which gave the focus to what was clicked.
    std::function<void()> rendreFocus;

protected:
    void returnPressed() override;
    void escapePressed() override;
    void focusLost (FocusChangeType) override;

private:
    void fermer (bool parLeClavier);
    void colorer();

    bool refusee = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Saisie)
};
