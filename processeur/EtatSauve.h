#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The block a host keeps in its projects: "VC2!", the XML length, the parameter tree as
// one-line XML with its declaration, a zero byte.
juce::MemoryBlock sauverEtat (juce::AudioProcessorValueTreeState& arbre);

// Applies a saved block, or ignores it silently if it is not one of ours.
void chargerEtat (juce::AudioProcessorValueTreeState& arbre, const void* donnees, int taille);
