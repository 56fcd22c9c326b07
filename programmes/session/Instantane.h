#pragma once

#include "reseau/Chef.h"

#include <array>
#include <optional>
#include <vector>

// What the leader knows of the Vorlane members, and the snapshot file that keeps their
// settings: the format and its checks. Shared by the console leader and the leader's window.

constexpr int nombreReglages = 11;
using Valeurs = std::array<double, nombreReglages>;   // raw values, in the parameters' host order

// The eleven parameter IDs in host order: "coupe1" … "coupe3", then "elargir" n and "mono" n.
const std::array<juce::String, nombreReglages>& idsReglages();

// The values of an untouched instance.
const Valeurs& valeursParDefaut();

// Index of an ID in idsReglages(), or -1.
int indexReglage (const juce::String& id);

// A Vorlane member as the leader last heard it.
struct MembreVorlane
{
    int numero = 0;
    juce::String piste, logiciel, version;
    Valeurs valeurs {};
};

// The side gain of band 1 … 4 from a member's values (0 mono, 1 untouched, 2 twice as wide),
// as the plug-in computes it.
float gainBande (const Valeurs& valeurs, int bande);

// A member record as a Vorlane member: none for another plug-in, or a list without all
// eleven raw values.
std::optional<MembreVorlane> membreVorlane (const quenmor::reseau::Chef::FicheMembre& fiche);

// The Vorlane members of the leader's table, by number. Message thread.
std::vector<MembreVorlane> membresVorlane (const quenmor::reseau::Chef& chef);

// Reads the eleven raw values of a "parametres" list; none when one is missing.
std::optional<Valeurs> valeursDeListe (const juce::var& parametres);

struct LectureInstantane;

struct Instantane
{
    struct Entree
    {
        juce::String piste, logiciel;
        Valeurs valeurs {};
    };

    std::vector<Entree> entrees;

    static constexpr const char* nomFormat = "vorlane-instantane";
    static constexpr int versionFormat = 1;

    static Instantane de (const std::vector<MembreVorlane>& membres);

    // The file's text: JSON with the format name and version, then one entry per member.
    juce::String versJson() const;

    // The snapshot a text holds, or the one-line reason it is refused whole: not JSON, another
    // format or version, an entry without its eleven values, a value out of its range.
    static LectureInstantane lire (const juce::String& json);

    // Writes or reads a file: empty on success, else the one-line error.
    juce::String enregistrer (const juce::File& fichier) const;
    static LectureInstantane charger (const juce::File& fichier);
};

struct LectureInstantane
{
    std::optional<Instantane> instantane;
    juce::String erreur;
};
