#pragma once

#include <juce_graphics/juce_graphics.h>

// Draws the logo, mark then wordmark, starting at x0 and centred vertically on y0; `taille`
// sets its scale (15 in the header: about 119 × 22 px). Returns the logo's bounds.
juce::Rectangle<float> dessineLogo (juce::Graphics&, float x0, float y0, float taille, juce::Colour couleurTexte,
                                    float opacite, juce::Colour marqueDebut, juce::Colour marqueFin);
