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
    // Not thread-safe: the owner guards it. An owner whose other threads queue frames writes in
    // two steps, so that its lock is never held across the socket call: copier() under the
    // lock, the write outside it, retirer() under the lock again.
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

        // The first step of a write: what waits, copied; false when the connection is to be
        // dropped. Nothing to write leaves the copy empty.
        bool copier (std::vector<char>& copie, double instant);

        // The second step: the socket took `ecrits` bytes from the front of the copy (-1: the
        // write failed). Only this step removes bytes, so they are still at the queue's front.
        bool retirer (int ecrits, double instant);

        // Forgets every frame, for a connection that is dropped or replaced.
        void vider();

        bool estVide() const noexcept   { return file.empty(); }
        int taille() const noexcept     { return (int) file.size(); }

    private:
        // False when the connection is to be dropped; restarts the time without progress when
        // nothing waits.
        bool pret (double instant);

        std::vector<char> file;
        bool deborde = false;
        double dernierProgres = 0.0;
    };
}
