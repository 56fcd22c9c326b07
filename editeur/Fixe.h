#pragma once

#include "editeur/VorlaneEditor.h"

// A part of the window with layers that change only with its size, the theme and the pixel
// scale: a card, a grid, captions, a track. The window renders them once into its background
// (Decor), under everything that moves, and the part then leaves them out of its painting; a
// part drawn on its own paints them itself, in the order it always has.
//
// What moves is painted after them and never over them, so both ways give the same pixels.
class VorlaneEditor::Fixe
{
public:
    virtual ~Fixe() = default;

    // The fixed layers, in the part's own coordinates.
    virtual void peindreFixe (juce::Graphics&) = 0;

    // Set by the window that renders them into its background.
    bool dansLeFond = false;
};
