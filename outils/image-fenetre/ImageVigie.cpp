#include "ImageVigie.h"

#include "programmes/chef-fenetre/FenetreChef.h"
#include "processeur/Utf8.h"
#include "processeur/VorlaneProcessor.h"
#include "reseau/Essai.h"
#include "reseau/ListeParametres.h"

namespace
{
    // A track: its settings, and the reading its instance sends.
    struct Piste
    {
        const char* nom;
        std::vector<std::pair<juce::String, float>> reglages;
        std::array<float, 4> largeur;
        float correlation;
        bool signal = true;   // false: the host plays silence
    };

    // In the order they reach the leader, which numbers them so.
    const Piste pistes[] {
        { "Kick", { { idMono (1), 100.0f } }, { 0.05f, 0.1f, 0.15f, 0.2f }, 0.97f },
        { "Basse", { { idMono (1), 100.0f }, { idMono (2), 40.0f } }, { 0.3f, 0.35f, 0.3f, 0.2f }, 0.9f },
        { "Guitares", { { idElargir (2), 35.0f }, { idElargir (3), 60.0f } }, { 0.2f, 0.7f, 0.9f, 0.8f }, 0.42f },
        { "Synth\xc3\xa9", { { idElargir (4), 40.0f } }, { 0.95f, 0.8f, 0.9f, 1.1f }, 0.12f },
        { "Claviers", { { idElargir (3), 25.0f } }, { 0.1f, 0.3f, 0.45f, 0.5f }, 0.71f },
        { "Voix", { { idMono (1), 100.0f }, { idMono (2), 60.0f } }, { 0.0f, 0.05f, 0.1f, 0.15f }, 0.95f },
        { "Ch\xc5\x93urs (prise 2)", {}, { 0.2f, 1.8f, 2.6f, 3.1f }, -0.58f },
        { "Ambiance", {}, { 0.0f, 0.0f, 0.0f, 0.0f }, 1.0f, false },
    };

    std::string texte (const juce::var& v)   { return juce::JSON::toString (v, true).toStdString(); }

    std::string mesures (const Piste& p)
    {
        quenmor::reseau::Releve r;
        r.largeur = p.largeur;
        for (size_t b = 0; b < 4; ++b)
            r.niveau[b] = p.signal ? -16.0f - 4.0f * (float) b : -100.0f;
        r.correlation = p.correlation;
        r.traite = true;
        return texte (quenmor::reseau::messageMesures (r));
    }
}

juce::Image rendreChefVigie()
{
    quenmor::reseau::Chef chef;
    FenetreChef fenetre (chef, 0, false);
    const auto tourner = [] (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); };

    // One member at a time, each listed before the next greets, so that the numbers follow.
    std::vector<std::unique_ptr<essai::MembreBrut>> membres;
    for (const auto& piste : pistes)
    {
        VorlaneProcessor modele { VorlaneProcessor::Reseau::absent };
        for (const auto& [id, valeur] : piste.reglages)
            reglerBrut (modele.parametres, id, valeur);

        membres.push_back (std::make_unique<essai::MembreBrut>());
        membres.back()->connectToSocket (quenmor::reseau::adresseBoucle, quenmor::reseau::portReseau(), 1000);
        membres.back()->envoyerTexte (R"({"type": "bonjour", "plugin": "Vorlane", "version": "1.0.0", "piste": ")"
                                      + std::string (piste.nom) + R"(", "logiciel": "Bitwig Studio", "parametres": )"
                                      + texte (quenmor::reseau::listeParametres (modele)) + "}");
        essai::attendreQue ([&] { return fenetre.vorlanes().size() == membres.size(); }, 5000);
    }

    // The readings, every 250 ms as the members send them, until the problems have lasted.
    const auto limite = juce::Time::getMillisecondCounter() + 5000;
    int signales = 0;
    while (signales < 2 && juce::Time::getMillisecondCounter() < limite)
    {
        for (size_t i = 0; i < membres.size(); ++i)
            membres[i]->envoyerTexte (mesures (pistes[i]));
        tourner (250);

        signales = 0;
        for (const auto& m : fenetre.vorlanes())
            if (const auto* e = fenetre.etatVivant (m.numero); e != nullptr && e->signale())
                ++signales;
    }

    fenetre.boutonProblemesDabord.setToggleState (true, juce::sendNotificationSync);
    tourner (100);
    // F8 twice from no selection: the wide bass, then the track out of phase.
    fenetre.selectionner ({});
    fenetre.problemeSuivant();
    fenetre.problemeSuivant();
    tourner (100);

    return fenetre.createComponentSnapshot (fenetre.getLocalBounds(), true, 1.0f);
}
