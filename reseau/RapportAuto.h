#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Auto started from the leader, as a click on the instance's button starts it, and what the
// member tells of it on that connection until it ends.
//
//   leader:  {"type": "auto"}
//   member:  {"type": "auto", "etat": E, "texte": T}   at every change of state, T the
//            plug-in's status line ("" while it listens or computes)
namespace quenmor::reseau
{
    enum class EtapeAuto
    {
        ecoute,     // "ecoute": listening to the playback
        calcul,     // "calcul": the analysis runs
        applique,   // "applique": the result is set, T its summary          (final)
        echec,      // "echec": it failed, T the plug-in's failure text      (final)
        annule      // "annule": stopped from the plug-in's window, T "Auto arrêté."  (final)
    };

    struct RapportAuto
    {
        EtapeAuto etape = EtapeAuto::ecoute;
        juce::String texte;

        // The attempt is over: nothing more is told of it.
        bool estFinal() const noexcept   { return etape != EtapeAuto::ecoute && etape != EtapeAuto::calcul; }
    };

    juce::var messageLancerAuto();

    juce::var messageAuto (const RapportAuto&);

    // A member's report read back; none for another type, an unknown state or a text that is
    // not a string.
    std::optional<RapportAuto> lireRapportAuto (const juce::var& message);
}
