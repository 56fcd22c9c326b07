#pragma once

#include "editeur/VorlaneEditor.h"
#include "theme/Palette.h"

#include <functional>

// One band's widening or narrowing amount: a caption and the value on a text row, under it
// a flat track with a gradient fill and a round thumb. The mouse is handled by the JUCE
// linear slider inside, whose own drawing is switched off.
class VorlaneEditor::Curseur : public juce::Component, public juce::SettableTooltipClient
{
public:
    using Entree = juce::Colour quenmor::theme::Palette::*;

    // The parameter must exist in the tree.
    Curseur (juce::AudioProcessorValueTreeState& arbre, const juce::String& idParametre, const juce::String& intitule,
             Entree couleurDebut, Entree couleurFin, std::function<juce::String (double)> texteValeur);
    ~Curseur() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Value texts of the two kinds: "0 %", "+35 %" for widening; "40 %", "mono pur" for narrowing.
    static juce::String texteElargir (double valeur);
    static juce::String texteMono (double valeur);

    juce::Slider glissiere { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };

private:
    std::unique_ptr<juce::SliderParameterAttachment> attache;
    juce::String intitule;
    Entree couleurDebut, couleurFin;
    std::function<juce::String (double)> texteValeur;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Curseur)
};
