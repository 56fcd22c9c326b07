// Vorlane Chef, the built leader window in a process of its own, runs Auto on three instances of
// the built plug-in that play as a DAW plays them, each its own sound (LectureSons), with real
// keys through the X server: every track selected, "Auto sur la sélection", then one Ctrl+Z.

#include "commun/Attente.h"
#include "commun/Processus.h"
#include "hote/ChargerVorlane.h"
#include "hote/EcranX11.h"
#include "hote/LectureSons.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace
{
    using essai::attendreQue;

    constexpr int delaiMs = 10000;

    // Every parameter's value, as the host sees it.
    std::vector<float> valeurs (juce::AudioPluginInstance& p)
    {
        std::vector<float> v;
        for (auto* parametre : p.getParameters())
            v.push_back (parametre->getValue());
        return v;
    }

    bool memes (const std::vector<float>& a, const std::vector<float>& b)
    {
        return std::equal (a.begin(), a.end(), b.begin(), b.end(), [] (float x, float y) { return std::abs (x - y) < 1e-4f; });
    }
}

TEST (AutoSelectionHote, EveryTrackRunsItsAutoFromTheWindowAndOneUndoPutsEveryValueBack)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "the window needs an X display (the test command runs the hosted tests on Xvfb)";

    // The instances hold values of their own before the window starts: each greets it with them,
    // which is what the window holds true when the batch starts.
    const char* const noms[] { "Large", "Inverse", "Mono" };
    std::array<std::unique_ptr<juce::AudioPluginInstance>, sons::nombreSons> instances;
    std::array<std::vector<float>, sons::nombreSons> avant;
    for (size_t i = 0; i < instances.size(); ++i)
    {
        auto& p = instances[i];
        p = hote::charger (sons::fs, sons::taille);
        ASSERT_NE (p, nullptr);
        p->updateTrackProperties ({ noms[i], {} });
        auto* grave = hote::parametre (*p, "Grave : mono");
        auto* aigu = hote::parametre (*p, juce::CharPointer_UTF8 ("Aigu : \xc3\xa9largir"));
        ASSERT_TRUE (grave != nullptr && aigu != nullptr);
        grave->setValueNotifyingHost (0.3f + 0.2f * (float) i);
        aigu->setValueNotifyingHost (0.2f + 0.3f * (float) i);
        avant[i] = valeurs (*p);
    }

    const auto sources = sons::sources();
    sons::Lecture lecture ({ instances[0].get(), instances[1].get(), instances[2].get() }, sources);

    Processus fenetre ({ VORLANE_CHEF_FENETRE });
    FenetreEcran chef;
    ASSERT_TRUE (attendreQue ([&] { chef = trouverFenetre ("Vorlane Chef (3 membres)"); return chef.id != 0; }, 3 * delaiMs))
        << "the window never listed the three instances";

    // The list has the keyboard: Ctrl+A, then Ctrl+Maj+A.
    ASSERT_TRUE (focaliserEcran (chef.x + chef.largeur / 2, chef.y + chef.hauteur / 2)) << "no X display with the test extension";
    ASSERT_TRUE (taperEcran (XK_a, { XK_Control_L }));
    ASSERT_TRUE (taperEcran (XK_a, { XK_Control_L, XK_Shift_L }));

    // Each instance listens six seconds, then sets its own result.
    for (size_t i = 0; i < instances.size(); ++i)
        EXPECT_TRUE (attendreQue ([&] { return ! memes (valeurs (*instances[i]), avant[i]); }, 4 * delaiMs))
            << noms[i] << " never applied its Auto";
    for (size_t i = 0; i < instances.size(); ++i)
        EXPECT_FALSE (memes (valeurs (*instances[i]), valeurs (*instances[(i + 1) % instances.size()])))
            << noms[i] << " and " << noms[(i + 1) % instances.size()] << ": the same result for different sounds";

    // One Ctrl+Z: every value of every instance back. The window keeps the batch for undo once it
    // has heard every instance's report, which comes just after the instance applied: a Ctrl+Z
    // before that finds nothing to undo (the window has no other step), and is pressed again.
    const auto toutesRevenues = [&]
    {
        for (size_t i = 0; i < instances.size(); ++i)
            if (! memes (valeurs (*instances[i]), avant[i]))
                return false;
        return true;
    };
    bool revenues = false;
    for (int essai = 0; essai < 5 && ! revenues; ++essai)
    {
        ASSERT_TRUE (taperEcran (XK_z, { XK_Control_L }));
        revenues = attendreQue (toutesRevenues, 3000);
    }
    EXPECT_TRUE (revenues);
    for (size_t i = 0; i < instances.size(); ++i)
        EXPECT_TRUE (memes (valeurs (*instances[i]), avant[i])) << noms[i];

    ASSERT_TRUE (fermerFenetre (chef));
    EXPECT_EQ (fenetre.fin (10000), 0);
}
