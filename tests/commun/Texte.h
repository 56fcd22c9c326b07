#pragma once

#include <juce_core/juce_core.h>

// French texts in tests are written as UTF-8 literals; juce::String takes a plain literal as ASCII.
inline juce::String utf8 (const char* texte)   { return juce::String::fromUTF8 (texte); }
