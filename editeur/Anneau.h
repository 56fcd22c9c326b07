#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The focus ring shows where the keyboard is: it appears when a control gains the focus (by
// Tab, from a screen reader, back from a typed value) and goes at any press of the mouse on the
// control, so a click never leaves one. A mouse user knows where they are.
class Anneau
{
public:
    void montrer() noexcept   { visible = true; }
    void masquer() noexcept   { visible = false; }

    bool estVisible (const juce::Component& controle) const noexcept
    {
        return visible && controle.hasKeyboardFocus (false);
    }

    // 2 px along a rounded rectangle, in the accent of the palette the control is drawn with.
    static void dessiner (juce::Graphics& g, juce::Rectangle<float> zone, float rayon, juce::Colour accent)
    {
        g.setColour (accent);
        g.drawRoundedRectangle (zone.reduced (1.0f), rayon, 2.0f);
    }

private:
    bool visible = false;
};
