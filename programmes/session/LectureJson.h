#pragma once

#include <juce_core/juce_core.h>

// A JSON text that a user keeps and may edit (a snapshot), read strictly: UTF-8, double-quoted
// strings, no name twice in an object, and every number read exactly, an integer as itself
// when 64 bits hold it and any other number as its nearest double. The framework's parser,
// which the network messages go through, wraps integers past 64 bits (18446744073709551716
// reads as 100) and may miss the last digit of a decimal in the Windows build.
struct LectureJson
{
    juce::var valeur;
    juce::String erreur;   // why the text is refused, with its line; empty when it was read
};

// Nesting deeper than the network messages may have is refused by the same check, before
// anything is parsed.
LectureJson lireJson (const char* texte, size_t taille);

// A text read from such a file as a one-line message quotes it: control characters as spaces,
// cut after 40 characters.
juce::String citation (const juce::String& texte);
