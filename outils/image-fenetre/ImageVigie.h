#pragma once

#include <juce_graphics/juce_graphics.h>

// The leader's window while a session plays: eight tracks sending their meters, one of them out
// of phase and one with its bass leaving wide, both flagged and listed first, and the one out of
// phase reached with F8. The
// members send fixed readings, so that the picture is the same at every rendering. On a range of
// ports of its own (set QUENMOR_PORT_ESSAI before the first use of the network).
juce::Image rendreChefVigie();
