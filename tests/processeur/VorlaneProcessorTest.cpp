#include "commun/Signaux.h"
#include "commun/TempsReel.h"
#include "processeur/VorlaneProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace
{
    using Disposition = juce::AudioProcessor::BusesLayout;

    Disposition disposition (juce::AudioChannelSet entree, juce::AudioChannelSet sortie)
    {
        Disposition d;
        d.inputBuses.add (entree);
        d.outputBuses.add (sortie);
        return d;
    }

    juce::AudioBuffer<float> tampon (int canaux, int n, unsigned graine)
    {
        juce::AudioBuffer<float> b (canaux, n);
        for (int c = 0; c < canaux; ++c)
        {
            const auto bruit = signaux::bruit (n, graine + (unsigned) c);
            b.copyFrom (c, 0, bruit.data(), n);
        }
        return b;
    }

    // What Auto hears from the moment it is built: its analysis kept as a copy of the capture.
    class OreilleAuto
    {
    public:
        explicit OreilleAuto (VorlaneProcessor& p) : processeur (p)
        {
            p.autoReglage.analyse = [this] (const juce::AudioBuffer<float>& capture, double)
            {
                entendu.makeCopyOf (capture);
                analysee = true;
                return quenmor::autoreglage::Resultat {};
            };
            p.autoReglage.basculer (p.parametres);
        }

        // Once the capture is full: whether Auto heard `bloc` played again and again, and where not.
        testing::AssertionResult aEntendu (const juce::AudioBuffer<float>& bloc)
        {
            processeur.autoReglage.timerCallback();
            for (int i = 0; i < 5000 && ! analysee; ++i)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            if (! analysee)
                return testing::AssertionFailure() << "no analysis";
            if (entendu.getNumSamples() != processeur.autoReglage.longueurCapture())
                return testing::AssertionFailure() << entendu.getNumSamples() << " samples captured";

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < entendu.getNumSamples(); ++i)
                    if (entendu.getSample (c, i) != bloc.getSample (c, i % bloc.getNumSamples()))
                        return testing::AssertionFailure() << "channel " << c << ", sample " << i;
            return testing::AssertionSuccess();
        }

    private:
        VorlaneProcessor& processeur;
        juce::AudioBuffer<float> entendu;
        std::atomic<bool> analysee { false };
    };
}

TEST (VorlaneProcessor, BusLayouts)
{
    using S = juce::AudioChannelSet;
    struct Cas { const char* nom; S entree, sortie; bool accepte; };
    const Cas cas[] {
        { "stereo/stereo",   S::stereo(), S::stereo(), true },
        { "mono/mono",       S::mono(), S::mono(), true },
        { "stereo/mono",     S::stereo(), S::mono(), false },
        { "mono/stereo",     S::mono(), S::stereo(), false },
        { "5.1/5.1",         S::create5point1(), S::create5point1(), false },
        { "LCR/LCR",         S::createLCR(), S::createLCR(), false },
        { "disabled input",  S::disabled(), S::stereo(), false },
        { "disabled both",   S::disabled(), S::disabled(), false },
    };

    VorlaneProcessor p { VorlaneProcessor::Reseau::absent };
    for (const auto& c : cas)
        EXPECT_EQ (p.checkBusesLayoutSupported (disposition (c.entree, c.sortie)), c.accepte) << c.nom;
}

TEST (VorlaneProcessor, Identity)
{
    VorlaneProcessor p { VorlaneProcessor::Reseau::absent };
    EXPECT_EQ (p.getName(), "Vorlane");
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Entree");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Sortie");
    EXPECT_EQ (p.getMainBusNumInputChannels(), 2);
    EXPECT_TRUE (p.hasEditor());
}

