#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A short stereo clip synthesised here, with what a mix usually holds: a mono bass, chords
// spread from left to right, and a wide hi-hat. Same samples on every run.
juce::AudioBuffer<float> extraitMusical (double frequence, double secondes);
