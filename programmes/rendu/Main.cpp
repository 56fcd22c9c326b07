#include "Ecriture.h"
#include "ExtraitDemo.h"
#include "RapportJson.h"
#include "Rendu.h"
#include "programmes/commun/FichierSortie.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <iostream>

#if defined (_WIN32)
 #include <io.h>
#else
 #include <unistd.h>
#endif

// vorlane-rendu: renders an audio file through the built Vorlane bundle, as a host would.
namespace
{
    const char* const usage =
        "Utilisation : vorlane-rendu [--bloc N] [--plugin BUNDLE.vst3] [--auto] [--rapport RAPPORT.json] ENTREE SORTIE [id=valeur ...]\n"
        "              vorlane-rendu          (sans argument : rend l'extrait de démonstration dans ./vorlane-demo/)\n"
        "              vorlane-rendu --version | --aide\n"
        "Rend un fichier audio à travers le plug-in Vorlane, comme un DAW, sans DAW.\n"
        "  ENTREE : fichier stéréo WAV, AIFF ou FLAC ; SORTIE : WAV 32 bits flottants\n"
        "  id=valeur : réglage dans l'unité du paramètre, par exemple mono1=100 elargir3=50 coupe2=1500\n"
        "  --bloc N : taille des blocs passés au plug-in (512 par défaut)\n"
        "  --plugin : le bundle VST3 à charger (par défaut, celui installé avec vorlane-rendu)\n"
        "  --auto : écoute 6 s de son du fichier, à partir du premier bloc non silencieux, et règle tout\n"
        "           comme le bouton Auto ; les réglages id=valeur tapés passent avant les siens\n"
        "  --rapport : écrit aussi les réglages et les mesures en JSON\n";

    int erreur (const juce::String& texte)
    {
        std::cerr << "vorlane-rendu : " << texte.toStdString() << std::endl;
        return 1;
    }

    bool erreurSurTerminal()
    {
       #if defined (_WIN32)
        return _isatty (_fileno (stderr)) != 0;
       #else
        return isatty (STDERR_FILENO) != 0;
       #endif
    }

    // The bundle this program belongs with: the one built beside it in the build tree, the one
    // installed in the user's folders with it, else the one of the system prefix it is installed
    // under (/usr/bin/vorlane-rendu loads /usr/lib/vst3/Vorlane.vst3).
    juce::File pluginParDefaut()
    {
        const auto dossier = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();

        if (dossier == juce::File (VORLANE_DOSSIER_CONSTRUCTION))
            return juce::File (VORLANE_VST3);

        if (dossier == juce::File (VORLANE_DOSSIER_APP))
            return juce::File (VORLANE_DOSSIER_VST3).getChildFile ("Vorlane.vst3");

        return dossier.getChildFile (VORLANE_PAQUET_VST3).getChildFile ("Vorlane.vst3");
    }

    // A percentage rewritten in place on the terminal, for files long enough to wait for.
    class Progression
    {
    public:
        void operator() (double part)
        {
            const int pourcent = (int) std::floor (part * 100.0);

            if (pourcent != affiche)
            {
                affiche = pourcent;
                std::cerr << "\rvorlane-rendu : " << pourcent << " %" << std::flush;
            }
        }

        // Leaves the line blank for whatever is printed next.
        void effacer() const
        {
            if (affiche >= 0)
                std::cerr << "\r" << std::string (24, ' ') << "\r" << std::flush;
        }

    private:
        int affiche = -1;
    };

    constexpr double dureeSansProgression = 60.0;   // s of audio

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

    // Seconds of audio in the file, 0 when it cannot be read (the render says why).
    double duree (const juce::File& fichier)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        const std::unique_ptr<juce::AudioFormatReader> lecteur (formats.createReaderFor (fichier));
        return lecteur != nullptr && lecteur->sampleRate > 0.0 ? (double) lecteur->lengthInSamples / lecteur->sampleRate : 0.0;
    }
}

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce;
    rendu::Demande demande;
    demande.plugin = pluginParDefaut();
    juce::StringArray positions;
    juce::File rapport;

    for (int i = 1; i < argc; ++i)
    {
        const auto argument = juce::String::fromUTF8 (argv[i]);
        const auto ici = juce::File::getCurrentWorkingDirectory();

        if (argument == "--aide" || argument == "--help" || argument == "-h")
        {
            std::cout << usage;
            return 0;
        }

        if (argument == "--version")
        {
            std::cout << "vorlane-rendu " << VORLANE_VERSION << std::endl;
            return 0;
        }

        if (argument == "--auto")
            demande.autoReglage = true;
        else if (argument == "--bloc" || argument == "--plugin" || argument == "--rapport")
        {
            if (++i >= argc)
                return erreur ("il manque la valeur de " + argument);

            const auto valeur = juce::String::fromUTF8 (argv[i]);

            if (argument == "--plugin")
                demande.plugin = ici.getChildFile (valeur);
            else if (argument == "--rapport")
                rapport = ici.getChildFile (valeur);
            else if (! valeur.containsOnly ("0123456789") || valeur.isEmpty())
                return erreur (utf8 ("taille de bloc non numérique : ") + valeur);
            else if (valeur.length() > 9)   // more digits than an int holds; far beyond any block
                return erreur (utf8 ("taille de bloc impossible : ") + valeur);
            else
                demande.bloc = valeur.getIntValue();
        }
        else if (argument.startsWith ("--"))
            return erreur (utf8 ("option inconnue : ") + argument + " (vorlane-rendu --aide)");
        else
            positions.add (argument);
    }

    if (positions.isEmpty())
    {
        if (! preparerDemo (demande))
            return erreur (utf8 ("impossible d'écrire l'extrait de démonstration dans ./vorlane-demo/"));
    }
    else if (positions.size() < 2)
        return erreur (utf8 ("il faut un fichier d'entrée et un fichier de sortie (vorlane-rendu --aide)"));
    else
    {
        const auto ici = juce::File::getCurrentWorkingDirectory();
        demande.entree = ici.getChildFile (positions[0]);
        demande.sortie = ici.getChildFile (positions[1]);
        for (int i = 2; i < positions.size(); ++i)
            demande.reglages.add (positions[i]);
    }

    if (rapport != juce::File() && ! rapport.getParentDirectory().isDirectory())
        return erreur (utf8 ("impossible d'écrire le rapport : ") + rapport.getFullPathName());

    demande.avertir = [] (const juce::String& texte)
    {
        std::cerr << "vorlane-rendu : attention : " << texte.toStdString() << std::endl;
    };

    Progression progression;

    if (erreurSurTerminal() && duree (demande.entree) > dureeSansProgression)
        demande.progression = [&progression] (double part) { progression (part); };

    const auto compte = rendu::rendre (demande);
    progression.effacer();

    if (compte.erreur.isNotEmpty())
        return erreur (compte.erreur);

    std::cout << rendu::rapport (demande, compte).toStdString();

    if (rapport != juce::File() && ! remplacerParTexte (rapport, rendu::rapportJson (demande, compte)))
        return erreur (utf8 ("impossible d'écrire le rapport : ") + rapport.getFullPathName());

    return 0;
}
