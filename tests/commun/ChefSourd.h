#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

// A leader that has stopped reading, as one that hangs or sits in a debugger: it accepts
// members on one loopback port, greets each with "bienvenue", then reads nothing until told
// to. Its receive buffers are small, so that a member's sends fill the sockets within
// seconds. Built on the framework's sockets, so that it also runs in the hosted tests on
// Windows, where the plug-in's own network code is not linked.
class ChefSourd : private juce::Thread
{
public:
    struct Recu
    {
        juce::var message;
        juce::uint32 instant;   // millisecond counter when it was read
    };

    explicit ChefSourd (int port);
    ~ChefSourd() override;

    bool ecoute() const   { return ecouteur.isConnected(); }

    // Connections accepted so far, and when the n-th (from 1) was.
    int connexions();
    juce::uint32 instantConnexion (int n);

    // The first message on the n-th connection (a member's "bonjour"), seen without reading
    // it; void until it has arrived whole.
    juce::var annonce (int n);

    // From now on, every connection is read and its messages kept.
    void lireDesormais();

    // The messages read so far on the n-th connection.
    std::vector<Recu> messages (int n);

    // Sends a message, in its frame, on the n-th connection; false when it did not go whole.
    bool envoyer (int n, const juce::String& json);

    // Closes the listener and every connection, as a leader that quits.
    void fermer();

private:
    struct Connexion
    {
        std::unique_ptr<juce::StreamingSocket> socket;
        juce::uint32 instant;
        juce::MemoryBlock octets;   // read, not yet a whole frame
        std::vector<Recu> messages;
    };

    void run() override;
    void accepter();
    void lire (Connexion& c);

    juce::StreamingSocket ecouteur;
    std::atomic<bool> lecture { false };
    std::mutex verrou;   // guards connexions' list and contents
    std::vector<Connexion> liste;
};
