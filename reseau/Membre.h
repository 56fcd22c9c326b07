#pragma once

#include "reseau/Liaison.h"

#include <atomic>
#include <functional>
#include <mutex>

namespace quenmor::reseau
{
    // The plug-in's side of the instance network. Its thread looks for the leader on the
    // loopback ports, announces the instance, sends the parameter list whenever it changes,
    // and hands the leader's settings to the owner on the message thread. It never listens.
    //
    // The owner sets the hooks and logiciel, then starts the thread (low priority); none of
    // them changes afterwards.
    class Membre : public juce::Thread
    {
    public:
        Membre (const juce::String& plugin, const juce::String& role, const juce::String& version);
        ~Membre() override;

        // Runs on the member thread: the current "parametres" list (an array of parameter objects).
        std::function<juce::var()> listerParametres;
        // Run on the message thread for "regler": normalised value, then raw value.
        std::function<void (const juce::String& id, float valeur)> surReglage;
        std::function<void (const juce::String& id, float valeur)> surReglageBrut;
        // Run on the message thread for every other message except "bienvenue".
        std::function<void (const juce::var& message)> surMessage;
        // The host's description, as "logiciel" in "bonjour".
        juce::String logiciel;

        const juce::String plugin, role, version;
        const juce::String id;   // 32 lower-case hex digits, one per instance

        // Stores the track name and, when it changed, tells the leader. Any thread.
        void changerPiste (const juce::String& nom);

        // Sends a message if a connection is open; drops it otherwise.
        void envoyer (const juce::var& message);

        juce::var messageBonjour();

        // Acts on a message from the leader; message thread.
        void traiterMessage (const juce::var& message);

        bool estConnecte() const noexcept   { return connecte; }

        void run() override;

    private:
        class Connexion;

        bool chercherChef();
        void envoyerParametresSiChanges();

        std::unique_ptr<Connexion> connexion;
        std::mutex verrou;          // guards connexion, piste and every send
        juce::String piste;
        juce::String derniersParametres;   // member thread only
        std::atomic<bool> connecte { false };

        JUCE_DECLARE_NON_COPYABLE (Membre)
    };
}
