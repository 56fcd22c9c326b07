#pragma once

#include "processeur/VorlaneProcessor.h"

// What the fuzz targets share. libFuzzer runs every input on its main thread, which these
// targets make JUCE's message thread, as the host's main thread is for the plug-in.
namespace banc
{
    // Starts JUCE once for the whole run.
    void demarrerJuce();

    // Stops the run because a property that must hold does not: libFuzzer reports it as a
    // finding and keeps the input that caused it.
    [[noreturn]] void echec (const juce::String& propriete);

    inline void exiger (bool condition, const char* propriete)
    {
        if (! condition)
            echec (propriete);
    }

    // Every parameter as the audio thread reads it: a number, within its range, on a legal value.
    void exigerParametresValides (VorlaneProcessor& processeur);

    // Every parameter back to its default, so that each input starts from the same settings
    // and a finding replays on its own.
    void remettreParDefaut (VorlaneProcessor& processeur);
}
