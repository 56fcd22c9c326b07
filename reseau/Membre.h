#pragma once

#include "reseau/FileEnvoi.h"
#include "reseau/Liaison.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace quenmor::reseau
{
    // The plug-in's side of the instance network. Its thread looks for the leader on the
    // loopback ports, announces the instance, sends the parameter list whenever it changes,
    // and hands the leader's settings to the owner on the message thread. It never listens.
    //
    // Only the member thread touches the socket, and never waits on it for long: other threads
    // queue their messages. A leader that stops reading costs the member its connection, never
    // a thread: past tailleMaxFile queued bytes, or when the socket takes nothing for
    // delaiSansProgresMs, the member drops the connection and searches again.
    //
    // The owner sets the hooks, logiciel and horloge, then starts the thread (low priority);
    // none of them changes afterwards.
    class Membre : public juce::Thread
    {
    public:
        // The bounds the leader puts on its members' queues too.
        static constexpr int tailleMaxFile = FileEnvoi::tailleMax;
        static constexpr int delaiSansProgresMs = FileEnvoi::delaiSansProgresMs;

        Membre (const juce::String& plugin, const juce::String& role, const juce::String& version);

        // Returns in a few hundred milliseconds at most, whatever the leader does.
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
        // Monotonic milliseconds for the send time limit; the high-resolution counter when empty.
        std::function<double()> horloge;

        const juce::String plugin, role, version;
        const juce::String id;   // 32 lower-case hex digits, one per instance

        // Stores the track name and, when it changed, tells the leader. Any thread; never
        // waits on the network.
        void changerPiste (const juce::String& nom);

        // Queues a message for the member thread to send if a connection is open; drops it
        // otherwise. Any thread; never waits on the network.
        void envoyer (const juce::var& message);

        // Acts on a message from the leader; message thread.
        void traiterMessage (const juce::var& message);

        bool estConnecte() const noexcept   { return connecte; }

        // Bytes queued for the leader that the socket has not taken yet.
        int octetsEnAttente();

        void run() override;

    private:
        class Connexion;

        bool chercherChef();
        void envoyerParametresSiChanges();
        // The caller holds verrou (the message carries piste).
        juce::var messageBonjour (const juce::var& parametres) const;
        // Hands the socket what it takes of the queue now; false when the connection has to
        // be dropped (queue overflowed, no progress for delaiSansProgresMs, write failed).
        bool ecrireFile();
        // Drops the connection and what was queued for it; the next turn searches again.
        void abandonner();
        // Until the next turn: on the socket while bytes wait for it, else on the wake-up event.
        void attendre (int delaiMs);
        double maintenant() const;

        // Replaced by the member thread only, under verrou; shared so that the destructor can
        // shut it outside the lock while the thread may still drop it.
        std::shared_ptr<Connexion> connexion;
        // Guards connexion's replacement, piste and the queue; never held across a socket call.
        std::mutex verrou;
        juce::String piste;
        FileEnvoi envoi;            // "bonjour" first on every connection
        std::atomic<bool> connecte { false };

        // Member thread only.
        juce::String derniersParametres;
        std::vector<char> copie;    // the part of the queue being written

        JUCE_DECLARE_NON_COPYABLE (Membre)
    };
}
