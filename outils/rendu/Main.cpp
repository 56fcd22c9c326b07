#include "ExtraitDemo.h"
#include "Rendu.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

// vorlane-rendu: renders an audio file through the built Vorlane bundle, as a host would.
namespace
{
    juce::String fr (const char* texte)   { return juce::String::fromUTF8 (texte); }

    const char* const usage =
        "usage : vorlane-rendu [--bloc N] [--plugin BUNDLE.vst3] ENTREE SORTIE [id=valeur ...]\n"
        "        vorlane-rendu          (sans argument : rend l'extrait de démonstration dans ./vorlane-demo/)\n"
        "  ENTREE : fichier stéréo WAV, AIFF ou FLAC ; SORTIE : WAV 32 bits flottants\n"
        "  id=valeur : réglage dans l'unité du paramètre, par exemple mono1=100 elargir3=50 coupe2=1500\n";

    int erreur (const juce::String& texte)
    {
        std::cerr << "vorlane-rendu : " << texte.toStdString() << std::endl;
        return 1;
    }

    // Writes the demonstration clip and asks for its render with an illustrative setting.
    bool preparerDemo (rendu::Demande& demande)
    {
        const auto dossier = juce::File::getCurrentWorkingDirectory().getChildFile ("vorlane-demo");
        demande.entree = dossier.getChildFile ("entree.wav");
        demande.sortie = dossier.getChildFile ("sortie.wav");
        demande.reglages = { "mono1=100", "elargir3=20", "elargir4=60" };

        if (! dossier.createDirectory())
            return false;

        const auto extrait = extraitDemo (48000.0);
        demande.entree.deleteFile();
        auto flux = demande.entree.createOutputStream();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> ecrivain (flux != nullptr ? wav.createWriterFor (flux.get(), 48000.0, 2, 24, {}, 0)
                                                                           : nullptr);
        if (ecrivain == nullptr)
            return false;
        flux.release();
        return ecrivain->writeFromAudioSampleBuffer (extrait, 0, extrait.getNumSamples());
    }
}

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce;
    rendu::Demande demande;
    demande.plugin = juce::File (VORLANE_VST3);
    juce::StringArray positions;

    for (int i = 1; i < argc; ++i)
    {
        const auto argument = juce::String::fromUTF8 (argv[i]);

        if (argument == "--aide" || argument == "--help" || argument == "-h")
        {
            std::cout << usage;
            return 0;
        }

        if (argument == "--bloc" || argument == "--plugin")
        {
            if (++i >= argc)
                return erreur ("il manque la valeur de " + argument);

            const auto valeur = juce::String::fromUTF8 (argv[i]);

            if (argument == "--plugin")
                demande.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (valeur);
            else if (valeur.containsOnly ("0123456789") && valeur.isNotEmpty())
                demande.bloc = valeur.getIntValue();
            else
                return erreur (fr ("taille de bloc non numérique : ") + valeur);
        }
        else if (argument.startsWith ("--"))
            return erreur (fr ("option inconnue : ") + argument + " (vorlane-rendu --aide)");
        else
            positions.add (argument);
    }

    if (positions.isEmpty())
    {
        if (! preparerDemo (demande))
            return erreur (fr ("impossible d'écrire l'extrait de démonstration dans ./vorlane-demo/"));
    }
    else if (positions.size() < 2)
        return erreur (fr ("il faut un fichier d'entrée et un fichier de sortie (vorlane-rendu --aide)"));
    else
    {
        const auto ici = juce::File::getCurrentWorkingDirectory();
        demande.entree = ici.getChildFile (positions[0]);
        demande.sortie = ici.getChildFile (positions[1]);
        for (int i = 2; i < positions.size(); ++i)
            demande.reglages.add (positions[i]);
    }

    const auto compte = rendu::rendre (demande);

    if (compte.erreur.isNotEmpty())
        return erreur (compte.erreur);

    std::cout << rendu::rapport (demande, compte).toStdString();
    return 0;
}
