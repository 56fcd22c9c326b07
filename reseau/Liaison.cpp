#include "reseau/Liaison.h"

#include "reseau/Prise.h"
#include "reseau/Trame.h"

namespace quenmor::reseau
{
    // Lets posted callbacks find out whether their connection still wants them. The lock is
    // held while a callback runs, so disconnect() waits for a callback in progress.
    struct Liaison::Garde
    {
        juce::CriticalSection verrou;
        Liaison* liaison = nullptr;
    };

    class Liaison::Lecteur : public juce::Thread
    {
    public:
        explicit Lecteur (Liaison& l) : juce::Thread ("Quenmor lecture"), liaison (l) {}
        void run() override   { liaison.lire(); }

    private:
        Liaison& liaison;
    };

    namespace
    {
        constexpr int attenteLectureMs = 100;
        constexpr int attenteArretMs = 4000;
        constexpr int morceauLecture = 65536;
    }

    Liaison::Liaison()
        : garde (std::make_shared<Garde>()),
          lecteur (std::make_unique<Lecteur> (*this))
    {
    }

    Liaison::~Liaison()
    {
        // The subclass must have disconnected: its callbacks are gone already.
        jassert (garde->liaison == nullptr);
        disconnect();
    }

    template <typename Action>
    void Liaison::poster (Action action)
    {
        juce::MessageManager::callAsync ([g = garde, action]
        {
            const juce::ScopedLock verrou (g->verrou);

            if (g->liaison != nullptr)
                action (*g->liaison);
        });
    }

    bool Liaison::connectToSocket (const juce::String& hote, int port, int delaiMs)
    {
        disconnect();

        auto nouvelle = std::make_unique<juce::StreamingSocket>();

        if (! nouvelle->connect (hote, port, delaiMs))
            return false;

        // With nobody listening, a loopback connection can meet itself when the system picks
        // the port it aims at as its own: that is no peer.
        if (nouvelle->getBoundPort() == port)
            return false;

        if (! prise::rendreNonBloquante (*nouvelle))
            return false;

        demarrer (std::move (nouvelle));
        return true;
    }

    void Liaison::demarrer (std::unique_ptr<juce::StreamingSocket> nouvelle)
    {
        {
            const juce::ScopedWriteLock ecriture (verrouSocket);
            socket = std::move (nouvelle);
        }

        {
            const juce::ScopedLock verrou (garde->verrou);
            garde->liaison = this;
        }

        poster ([] (Liaison& l) { l.connectionMade(); });
        lecteur->startThread();
    }

    void Liaison::fermer()
    {
        lecteur->signalThreadShouldExit();

        // Shut, not closed: a thread waiting on the socket keeps a valid handle until the
        // socket is destroyed under the write lock.
        const juce::ScopedReadLock lecture (verrouSocket);
        if (socket != nullptr)
            prise::couper (*socket);
    }

    void Liaison::disconnect()
    {
        fermer();

        // No time-out: the reading thread never waits more than attenteLectureMs at a time,
        // and a thread killed by force would leave its locks taken.
        lecteur->stopThread (-1);

        {
            const juce::ScopedWriteLock ecriture (verrouSocket);
            socket.reset();
        }

        const juce::ScopedLock verrou (garde->verrou);
        garde->liaison = nullptr;
    }

    bool Liaison::isConnected() const
    {
        const juce::ScopedReadLock lecture (verrouSocket);
        return socket != nullptr && socket->isConnected() && lecteur->isThreadRunning();
    }

    int Liaison::ecrireSansAttendre (const void* octets, int taille)
    {
        const juce::ScopedReadLock lecture (verrouSocket);
        return socket != nullptr ? prise::ecrire (*socket, octets, taille) : -1;
    }

    int Liaison::attendreEcriture (int delaiMs)
    {
        const juce::ScopedReadLock lecture (verrouSocket);
        return socket != nullptr ? prise::attendreEcriture (*socket, delaiMs) : -1;
    }

    void Liaison::lire()
    {
        while (! lecteur->threadShouldExit())
        {
            int pret = -1;
            {
                const juce::ScopedReadLock lecture (verrouSocket);
                if (socket != nullptr)
                    pret = socket->waitUntilReady (true, attenteLectureMs);
            }

            if (pret == 0)
                continue;

            if (pret < 0 || ! recevoirTrame())
            {
                perdre();
                return;
            }
        }
    }

    bool Liaison::recevoirTrame()
    {
        juce::MemoryBlock message;

        if (! lireTrame ([this] (void* destination, int taille) { return lireOctets (destination, taille); }, message))
            return false;

        if (! message.isEmpty())
            poster ([message] (Liaison& l) { l.messageReceived (message); });

        return true;
    }

    bool Liaison::lireOctets (void* destination, int taille)
    {
        for (int lus = 0; lus < taille;)
        {
            if (lecteur->threadShouldExit())
                return false;

            int n = -1;
            {
                const juce::ScopedReadLock lecture (verrouSocket);
                if (socket != nullptr)
                {
                    n = prise::lire (*socket, juce::addBytesToPointer (destination, lus), juce::jmin (taille - lus, morceauLecture));

                    // The rest of the frame has not arrived yet.
                    if (n == 0 && socket->waitUntilReady (true, attenteLectureMs) < 0)
                        n = -1;
                }
            }

            if (n < 0)
                return false;

            lus += n;
        }

        return true;
    }

    void Liaison::perdre()
    {
        // A connection closed on purpose is not lost.
        if (lecteur->threadShouldExit())
            return;

        {
            const juce::ScopedWriteLock ecriture (verrouSocket);
            socket.reset();
        }

        poster ([] (Liaison& l) { l.connectionLost(); });
    }

    //==============================================================================
    ServeurLiaisons::ServeurLiaisons() : juce::Thread ("Quenmor accueil") {}

    ServeurLiaisons::~ServeurLiaisons()
    {
        stop();
    }

    bool ServeurLiaisons::beginWaitingForSocket (int port, const juce::String& adresse)
    {
        stop();

        auto nouvelle = std::make_unique<juce::StreamingSocket>();

        if (! nouvelle->createListener (port, adresse))
            return false;

        ecoute = std::move (nouvelle);
        startThread();
        return true;
    }

    void ServeurLiaisons::stop()
    {
        stopThread (attenteArretMs);
        ecoute.reset();
    }

    int ServeurLiaisons::getBoundPort() const
    {
        return ecoute != nullptr ? ecoute->getBoundPort() : -1;
    }

    void ServeurLiaisons::run()
    {
        while (! threadShouldExit())
        {
            // Waiting with a time-out rather than in accept() lets stop() end this thread
            // without closing the socket under it.
            const int pret = ecoute->waitUntilReady (true, attenteLectureMs);

            if (pret < 0)
                wait (attenteLectureMs);

            if (pret <= 0)
                continue;

            std::unique_ptr<juce::StreamingSocket> client (ecoute->waitForNextConnection());

            if (client != nullptr && prise::rendreNonBloquante (*client))
                if (auto* liaison = createConnectionObject())
                    liaison->demarrer (std::move (client));
        }
    }
}
