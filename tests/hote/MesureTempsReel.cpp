// vorlane-temps-reel: what a built Vorlane bundle does on the host's audio thread. Plays it
// as a DAW does for a few seconds, automation of every parameter delivered in each process
// call, the host's bypass switched on and off, the window open or not, and counts the heap
// calls and locks made with the plug-in's code on the stack, per second of audio.
//
//   vorlane-temps-reel [--editeur] [--secondes N] [BUNDLE.vst3]

#include "commun/Pile.h"
#include "hote/AudioHote.h"
#include "hote/ChargerVorlane.h"
#include "processeur/Utf8.h"

#include <iostream>
#include <map>

namespace
{
    juce::String parSeconde (int compte, double secondes)
    {
        return juce::String (compte) + " (" + juce::String ((double) compte / secondes, 1).replaceCharacter ('.', ',')
               + " par seconde)";
    }
}

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::String bundle = VORLANE_VST3;
    bool avecEditeur = false;
    int secondes = 10;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        if (argument == "--editeur")
            avecEditeur = true;
        else if (argument == "--secondes" && i + 1 < argc)
            secondes = juce::jmax (1, juce::String (argv[++i]).getIntValue());
        else
            bundle = juce::File::getCurrentWorkingDirectory().getChildFile (argument).getFullPathName();
    }

    auto plugin = hote::charger (48000.0, 512, bundle);
    const auto code = pile::codeDuModule (juce::File (bundle).getFileName().toStdString() + "/");

    if (plugin == nullptr || code.empty())
    {
        std::cerr << "vorlane-temps-reel : impossible de charger " << bundle << std::endl;
        return 1;
    }

    std::unique_ptr<juce::AudioProcessorEditor> editeur;
    if (avecEditeur)
    {
        editeur.reset (plugin->createEditorIfNeeded());
        if (editeur == nullptr)
        {
            std::cerr << utf8 ("vorlane-temps-reel : pas de fen\xc3\xaatre (il faut un affichage X)") << std::endl;
            return 1;
        }
        editeur->addToDesktop (0);
        editeur->setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    }

    // One block of 512 samples every 10 ms: about the pace of real time at 48 kHz.
    AudioHote audio (*plugin, code, 10);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (secondes * 1000);
    const auto bilan = audio.arreter();
    editeur.reset();

    const double duree = bilan.blocs * 512 / 48000.0;
    std::map<std::string, int> fautes;
    int rappels = 0, ecouteurs = 0;

    for (const auto& appel : bilan.appels)
    {
        const auto genre = appel.genre == Appel::verrou ? pile::classer (appel) : pile::Verrou::autre;
        if (genre == pile::Verrou::rappel)
            rappels += appel.nombre;
        else if (genre == pile::Verrou::ecouteurs)
            ecouteurs += appel.nombre;
        else
            fautes[(appel.genre == Appel::allocation ? "allocation : " : "verrou : ") + pile::demandeur (appel)] += appel.nombre;
    }

    std::cout << "Vorlane : " << bundle << "\n"
              << juce::String (duree, 1).replaceCharacter ('.', ',') << utf8 (" s d'audio \xc3\xa0 48 kHz en blocs de 512, fen\xc3\xaatre ")
              << utf8 (avecEditeur ? "ouverte" : "ferm\xc3\xa9" "e")
              << utf8 (", automation de tous les param\xc3\xa8tres dans les appels de traitement") << "\n"
              << "  appels de traitement : " << bilan.blocs << utf8 (", dont contourn\xc3\xa9s par l'h\xc3\xb4te : ")
              << bilan.contournes << " ; valeurs d'automation : " << bilan.valeurs << "\n"
              << "  allocations du plug-in : " << parSeconde (bilan.allocations, duree) << "\n"
              << "  verrous du plug-in : " << parSeconde (bilan.verrous, duree) << "\n"
              << "    verrou d'appel de JUCE (un par bloc) : " << rappels << "\n"
              << utf8 ("    verrous d'\xc3\xa9" "couteurs de param\xc3\xa8tre de JUCE : ") << ecouteurs << "\n";

    for (const auto& [origine, nombre] : fautes)
        std::cout << "    " << nombre << " x " << origine << "\n";

    if (bilan.perdus > 0)
        std::cout << utf8 ("  appels sans pile gard\xc3\xa9" "e : ") << bilan.perdus << "\n";

    return 0;
}
