#include "reseau/Membre.h"

#include "reseau/Messages.h"

namespace quenmor::reseau
{
    namespace
    {
        constexpr int delaiConnexionMs = 250;
        constexpr int pauseConnecteMs = 250;
        constexpr int pauseRechercheMs = 2000;
        constexpr int attenteArretMs = 3000;
    }

    class Membre::Connexion : public Liaison
    {
    public:
        explicit Connexion (Membre& m) : membre (m) {}
        ~Connexion() override   { disconnect(); }

        // Set by the loss notice, so that a loss delivered before the member thread has
        // adopted this connection is not forgotten.
        std::atomic<bool> perdue { false };

    private:
        void connectionMade() override {}

        void connectionLost() override
        {
            perdue = true;
            membre.connecte = false;
        }

        void messageReceived (const juce::MemoryBlock& bloc) override
        {
            membre.traiterMessage (depuisBloc (bloc));
        }

        Membre& membre;
    };

    Membre::Membre (const juce::String& p, const juce::String& r, const juce::String& v)
        : juce::Thread ("Reseau Quenmor"),
          plugin (p), role (r), version (v),
          id (juce::Uuid().toString())
    {
    }

    Membre::~Membre()
    {
        signalThreadShouldExit();
        notify();
        stopThread (attenteArretMs);

        // Taken out under the lock, so that no send can reach it, and destroyed after it:
        // a connection's destruction waits for its callbacks in progress.
        std::unique_ptr<Connexion> derniere;
        const std::lock_guard<std::mutex> garde (verrou);
        derniere = std::move (connexion);
    }

    void Membre::run()
    {
        while (! threadShouldExit())
        {
            int pause = pauseConnecteMs;

            if (connecte)
                envoyerParametresSiChanges();
            else if (! chercherChef())
                pause = pauseRechercheMs;

            wait (pause);
        }
    }

    bool Membre::chercherChef()
    {
        const int base = portReseau();

        for (int port = base; port < base + nombrePorts && ! threadShouldExit(); ++port)
        {
            auto nouvelle = std::make_unique<Connexion> (*this);

            if (nouvelle->connectToSocket (adresseBoucle, port, delaiConnexionMs))
            {
                std::unique_ptr<Connexion> perdue;
                const std::lock_guard<std::mutex> garde (verrou);
                perdue = std::move (connexion);
                connexion = std::move (nouvelle);
                connecte = true;
                if (connexion->perdue)
                    connecte = false;
                derniersParametres.clear();
                break;
            }
        }

        if (! connecte)
        {
            std::unique_ptr<Connexion> perdue;
            const std::lock_guard<std::mutex> garde (verrou);
            perdue = std::move (connexion);
            return false;
        }

        const auto bonjour = messageBonjour();
        derniersParametres = versJson (bonjour["parametres"]);

        const std::lock_guard<std::mutex> garde (verrou);
        if (connexion != nullptr)
            connexion->sendMessage (versBloc (bonjour));

        return true;
    }

    void Membre::envoyerParametresSiChanges()
    {
        if (! listerParametres)
            return;

        const auto liste = listerParametres();
        const auto texte = versJson (liste);

        if (texte == derniersParametres)
            return;

        derniersParametres = texte;
        envoyer (creerObjet ({ { "type", "parametres" }, { "parametres", liste } }));
    }

    void Membre::envoyer (const juce::var& message)
    {
        const std::lock_guard<std::mutex> garde (verrou);

        if (connexion != nullptr && connecte)
            connexion->sendMessage (versBloc (message));
    }

    void Membre::changerPiste (const juce::String& nom)
    {
        {
            const std::lock_guard<std::mutex> garde (verrou);

            if (nom == piste)
                return;

            piste = nom;
        }

        envoyer (creerObjet ({ { "type", "piste" }, { "piste", nom } }));
    }

    juce::var Membre::messageBonjour()
    {
        juce::String pisteActuelle;
        {
            const std::lock_guard<std::mutex> garde (verrou);
            pisteActuelle = piste;
        }

        return creerObjet ({ { "type", "bonjour" },
                             { "id", id },
                             { "plugin", plugin },
                             { "role", role },
                             { "version", version },
                             { "piste", pisteActuelle },
                             { "logiciel", logiciel },
                             { "parametres", listerParametres ? listerParametres() : juce::var (juce::Array<juce::var>()) } });
    }

    void Membre::traiterMessage (const juce::var& message)
    {
        const auto type = typeMessage (message);

        if (type == "regler")
        {
            const auto parametre = message.getProperty ("parametre", {}).toString();

            // "brut" wins over "valeur" whatever it holds, null included.
            if (message.hasProperty ("brut"))
            {
                if (surReglageBrut)
                    surReglageBrut (parametre, (float) (double) message["brut"]);
            }
            else if (surReglage)
            {
                surReglage (parametre, (float) (double) message["valeur"]);
            }
        }
        else if (type != "bienvenue" && surMessage)
        {
            surMessage (message);
        }
    }
}
