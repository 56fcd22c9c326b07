#pragma once

#include <juce_graphics/juce_graphics.h>

// The window's two typefaces: the look and feel's default sans-serif, and the platform's
// monospaced one for numbers. Heights in pixels.
inline juce::Font police (float hauteur, bool gras = false)
{
    return juce::Font (hauteur, gras ? juce::Font::bold : juce::Font::plain);
}

inline juce::Font policeMono (float hauteur, bool gras = false)
{
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), hauteur, gras ? juce::Font::bold : juce::Font::plain);
}
