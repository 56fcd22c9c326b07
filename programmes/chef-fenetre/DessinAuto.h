#pragma once

#include "programmes/session/AutoLot.h"
#include "theme/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A member's Auto in its row of the leader's window: a strip across the bottom of the zone
// given (the row's map), with how far the member is, then the plug-in's sentence, coloured by
// how it ended.
void dessinerAuto (juce::Graphics&, juce::Rectangle<int> zone, const AutoLot::Membre&, const quenmor::theme::Palette&);
