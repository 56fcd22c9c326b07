#pragma once

#include "reseau/Chef.h"

// Makes a leader listen on the given port, or on the first free port of the range, the one
// members try first. Returns the port, 0 when none could be taken.
int ecouterPremierPort (quenmor::reseau::Chef& chef, int portDemande);

// The one-line error when ecouterPremierPort found nothing.
juce::String texteAucunPort (int portDemande);
