#pragma once

#include "theme/Palette.h"

#include <array>
#include <optional>

// How the band map is drawn, from plain values: the card, the frequency grid, a ribbon per band
// as thick as its side gain, the incoming-width ticks, and the three limits with their labels.
// The plug-in's map and the leader's compact maps draw through it.
namespace dessinBandes
{
    // The plot inside a map of a given size: 10 px inset, the grid labels under it.
    struct Geometrie
    {
        explicit Geometrie (juce::Rectangle<int> taille) noexcept;

        // Where a frequency lies, in pixels from the map's left edge (20 Hz to 20 kHz, logarithmic).
        float x (double frequence) const noexcept;
        double frequence (float x) const noexcept;

        float pw, ph, yb, yc, m, q;
    };

    constexpr float bord = 10.0f;

    struct Bandes
    {
        std::array<float, 3> limites {};                   // as drawn: sorted and spread (ordonnerLimites)
        std::array<float, 4> gains {};                     // side gain per band (gainCote)
        std::array<std::optional<float>, 4> entrees {};    // incoming width per band; none without signal
        std::array<bool, 3> enAvant {};                    // limits drawn highlighted
        int bandeEcoutee = -1;                             // the band heard alone (0 to 3), or −1
        juce::String etiquetteEcoute;                      // what it is tagged with: "ÉCOUTE", "CÔTÉS"
    };

    // Draws the whole map into zone: its background, then its bands.
    void dessiner (juce::Graphics&, juce::Rectangle<int> zone, const Bandes&, const quenmor::theme::Palette&);

    // What depends on the map's size and the palette alone: the card, the grid and its scale.
    void dessinerFond (juce::Graphics&, juce::Rectangle<int> zone, const quenmor::theme::Palette&);

    // What is drawn over the background: the ribbons, the ticks, the texts and the limits.
    void dessinerBandes (juce::Graphics&, juce::Rectangle<int> zone, const Bandes&, const quenmor::theme::Palette&);

    // Where band i (0 to 3) lies on the plot, from its left limit to its right one.
    juce::Range<float> etendue (const Geometrie&, const std::array<float, 3>& limites, size_t i);

    // The two incoming-width ticks of a band, above and below the centre line, for a width.
    std::array<juce::Rectangle<float>, 2> traits (const Geometrie&, juce::Range<float> bande, float entree);

    // The pill under a limit that carries its value.
    juce::Rectangle<float> pastille (const Geometrie&, float frequence);

    // What a band's factor text says: "mono pur", "intacte", "plus large ×1,5" …
    juce::String texteFacteur (float facteur);
}
