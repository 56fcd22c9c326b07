#include "commun/Texte.h"
#include "hote/ChargerVorlane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace
{
    juce::AudioBuffer<float> bruit (int n, unsigned graine)
    {
        std::mt19937 alea (graine);
        std::uniform_real_distribution<float> u (-0.5f, 0.5f);
        juce::AudioBuffer<float> b (2, n);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                b.setSample (c, i, u (alea));
        return b;
    }

    void regler (juce::AudioPluginInstance& p, const char* nom, const char* texte)
    {
        auto* parametre = hote::parametre (p, utf8 (nom));
        ASSERT_NE (parametre, nullptr) << nom;
        parametre->setValueNotifyingHost (parametre->getValueForText (texte));
    }
}

TEST (Hote, IdentityAsTheHostScansIt)
{
    const auto d = hote::decrire();
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_EQ (d.name, "Vorlane");
    EXPECT_EQ (d.manufacturerName, "Quenmor");
    EXPECT_EQ (d.version, VORLANE_VERSION);
    EXPECT_EQ (d.category, "Fx|Spatial");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
}

TEST (Hote, ParametersLatencyAndBuses)
{
    const auto p = hote::charger();
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (p->getLatencySamples(), 0);
    EXPECT_EQ (p->getBus (true, 0)->getName(), "Entree");
    EXPECT_EQ (p->getBus (false, 0)->getName(), "Sortie");

    struct Ligne { const char* nom; const char* texte; const char* unite; };
    const Ligne table[] {
        { "Limite grave / bas-médium", "120 Hz", "" },
        { "Limite bas-médium / haut-médium", "800 Hz", "" },
        { "Limite haut-médium / aigu", "5,0 kHz", "" },
        { "Grave : élargir", "0", "%" },        { "Grave : mono", "0", "%" },
        { "Bas-médium : élargir", "0", "%" },   { "Bas-médium : mono", "0", "%" },
        { "Haut-médium : élargir", "0", "%" },  { "Haut-médium : mono", "0", "%" },
        { "Aigu : élargir", "0", "%" },         { "Aigu : mono", "0", "%" },
    };

    const auto& liste = p->getParameters();
    ASSERT_EQ (liste.size(), 12) << "eleven parameters and the host bypass";
    const juce::String ids[] { "coupe1", "coupe2", "coupe3", "elargir1", "mono1", "elargir2", "mono2",
                               "elargir3", "mono3", "elargir4", "mono4" };
    for (int i = 0; i < 11; ++i)
    {
        auto* parametre = liste[i];
        EXPECT_EQ (parametre->getName (100), utf8 (table[i].nom));
        EXPECT_EQ (parametre->getText (parametre->getDefaultValue(), 100), table[i].texte);
        EXPECT_EQ (parametre->getCurrentValueAsText(), table[i].texte);
        EXPECT_EQ (parametre->getLabel(), table[i].unite);
        EXPECT_TRUE (parametre->isAutomatable());

        // JUCE's VST3 client numbers each parameter with the hash of its ID.
        auto* hote = dynamic_cast<juce::HostedAudioProcessorParameter*> (parametre);
        ASSERT_NE (hote, nullptr);
        EXPECT_EQ (hote->getParameterID(), juce::String ((juce::uint32) (ids[i].hashCode() & 0x7fffffff)));
    }
    EXPECT_EQ (liste[11], p->getBypassParameter());
}

TEST (Hote, StateSavedThroughTheHostRestoresIntoASecondInstance)
{
    const auto a = hote::charger(), b = hote::charger();
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    regler (*a, "Limite bas-médium / haut-médium", "1500");
    regler (*a, "Grave : mono", "100");
    regler (*a, "Aigu : élargir", "35");

    juce::MemoryBlock etat;
    a->getStateInformation (etat);
    b->setStateInformation (etat.getData(), (int) etat.getSize());

    for (int i = 0; i < 11; ++i)
        EXPECT_EQ (b->getParameters()[i]->getCurrentValueAsText(), a->getParameters()[i]->getCurrentValueAsText()) << i;
    EXPECT_EQ (b->getParameters()[1]->getCurrentValueAsText(), "1,5 kHz");
    EXPECT_EQ (b->getParameters()[4]->getCurrentValueAsText(), "100");
}

