#include "reseau/Chef.h"

#include "reseau/Messages.h"

#include <algorithm>
#include <iterator>

namespace quenmor::reseau
{
    void Chef::Client::connectionMade()
    {
        sendMessage (versBloc (creerObjet ({ { "type", "bienvenue" } })));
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

    bool Chef::envoyerA (int numero, const juce::var& message)
    {
        for (const auto& [client, fiche] : fiches)
            if (fiche.numero == numero)
                return client->sendMessage (versBloc (message));

        return false;
    }

    void Chef::traiterMessage (Client& client, const juce::var& message)
    {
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
        }

        if (surChangement)
            surChangement();
    }

    void Chef::retirerClient (Client& client)
    {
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
