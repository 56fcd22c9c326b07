// vorlane-chef: a leader for the instance network, on the console. It listens on the
// loopback interface, prints the member table whenever it changes and sets a member's
// parameter from a line typed on its standard input.

#include "Commande.h"
#include "programmes/session/Edition.h"
#include "programmes/session/Ecoute.h"

#include "processeur/Utf8.h"
#include "reseau/Chef.h"
#include "reseau/Messages.h"

#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

namespace
{
    using quenmor::reseau::Chef;

    void ecrire (const juce::String& texte)
    {
        std::cout << texte.toStdString() << std::endl;
    }

    juce::String texteTable (const Chef& chef)
    {
        std::vector<const Chef::FicheMembre*> fiches;
        for (const auto& [client, fiche] : chef.table())
            fiches.push_back (&fiche);
        std::sort (fiches.begin(), fiches.end(), [] (auto* a, auto* b) { return a->numero < b->numero; });

        juce::StringArray lignes;
        lignes.add ("Membres : " + juce::String ((int) fiches.size()));

        for (const auto* f : fiches)
        {
            lignes.add ("[" + juce::String (f->numero) + "] " + f->plugin + " " + f->version
                        + " | piste : " + f->piste + utf8 (" | h\xc3\xb4te : ") + f->logiciel);

            if (auto* liste = f->parametres.getArray())
                for (const auto& p : *liste)
                    lignes.add ("    " + p["id"].toString() + " = " + p["texte"].toString()
                                + " (" + p["nom"].toString() + ")");
        }

        return lignes.joinIntoString ("\n");
    }

    bool aParametre (const Chef::FicheMembre& fiche, const juce::String& id)
    {
        if (auto* liste = fiche.parametres.getArray())
            for (const auto& p : *liste)
                if (p["id"].toString() == id)
                    return true;

        return false;
    }

    juce::File fichierDe (const juce::String& nom)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (nom);
    }

    void enregistrer (const Chef& chef, const juce::String& nom)
    {
        const auto instantane = Instantane::de (membresVorlane (chef));
        const auto erreur = instantane.enregistrer (fichierDe (nom));
        ecrire (erreur.isNotEmpty() ? erreur
                                    : utf8 ("Instantan\xc3\xa9 enregistr\xc3\xa9 : ") + juce::String ((int) instantane.entrees.size())
                                          + utf8 (" membre(s) dans \xc2\xab ") + nom + utf8 (" \xc2\xbb."));
    }

    void rappeler (Chef& chef, const juce::String& nom)
    {
        const auto lecture = Instantane::charger (fichierDe (nom));

        if (! lecture.instantane)
        {
            ecrire (lecture.erreur);
            return;
        }

        const auto rapprochement = Rapprochement::de (*lecture.instantane, membresVorlane (chef));
        for (const auto& r : rappel (*lecture.instantane, rapprochement))
            chef.envoyerA (r.numero, messageRegler (r));

        ecrire (rapprochement.texte (*lecture.instantane));
    }

    void executer (Chef& chef, const Commande& c)
    {
        using Genre = Commande::Genre;

        switch (c.genre)
        {
            case Genre::vide:      return;
            case Genre::erreur:    ecrire (c.erreur); return;
            case Genre::aide:      ecrire (texteAide()); return;
            case Genre::liste:     ecrire (texteTable (chef)); return;
            case Genre::quitter:   juce::MessageManager::getInstance()->stopDispatchLoop(); return;
            case Genre::enregistrer: enregistrer (chef, c.fichier); return;
            case Genre::rappeler:  rappeler (chef, c.fichier); return;
            case Genre::regler:    break;
        }

        const Chef::FicheMembre* fiche = nullptr;
        for (const auto& [client, f] : chef.table())
            if (f.numero == c.membre)
                fiche = &f;

        if (fiche == nullptr)
        {
            ecrire ("Erreur : membre " + juce::String (c.membre) + " inconnu.");
            return;
        }

        if (! aParametre (*fiche, c.parametre))
        {
            ecrire (utf8 ("Erreur : param\xc3\xa8tre \xc2\xab ") + c.parametre
                    + utf8 (" \xc2\xbb inconnu du membre ") + juce::String (c.membre) + ".");
            return;
        }

        const auto message = quenmor::reseau::creerObjet ({ { "type", "regler" },
                                                            { "parametre", c.parametre },
                                                            { c.normalise ? "valeur" : "brut", c.valeur } });

        if (! chef.envoyerA (c.membre, message))
            ecrire ("Erreur : envoi au membre " + juce::String (c.membre) + utf8 (" \xc3\xa9" "chou\xc3\xa9."));
    }
}

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce;

    int portDemande = 0;

    if (argc == 2 && juce::String (argv[1]) == "--version")
    {
        ecrire ("vorlane-chef " VORLANE_VERSION);
        return 0;
    }

    if (argc > 2 || (argc == 2 && ! (juce::String (argv[1]).containsOnly ("0123456789")
                                     && juce::isPositiveAndBelow (juce::String (argv[1]).getIntValue(), 65536)
                                     && juce::String (argv[1]).getIntValue() > 0)))
    {
        ecrire ("Usage : vorlane-chef [port] | vorlane-chef --version");
        return 2;
    }

    if (argc == 2)
        portDemande = juce::String (argv[1]).getIntValue();

    Chef chef;
    const int port = ecouterPremierPort (chef, portDemande);

    if (port == 0)
    {
        ecrire (texteAucunPort (portDemande));
        return 1;
    }

    ecrire (utf8 ("vorlane-chef : \xc3\xa9" "coute sur ") + quenmor::reseau::adresseBoucle + ":" + juce::String (port)
            + utf8 (" (tapez \xc2\xab aide \xc2\xbb)"));
    chef.surChangement = [&chef] { ecrire (texteTable (chef)); };

    // Standard input is read on its own thread; each line is acted on by the message thread,
    // where the member table lives. The end of the input stops the tool. The reader may still
    // be blocked on its input when the tool quits, so it is left behind, and posts nothing once
    // the dispatch loop is over: the message queue is about to be destroyed. Whatever it had
    // posted and the loop did not run is destroyed with the queue, never run.
    struct Lecture
    {
        std::mutex verrou;
        bool fini = false;
    };
    const auto lecture = std::make_shared<Lecture>();

    std::thread ([&chef, lecture]
    {
        const auto poster = [&lecture] (std::function<void()> action)
        {
            const std::lock_guard<std::mutex> garde (lecture->verrou);
            if (! lecture->fini)
                juce::MessageManager::callAsync (std::move (action));
        };

        std::string ligne;
        while (std::getline (std::cin, ligne))
            poster ([&chef, texte = juce::String::fromUTF8 (ligne.c_str())]
            {
                executer (chef, Commande::lire (texte));
            });

        poster ([] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
    }).detach();

    juce::MessageManager::getInstance()->runDispatchLoop();

    {
        const std::lock_guard<std::mutex> garde (lecture->verrou);
        lecture->fini = true;
    }

    chef.surChangement = nullptr;
    return 0;
}
