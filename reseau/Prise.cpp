#if defined (_WIN32)
 #include <winsock2.h>
#else
 #include <cerrno>
 #include <fcntl.h>
 #include <poll.h>
 #include <sys/socket.h>
#endif

#include "reseau/Prise.h"

namespace quenmor::reseau::prise
{
    namespace
    {
       #if defined (_WIN32)
        SOCKET poignee (juce::StreamingSocket& s)   { return (SOCKET) s.getRawSocketHandle(); }
        bool valide (SOCKET h)                        { return h != INVALID_SOCKET; }

        bool aRessayer()
        {
            const int erreur = WSAGetLastError();
            return erreur == WSAEWOULDBLOCK || erreur == WSAEINTR;
        }
       #else
        int poignee (juce::StreamingSocket& s)   { return s.getRawSocketHandle(); }
        bool valide (int h)                        { return h >= 0; }

        bool aRessayer()
        {
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        }
       #endif
    }

    bool rendreNonBloquante (juce::StreamingSocket& s)
    {
        const auto h = poignee (s);

        if (! valide (h))
            return false;

       #if defined (_WIN32)
        u_long oui = 1;
        return ioctlsocket (h, FIONBIO, &oui) == 0;
       #else
        const int drapeaux = fcntl (h, F_GETFL, 0);
        return drapeaux != -1 && fcntl (h, F_SETFL, drapeaux | O_NONBLOCK) == 0;
       #endif
    }

    int ecrire (juce::StreamingSocket& s, const void* octets, int taille)
    {
        const auto h = poignee (s);

        if (! valide (h))
            return -1;

       #if defined (_WIN32)
        const int n = ::send (h, static_cast<const char*> (octets), taille, 0);
       #elif defined (MSG_NOSIGNAL)
        // A peer that has gone would otherwise raise SIGPIPE and end the whole process.
        const auto n = ::send (h, octets, (size_t) taille, MSG_NOSIGNAL);
       #else
        const auto n = ::send (h, octets, (size_t) taille, 0);
       #endif

        if (n >= 0)
            return (int) n;

        return aRessayer() ? 0 : -1;
    }

    int lire (juce::StreamingSocket& s, void* destination, int taille)
    {
        const auto h = poignee (s);

        if (! valide (h))
            return -1;

       #if defined (_WIN32)
        const int n = ::recv (h, static_cast<char*> (destination), taille, 0);
       #else
        const auto n = ::recv (h, destination, (size_t) taille, 0);
       #endif

        if (n > 0)
            return (int) n;

        // 0 is the peer's orderly close.
        return n < 0 && aRessayer() ? 0 : -1;
    }

    int attendreEcriture (juce::StreamingSocket& s, int delaiMs)
    {
        const auto h = poignee (s);

        if (! valide (h))
            return -1;

       #if defined (_WIN32)
        // Windows' poll is unreliable on sockets; select has no limit on handle values there.
        fd_set ecriture, erreur;
        FD_ZERO (&ecriture);
        FD_ZERO (&erreur);
        FD_SET (h, &ecriture);
        FD_SET (h, &erreur);
        timeval delai { delaiMs / 1000, (delaiMs % 1000) * 1000 };

        const int n = ::select (0, nullptr, &ecriture, &erreur, &delai);

        if (n < 0 || FD_ISSET (h, &erreur))
            return -1;

        return FD_ISSET (h, &ecriture) ? 1 : 0;
       #else
        // poll, not select: a host's process may hold more than FD_SETSIZE descriptors.
        pollfd attente { h, POLLOUT, 0 };
        const int n = ::poll (&attente, 1, delaiMs);

        if (n < 0)
            return errno == EINTR ? 0 : -1;

        if ((attente.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            return -1;

        return (attente.revents & POLLOUT) != 0 ? 1 : 0;
       #endif
    }

    void couper (juce::StreamingSocket& s)
    {
        const auto h = poignee (s);

        if (! valide (h))
            return;

       #if defined (_WIN32)
        ::shutdown (h, SD_BOTH);
       #else
        ::shutdown (h, SHUT_RDWR);
       #endif
    }
}
