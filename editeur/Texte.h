#pragma once

#include <juce_core/juce_core.h>

// Our texts are UTF-8. Write them as u8"…" literals with \u escapes for what is not ASCII:
// every compiler then stores the same bytes, whatever it thinks the source encoding is.
inline juce::String utf8 (const char* texte)
{
    return juce::String::fromUTF8 (texte);
}

// A number with two decimals and a decimal comma: 0.75 → "0,75".
inline juce::String deuxDecimales (double valeur)
{
    return juce::String (valeur, 2).replaceCharacter ('.', ',');
}
