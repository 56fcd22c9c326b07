#pragma once

#include "editeur/VorlaneEditor.h"

// The stereo image of the output, rotated by 45° so that mono stands upright, on a square card;
// under it, straight on the background, the output correlation as a mono-compatibility verdict.
class VorlaneEditor::Image : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit Image (VorlaneProcessor&);
    ~Image() override;

    void paint (juce::Graphics&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // The correlation as shown: "+0,85", "-0,12".
    static juce::String texteCorrelation (float correlation);

    // The verdict under the bar for a correlation.
    static juce::String texteVerdict (float correlation);

    // The section under the scope as a screen reader reads it: "COMPATIBILITÉ MONO +0,82 : tient
    // bien en mono".
    static juce::String texteCompatibilite (float correlation);

    static constexpr int pointsAffiches = 1024;

private:
    void peindrePoints (juce::Graphics&, float cx, float cy, float rayon);
    void peindreCompatibilite (juce::Graphics&) const;

    VorlaneProcessor& processeur;
    float creteLissee = 0.1f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Image)
};
