#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quenmor::theme
{
    // Every colour of the window, by role. The dark palette is for what is drawn straight on
    // the background picture; the active one for the cards that float on it and the tooltips.
    struct Palette
    {
        juce::Colour fond, surface, cadre, bordure, bordureForte;
        juce::Colour textePrincipal, texteSecondaire, texteDiscret;
        juce::Colour bon, danger, alerte, attention;
        juce::Colour accent, accentVif, degradeDebut, degradeFin;
        juce::Colour elargirDebut, elargirFin, monoFin, monoDebut;
        juce::Colour logoTexte, logoDebut, logoFin, infobulle;
    };

    extern const Palette paletteSombre;
    extern const Palette paletteClaire;

    // Shared by every editor of the process; each editor points it at the light palette.
    extern const Palette* paletteActive;

    // An entry with its alpha byte replaced; a fraction stands for the nearest byte.
    juce::Colour avecAlpha (juce::Colour couleur, int alpha) noexcept;
    juce::Colour avecAlpha (juce::Colour couleur, float fraction) noexcept;
}
