#pragma once

#include "reseau/Liaison.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace quenmor::reseau
{
    // The leader's side of the instance network: accepts members on the loopback interface,
    // greets each with "bienvenue" and keeps one record per connected member. The plug-in
    // never makes one; a leader program does.
    //
    // Everything but accepting happens on the message thread: the table is read there too.
    class Chef : public ServeurLiaisons
    {
    public:
        struct FicheMembre
        {
            int numero = 0;   // 0 until numbered
            juce::String id, plugin, role, version, piste, logiciel;
            juce::var parametres;        // the last list received; void until then
            juce::var dernierMessage;    // the last message of a type not interpreted here
            juce::uint32 dernierContact = 0;   // Time::getMillisecondCounter() at the last message
        };

        class Client;

        Chef();
        ~Chef() override;

        // Called on the message thread after every change of the table.
        std::function<void()> surChangement;

        // Listens on one port of the loopback interface (never on other interfaces).
        bool ecouter (int port);

        // The member table, one record per connection that has sent a message.
        const std::map<Client*, FicheMembre>& table() const noexcept   { return fiches; }

        // Sends a message to the member of that number; false when no connected member has it
        // or the send failed.
        bool envoyerA (int numero, const juce::var& message);

        // Connections accepted and not yet destroyed.
        size_t nombreClients();

        void traiterMessage (Client& client, const juce::var& message);

        // Forgets a lost member now; its connection object goes on a later turn of the message loop.
        void retirerClient (Client& client);

    protected:
        Liaison* createConnectionObject() override;

    private:
        int prochainNumero = 1;
        std::mutex verrou;   // guards clients
        std::vector<std::unique_ptr<Client>> clients;
        std::shared_ptr<bool> vivant = std::make_shared<bool> (true);
        std::map<Client*, FicheMembre> fiches;

        JUCE_DECLARE_NON_COPYABLE (Chef)
    };

    class Chef::Client : public Liaison
    {
    public:
        explicit Client (Chef& c) : chef (c) {}
        ~Client() override   { disconnect(); }

    private:
        void connectionMade() override;
        void connectionLost() override;
        void messageReceived (const juce::MemoryBlock& bloc) override;

        Chef& chef;
    };
}
