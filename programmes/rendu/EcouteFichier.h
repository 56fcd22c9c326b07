#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// What the Auto button would hear of a file played from its first sounding block: the host's
// blocks in order, silent ones skipped, until six seconds of sound or the end of the listening
// time, as the plug-in captures them.
namespace rendu
{
    struct EcouteFichier
    {
        juce::AudioBuffer<float> capture;   // both channels of the blocks heard, end to end
        juce::int64 debut = -1;             // sample where the first sounding block starts; -1 if none
    };

    EcouteFichier ecouterFichier (juce::AudioFormatReader& lecteur, int bloc);
}
