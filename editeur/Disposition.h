#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where everything of the window goes for a given size. A part too big for what is left
// shrinks to what is left, never below zero.
struct Disposition
{
    // A rounded card on the background, which gets a drop shadow.
    struct Panneau
    {
        float x, y, largeur, hauteur, rayon;
    };

    juce::Rectangle<int> zoneEntete, zoneBouton, zoneCarte, zoneImage, zonePied;
    std::array<juce::Rectangle<int>, 4> zonesLibelles, zonesElargir, zonesMono;
    std::array<Panneau, 3> panneaux {};   // band map, stereo image square, Auto button
};

Disposition disposer (int largeur, int hauteur);
