/*
 * Holds the dark and light colour tables, the pointer that selects the active one, and two helpers
 * that replace a colour's alpha, the fractional one going through the clamped integer one.
 */
#include "theme/Palette.h"

#include <cmath>

namespace quenmor::theme
{
    // Filled by position: the entries must keep the order of the struct's fields, here and in the
    // light table, since two swapped colours still compile.
    const Palette paletteSombre {
        juce::Colour (0xFF0A0A0A), juce::Colour (0xFF141414), juce::Colour (0xFF141414),
        juce::Colour (0xFF262626), juce::Colour (0xFF333333),
        juce::Colour (0xFFE8E4DC), juce::Colour (0xFFC8C4BC), juce::Colour (0x8CE8E4DC),
        juce::Colour (0xFF22C55E), juce::Colour (0xFFEF4444), juce::Colour (0xFFF37474), juce::Colour (0xFFF59E0B),
        juce::Colour (0xFF34D399), juce::Colour (0xFFA3E635), juce::Colour (0xFF059669), juce::Colour (0xFF65A30D),
        juce::Colour (0xFF059669), juce::Colour (0xFFA3E635), juce::Colour (0xFFCBD5E1), juce::Colour (0xFF64748B),
        juce::Colour (0xFFFFFFFF), juce::Colour (0xFF34D399), juce::Colour (0xFFA3E635), juce::Colour (0xFF141414)
    };

    const Palette paletteClaire {
        juce::Colour (0xFFF4F3F8), juce::Colour (0xFFECEAF2), juce::Colour (0xFFFFFFFF),
        juce::Colour (0xFFDDDBE6), juce::Colour (0xFFCBC8D8),
        juce::Colour (0xFF17151F), juce::Colour (0xFF4B485E), juce::Colour (0xFF6D6A80),
        juce::Colour (0xFF177A43), juce::Colour (0xFFC93A45), juce::Colour (0xFFC93A45), juce::Colour (0xFFB45309),
        juce::Colour (0xFF047857), juce::Colour (0xFF4D7C0F), juce::Colour (0xFF059669), juce::Colour (0xFF65A30D),
        juce::Colour (0xFF059669), juce::Colour (0xFF65A30D), juce::Colour (0xFF475569), juce::Colour (0xFF94A3B8),
        juce::Colour (0xFF17151F), juce::Colour (0xFF059669), juce::Colour (0xFF65A30D), juce::Colour (0xFFFFFFFF)
    };

    const Palette* paletteActive = &paletteSombre;

    juce::Colour avecAlpha (juce::Colour couleur, int alpha) noexcept
    {
        // Clamped before the cast, since 256 would otherwise wrap to 0 and make the colour
        // transparent.
        return couleur.withAlpha ((juce::uint8) juce::jlimit (0, 255, alpha));
    }

    juce::Colour avecAlpha (juce::Colour couleur, float fraction) noexcept
    {
        // 0.5f gives 127.5, rounded to 128. The argument's type picks the overload: 1.0f is
        // opaque, while 1 is an alpha of 1 out of 255.
        return avecAlpha (couleur, (int) std::lround (fraction * 255.0f));
    }
}
