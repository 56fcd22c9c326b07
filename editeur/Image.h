#pragma once

#include "editeur/Fixe.h"
#include "theme/Palette.h"

// The stereo image of the output, rotated by 45° so that mono stands upright, on a square card;
// under it, straight on the background, the output correlation as a mono-compatibility verdict.
//
// The card, its axes and captions, the section's title and the bar's track are fixed layers. At
// each tick the display takes what the meters publish and repaints what of it changed: the area
// of the dots before and after, the bar, the correlation's text, the verdict.
class VorlaneEditor::Image : public juce::Component, public juce::SettableTooltipClient, public VorlaneEditor::Fixe
{
public:
    explicit Image (VorlaneProcessor&);
    ~Image() override;

    void paint (juce::Graphics&) override;
    void peindreFixe (juce::Graphics&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // Takes the meters' latest values, repainting what they change. Message thread.
    void suivre();

    // The correlation as shown: "+0,85", "-0,12".
    static juce::String texteCorrelation (float correlation);

    // The verdict under the bar for a correlation.
    static juce::String texteVerdict (float correlation);

    // The verdict's colour for a correlation.
    static juce::Colour couleurVerdict (const quenmor::theme::Palette&, float correlation);

    // The section under the scope as a screen reader reads it: "COMPATIBILITÉ MONO +0,82 : tient
    // bien en mono".
    static juce::String texteCompatibilite (float correlation);

    static constexpr int pointsAffiches = 1024;

private:
    // Where the scope and its card lie for the display's size.
    struct Geometrie
    {
        explicit Geometrie (const juce::Component&) noexcept;

        float sx, sy, S, S2, x0, y0, r, cx, cy;
    };

    // The rows of the section under the scope: title with the value, bar, verdict.
    struct Section
    {
        explicit Section (const juce::Component&) noexcept;

        juce::Rectangle<float> titre, barre, verdict;
    };

    // What the display draws of the meters: the dots, the area they cover and the correlation.
    struct Vue
    {
        std::array<juce::Point<float>, pointsAffiches> points;
        juce::Rectangle<int> zonePoints;
        float correlation = 0.0f;
        bool tracee = false;
    };

    // The meters as drawn now, the scale following the peak one frame further.
    Vue mesurer();

    void peindreCarte (juce::Graphics&) const;
    void peindreTitre (juce::Graphics&, const Section&) const;
    void peindrePiste (juce::Graphics&, const Section&) const;
    void peindrePoints (juce::Graphics&) const;
    void peindreCompatibilite (juce::Graphics&) const;

    VorlaneProcessor& processeur;
    float creteLissee = 0.1f;

    // What the display draws: the state of its last whole painting, or the one whose changes a
    // tick asked to repaint. A partial painting draws it, so what it repaints matches the rest.
    Vue vue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Image)
};
