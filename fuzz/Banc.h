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

    // Takes a processor off the instance network: its member thread stops, so that it joins
    // no leader running on this machine and adds no activity of its own to the coverage.
    void isoler (VorlaneProcessor& processeur);

    // Every parameter as the audio thread reads it: a number, within its range, on a legal value.
    void exigerParametresValides (VorlaneProcessor& processeur);

    // Every parameter back to its default, so that each input starts from the same settings
    // and a finding replays on its own.
    void remettreParDefaut (VorlaneProcessor& processeur);
}
