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

    // The members de() left out, by number: one of their values was out of its range or not a
    // number, which a recall would refuse. Never written.
    std::vector<int> ecartes;

    static constexpr const char* nomFormat = "vorlane-instantane";
    static constexpr int versionFormat = 1;

    // The largest file read: a snapshot of a thousand members takes about 380 KiB.
    static constexpr size_t tailleMax = 4 << 20;

    // An entry for each member whose eleven values are all legal; the others go to ecartes.
    static Instantane de (const std::vector<MembreVorlane>& membres);

    // The file's text: JSON with the format name and version, then one entry per member.
    juce::String versJson() const;

    // The snapshot the bytes of a file hold, or the one-line reason it is refused whole: more
    // than tailleMax bytes, not JSON as LectureJson reads it, another format or version, an
    // entry without its eleven values, a value out of its range.
    static LectureInstantane lire (const void* donnees, size_t taille);

    // Writes a file through FichierSortie, which leaves the file there before as it was when
    // anything fails: empty on success, else the one-line error.
    juce::String enregistrer (const juce::File& fichier) const;

    // What a save did, in one line: how many members went into the file named, and which
    // members were left out.
    juce::String texteEnregistre (const juce::String& nomFichier) const;

    // Reads a file, no more than tailleMax bytes of it, as lire() does.
    static LectureInstantane charger (const juce::File& fichier);
};

struct LectureInstantane
{
    std::optional<Instantane> instantane;
    juce::String erreur;
};
