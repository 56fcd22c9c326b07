#pragma once

#include <juce_events/juce_events.h>

#include <memory>

namespace quenmor::reseau
{
    // One framed connection over a TCP socket, the building block of both ends of the
    // instance network. It keeps the framework's interprocess connection interface and frames
    // (magic number, int32 length, payload; callbacks on the message thread), and reads them
    // more strictly: a payload longer than tailleMaxMessage, a wrong magic number or a short
    // read closes the connection and is reported once through connectionLost(), and nothing
    // is allocated before a length has been accepted.
    //
    // Its socket never blocks: the reading thread waits at most 100 ms at a time, and owners
    // write with ecrireSansAttendre(), through a bounded queue (FileEnvoi), so that no peer
    // that stops reading holds up a thread of theirs.
    //
    // Subclasses call disconnect() in their destructor, so that no callback reaches a
    // half-destroyed object.
    class Liaison
    {
    public:
        Liaison();
        virtual ~Liaison();

        // Connects to a port of the loopback interface, replacing any previous connection.
        // On success connectionMade() follows on the message thread.
        bool connectToSocket (const juce::String& hote, int port, int delaiMs);

        // Closes the connection and waits for its reading thread; no loss notice follows, and
        // no callback of this connection runs any more once it returns.
        void disconnect();

        // Shuts the connection at once, from any thread, waiting for nothing: every wait on it
        // ends, the peer sees the end, and no loss notice follows. disconnect() still has to.
        void fermer();

        bool isConnected() const;

        // Writes what the system takes now of these bytes: their count, 0 when its buffer is
        // full, -1 when the connection is closed or failed. Never waits.
        int ecrireSansAttendre (const void* octets, int taille);

        // Waits at most delaiMs until a write can take bytes: 1 when it can, 0 on time-out, -1
        // when the connection is closed or failed.
        int attendreEcriture (int delaiMs);

    protected:
        virtual void connectionMade() = 0;
        virtual void connectionLost() = 0;
        virtual void messageReceived (const juce::MemoryBlock& message) = 0;

    private:
        friend class ServeurLiaisons;

        struct Garde;
        class Lecteur;

        // Takes an open non-blocking socket (connected or accepted) and starts reading it.
        void demarrer (std::unique_ptr<juce::StreamingSocket> nouvelle);
        void lire();
        bool recevoirTrame();
        bool lireOctets (void* destination, int taille);
        void perdre();

        template <typename Action>
        void poster (Action action);

        mutable juce::ReadWriteLock verrouSocket;   // readers use the socket, writers replace it
        std::unique_ptr<juce::StreamingSocket> socket;
        std::shared_ptr<Garde> garde;
        std::unique_ptr<Lecteur> lecteur;

        JUCE_DECLARE_NON_COPYABLE (Liaison)
    };

    // Accepts connections on one listening socket and hands each to a new Liaison made by
    // createConnectionObject(), as the framework's interprocess connection server does.
    class ServeurLiaisons : private juce::Thread
    {
    public:
        ServeurLiaisons();
        ~ServeurLiaisons() override;

        // Listens on the given port of the given local address; false when it is taken.
        bool beginWaitingForSocket (int port, const juce::String& adresse);

        // Stops accepting and closes the listening socket; live connections stay open.
        void stop();

        int getBoundPort() const;

    protected:
        // Called on the accepting thread for every new connection; the object returned
        // stays owned by the subclass. Null refuses the connection.
        virtual Liaison* createConnectionObject() = 0;

    private:
        void run() override;

        std::unique_ptr<juce::StreamingSocket> ecoute;

        JUCE_DECLARE_NON_COPYABLE (ServeurLiaisons)
    };
}
