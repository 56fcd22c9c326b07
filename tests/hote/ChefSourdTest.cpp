#include "commun/ChefSourd.h"
#include "commun/Texte.h"
#include "hote/ChargerVorlane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

// The built plug-in, loaded as a DAW loads it, meets a leader that greets it and then stops
// reading, while the host automates every parameter and renames the track: no thread the host
// cares about ever waits for that leader.
namespace
{
    const int base = juce::SystemStats::getEnvironmentVariable ("QUENMOR_PORT_ESSAI", {}).getIntValue();

    double maintenant()   { return juce::Time::getMillisecondCounterHiRes(); }

    // Runs the message loop until the condition holds or delaiMs has passed.
    bool attendreQue (const std::function<bool()>& condition, double delaiMs)
    {
        const auto limite = maintenant() + delaiMs;

        while (! condition())
        {
            if (maintenant() >= limite)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        return true;
    }

    // The host's audio thread: before every block, each parameter but one takes a new value,
    // as under automation.
    class Lecture
    {
    public:
        Lecture (juce::AudioPluginInstance& p, const juce::AudioProcessorParameter* epargne)
            : fil ([this, &p, epargne] { jouer (p, epargne); })
        {
        }

        ~Lecture()
        {
            fini = true;
            fil.join();
        }

    private:
        void jouer (juce::AudioPluginInstance& p, const juce::AudioProcessorParameter* epargne)
        {
            juce::AudioBuffer<float> bloc (2, 512);
            juce::MidiBuffer midi;

            for (int n = 0; ! fini; ++n)
            {
                int k = 0;
                for (auto* parametre : p.getParameters())
                    if (parametre != epargne && parametre != p.getBypassParameter())
                        parametre->setValue ((float) ((n + 7 * k++) % 100) / 100.0f);

                bloc.clear();
                p.processBlock (bloc, midi);
                std::this_thread::sleep_for (std::chrono::milliseconds (10));   // 512 samples at 48 kHz
            }
        }

        std::atomic<bool> fini { false };
        std::thread fil;
    };

    // The host's message thread, watched by a 10 ms timer that keeps the longest gap between
    // its ticks; it renames the track every second.
    class Surveillance : private juce::Timer
    {
    public:
        explicit Surveillance (juce::AudioPluginInstance& p) : plugin (p)   { startTimer (10); }
        ~Surveillance() override   { stopTimer(); }

        double pireEcart = 0.0;
        int noms = 0;

    private:
        void timerCallback() override
        {
            const auto instant = maintenant();
            if (dernier > 0.0)
                pireEcart = std::max (pireEcart, instant - dernier);
            dernier = instant;

            if (instant - dernierNom >= 1000.0)
            {
                dernierNom = instant;
                plugin.updateTrackProperties ({ "Piste " + juce::String (++noms), {} });
            }
        }

        juce::AudioPluginInstance& plugin;
        double dernier = 0.0, dernierNom = 0.0;
    };

    // The plug-in's message thread (its own on Linux, the host's on Windows), watched through
    // the leader's settings: they are applied there, and reach the host as parameter changes.
    class Sonde : private juce::AudioProcessorParameter::Listener
    {
    public:
        explicit Sonde (juce::AudioProcessorParameter& p) : parametre (p)   { parametre.addListener (this); }
        ~Sonde() override   { parametre.removeListener (this); }

        std::atomic<int> reglages { 0 };
        std::atomic<double> pireEcart { 0.0 };

    private:
        void parameterValueChanged (int, float) override
        {
            const auto instant = maintenant();
            if (dernier > 0.0)
                pireEcart = std::max (pireEcart.load(), instant - dernier);
            dernier = instant;
            ++reglages;
        }

        void parameterGestureChanged (int, bool) override {}

        juce::AudioProcessorParameter& parametre;
        double dernier = 0.0;   // the plug-in's message thread only
    };

    juce::String typeDe (const ChefSourd::Recu& r)   { return r.message["type"].toString(); }
}

TEST (ChefSourd, NoHostThreadWaitsAndTheMemberComesBack)
{
    // The leader listens once the plug-in is loaded: the instance the host makes to scan the
    // bundle would otherwise be its first member.
    auto a = hote::charger();
    ASSERT_NE (a, nullptr);
    ChefSourd chef (base);
    ASSERT_TRUE (chef.ecoute());
    ASSERT_TRUE (attendreQue ([&] { return chef.connexions() == 1; }, 3000));   // a's next search

    // b, made from a's description without a scan.
    juce::VST3PluginFormat format;
    juce::String erreur;
    auto b = format.createInstanceFromDescription (a->getPluginDescription(), 48000.0, 512, erreur);
    ASSERT_NE (b, nullptr) << erreur;
    b->prepareToPlay (48000.0, 512);
    ASSERT_TRUE (attendreQue ([&] { return chef.connexions() == 2; }, 1000));

    auto* mono4 = hote::parametre (*a, utf8 ("Aigu : mono"));
    ASSERT_NE (mono4, nullptr);
    Sonde sonde (*mono4);

    // The same traffic for both, b's a second behind: its sockets fill a second after a's.
    Lecture lectureA (*a, mono4);
    Surveillance surveillanceA (*a);
    const auto debut = maintenant();
    attendreQue ([] { return false; }, 1000.0);
    auto lectureB = std::make_unique<Lecture> (*b, nullptr);
    auto surveillanceB = std::make_unique<Surveillance> (*b);
    const auto retard = maintenant() - debut;

    // The leader reads nothing but keeps setting a's "mono4" every 50 ms, until a gives up on
    // its connection and opens another.
    int envoyes = 0;
    auto prochain = debut;
    const bool abandonnee = attendreQue ([&]
    {
        if (maintenant() >= prochain)
        {
            prochain += 50.0;
            chef.envoyer (1, R"({"type": "regler", "parametre": "mono4", "brut": )" + juce::String (++envoyes % 100) + "}");
        }
        return chef.connexions() == 3;
    }, 40000);
    const auto abandon = maintenant();

    std::cout << "[ mesure  ] connection dropped after " << (abandon - debut) / 1000.0 << " s; "
              << surveillanceA.noms << " renames; host timer late by at most "
              << std::max (surveillanceA.pireEcart, surveillanceB->pireEcart) << " ms; " << sonde.reglages
              << " of " << envoyes << " settings applied, at most " << sonde.pireEcart << " ms apart" << std::endl;
    EXPECT_TRUE (abandonnee);
    EXPECT_LT (surveillanceA.pireEcart, 100.0);
    EXPECT_LT (surveillanceB->pireEcart, 100.0);
    // Settings cross the leader's thread, the socket and the member's reading thread: a wider
    // margin than the timer's, still far below a thread that waits for good.
    EXPECT_LT (sonde.pireEcart, 500.0);
    EXPECT_GT (sonde.reglages, envoyes / 2);

    // b is destroyed a second before its own two seconds without progress would end: its
    // sockets are full, and it has not given up yet.
    attendreQue ([] { return false; }, retard - 1000.0);
    EXPECT_EQ (chef.connexions(), 3);
    surveillanceB.reset();
    lectureB.reset();
    const auto avant = maintenant();
    b.reset();
    const auto duree = maintenant() - avant;
    std::cout << "[ mesure  ] destroyed in " << duree << " ms, " << (avant - abandon) / 1000.0
              << " s after the first member gave up and " << retard / 1000.0 << " s behind it" << std::endl;
    EXPECT_LT (duree, 500.0);
    ASSERT_TRUE (abandonnee);

    // The leader reads again: a's new connection has been announced, and the parameter list
    // and the track name follow within their periods.
    chef.lireDesormais();
    ASSERT_TRUE (attendreQue ([&]
    {
        const auto recus = chef.messages (3);
        const auto recu = [&] (const char* type)
        {
            return std::any_of (recus.begin(), recus.end(), [type] (const auto& r) { return typeDe (r) == type; });
        };
        return recu ("parametres") && recu ("piste");
    }, 1500));
    EXPECT_EQ (typeDe (chef.messages (3)[0]), "bonjour");

    // A new leader appears and the old one quits: the member finds the new one within the
    // period of its search.
    ChefSourd nouveau (base + 2);
    ASSERT_TRUE (nouveau.ecoute());
    nouveau.lireDesormais();
    chef.fermer();
    const auto depart = maintenant();
    ASSERT_TRUE (attendreQue ([&] { return ! nouveau.messages (1).empty(); }, 3000));
    std::cout << "[ mesure  ] new leader greeted " << maintenant() - depart << " ms after the old one quit" << std::endl;
    EXPECT_EQ (typeDe (nouveau.messages (1)[0]), "bonjour");
    EXPECT_LE (maintenant() - depart, 2500.0);
}
