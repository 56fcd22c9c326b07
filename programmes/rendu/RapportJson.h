#pragma once

#include "Rendu.h"

// The report of a successful render for scripts (--rapport): the settings the plug-in ended
// with, the measurements of the input and the output, and what Auto heard and chose.
namespace rendu
{
    juce::String rapportJson (const Demande& demande, const Compte& compte);
}
