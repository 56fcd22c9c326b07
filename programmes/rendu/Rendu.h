#pragma once

#include "autoreglage/Analyse.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

// What a host does with an audio file: load the plug-in bundle, prepare it at the file's rate,
// stream the file through it block by block with the given settings, write the result.
namespace rendu
{
    struct Demande
    {
        juce::File plugin;              // the .vst3 bundle
        juce::File entree, sortie;
        int bloc = 512;
        juce::StringArray reglages;     // "id=valeur", plain units; they win over Auto's
        bool autoReglage = false;       // listen and analyse as the Auto button, apply, then render

        std::function<void (const juce::String&)> avertir;   // one line about a setting changed
        std::function<void (double)> progression;            // share of the file rendered, 0 … 1
    };

    // Correlation and side-to-mid level of both channels, overall and in the analysis's four
    // bands; -300 dB where there is no side at all.
    struct Image
    {
        double correlation = 1.0;
        double coteSurMilieuDb = -300.0;
        std::array<double, 4> bandesDb {};
    };

    // What Auto heard and chose.
    struct ChoixAuto
    {
        double debut = 0.0, duree = 0.0;                   // s into the file, s of sound heard
        quenmor::autoreglage::BilanStereo ecoute;          // the passage heard, per band
        quenmor::autoreglage::Resultat resultat;
        juce::StringArray remplaces;                       // Auto's settings the typed ones replaced
    };

    struct Compte
    {
        juce::String erreur;                               // one line; empty on success
        juce::StringArray parametres;                      // "name : text" as the plug-in writes it
        std::vector<std::pair<juce::String, double>> valeurs;   // ID and plain value, host order
        double frequence = 0.0;
        juce::int64 echantillons = 0;
        Image avant, apres;
        std::optional<ChoixAuto> choixAuto;
    };

    // Nothing is left at the output path unless the whole render succeeded.
    Compte rendre (const Demande& demande);

    // The report printed for a successful render.
    juce::String rapport (const Demande& demande, const Compte& compte);
}
