#include "reseau/Chef.h"

#include "reseau/Messages.h"
#include "reseau/Trame.h"

#include <algorithm>
#include <iterator>

namespace quenmor::reseau
{
    namespace
    {
        // How often a queue the socket did not take whole is tried again.
        constexpr int intervalleEcritureMs = 20;

        double maintenant()   { return juce::Time::getMillisecondCounterHiRes(); }
    }

    void Chef::Client::connectionMade()
    {
        chef.envoyer (*this, creerObjet ({ { "type", "bienvenue" } }));
    }

    void Chef::Client::connectionLost()
    {
        chef.retirerClient (*this);
    }

    void Chef::Client::messageReceived (const juce::MemoryBlock& bloc)
    {
        chef.traiterMessage (*this, depuisBloc (bloc));
    }

    Chef::Chef() = default;

    Chef::~Chef()
    {
        vivant.reset();
        surChangement = nullptr;
        stopTimer();
        stop();

        // Destroyed outside the lock: a connection's destruction waits for its callbacks.
        std::vector<std::unique_ptr<Client>> restants;
        const std::lock_guard<std::mutex> garde (verrou);
        restants.swap (clients);
    }

    bool Chef::ecouter (int port)
    {
        return beginWaitingForSocket (port, adresseBoucle);
    }

    Liaison* Chef::createConnectionObject()
    {
        auto client = std::make_unique<Client> (*this);
        auto* nouveau = client.get();

        const std::lock_guard<std::mutex> garde (verrou);
        clients.push_back (std::move (client));
        return nouveau;
    }

    size_t Chef::nombreClients()
    {
        const std::lock_guard<std::mutex> garde (verrou);
        return clients.size();
    }

    Chef::Client* Chef::clientDe (int numero) const
    {
        for (const auto& [client, fiche] : fiches)
            if (fiche.numero == numero)
                return client;

        return nullptr;
    }

    bool Chef::envoyerA (int numero, const juce::var& message)
    {
        auto* client = clientDe (numero);
        return client != nullptr && envoyer (*client, message);
    }

    bool Chef::demanderMesures (int numero, int periodeMs)
    {
        if (auto* client = clientDe (numero))
            fiches[client].mesures.reset();

        return envoyerA (numero, messageMesurer (periodeMs));
    }

    bool Chef::lancerAuto (int numero)
    {
        if (auto* client = clientDe (numero))
            fiches[client].rapportAuto.reset();

        return envoyerA (numero, messageLancerAuto());
    }

    bool Chef::envoyer (Client& client, const juce::var& message)
    {
        if (client.retire)
            return false;

        const bool avaitEnAttente = ! client.envoi.estVide();

        if (! client.envoi.ajouter (ecrireTrame (versBloc (message)), maintenant()))
        {
            abandonner (client);
            return false;
        }

        // Bytes already queued go first: the timer writes them, this frame after them.
        if (avaitEnAttente)
            return true;

        if (! ecrire (client))
            return false;

        if (! client.envoi.estVide())
        {
            enAttente.push_back (&client);
            if (! isTimerRunning())
                startTimer (intervalleEcritureMs);
        }

        return true;
    }

    bool Chef::ecrire (Client& client)
    {
        if (client.envoi.ecrire (client, maintenant()))
            return true;

        abandonner (client);
        return false;
    }

    void Chef::abandonner (Client& client)
    {
        // Shut now, so the member sees the end at once; the connection object goes with the
        // lost ones.
        client.fermer();
        retirerClient (client);
    }

    void Chef::timerCallback()
    {
        // A client dropped here leaves enAttente through retirerClient: work on a copy.
        const auto clientsEnAttente = enAttente;

        for (auto* client : clientsEnAttente)
            if (! client->retire)
                ecrire (*client);

        enAttente.erase (std::remove_if (enAttente.begin(), enAttente.end(),
                                         [] (Client* c) { return c->envoi.estVide(); }),
                         enAttente.end());

        if (enAttente.empty())
            stopTimer();
    }

    void Chef::traiterMessage (Client& client, const juce::var& message)
    {
        // A message read before the client was dropped.
        if (client.retire)
            return;

        auto& fiche = fiches[&client];

        if (fiche.numero == 0)
            fiche.numero = prochainNumero++;

        fiche.dernierContact = juce::Time::getMillisecondCounter();

        const auto texte = [&message] (const char* cle) { return message.getProperty (cle, {}).toString(); };
        const auto type = typeMessage (message);

        if (type == "bonjour")
        {
            fiche.id = texte ("id");
            fiche.plugin = texte ("plugin");
            fiche.role = texte ("role");
            fiche.version = texte ("version");
            fiche.piste = texte ("piste");
            fiche.logiciel = texte ("logiciel");
            fiche.parametres = message.getProperty ("parametres", {});
        }
        else if (type == "parametres")
        {
            fiche.parametres = message.getProperty ("parametres", {});
        }
        else if (type == "piste")
        {
            fiche.piste = texte ("piste");
        }
        else
        {
            fiche.dernierMessage = message;

            if (auto mesures = lireMesures (message))
                fiche.mesures = mesures;
            else if (auto rapport = lireRapportAuto (message))
                fiche.rapportAuto = rapport;
        }

        if (surChangement)
            surChangement();
    }

    void Chef::retirerClient (Client& client)
    {
        if (client.retire)
            return;

        client.retire = true;
        enAttente.erase (std::remove (enAttente.begin(), enAttente.end(), &client), enAttente.end());
        fiches.erase (&client);

        if (surChangement)
            surChangement();

        juce::MessageManager::callAsync ([this, perdu = &client, temoin = std::weak_ptr<bool> (vivant)]
        {
            if (temoin.expired())
                return;

            std::vector<std::unique_ptr<Client>> aDetruire;
            const std::lock_guard<std::mutex> garde (verrou);
            const auto debut = std::stable_partition (clients.begin(), clients.end(),
                                                      [perdu] (const auto& c) { return c.get() != perdu; });
            std::move (debut, clients.end(), std::back_inserter (aDetruire));
            clients.erase (debut, clients.end());
        });
    }
}
