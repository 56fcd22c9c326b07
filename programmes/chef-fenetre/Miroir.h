#pragma once

#include "editeur/Controle.h"
#include "programmes/session/Instantane.h"

// The eleven parameters of a Vorlane, held by the leader so that the plug-in's own controls
// can show and set a member's values: the controls move these parameters, and whoever listens
// to this processor sends what they do to the members.
class Miroir : public juce::AudioProcessor
{
public:
    Miroir();

    juce::AudioProcessorValueTreeState arbre;

    // Shows a member's values, telling no listener; parameter "sauf" (an index) is left alone.
    void montrer (const Valeurs& valeurs, int sauf = -1);

    // A parameter's raw value for a normalised one, as the members snap it.
    double brut (int indice, float normalise) const;

    const juce::String getName() const override   { return "Vorlane Chef"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    bool hasEditor() const override   { return false; }
    juce::AudioProcessorEditor* createEditor() override   { return nullptr; }
    bool acceptsMidi() const override   { return false; }
    bool producesMidi() const override   { return false; }
    double getTailLengthSeconds() const override   { return 0.0; }
    int getNumPrograms() override   { return 1; }
    int getCurrentProgram() override   { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override   { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

// A limit in the leader's detail: the plug-in's control (keys, typed value, screen reader) with
// the map's key steps and bounds, drawn as a caption and a value on the dark panel. It stops a
// factor 1.5 from its neighbours, as the limits of the map do: the other two limits, in the
// order of their values.
class LimiteChef : public VorlaneEditor::Controle
{
public:
    LimiteChef (juce::AudioProcessorValueTreeState& arbre, int limite);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void suivre() override;
    double valeurAffichee() const override;
    juce::String texteAffiche() const override;

protected:
    double cible (Pas pas, int sens) const override   { return cibleLimite (pas, sens); }
    std::pair<double, double> bornes() const override;
    juce::Rectangle<int> zoneSaisie() const override   { return getLocalBounds().removeFromBottom (24); }

private:
    std::array<juce::RangedAudioParameter*, 3> limites;
    size_t k;
    juce::String intitule;
    float affichee = 0.0f;
};
