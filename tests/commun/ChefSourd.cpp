#if defined (_WIN32)
 #include <winsock2.h>
#else
 #include <sys/socket.h>
#endif

#include "commun/ChefSourd.h"

namespace
{
    // The smallest buffer the system grants: a few kilobytes fill it.
    void reduireReception (juce::StreamingSocket& s)
    {
        const int taille = 4096;
       #if defined (_WIN32)
        setsockopt ((SOCKET) s.getRawSocketHandle(), SOL_SOCKET, SO_RCVBUF, (const char*) &taille, sizeof (taille));
       #else
        setsockopt (s.getRawSocketHandle(), SOL_SOCKET, SO_RCVBUF, &taille, sizeof (taille));
       #endif
    }

    // Bytes waiting on the socket, left there for a later read.
    int regarder (juce::StreamingSocket& s, char* destination, int taille)
    {
        if (s.waitUntilReady (true, 0) != 1)
            return 0;
       #if defined (_WIN32)
        return ::recv ((SOCKET) s.getRawSocketHandle(), destination, taille, MSG_PEEK);
       #else
        return (int) ::recv (s.getRawSocketHandle(), destination, (size_t) taille, MSG_PEEK);
       #endif
    }

    // The framework's write, without the signal that a peer gone would raise on Linux.
    int ecrire (juce::StreamingSocket& s, const void* octets, int taille)
    {
       #if defined (_WIN32)
        return ::send ((SOCKET) s.getRawSocketHandle(), static_cast<const char*> (octets), taille, 0);
       #else
        return (int) ::send (s.getRawSocketHandle(), octets, (size_t) taille, MSG_NOSIGNAL);
       #endif
    }

}

ChefSourd::ChefSourd (int port) : juce::Thread ("Chef sourd")
{
    // Before any connection: the window offered in the handshake comes from the listener.
    if (ecouteur.createListener (port, "127.0.0.1"))
    {
        reduireReception (ecouteur);
        startThread();
    }
}

ChefSourd::~ChefSourd()
{
    fermer();
}

int ChefSourd::connexions()
{
    const std::lock_guard<std::mutex> garde (verrou);
    return (int) liste.size();
}

juce::uint32 ChefSourd::instantConnexion (int n)
{
    const std::lock_guard<std::mutex> garde (verrou);
    return liste.at ((size_t) n - 1).instant;
}

juce::var ChefSourd::annonce (int n)
{
    const std::lock_guard<std::mutex> garde (verrou);

    if ((size_t) n > liste.size())
        return {};

    std::vector<char> octets (65536);
    const int lus = regarder (*liste[(size_t) n - 1].socket, octets.data(), (int) octets.size());

    if (lus < 8)
        return {};

    const auto longueur = (int) juce::ByteOrder::littleEndianInt (octets.data() + 4);

    if (lus < 8 + longueur)
        return {};

    return juce::JSON::parse (juce::String::fromUTF8 (octets.data() + 8, longueur));
}

void ChefSourd::lireDesormais()
{
    lecture = true;
}

std::vector<ChefSourd::Recu> ChefSourd::messages (int n)
{
    const std::lock_guard<std::mutex> garde (verrou);
    return (size_t) n <= liste.size() ? liste[(size_t) n - 1].messages : std::vector<Recu>();
}

bool ChefSourd::envoyer (int n, const juce::String& json)
{
    juce::MemoryOutputStream trame;
    trame.writeInt (0x5155454E);
    trame.writeInt ((int) json.getNumBytesAsUTF8());
    trame << json;

    const std::lock_guard<std::mutex> garde (verrou);
    return (size_t) n <= liste.size()
        && ecrire (*liste[(size_t) n - 1].socket, trame.getData(), (int) trame.getDataSize()) == (int) trame.getDataSize();
}

void ChefSourd::fermer()
{
    stopThread (-1);
    ecouteur.close();

    const std::lock_guard<std::mutex> garde (verrou);
    for (auto& c : liste)
        c.socket->close();
}

void ChefSourd::run()
{
    while (! threadShouldExit())
    {
        if (ecouteur.waitUntilReady (true, 20) == 1)
            accepter();

        if (lecture)
        {
            const std::lock_guard<std::mutex> garde (verrou);
            for (auto& c : liste)
                lire (c);
        }
    }
}

void ChefSourd::accepter()
{
    std::unique_ptr<juce::StreamingSocket> socket (ecouteur.waitForNextConnection());

    if (socket == nullptr)
        return;

    // The framework gave the new socket its usual 64 KiB buffers.
    reduireReception (*socket);

    {
        const std::lock_guard<std::mutex> garde (verrou);
        liste.push_back ({ std::move (socket), juce::Time::getMillisecondCounter(), {}, {} });
    }

    envoyer (connexions(), R"({"type": "bienvenue"})");
}

void ChefSourd::lire (Connexion& c)
{
    char morceau[65536];

    while (c.socket->isConnected() && c.socket->waitUntilReady (true, 0) == 1)
    {
        const int n = c.socket->read (morceau, (int) sizeof (morceau), false);
        if (n <= 0)
        {
            c.socket->close();
            return;
        }
        c.octets.append (morceau, (size_t) n);
    }

    // Whole frames: magic number, length, payload.
    for (;;)
    {
        if (c.octets.getSize() < 8)
            return;

        const auto* entete = static_cast<const juce::uint8*> (c.octets.getData());
        const auto longueur = (size_t) juce::ByteOrder::littleEndianInt (entete + 4);

        if (c.octets.getSize() < 8 + longueur)
            return;

        const auto texte = juce::String::fromUTF8 (reinterpret_cast<const char*> (entete + 8), (int) longueur);
        c.messages.push_back ({ juce::JSON::parse (texte), juce::Time::getMillisecondCounter() });
        c.octets.removeSection (0, 8 + longueur);
    }
}
