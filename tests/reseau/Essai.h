#pragma once

#include "commun/Attente.h"
#include "commun/Texte.h"
#include "reseau/Liaison.h"
#include "reseau/Messages.h"
#include "reseau/Trame.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#if ! defined (_WIN32)
 #include <arpa/inet.h>
 #include <netinet/in.h>
#endif

// What the network tests share: a leader that records everything a member sends, raw members
// and frames.
namespace essai
{
   #if ! defined (_WIN32)
    // The loopback interface at a port, for a test's raw socket.
    inline sockaddr_in adresseBoucle (int port)
    {
        sockaddr_in adresse {};
        adresse.sin_family = AF_INET;
        adresse.sin_port = htons ((uint16_t) port);
        adresse.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        return adresse;
    }
   #endif

    // Sends one frame whole, waiting while the socket is full as a blocking write would: a
    // test's own peer, which must not lose what it sends. True when all of it was written.
    inline bool envoyerEnAttendant (quenmor::reseau::Liaison& liaison, const juce::MemoryBlock& message)
    {
        const auto t = quenmor::reseau::ecrireTrame (message);
        const auto taille = (int) t.getSize();

        for (int ecrits = 0; ecrits < taille;)
        {
            const int n = liaison.ecrireSansAttendre (juce::addBytesToPointer (t.getData(), ecrits), taille - ecrits);

            if (n < 0 || (n == 0 && liaison.attendreEcriture (100) < 0))
                return false;

            ecrits += n;
        }

        return true;
    }

    // A raw frame: header (magic number, length as given) then the payload bytes.
    inline juce::MemoryBlock trame (const juce::String& json, juce::uint32 magie = quenmor::reseau::magieTrame)
    {
        juce::MemoryOutputStream sortie;
        sortie.writeInt ((int) magie);
        sortie.writeInt ((int) json.getNumBytesAsUTF8());
        sortie << json;
        return sortie.getMemoryBlock();
    }

    inline juce::MemoryBlock entete (juce::uint32 magie, juce::int32 longueur)
    {
        juce::MemoryOutputStream sortie;
        sortie.writeInt ((int) magie);
        sortie.writeInt (longueur);
        return sortie.getMemoryBlock();
    }

    // A leader for tests: accepts on one port, keeps every message received (message thread)
    // with the time it arrived and the connection it came on.
    class ChefEssai : public quenmor::reseau::ServeurLiaisons
    {
    public:
        struct Recu
        {
            juce::var message;
            juce::String json;
            juce::uint32 instant;
            int connexion;   // 1 for the first connection accepted, and so on
        };

        explicit ChefEssai (int port)   { ecoute = beginWaitingForSocket (port, quenmor::reseau::adresseBoucle); }

        ~ChefEssai() override
        {
            stop();
            const std::lock_guard<std::mutex> garde (verrou);
            connexions.clear();
        }

        bool ecoute = false;
        std::vector<Recu> recus;
        std::vector<juce::uint32> pertes;   // when each loss notice arrived

        std::vector<Recu> duType (const juce::String& type) const
        {
            std::vector<Recu> r;
            for (const auto& m : recus)
                if (quenmor::reseau::typeMessage (m.message) == type)
                    r.push_back (m);
            return r;
        }

        int nombreConnexions()
        {
            const std::lock_guard<std::mutex> garde (verrou);
            return (int) connexions.size();
        }

        // Sends to the last connection accepted.
        bool envoyer (const juce::var& message)
        {
            const std::lock_guard<std::mutex> garde (verrou);
            return ! connexions.empty() && envoyerEnAttendant (*connexions.back(), quenmor::reseau::versBloc (message));
        }

        // Closes every connection, as a leader that quits would; keeps listening.
        void fermerTout()
        {
            const std::lock_guard<std::mutex> garde (verrou);
            for (auto& c : connexions)
                c->disconnect();
        }

    private:
        class Connexion : public quenmor::reseau::Liaison
        {
        public:
            Connexion (ChefEssai& c, int n) : chef (c), numero (n) {}
            ~Connexion() override   { disconnect(); }

        private:
            void connectionMade() override {}
            void connectionLost() override   { chef.pertes.push_back (maintenant()); }
            void messageReceived (const juce::MemoryBlock& bloc) override
            {
                chef.recus.push_back ({ quenmor::reseau::depuisBloc (bloc), bloc.toString(), maintenant(), numero });
            }

            ChefEssai& chef;
            const int numero;
        };

        quenmor::reseau::Liaison* createConnectionObject() override
        {
            const std::lock_guard<std::mutex> garde (verrou);
            connexions.push_back (std::make_unique<Connexion> (*this, (int) connexions.size() + 1));
            return connexions.back().get();
        }

        std::mutex verrou;
        std::vector<std::unique_ptr<Connexion>> connexions;
    };

    // A member that sends whatever payload it is given, and keeps what it receives.
    class MembreBrut : public quenmor::reseau::Liaison
    {
    public:
        ~MembreBrut() override   { disconnect(); }

        bool envoyerTexte (const std::string& payload)   { return envoyerEnAttendant (*this, juce::MemoryBlock (payload.data(), payload.size())); }

        std::vector<juce::var> recus;
        bool perdu = false;

    private:
        void connectionMade() override {}
        void connectionLost() override   { perdu = true; }
        void messageReceived (const juce::MemoryBlock& bloc) override   { recus.push_back (quenmor::reseau::depuisBloc (bloc)); }
    };
}
