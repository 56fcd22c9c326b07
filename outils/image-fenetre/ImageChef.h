#pragma once

#include <juce_graphics/juce_graphics.h>

// The leader's window with a small session of Vorlane members connected to it, on a range of
// ports of its own (set QUENMOR_PORT_ESSAI before the first use of the network).
juce::Image rendreChef();

// The leader program's icon: the logo's mark on a dark rounded square, taille × taille.
juce::Image iconeChef (int taille);
