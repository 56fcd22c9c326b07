#pragma once

#include "editeur/VorlaneEditor.h"
#include "processeur/Reglages.h"

// The band map: the four bands on a logarithmic axis from 20 Hz to 20 kHz, a ribbon per band
// as thick as its width factor, ticks for the width coming in, and the three limits, which
// are dragged with the mouse and return to their starting place on a double-click.
//
// Like the sliders it listens to no parameter (hosts change them on their audio thread): the
// editor's timer calls suivre(), and the mouse sets the limits on the message thread.
class VorlaneEditor::Carte : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit Carte (VorlaneProcessor&);
    ~Carte() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // Takes the limit parameters' current values, repainting when one moved. Message thread.
    void suivre();

    // The limits as drawn and dragged: sorted, within 30 … 16000 Hz and a factor 1.5 apart,
    // exactly as the engine uses them.
    std::array<float, 3> limitesAffichees() const noexcept;

    // The limit within 9 px of a mouse position (the right-hand one on a tie), or −1.
    int limiteSousPointeur (int x, int y) const noexcept;

    // Where a frequency lies on the plot, in pixels from the left edge.
    float positionDe (double frequence) const noexcept;

    // What the band's factor text says: "mono pur", "intacte", "plus large ×1,5" …
    static juce::String texteFacteur (float facteur);

private:
    // The plot's geometry for the current size.
    struct Geometrie
    {
        explicit Geometrie (juce::Rectangle<int> taille) noexcept;

        float x (double frequence) const noexcept;
        double frequence (float x) const noexcept;

        float pw, ph, yb, yc, m, q;
    };

    void peindreGrille (juce::Graphics&, const Geometrie&) const;
    void peindreBande (juce::Graphics&, const Geometrie&, int bande, float x0, float x1, float facteur) const;
    void peindreLimite (juce::Graphics&, const Geometrie&, int limite, float frequence) const;

    // Sets limit k (0 to 2) in hertz as part of the gesture under way.
    void regler (size_t k, float hertz);

    VorlaneProcessor& processeur;
    std::array<juce::RangedAudioParameter*, 3> parametres;
    std::array<float, 3> valeursLimites = limitesParDefaut;
    int limiteTiree = -1;
    int limiteSurvolee = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Carte)
};
