#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A short stereo clip made here, for demonstrations: a bass that wanders a little off the
// centre, chords spread left and right, and a wide hi-hat.
juce::AudioBuffer<float> extraitDemo (double frequence, double secondes = 8.0);
