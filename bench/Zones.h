#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Put on a component, collects what it asks to repaint, in its own coordinates, and paints
// nothing: a benchmark then paints just those areas, as the window's peer would.
struct Zones : juce::CachedComponentImage
{
    explicit Zones (juce::Component& c) : composant (c) {}

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override                            { liste.add (composant.getLocalBounds()); return true; }
    bool invalidate (const juce::Rectangle<int>& z) override { liste.add (z); return true; }
    void releaseResources() override {}

    juce::Component& composant;
    juce::RectangleList<int> liste;
};
