#pragma once

#include "Instantane.h"

#include <functional>
#include <vector>

// Changes the leader makes to many members at once, and their undoing by sending the
// previous values back.

// One raw value for one parameter (its index in idsReglages()) of one member.
struct Reglage
{
    int numero;
    int indice;
    double brut;
};

// The "regler" message of a setting, with the raw value.
juce::var messageRegler (const Reglage&);

// One parameter set on each selected member.
std::vector<Reglage> reglerSelection (const std::vector<int>& selection, int indice, double brut);

// "Grave en mono": the lowest band pure mono.
std::vector<Reglage> graveEnMono (const std::vector<int>& selection);

// "Neutre": the eleven defaults.
std::vector<Reglage> neutre (const std::vector<int>& selection);

// "Copier vers la sélection": a member's eleven values onto the others of the selection.
std::vector<Reglage> copierVers (const MembreVorlane& source, const std::vector<int>& selection);

// A recall: each matched member gets its entry's eleven values.
std::vector<Reglage> rappel (const Instantane&, const Rapprochement&);

// Sends changes and keeps, for each, the values it replaced, as the members last reported them.
class Edition
{
public:
    // Sends one message to a member; false when it is gone or the send failed.
    std::function<bool (int numero, const juce::var& message)> envoyer;

    void appliquer (const std::vector<Reglage>& reglages, const std::vector<MembreVorlane>& membres);

    // A change made of many sends, as a drag or a key on a control: the values it replaces are
    // taken when it opens and kept once, when it closes.
    void ouvrirGeste (const std::vector<int>& selection, int indice, const std::vector<MembreVorlane>& membres);
    void envoyerGeste (double brut);
    void fermerGeste();

    bool peutAnnuler() const noexcept   { return ! precedents.empty(); }

    // Sends back the values the last change replaced; returns how many settings were sent.
    int annuler();

private:
    void garder (std::vector<Reglage> avant);

    static constexpr size_t profondeur = 100;   // changes kept for undo
    std::vector<std::vector<Reglage>> precedents;

    struct Geste
    {
        int indice = -1;
        std::vector<Reglage> avant;
        bool envoye = false;
    };
    Geste geste;
};
