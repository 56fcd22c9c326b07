// The built plug-in played as a DAW plays it, every thread at once, with the allocation and
// lock counter on the host's audio thread: automation of all eleven parameters delivered in
// each process call, the host's bypass switched on and off, the editor open and painting, Auto
// listening then computing, a leader sending "regler" and reading the meters every 100 ms, track
// renames, and the state saved and loaded on another thread.

#include "commun/Pile.h"
#include "commun/Texte.h"
#include "editeur/Disposition.h"
#include "hote/AudioHote.h"
#include "hote/ChargerVorlane.h"
#include "hote/EcranX11.h"
#include "reseau/Chef.h"
#include "reseau/Messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

namespace
{
    // Counts the change gestures the plug-in opens on one hosted parameter: the leader's
    // settings and Auto's reach the host that way, the host's own automation never does.
    struct Gestes : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool debut) override   { compte += debut ? 1 : 0; }
        std::atomic<int> compte { 0 };
    };

    void attendre (int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    // What the counter found that is not one of the framework's unavoidable locks.
    std::string fautes (const AudioHote::Bilan& bilan)
    {
        std::string texte;
        for (const auto& appel : bilan.appels)
            if (appel.genre == Appel::allocation || pile::classer (appel) == pile::Verrou::autre)
                texte += std::to_string (appel.nombre) + " x " + pile::decrire (appel);
        return texte;
    }
}

TEST (TempsReelHote, AudioThreadNeverAllocatesNorLocksInTheBuiltPluginWhileEverythingElseRuns)
{
    if (! SurveillanceTempsReel::disponible())
        GTEST_SKIP() << "the counters need the GNU C library without sanitizers";

    // The leader of Vorlane Chef, in this process.
    quenmor::reseau::Chef chef;
    ASSERT_TRUE (chef.ecouter (quenmor::reseau::portReseau()));
    int lectures = 0;
    juce::String etatsAuto;   // what the member reported of Auto, for a failure's message
    chef.surChangement = [&chef, &lectures, &etatsAuto, dernier = (juce::DynamicObject*) nullptr]() mutable
    {
        for (const auto& [client, fiche] : chef.table())
            if (fiche.dernierMessage.getDynamicObject() != dernier)
            {
                dernier = fiche.dernierMessage.getDynamicObject();
                const auto type = quenmor::reseau::typeMessage (fiche.dernierMessage);
                lectures += type == "mesures";
                if (type == "auto")
                    etatsAuto << fiche.dernierMessage["etat"].toString() << " ";
            }
    };

    auto p = hote::charger();
    ASSERT_NE (p, nullptr);
    const auto code = pile::codeDuModule ("/Vorlane.vst3/");
    ASSERT_FALSE (code.empty());

    auto* mono1 = hote::parametre (*p, "Grave : mono");
    auto* coupe2 = hote::parametre (*p, utf8 ("Limite bas-m\xc3\xa9" "dium / haut-m\xc3\xa9" "dium"));
    ASSERT_NE (mono1, nullptr);
    ASSERT_NE (coupe2, nullptr);
    Gestes gestes;
    coupe2->addListener (&gestes);

    auto editeur = hote::ouvrirFenetre (*p);
    ASSERT_NE (editeur, nullptr);
    attendre (500);

    // Auto, clicked as a user clicks it, listens to the audio to come.
    const auto bouton = disposer (editeur->getWidth(), editeur->getHeight()).zoneBouton.getCentre()
                        + editeur->getScreenPosition();
    ASSERT_TRUE (cliquerEcran (bouton.x, bouton.y)) << "no X display with the test extension";
    attendre (200);

    // JUCE's hosting takes the message thread's lock to save and load: that thread keeps
    // running its loop until this one is done. A load puts back what was saved just before, so
    // loads stop when the bass is left to Auto: one landing between a save and Auto's result
    // would undo the result, as a host's load would.
    std::atomic<bool> fini { false }, etatFini { false }, charger { true };
    std::atomic<int> chargements { 0 };
    std::thread etat ([&] {
        juce::MemoryBlock bloc;
        while (! fini)
        {
            p->getStateInformation (bloc);
            if (charger)
            {
                p->setStateInformation (bloc.getData(), (int) bloc.getSize());
                ++chargements;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
        etatFini = true;
    });

    AudioHote audio (*p, code, 4);
    std::mt19937 alea (9);
    int renommages = 0, numero = 0;
    const auto debut = juce::Time::getMillisecondCounter();
    const auto ecoule = [&] { return (int) (juce::Time::getMillisecondCounter() - debut); };

    // Auto needs six seconds of sound: the bass's narrowing is automated for the first two,
    // then left to Auto, whose result always puts it at 100 %.
    while (ecoule() < 30000 && ! (mono1->getValue() == 1.0f && renommages >= 5 && gestes.compte >= 5))
    {
        if (audio.blocs() > 200)
        {
            audio.automatises = ~(1u << 4);
            charger = false;
        }

        if (ecoule() / 500 >= renommages)
            p->updateTrackProperties ({ "Piste " + juce::String (++renommages), {} });

        // The member that greeted (scanning the bundle made one that is gone); once it has, it
        // reads its meters and follows the Auto clicked in its window.
        for (const auto& [client, fiche] : chef.table())
            if (fiche.plugin == "Vorlane" && fiche.numero != numero)
            {
                numero = fiche.numero;
                chef.demanderMesures (numero, 100);
                chef.lancerAuto (numero);
            }
        if (numero > 0)
            chef.envoyerA (numero, quenmor::reseau::creerObjet ({ { "type", "regler" }, { "parametre", "coupe2" },
                                                                  { "brut", 200 + (int) (alea() % 3000) } }));
        attendre (50);
    }

    const auto bilan = audio.arreter();
    const auto lecturesPendantLeSon = lectures;
    fini = true;
    while (! etatFini)
        attendre (10);
    etat.join();
    coupe2->removeListener (&gestes);
    editeur.reset();
    chef.surChangement = nullptr;

    EXPECT_EQ (mono1->getValue(), 1.0f) << "Auto did not apply its result; the member reported: " << etatsAuto;
    EXPECT_GE (renommages, 5);
    EXPECT_GE (gestes.compte.load(), 5) << "the leader's settings did not arrive";
    EXPECT_GE (lecturesPendantLeSon, 10) << "the meters did not reach the leader while the host played";
    EXPECT_GE (chargements.load(), 10);
    EXPECT_GE (bilan.blocs, 6 * 48000 / 512) << "Auto's six seconds of sound, in blocks of 512 at 48 kHz";
    EXPECT_GE (bilan.contournes, bilan.blocs / 3) << "bypassed half the time";

    // Every call the counter saw, by the stack it came from.
    int rappels = 0, ecouteurs = 0;
    for (const auto& appel : bilan.appels)
        if (appel.genre == Appel::verrou && pile::classer (appel) == pile::Verrou::rappel)
            rappels += appel.nombre;
        else if (appel.genre == Appel::verrou && pile::classer (appel) == pile::Verrou::ecouteurs)
            ecouteurs += appel.nombre;

    ASSERT_EQ (bilan.perdus, 0);
    EXPECT_EQ (bilan.allocations, 0) << fautes (bilan);
    EXPECT_EQ (fautes (bilan), "");
    EXPECT_EQ (rappels, bilan.blocs);
    EXPECT_LE (ecouteurs, 2 * bilan.valeurs);
    EXPECT_EQ (rappels + ecouteurs, bilan.verrous);
}
