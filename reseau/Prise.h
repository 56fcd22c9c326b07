#pragma once

#include <juce_core/juce_core.h>

// Socket calls that never wait, the same on Windows as on POSIX systems, on a socket of the
// framework. A socket in non-blocking mode stays so: the framework's own read() would switch
// it back, so connections read through lire() only.
namespace quenmor::reseau::prise
{
    // Puts the socket in non-blocking mode for good; false when the system refuses.
    bool rendreNonBloquante (juce::StreamingSocket& s);

    // Bytes the system took now: a count, 0 when its buffer is full, -1 when the connection is
    // closed or failed.
    int ecrire (juce::StreamingSocket& s, const void* octets, int taille);

    // Bytes read now: a count, 0 when none has arrived, -1 when the peer closed the connection
    // or it failed.
    int lire (juce::StreamingSocket& s, void* destination, int taille);

    // Waits at most delaiMs until a write can take bytes: 1 when it can, 0 on time-out, -1
    // when the connection is closed or failed.
    int attendreEcriture (juce::StreamingSocket& s, int delaiMs);

    // Shuts both directions of a connected socket: every wait on it ends and the peer sees the
    // end, while its handle stays valid until the socket is closed.
    void couper (juce::StreamingSocket& s);
}
