#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What a host does with an audio file: load the plug-in bundle, prepare it at the file's rate,
// stream the file through it block by block with the given settings, write the result.
namespace rendu
{
    struct Demande
    {
        juce::File plugin;              // the .vst3 bundle
        juce::File entree, sortie;
        int bloc = 512;
        juce::StringArray reglages;     // "id=valeur", plain units
    };

    // Both channels' correlation and side-to-mid level over a whole file.
    struct Image
    {
        double correlation = 1.0;
        double coteSurMilieuDb = -300.0;
    };

    struct Compte
    {
        juce::String erreur;            // one line; empty on success
        juce::StringArray parametres;   // "name : text" as the plug-in writes it
        double frequence = 0.0;
        juce::int64 echantillons = 0;
        Image avant, apres;
    };

    // Nothing is left at the output path unless the whole render succeeded.
    Compte rendre (const Demande& demande);

    // The report printed for a successful render.
    juce::String rapport (const Demande& demande, const Compte& compte);
}
