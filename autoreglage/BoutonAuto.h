#pragma once

#include "editeur/VorlaneEditor.h"

// The pill of the header through which the user drives the auto-adjust: one click starts
// listening, stops it, or undoes an applied result. It keeps nothing of the controller but
// what it last drew, and polls it on the editor's timer.
class VorlaneEditor::BoutonAuto : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit BoutonAuto (VorlaneProcessor&);
    ~BoutonAuto() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // Reads the controller and repaints only when the caption, the state or the fill changed.
    void rafraichir();

    const juce::String& texteAffiche() const noexcept   { return libelle; }

private:
    void peindreEtoile (juce::Graphics&, float cx, float cy) const;

    VorlaneProcessor& processeur;
    juce::String libelle { "AUTO" };
    float progression = 0.0f;
    int etatAffiche = 0;
    bool survol = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoutonAuto)
};
