#pragma once

#include "reseau/Liaison.h"

#include <vector>

namespace quenmor::reseau
{
    // Frames waiting for a socket that never waits: the bound both ends of the network put on
    // a peer that stops reading. A frame is queued whole or not at all, within tailleMax bytes
    // (the peer reads frames, not bytes); the socket gets what it takes now. A connection whose
    // queue overflowed, whose write failed, or whose socket has taken nothing for
    // delaiSansProgresMs while bytes waited is to be dropped.
    //
    // Not thread-safe: one thread at a time, the owner's.
    class FileEnvoi
    {
    public:
        static constexpr int tailleMax = 64 * 1024;
        static constexpr int delaiSansProgresMs = 2000;

        // False when the frame did not fit: the connection is to be dropped. The time without
        // progress counts from here when the queue was empty.
        bool ajouter (const juce::MemoryBlock& trame, double instant);

        // Hands the connection what it takes of the queue now, instant in monotonic
        // milliseconds; false when the connection is to be dropped.
        bool ecrire (Liaison& liaison, double instant);

        bool estVide() const noexcept   { return file.empty(); }

    private:
        std::vector<char> file;
        bool deborde = false;
        double dernierProgres = 0.0;
    };
}
