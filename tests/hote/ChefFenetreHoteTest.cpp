// Vorlane Chef, the built leader window in a process of its own, with three instances of the
// built plug-in hosted here as a DAW hosts them, each on its track. Everything is done as a user
// does it, with real keys and clicks through the X server: the whole session's bass made mono
// from the keyboard, though the first track's is already, and undone, then a snapshot saved,
// everything reset and the snapshot recalled.

#include "commun/Attente.h"
#include "commun/Processus.h"
#include "hote/ChargerVorlane.h"
#include "hote/EcranX11.h"
#include "hote/LectureSons.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace
{
    using essai::attendreQue;

    // How long anything the test waits for may take.
    constexpr int delaiMs = 10000;


    // The gestures the host hears of on one parameter.
    struct Gestes : juce::AudioProcessorListener
    {
        explicit Gestes (int i) : indice (i) {}
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override   { debuts += i == indice; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override     { fins += i == indice; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        const int indice;
        int debuts = 0, fins = 0;
    };

    struct Piste
    {
        std::unique_ptr<Gestes> gestes;   // outlives the instance it listens to
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::AudioProcessorParameter* mono = nullptr;      // "Grave : mono"
        juce::AudioProcessorParameter* elargir = nullptr;   // "Aigu : élargir", different on each track
    };

    // A click, as a user's: the window under it gets the X server's focus first, which a window
    // manager would give it. JUCE lets a component take the keyboard only in a focused window.
    bool cliquer (int x, int y)
    {
        return focaliserEcran (x, y) && cliquerEcran (x, y);
    }

    // In JUCE's own file dialog (the window's when no desktop dialog program is there), its name
    // box lies across the middle, above the buttons: a click there, the path typed, Return takes
    // the path, Return again confirms.
    bool choisirFichier (const char* titre, const juce::File& fichier)
    {
        FenetreEcran dialogue;
        return attendreQue ([&] { dialogue = trouverFenetre (titre); return dialogue.id != 0; }, delaiMs)
               && cliquer (dialogue.x + dialogue.largeur / 2, dialogue.y + dialogue.hauteur - 65)
               && taperTexte (fichier.getFullPathName().toRawUTF8())
               && taperEcran (XK_Return) && taperEcran (XK_Return)
               && attendreQue ([&] { return trouverFenetre (titre).id == 0; }, delaiMs);
    }
}

TEST (ChefFenetreHote, TheSessionsBassGoesMonoFromTheKeyboardIsUndoneAndASnapshotRestoresEveryTrack)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "the window needs an X display (the test command runs the hosted tests on Xvfb)";

    // With no desktop dialog program on the path, the window uses JUCE's own file dialog.
    Processus fenetre ({ VORLANE_CHEF_FENETRE }, { "PATH=/nonexistent" });

    const char* const noms[] { "Basse", "Voix", "Piano" };
    const char* const titres[] { "Vorlane Chef (1 membre)", "Vorlane Chef (2 membres)", "Vorlane Chef (3 membres)" };
    std::array<Piste, 3> pistes;
    FenetreEcran chef;
    ASSERT_TRUE (attendreQue ([&] { chef = trouverFenetre ("Vorlane Chef"); return chef.id != 0; }, delaiMs));

    // Each instance joins once the one before is listed: they are members 1, 2 and 3. The
    // first one's bass is mono already.
    for (size_t i = 0; i < pistes.size(); ++i)
    {
        auto& p = pistes[i];
        p.instance = hote::charger();
        ASSERT_NE (p.instance, nullptr);
        p.instance->updateTrackProperties ({ noms[i], {} });
        p.mono = hote::parametre (*p.instance, "Grave : mono");
        p.elargir = hote::parametre (*p.instance, juce::CharPointer_UTF8 ("Aigu : \xc3\xa9largir"));
        ASSERT_NE (p.mono, nullptr);
        ASSERT_NE (p.elargir, nullptr);
        p.elargir->setValueNotifyingHost (0.2f + 0.3f * (float) i);
        p.mono->setValueNotifyingHost (i == 0 ? 1.0f : 0.0f);
        p.gestes = std::make_unique<Gestes> (p.mono->getParameterIndex());
        p.instance->addListener (p.gestes.get());
        ASSERT_TRUE (attendreQue ([&] { chef = trouverFenetre (titres[i]); return chef.id != 0; }, delaiMs))
            << "the window never listed instance " << i + 1;
    }

    const auto partout = [&] (const std::function<bool (const Piste&)>& condition)
    {
        return attendreQue ([&] { return std::all_of (pistes.begin(), pistes.end(), condition); }, delaiMs);
    };
    const auto monoAvant = [&] (const Piste& p) { return &p == &pistes[0] ? 1.0f : 0.0f; };

    // The list has the keyboard: Ctrl+A, then Tab past the three limits and the first band's
    // Élargir to its Mono, End. The control shows the first track's value, 100 % already: the
    // other two still get it, each as a host gesture.
    ASSERT_TRUE (focaliserEcran (chef.x + chef.largeur / 2, chef.y + chef.hauteur / 2)) << "no X display with the test extension";
    ASSERT_TRUE (taperEcran (XK_a, { XK_Control_L }));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE (taperEcran (XK_Tab));
    ASSERT_TRUE (taperEcran (XK_End));

    EXPECT_TRUE (partout ([] (const Piste& p) { return p.mono->getValue() == 1.0f; }));
    for (const auto& p : pistes)
    {
        if (&p == &pistes[0])
            EXPECT_EQ (p.gestes->debuts, 0) << "a gesture for a track that held the value";
        else
            EXPECT_GE (p.gestes->debuts, 1) << "the change came as no host gesture";
        EXPECT_TRUE (attendreQue ([&] { return p.gestes->fins == p.gestes->debuts; }, delaiMs));
    }

    ASSERT_TRUE (taperEcran (XK_z, { XK_Control_L }));
    EXPECT_TRUE (partout ([&] (const Piste& p) { return p.mono->getValue() == monoAvant (p); }));

    // The two snapshot buttons, at the right of the window's header.
    const juce::Point<int> enregistrer (chef.x + chef.largeur - 235, chef.y + 22), rappeler (chef.x + chef.largeur - 72, chef.y + 22);

    // A snapshot, then "Neutre" on every track (a click on the first row, Ctrl+A, Tab past the
    // limits, the eight sliders and "Grave en mono", Return), then the snapshot recalled: each
    // track gets its own values back.
    const juce::TemporaryFile temporaire (".json");
    const auto instantane = temporaire.getFile();
    ASSERT_TRUE (cliquer (enregistrer.x, enregistrer.y));
    ASSERT_TRUE (choisirFichier ("Enregistrer l", instantane));
    ASSERT_TRUE (attendreQue ([&] { return instantane.existsAsFile(); }, delaiMs));

    ASSERT_TRUE (cliquer (chef.x + 100, chef.y + 80));
    ASSERT_TRUE (taperEcran (XK_a, { XK_Control_L }));
    for (int i = 0; i < 13; ++i)
        ASSERT_TRUE (taperEcran (XK_Tab));
    ASSERT_TRUE (taperEcran (XK_Return));
    EXPECT_TRUE (partout ([] (const Piste& p) { return p.elargir->getValue() == p.elargir->getDefaultValue(); }));

    ASSERT_TRUE (cliquer (rappeler.x, rappeler.y));
    ASSERT_TRUE (choisirFichier ("Rappeler un", instantane));
    EXPECT_TRUE (partout ([&] (const Piste& p)
    {
        const auto i = (size_t) (&p - pistes.data());
        return std::abs (p.elargir->getValue() - (0.2f + 0.3f * (float) i)) < 1e-4f && p.mono->getValue() == monoAvant (p);
    }));

    // Closed as a window manager closes it, with the instances still connected.
    ASSERT_TRUE (fermerFenetre (chef));
    EXPECT_EQ (fenetre.fin (10000), 0);
}

// The session plays: a wide bass, an out-of-phase track, a mono one. The window flags the first
// two and counts them in its title; F8 goes to each in turn, and what is set next reaches the
// out-of-phase track alone.
TEST (ChefFenetreHote, F8ReachesTheTracksThatPlayOutOfPhaseOrWideInTheBass)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "the window needs an X display (the test command runs the hosted tests on Xvfb)";

    Processus fenetre ({ VORLANE_CHEF_FENETRE });
    const char* const noms[] { "Large", "Inverse", "Mono" };
    const char* const titres[] { "Vorlane Chef (1 membre)", "Vorlane Chef (2 membres)", "Vorlane Chef (3 membres)" };
    std::array<std::unique_ptr<juce::AudioPluginInstance>, sons::nombreSons> instances;
    std::array<juce::AudioProcessorParameter*, sons::nombreSons> monos {};
    FenetreEcran chef;
    ASSERT_TRUE (attendreQue ([&] { chef = trouverFenetre ("Vorlane Chef"); return chef.id != 0; }, delaiMs));

    for (size_t i = 0; i < instances.size(); ++i)
    {
        instances[i] = hote::charger (sons::fs, sons::taille);
        ASSERT_NE (instances[i], nullptr);
        instances[i]->updateTrackProperties ({ noms[i], {} });
        monos[i] = hote::parametre (*instances[i], "Grave : mono");
        ASSERT_NE (monos[i], nullptr);
        ASSERT_TRUE (attendreQue ([&] { chef = trouverFenetre (titres[i]); return chef.id != 0; }, delaiMs));
    }

    const auto sources = sons::sources();
    sons::Lecture lecture ({ instances[0].get(), instances[1].get(), instances[2].get() }, sources);
    ASSERT_TRUE (attendreQue ([&] { chef = trouverFenetre ("Vorlane Chef (3 membres, 2 probl"); return chef.id != 0; }, delaiMs))
        << "the window never flagged the two tracks";

    // F8 twice: the wide bass, then the out-of-phase track; Tab to the first band's Mono, End.
    ASSERT_TRUE (focaliserEcran (chef.x + chef.largeur / 2, chef.y + chef.hauteur / 2)) << "no X display with the test extension";
    ASSERT_TRUE (taperEcran (XK_F8));
    ASSERT_TRUE (taperEcran (XK_F8));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE (taperEcran (XK_Tab));
    ASSERT_TRUE (taperEcran (XK_End));

    EXPECT_TRUE (attendreQue ([&] { return monos[sons::inverse]->getValue() == 1.0f; }, delaiMs));
    EXPECT_EQ (monos[sons::large]->getValue(), 0.0f);
    EXPECT_EQ (monos[sons::mono]->getValue(), 0.0f);

    ASSERT_TRUE (fermerFenetre (chef));
    EXPECT_EQ (fenetre.fin (10000), 0);
}
