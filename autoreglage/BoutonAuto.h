#pragma once

#include "editeur/Anneau.h"
#include "editeur/VorlaneEditor.h"

// The pill of the header through which the user drives the auto-adjust: one click starts
// listening, stops it, or undoes an applied result. It keeps nothing of the controller but
// what it last drew, and polls it on the editor's timer. Enter or Space press it once Tab has
// given it the keys, which a click never does; a screen reader reads its caption as its title
// and presses it the same way.
class VorlaneEditor::BoutonAuto : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit BoutonAuto (VorlaneProcessor&);
    ~BoutonAuto() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void paint (juce::Graphics&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // One press: start listening, stop it, or undo the applied result.
    void appuyer();

    // Reads the controller and repaints only when the caption, the state or the fill changed.
    void rafraichir();

    const juce::String& texteAffiche() const noexcept   { return libelle; }

private:
    void peindreEtoile (juce::Graphics&, float cx, float cy) const;
    void peindreAnneau (juce::Graphics&) const;

    VorlaneProcessor& processeur;
    juce::String libelle { "AUTO" };
    float progression = 0.0f;
    int etatAffiche = 0;
    bool survol = false;
    Anneau anneau;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoutonAuto)
};
