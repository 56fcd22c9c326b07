#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quenmor::reseau
{
    // The "parametres" list of a processor, in its parameter order: for every parameter with
    // a range, its ID, name (40 characters), normalised and raw values, value text with its
    // unit, and step count. Safe on any thread: it only reads values and formats them.
    juce::var listeParametres (const juce::AudioProcessor& processeur);
}
