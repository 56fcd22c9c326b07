#pragma once

#include <atomic>
#include <cstdint>

// What the output carries while a user listens: everything ("Tout"), one band alone ("Bande
// seule": its mid and its scaled side) or one band's scaled side alone, in both channels in
// phase ("Côtés seuls"). Not a setting: it is never saved, automated or sent anywhere.
struct EcouteBande
{
    enum class Mode : std::uint8_t { tout, bandeSeule, cotesSeuls };

    Mode mode = Mode::tout;
    std::uint8_t bande = 0;   // 0 … 3, Grave … Aigu

    bool operator== (EcouteBande autre) const noexcept   { return mode == autre.mode && (mode == Mode::tout || bande == autre.bande); }
    bool operator!= (EcouteBande autre) const noexcept   { return ! (*this == autre); }
};

// The window writes it, the audio thread reads it once per block.
static_assert (std::atomic<EcouteBande>::is_always_lock_free, "the audio thread never locks");