TEST (Hote, NeutralAudioIsBitIdentical)
{
    const auto p = hote::charger();
    ASSERT_NE (p, nullptr);
    juce::MidiBuffer midi;

    for (unsigned bloc = 0; bloc < 20; ++bloc)
    {
        auto b = bruit (512, bloc);
        const auto original = b;
        p->processBlock (b, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (b.getSample (c, i), original.getSample (c, i)) << bloc << " " << c << " " << i;
    }
}

TEST (Hote, MonoEverywhereMakesLeftEqualRightOnceSettled)
{
    const auto p = hote::charger();
    ASSERT_NE (p, nullptr);
    for (const char* bande : { "Grave", "Bas-médium", "Haut-médium", "Aigu" })
        regler (*p, (juce::String::fromUTF8 (bande) + " : mono").toRawUTF8(), "100");

    juce::MidiBuffer midi;
    double ecartMax = 0.0, niveau = 0.0;
    for (unsigned bloc = 0; bloc < 200; ++bloc)   // 2.1 s at 48 kHz
    {
        auto b = bruit (512, 100 + bloc);
        p->processBlock (b, midi);
        if (bloc >= 100)
            for (int i = 0; i < 512; ++i)
            {
                ecartMax = std::max (ecartMax, (double) std::abs (b.getSample (0, i) - b.getSample (1, i)));
                niveau = std::max (niveau, (double) std::abs (b.getSample (0, i)));
            }
    }
    EXPECT_LT (ecartMax, 1e-6);
    EXPECT_GT (niveau, 0.1);
}

// Automation from a host may carry a value that is not a number. The plug-in keeps the
// parameter's last value: the output stays finite and is, sample for sample, what the same
// automation gives without it.
TEST (Hote, AValueThatIsNotANumberFromTheHostChangesNothing)
{
    const auto jouer = [] (int faute, float valeur)
    {
        const auto p = hote::charger();
        std::vector<float> sortie;
        if (p == nullptr)
            return sortie;

        const auto& parametres = p->getParameters();
        std::mt19937 alea (17);
        std::uniform_real_distribution<float> u (0.0f, 1.0f);
        juce::MidiBuffer midi;

        for (unsigned bloc = 0; bloc < 60; ++bloc)
        {
            for (int k = 0; k < 2; ++k)
            {
                const int i = (int) (alea() % 11);
                parametres[i]->setValue (u (alea));
            }
            if (bloc == 20 && faute >= 0)
                parametres[faute]->setValue (valeur);

            auto b = bruit (512, 300 + bloc);
            p->processBlock (b, midi);
            for (int c = 0; c < 2; ++c)
                sortie.insert (sortie.end(), b.getReadPointer (c), b.getReadPointer (c) + 512);
        }
        return sortie;
    };

    const auto reference = jouer (-1, 0.0f);
    ASSERT_EQ (reference.size(), 60u * 2 * 512);

    // A band's widening and a limit: a NaN left the gains, or the limit's glide, NaN for good.
    for (const int parametre : { 5, 1 })   // elargir2, coupe2
    {
        const auto sortie = jouer (parametre, std::nanf (""));
        ASSERT_EQ (sortie.size(), reference.size());
        EXPECT_TRUE (std::all_of (sortie.begin(), sortie.end(), [] (float x) { return std::isfinite (x); })) << parametre;
        EXPECT_TRUE (sortie == reference) << parametre;
    }
}

// A host's typed-value field goes through the parameter's text conversion: it reads what the
// window's own field reads, and text that gives no finite value leaves the parameter where it is.
TEST (Hote, TextTypedInTheHostReadsAsInTheWindow)
{
    const auto p = hote::charger();
    ASSERT_NE (p, nullptr);

    // Each text gives what the plain number gives, as it always has.
    struct Cas { const char* nom; const char* texte; const char* nombre; };
    const Cas lus[] {
        { "Limite haut-médium / aigu", "4,9 kHz", "4900" }, { "Limite haut-médium / aigu", "4.9k", "4900" },
        { "Limite haut-médium / aigu", "1.5 kHz", "1500" }, { "Limite haut-médium / aigu", "12,34 kHz", "12340" },
        { "Limite grave / bas-médium", "250 Hz", "250" },   { "Limite grave / bas-médium", " 250,4 ", "250" },
        { "Grave : mono", "33 %", "33" },                    { "Grave : mono", "33,4", "33" },
        { "Aigu : élargir", "+35 %", "35" },                 { "Aigu : élargir", "150", "100" },
    };

    for (const auto& c : lus)
    {
        auto* parametre = hote::parametre (*p, utf8 (c.nom));
        ASSERT_NE (parametre, nullptr) << c.nom;
        EXPECT_EQ (parametre->getValueForText (utf8 (c.texte)), parametre->getValueForText (c.nombre)) << c.texte;
        EXPECT_EQ (parametre->getText (parametre->getValueForText (utf8 (c.texte)), 100),
                   parametre->getText (parametre->getValueForText (c.nombre), 100)) << c.texte;
    }

    regler (*p, "Limite haut-médium / aigu", "7000");
    regler (*p, "Grave : mono", "40");

    for (const auto* texte : { "abc", "", "nan", "inf", "-inf", "1e999", "4,9 MHz", "kHz", "1,2,3", "99999999999999999999999999999999999999999" })
        for (const auto* nom : { "Limite haut-médium / aigu", "Grave : mono" })
        {
            auto* parametre = hote::parametre (*p, utf8 (nom));
            const float lue = parametre->getValueForText (texte);
            EXPECT_TRUE (std::isfinite (lue)) << texte;
            EXPECT_EQ (lue, parametre->getValue()) << nom << " \"" << texte << "\" leaves it where it is";
        }
}

#if JUCE_WINDOWS
// Linux's hosted editor needs an X display; under wine the tests have one.
TEST (Hote, EditorOpensThroughTheHostAt900By560AndCloses)
{
    const auto p = hote::charger();
    ASSERT_NE (p, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editeur (p->createEditorIfNeeded());
    ASSERT_NE (editeur, nullptr);
    EXPECT_EQ (editeur->getWidth(), 900);
    EXPECT_EQ (editeur->getHeight(), 560);

    editeur->addToDesktop (0);
    editeur->setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    editeur.reset();   // the host deletes the window before the instance
}
#endif
