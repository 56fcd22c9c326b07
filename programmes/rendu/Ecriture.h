#pragma once

#include "processeur/Utf8.h"

// How the renderer writes its texts and numbers for a French reader.
namespace rendu
{
    // Decimal comma, as the plug-in shows numbers; a sign on demand.
    juce::String nombre (double v, int decimales, bool signe = false);

    // A level in dB with its sign, or "-inf" for none at all.
    juce::String niveau (double db);

    // A plain value as one types it after "id=": decimal point, no trailing zeros.
    juce::String valeurTapee (double v);

    // Band 1 to 4 of the analysis with its fixed limits, e.g. "Bas-médium 120 Hz – 800 Hz".
    juce::String nomBandeMesure (int bande);
}
