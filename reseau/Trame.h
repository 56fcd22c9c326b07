#pragma once

#include "reseau/Messages.h"

#include <functional>

// The frames of the instance network apart from any socket: what a connection writes for a
// payload, and how it reads one frame from the bytes it receives.
namespace quenmor::reseau
{
    // Header and payload in one block, ready for a single write.
    juce::MemoryBlock ecrireTrame (const juce::MemoryBlock& payload);

    // Fills exactly taille bytes at destination, or returns false (stream closed or failed).
    using SourceOctets = std::function<bool (void* destination, int taille)>;

    // Reads the next frame from source. False when the stream has to be closed: a short read,
    // a wrong magic number, or a length above tailleMaxMessage (refused from the header alone,
    // before anything is allocated for it). Otherwise message holds the payload; it is empty
    // for a frame of length 0 or less, which carries no message.
    bool lireTrame (const SourceOctets& source, juce::MemoryBlock& message);
}
