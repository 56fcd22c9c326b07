#pragma once

#include "commun/TempsReel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <thread>

// The audio thread of a host. It streams noise through a hosted plug-in in blocks of 512
// samples and, right before each process call and on the same thread, sets hosted parameters
// as a DAW delivers automation: JUCE's VST3 hosting hands them to the plug-in inside that
// process call. The host's bypass goes on and off every 50 blocks. The allocation and lock counter watches the thread and counts only what has
// the plug-in's code on its stack, not the host's own work.
class AudioHote
{
public:
    struct Bilan
    {
        int blocs = 0, valeurs = 0;   // process calls, parameter values delivered
        int contournes = 0;           // process calls with the host's bypass on
        int allocations = 0, verrous = 0;
        std::vector<Appel> appels;    // each distinct stack counted, with its number of calls
        int perdus = 0;               // calls whose stack found no place among them
    };

    // `code`: where the plug-in's code lies. `pauseMs` between blocks paces the stream.
    AudioHote (juce::AudioPluginInstance& plugin, std::vector<Plage> code, int pauseMs);
    ~AudioHote();

    // Which parameters (bits by index in the plug-in's list) the automation moves.
    std::atomic<std::uint32_t> automatises { ~0u };
    // A value delivered once, at the next block, to one parameter: ordinary automation goes on.
    void livrer (int parametre, float valeur);

    int blocs() const noexcept   { return blocsJoues; }

    // Stops the thread and says what it counted.
    Bilan arreter();

private:
    void jouer();

    juce::AudioPluginInstance& plugin;
    const std::vector<Plage> code;
    const int pauseMs;
    std::atomic<bool> fini { false };
    std::atomic<int> blocsJoues { 0 };
    std::atomic<int> parametreLivre { -1 };
    std::atomic<float> valeurLivree { 0.0f };
    Bilan bilan;
    std::thread fil;
};
