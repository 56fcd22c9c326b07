// Listening to one band in the built plug-in's window, with real events from the X server
// while wide noise plays: Alt+click on the lowest band leaves only what lies below 120 Hz,
// Escape brings everything back, a render ignores the listen, closing the window ends it, and
// the host never sees a parameter move.

#include "autoreglage/Analyse.h"
#include "editeur/Disposition.h"
#include "hote/ChargerVorlane.h"
#include "hote/EcranX11.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <random>
#include <string>

namespace
{
    void attendre (int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    // Every parameter change and gesture the host hears of.
    struct Gestes : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override        { ++nombre; }
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override    { ++nombre; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override      { ++nombre; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        int nombre = 0;
    };

    // Half a second of noise, left and right independent (as wide as stereo gets), through the
    // plug-in in blocks of 512; the share of the output's energy in the band below 120 Hz, once
    // a fade (20 ms) has had time to end.
    double partDuGrave (juce::AudioPluginInstance& p, std::mt19937& alea)
    {
        std::uniform_real_distribution<float> u (-0.5f, 0.5f);
        juce::AudioBuffer<float> sortie (2, 24 * 512), bloc (2, 512);
        juce::MidiBuffer midi;

        for (int debut = 0; debut < sortie.getNumSamples(); debut += 512)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    bloc.setSample (c, i, u (alea));

            p.processBlock (bloc, midi);
            for (int c = 0; c < 2; ++c)
                sortie.copyFrom (c, debut, bloc, c, 0, 512);
        }

        return quenmor::autoreglage::mesurer (sortie, 48000.0, 4 * 512).partEnergie[0];
    }
}

TEST (EcouteHote, AltClickHearsTheLowestBandAloneUntilEscapeARenderOrTheWindowClosing)
{
    // JUCE's Linux window embedding reads the X display without checking it is there.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "the window needs an X display (the test command runs the hosted tests on Xvfb)";

    auto p = hote::charger();
    ASSERT_NE (p, nullptr);
    Gestes gestes;
    p->addListener (&gestes);
    std::mt19937 alea (12);

    auto editeur = hote::ouvrirFenetre (*p);
    ASSERT_NE (editeur, nullptr);
    attendre (500);

    // The middle of the band "Grave" on the map: 50 Hz on its logarithmic axis from 20 Hz.
    const auto carte = disposer (editeur->getWidth(), editeur->getHeight()).zoneCarte + editeur->getScreenPosition();
    const int x = carte.getX() + 10 + (int) ((carte.getWidth() - 20) * std::log (50.0 / 20.0) / std::log (1000.0));
    const int y = carte.getY() + carte.getHeight() / 2;
    // Each share measured, printed at the end with the checks' outcome.
    std::string parts;
    const auto grave = [&]
    {
        const double part = partDuGrave (*p, alea);
        parts += (parts.empty() ? "" : ", ") + juce::String (part, 3).toStdString();
        return part;
    };

    const double tout = grave();
    EXPECT_LT (tout, 0.01) << "white noise has little below 120 Hz";

    ASSERT_TRUE (focaliserEcran (x, y)) << "no X display with the test extension";
    ASSERT_TRUE (cliquerEcran (x, y, { XK_Alt_L }));
    attendre (200);
    EXPECT_GT (grave(), 0.8);

    ASSERT_TRUE (taperEcran (XK_Escape));
    attendre (200);
    EXPECT_LT (grave(), 0.01);

    // A render plays everything; back in real time the band is heard alone again.
    ASSERT_TRUE (cliquerEcran (x, y, { XK_Alt_L }));
    attendre (200);
    EXPECT_GT (grave(), 0.8);
    p->setNonRealtime (true);
    p->prepareToPlay (48000.0, 512);
    EXPECT_LT (grave(), 0.01);
    p->setNonRealtime (false);
    p->prepareToPlay (48000.0, 512);
    EXPECT_GT (grave(), 0.8);

    editeur.reset();
    attendre (100);
    EXPECT_LT (grave(), 0.01) << "the listen outlived the window";

    EXPECT_EQ (gestes.nombre, 0);
    p->removeListener (&gestes);
    std::cout << "share of the output below 120 Hz, step by step: " << parts << std::endl;
}