TEST (VorlaneProcessor, MonoInsertPassesAudioUnchangedAndLeavesTheMeters)
{
    VorlaneProcessor p { VorlaneProcessor::Reseau::absent };
    ASSERT_TRUE (p.setBusesLayout (disposition (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));
    reglerBrut (p.parametres, "mono1", 100.0f);
    reglerBrut (p.parametres, "elargir3", 80.0f);
    p.prepareToPlay (48000.0, 512);

    auto b = tampon (1, 512, 30);
    const auto original = b;
    juce::MidiBuffer midi;
    for (int i = 0; i < 20; ++i)
        p.processBlock (b, midi);

    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (b.getSample (0, i), original.getSample (0, i));
    EXPECT_EQ (p.moteur.mesures.correlation.load(), 1.0f);
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ (p.moteur.mesures.largeur[k].load(), 0.0f);
        EXPECT_EQ (p.moteur.mesures.niveau[k].load(), -100.0f);
    }
}

TEST (VorlaneProcessor, NeutralStereoIsBitIdenticalAndExtraOutputChannelsAreCleared)
{
    VorlaneProcessor p { VorlaneProcessor::Reseau::absent };
    p.prepareToPlay (44100.0, 512);
    auto b = tampon (3, 512, 40);
    const auto original = b;
    juce::MidiBuffer midi;
    p.processBlock (b, midi);

    for (int i = 0; i < 512; ++i)
    {
        ASSERT_EQ (b.getSample (0, i), original.getSample (0, i));
        ASSERT_EQ (b.getSample (1, i), original.getSample (1, i));
        ASSERT_EQ (b.getSample (2, i), 0.0f);
    }
    EXPECT_GT (p.moteur.mesures.niveau[2].load(), -40.0f);
}

