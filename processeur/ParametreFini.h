#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <optional>

// A parameter with a range, a unit and a value text, like the framework's float parameter,
// except that it refuses a normalised value that is not a finite number and keeps its last
// finite one. Hosts hand such values over in automation; one that reached the engine would
// leave its filters' state, and so the output, not a number until the next prepare.
// Text a host has the user type is read as the window reads it; text that reads as no finite
// value gives the current value back, so the host changes nothing.
class ParametreFini : public juce::RangedAudioParameter
{
public:
    using Texte = std::function<juce::String (float valeur)>;
    using Lecture = std::function<std::optional<float> (const juce::String& texte)>;

    ParametreFini (const juce::ParameterID& id, const juce::String& nom, juce::NormalisableRange<float> plage,
                   float defaut, const juce::String& unite, Texte texte, Lecture lecture);

    float getValue() const override;
    void setValue (float normalise) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    juce::String getText (float normalise, int longueurMax) const override;
    float getValueForText (const juce::String& texte) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override   { return plage; }

private:
    const juce::NormalisableRange<float> plage;
    const float defaut;
    const Texte texte;
    const Lecture lecture;
    std::atomic<float> valeur;   // plain, on a legal value

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParametreFini)
};
