#pragma once

#include <juce_core/juce_core.h>

// One line typed to the leader tool, read into what it asks for.
struct Commande
{
    enum class Genre { vide, regler, liste, enregistrer, rappeler, aide, quitter, erreur };

    Genre genre = Genre::vide;
    int membre = 0;
    juce::String parametre;
    double valeur = 0.0;
    bool normalise = false;   // "valeur" (0 to 1) rather than "brut" (the parameter's units)
    juce::String fichier;     // for enregistrer and rappeler: the rest of the line
    juce::String erreur;      // for Genre::erreur: the one-line message to show

    // "<membre> <paramètre> <valeur> [norm]", "liste", "enregistrer FICHIER", "rappeler FICHIER",
    // "aide" or "quitter"; decimal point or comma.
    static Commande lire (const juce::String& ligne);
};

// Help text, one command per line.
juce::String texteAide();