TEST (VorlaneProcessor, ProcessBlockNeitherAllocatesNorLocks)
{
    if (! SurveillanceTempsReel::disponible())
        GTEST_SKIP() << "no allocation counter on this platform";

    VorlaneProcessor p { VorlaneProcessor::Reseau::absent };
    p.prepareToPlay (48000.0, 256);
    const auto source = tampon (2, 256, 50);
    auto b = source;
    juce::AudioBuffer<float> silence (2, 256);
    silence.clear();
    juce::MidiBuffer midi;
    auto* coupe2 = p.parametres.getParameter ("coupe2");
    auto* elargir3 = p.parametres.getParameter ("elargir3");
    auto* mono1 = p.parametres.getParameter ("mono1");

    // The auto-adjust listens all along, through silent blocks, until its capture is full.
    p.autoReglage.basculer (p.parametres);
    ASSERT_EQ (p.autoReglage.etat.load(), quenmor::autoreglage::Ecoute);

    int allocations = 0, verrous = 0;
    for (int bloc = 0; bloc < 1300; ++bloc)
    {
        // Settings and limits move between blocks, as automation would move them.
        coupe2->setValueNotifyingHost ((float) (bloc % 50) / 50.0f);
        elargir3->setValueNotifyingHost (bloc % 3 == 0 ? 0.0f : 0.7f);
        mono1->setValueNotifyingHost ((float) (bloc % 7) / 7.0f);
        b.makeCopyOf (source);
        auto& entree = bloc % 10 == 9 ? silence : b;
        // A listen comes and goes, as the window sets it.
        p.ecouteChoisie = bloc % 40 < 20 ? EcouteBande {} : EcouteBande { EcouteBande::Mode::bandeSeule, (std::uint8_t) (bloc % 4) };

        const SurveillanceTempsReel surveillance;
        p.processBlock (entree, midi);
        allocations += surveillance.allocations();
        verrous += surveillance.verrous();
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (verrous, 0);
    EXPECT_EQ (p.autoReglage.ecrits.load(), p.autoReglage.longueurCapture());

    // The counters do see what they are meant to see.
    const SurveillanceTempsReel controle;
    std::mutex m;
    { const std::lock_guard<std::mutex> verrou (m); }
    const auto tas = std::make_unique<std::vector<int>> (100);
    EXPECT_GE (controle.allocations(), 2);
    EXPECT_EQ (controle.verrous(), 1);
}

// Whatever the window listens to, a render (a host's bounce or freeze) plays everything from its
// first block, and Auto hears the input.
TEST (VorlaneProcessor, ARenderPlaysEverythingAndAutoHearsTheInputWhileABandIsListenedTo)
{
    VorlaneProcessor ecoutant { VorlaneProcessor::Reseau::absent }, normal { VorlaneProcessor::Reseau::absent };
    const auto source = tampon (2, 512, 60);
    juce::MidiBuffer midi;

    for (auto* p : { &ecoutant, &normal })
    {
        reglerBrut (p->parametres, "mono1", 100.0f);
        p->prepareToPlay (48000.0, 512);
    }

    ecoutant.ecouteChoisie = { EcouteBande::Mode::cotesSeuls, 2 };
    OreilleAuto oreille (ecoutant);

    auto jouer = [&] (bool rendu)
    {
        auto a = source, b = source;
        ecoutant.setNonRealtime (rendu);
        normal.setNonRealtime (rendu);
        ecoutant.processBlock (a, midi);
        normal.processBlock (b, midi);
        return std::equal (a.getReadPointer (0), a.getReadPointer (0) + 512, b.getReadPointer (0))
            && std::equal (a.getReadPointer (1), a.getReadPointer (1) + 512, b.getReadPointer (1));
    };

    EXPECT_FALSE (jouer (false));
    EXPECT_FALSE (jouer (false));
    EXPECT_TRUE (jouer (true));
    EXPECT_TRUE (jouer (true));
    EXPECT_FALSE (jouer (false));

    while (ecoutant.autoReglage.ecrits.load() < ecoutant.autoReglage.longueurCapture())
        jouer (false);

    EXPECT_TRUE (oreille.aEntendu (source));
}

// The host's bypass wins over a listen: both fade out together and the output is the input bit
// for bit; back from bypass the listen fades in again to what a processor never bypassed plays.
// Auto hears the input all along, and channels beyond the buses' stay silent.
TEST (VorlaneProcessor, BypassFadesAListenOutWithTheRestWhileAutoHearsTheInput)
{
    VorlaneProcessor contourne { VorlaneProcessor::Reseau::absent }, temoin { VorlaneProcessor::Reseau::absent };
    const auto source = tampon (3, 512, 70);
    juce::MidiBuffer midi;

    for (auto* p : { &contourne, &temoin })
    {
        reglerBrut (p->parametres, "mono1", 100.0f);
        reglerBrut (p->parametres, "elargir3", 60.0f);
        p->prepareToPlay (48000.0, 512);
        p->ecouteChoisie = { EcouteBande::Mode::bandeSeule, 2 };
    }

    OreilleAuto oreille (contourne);

    // Ten blocks listened to, bypassed until Auto's capture is full, then ten blocks again.
    const int blocsCapture = (contourne.autoReglage.longueurCapture() + 511) / 512;
    const int debutContourne = 10 * 512, finContourne = (10 + blocsCapture) * 512;
    int bruyants = 0;
    for (int bloc = 0; bloc < blocsCapture + 20; ++bloc)
    {
        const int debut = bloc * 512;
        auto a = source, b = source;
        if (debut >= debutContourne && debut < finContourne)
            contourne.processBlockBypassed (a, midi);
        else
            contourne.processBlock (a, midi);
        temoin.processBlock (b, midi);

        for (int i = 0; i < 512; ++i)
        {
            const int n = debut + i;
            for (int c = 0; c < 2; ++c)
            {
                if (n < debutContourne || n >= finContourne + 960)
                {
                    ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << "sample " << n;
                }
                else if (n >= debutContourne + 960 && n < finContourne)
                {
                    ASSERT_EQ (a.getSample (c, i), source.getSample (c, i)) << "sample " << n;
                }
            }
            bruyants += a.getSample (2, i) != 0.0f ? 1 : 0;
        }
    }
    EXPECT_EQ (bruyants, 0) << "samples of the third channel left sounding";
    EXPECT_TRUE (oreille.aEntendu (source));
}
