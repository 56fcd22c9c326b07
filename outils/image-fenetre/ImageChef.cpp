#include "ImageChef.h"

#include "RessourcesVorlane.h"
#include "programmes/chef-fenetre/FenetreChef.h"
#include "processeur/Utf8.h"
#include "processeur/VorlaneProcessor.h"

namespace
{
    // A small session: each track set as a mix engineer might, the bass of the bass mono.
    struct Piste
    {
        const char* nom;
        std::vector<std::pair<juce::String, float>> reglages;
    };

    // In the order they reach the leader, which numbers them so.
    const Piste pistes[] {
        { "Guitares", { { idElargir (2), 35.0f }, { idElargir (3), 60.0f } } },
        { "Basse", { { idMono (1), 100.0f }, { idMono (2), 40.0f } } },
        { "Batterie", { { idMono (1), 100.0f }, { idElargir (4), 30.0f } } },
        { "Claviers", { { idLimite (1), 200.0f }, { idElargir (3), 25.0f }, { idElargir (4), 50.0f } } },
        { "Voix", { { idMono (1), 100.0f }, { idMono (2), 60.0f } } },
        { "Ch\xc5\x93urs", { { idElargir (3), 80.0f }, { idElargir (4), 100.0f } } },
    };
}

juce::Image rendreChef()
{
    quenmor::reseau::Chef chef;
    FenetreChef fenetre (chef, 0, false);

    // One member at a time, each greeted with its track and settings (or five seconds) before the
    // next starts: members that search at once reach the leader in any order, and the picture
    // would change from one rendering to the next.
    std::vector<std::unique_ptr<VorlaneProcessor>> membres;
    for (const auto& piste : pistes)
    {
        membres.push_back (std::make_unique<VorlaneProcessor>());
        membres.back()->updateTrackProperties ({ utf8 (piste.nom), {} });
        for (const auto& [id, valeur] : piste.reglages)
            reglerBrut (membres.back()->parametres, id, valeur);

        const auto limite = juce::Time::getMillisecondCounter() + 5000;
        while (juce::Time::getMillisecondCounter() < limite
               && (fenetre.vorlanes().size() < membres.size()
                   || std::any_of (fenetre.vorlanes().begin(), fenetre.vorlanes().end(), [] (const auto& m) { return m.piste.isEmpty(); })))
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (600);

    std::vector<int> voix;
    for (const auto& m : fenetre.vorlanes())
        if (m.piste == "Voix")
            voix.push_back (m.numero);
    fenetre.selectionner (voix);

    return fenetre.createComponentSnapshot (fenetre.getLocalBounds(), true, 1.0f);
}

juce::Image iconeChef (int taille)
{
    const auto& couleurs = quenmor::theme::paletteSombre;
    juce::Image image (juce::Image::ARGB, taille, taille, true);
    juce::Graphics g (image);
    const auto carre = image.getBounds().toFloat();
    g.setColour (couleurs.surface);
    g.fillRoundedRectangle (carre, (float) taille * 0.2f);

    juce::Path marque;
    marque.loadPathFromData (RessourcesVorlane::marque_path, (size_t) RessourcesVorlane::marque_pathSize);
    const auto place = marque.getTransformToScaleToFit (carre.reduced ((float) taille * 0.16f), true);
    const auto boite = marque.getBoundsTransformed (place);
    g.setGradientFill (juce::ColourGradient (couleurs.logoDebut, boite.getBottomLeft(), couleurs.logoFin, boite.getTopRight(), false));
    g.fillPath (marque, place);
    return image;
}
