// Renders the plug-in window at its default size to a PNG, as a user sees it while a stereo
// mix plays: the clip goes through the processor first, then the editor is drawn. A second
// picture, when named, shows the same while the user listens to the band "Haut-médium" alone.
//
// Usage: vorlane-image-fenetre <picture.png> [<listen.png>]
//        vorlane-image-fenetre --chef <picture.png>   (the leader's window, with a session)
//        vorlane-image-fenetre --icone <picture.png>  (the leader program's icon, 256 px)

#include "Extrait.h"
#include "ImageChef.h"
#include "ImageVigie.h"
#include "processeur/VorlaneProcessor.h"

#include <iostream>

namespace
{
    // Settings that show every kind of band: bass in mono, low-mids narrowed, the rest widened.
    void regler (VorlaneProcessor& p)
    {
        reglerBrut (p.parametres, idMono (1), 100.0f);
        reglerBrut (p.parametres, idMono (2), 25.0f);
        reglerBrut (p.parametres, idElargir (3), 40.0f);
        reglerBrut (p.parametres, idElargir (4), 70.0f);
    }

    void jouer (VorlaneProcessor& p, const juce::AudioBuffer<float>& extrait, int bloc)
    {
        juce::AudioBuffer<float> tampon (2, bloc);
        juce::MidiBuffer midi;

        for (int debut = 0; debut + bloc <= extrait.getNumSamples(); debut += bloc)
        {
            for (int c = 0; c < 2; ++c)
                tampon.copyFrom (c, 0, extrait, c, debut, bloc);

            p.processBlock (tampon, midi);
        }
    }

    // The plug-in window after the clip, with the listen given (none: "Tout").
    juce::Image fenetre (EcouteBande ecoute)
    {
        constexpr double frequence = 48000.0;
        constexpr int bloc = 512;

        VorlaneProcessor processeur { VorlaneProcessor::Reseau::absent };
        processeur.prepareToPlay (frequence, bloc);
        regler (processeur);
        processeur.ecouteChoisie = ecoute;
        jouer (processeur, extraitMusical (frequence, 2.3), bloc);

        const std::unique_ptr<juce::AudioProcessorEditor> editeur (processeur.createEditor());
        return editeur->createComponentSnapshot (editeur->getLocalBounds(), true, 1.0f);
    }

    bool ecrire (const juce::Image& image, const char* chemin)
    {
        const auto fichier = juce::File::getCurrentWorkingDirectory().getChildFile (chemin);
        fichier.getParentDirectory().createDirectory();
        fichier.deleteFile();
        juce::FileOutputStream flux (fichier);

        if (! flux.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, flux))
        {
            std::cerr << "cannot write " << fichier.getFullPathName() << std::endl;
            return false;
        }

        std::cout << fichier.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")" << std::endl;
        return true;
    }
}

int main (int argc, char** argv)
{
    const bool chef = argc == 3 && juce::String (argv[1]) == "--chef";
    const bool vigie = argc == 3 && juce::String (argv[1]) == "--chef-vigie";
    const bool icone = argc == 3 && juce::String (argv[1]) == "--icone";

    if (argc != 2 && argc != 3)
    {
        std::cerr << "usage: vorlane-image-fenetre <image.png> [<ecoute.png>] | --chef <image.png> | --chef-vigie <image.png> | --icone <image.png>" << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;

    if (chef)
        return ecrire (rendreChef(), argv[2]) ? 0 : 1;

    if (vigie)
        return ecrire (rendreChefVigie(), argv[2]) ? 0 : 1;

    if (icone)
        return ecrire (iconeChef (256), argv[2]) ? 0 : 1;

    if (! ecrire (fenetre ({}), argv[1]))
        return 1;

    return argc == 3 && ! ecrire (fenetre ({ EcouteBande::Mode::bandeSeule, 2 }), argv[2]) ? 1 : 0;
}
