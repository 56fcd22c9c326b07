#pragma once

#include "processeur/Utf8.h"

// A number with two decimals and a decimal comma: 0.75 → "0,75".
inline juce::String deuxDecimales (double valeur)
{
    return juce::String (valeur, 2).replaceCharacter ('.', ',');
}
