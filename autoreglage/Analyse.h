#pragma once

#include "processeur/Reglages.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <functional>
#include <vector>

// Turns a few seconds of captured playback into settings for all eleven parameters and a
// one-line French summary. Runs on the auto-adjust worker thread, never on the audio or
// message thread; it shares nothing and may allocate.
namespace quenmor::autoreglage
{
    // One setting: a parameter ID and a plain value in the parameter's own unit.
    struct Consigne
    {
        juce::String idParametre;
        float valeur = 0.0f;
    };

    // The failure text of an attempt that heard nothing begins so: a leader tells silent
    // tracks from other failures by it.
    constexpr const char* texteSilence = "je n'ai rien entendu";

    // Settings in the order they are applied, with a summary on success, or a failure text
    // (without prefix or final period) and nothing else.
    struct Resultat
    {
        std::vector<Consigne> consignes;
        juce::String resume;
        juce::String erreur;
    };

    // Per band 1 to 4 (Grave … Aigu, fixed limits 120, 800 and 5000 Hz): side to mid energy in
    // dB within -300 … 60, and the band's share of the total energy.
    struct BilanStereo
    {
        std::array<double, 4> rapportDb {};
        std::array<double, 4> partEnergie {};
    };

    // Measures channels 0 and 1 (channel 0 twice when there is one). The first `ignorer`
    // samples go through the filters but are not counted.
    BilanStereo mesurer (const juce::AudioBuffer<float>& tampon, double frequence, int ignorer);

    // Processes channels 0 and 1 of the buffer in place through a fresh width engine.
    using Rendu = std::function<void (juce::AudioBuffer<float>&, double frequence, const Reglages&)>;
    void rendreMoteur (juce::AudioBuffer<float>& tampon, double frequence, const Reglages& reglages);

    // The whole analysis. The proposal is checked by rendering the capture with it, then
    // corrected, at most twice.
    Resultat analyser (const juce::AudioBuffer<float>& ecoute, double frequence);
    Resultat analyser (const juce::AudioBuffer<float>& ecoute, double frequence, const Rendu& rendu);
}
