#include "processeur/ParametreFini.h"

#include <cmath>

ParametreFini::ParametreFini (const juce::ParameterID& id, const juce::String& nom, juce::NormalisableRange<float> p,
                              float d, const juce::String& unite, Texte t, Lecture l)
    : juce::RangedAudioParameter (id, nom, juce::AudioProcessorParameterWithIDAttributes().withLabel (unite)),
      plage (std::move (p)), defaut (d), texte (std::move (t)), lecture (std::move (l)), valeur (d)
{
}

float ParametreFini::getValue() const                 { return convertTo0to1 (valeur); }
float ParametreFini::getDefaultValue() const          { return convertTo0to1 (defaut); }

void ParametreFini::setValue (float normalise)
{
    if (std::isfinite (normalise))
        valeur = convertFrom0to1 (normalise);
}

// Continuous for hosts, as the framework's float parameters are, whatever the range's step.
int ParametreFini::getNumSteps() const                { return juce::AudioProcessor::getDefaultNumParameterSteps(); }

juce::String ParametreFini::getText (float normalise, int) const
{
    return texte (convertFrom0to1 (normalise));
}

float ParametreFini::getValueForText (const juce::String& t) const
{
    if (const auto lue = lecture (t))
        return convertTo0to1 (*lue);

    return getValue();
}
