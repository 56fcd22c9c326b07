#include "commun/Attente.h"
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
    // Read when a test runs: the range is chosen while the process starts, in an order between
    // files that the language leaves open.
    int portBase()   { return juce::SystemStats::getEnvironmentVariable ("QUENMOR_PORT_ESSAI", {}).getIntValue(); }

    double maintenant()   { return juce::Time::getMillisecondCounterHiRes(); }

    using essai::attendreQue;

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

    // The host's message thread, watched by a 10 ms timer that counts its ticks, those that
    // came more than 100 ms after the previous one, and the longest gap; it renames the track
    // every second, each name starting with the same letter.
    class Surveillance : private juce::Timer
    {
    public:
        Surveillance (juce::AudioPluginInstance& p, const juce::String& l) : plugin (p), lettre (l)   { startTimer (10); }
        ~Surveillance() override   { stopTimer(); }

        int ticks = 0, enRetard = 0;
        double pireEcart = 0.0;
        int noms = 0;

    private:
        void timerCallback() override
        {
            const auto instant = maintenant();
            if (dernier > 0.0)
            {
                ++ticks;
                enRetard += instant - dernier > 100.0 ? 1 : 0;
                pireEcart = std::max (pireEcart, instant - dernier);
            }
            dernier = instant;

            if (instant - dernierNom >= 1000.0)
            {
                dernierNom = instant;
                plugin.updateTrackProperties ({ lettre + " " + juce::String (++noms), {} });
            }
        }

        juce::AudioPluginInstance& plugin;
        const juce::String lettre;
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

        // The longest time between two settings so far, the one still awaited included.
        double pireEcart() const   { return std::max (ecartPasse.load(), maintenant() - dernier.load()); }

    private:
        void parameterValueChanged (int, float) override
        {
            const auto instant = maintenant();
            if (dernier > 0.0)
                ecartPasse = std::max (ecartPasse.load(), instant - dernier);
            dernier = instant;
            ++reglages;
        }

        void parameterGestureChanged (int, bool) override {}

        juce::AudioProcessorParameter& parametre;
        std::atomic<double> dernier { 0.0 }, ecartPasse { 0.0 };   // written on the plug-in's message thread
    };

    // One instance as a host runs it: automated on its own audio thread, renamed every second
    // with names that start with its letter, its "mono4" set by the leader and watched.
    struct Piste
    {
        Piste (std::unique_ptr<juce::AudioPluginInstance> p, const char* l, int c)
            : plugin (std::move (p)), lettre (l), connexion (c)
        {
        }

        void demarrer()
        {
            auto* mono4 = hote::parametre (*plugin, utf8 ("Aigu : mono"));
            sonde = std::make_unique<Sonde> (*mono4);
            lecture = std::make_unique<Lecture> (*plugin, mono4);
            surveillance = std::make_unique<Surveillance> (*plugin, lettre);
        }

        // Stops what the host does with it, then destroys it; how long the destruction took.
        double detruire()
        {
            surveillance.reset();
            lecture.reset();
            sonde.reset();
            const auto debut = maintenant();
            plugin.reset();
            return maintenant() - debut;
        }

        std::unique_ptr<juce::AudioPluginInstance> plugin;
        const juce::String lettre;
        const int connexion;   // its first connection to the leader, numbered from 1
        std::unique_ptr<Sonde> sonde;
        std::unique_ptr<Lecture> lecture;
        std::unique_ptr<Surveillance> surveillance;
    };

    juce::String typeDe (const ChefSourd::Recu& r)   { return r.message["type"].toString(); }
}

TEST (ChefSourd, NoHostThreadWaitsAndTheMemberComesBack)
{
    // The leader listens once the plug-in is loaded: the instance the host makes to scan the
    // bundle would otherwise be its first member. a's name marks its announcements.
    auto a = hote::charger();
    ASSERT_NE (a, nullptr);
    a->updateTrackProperties ({ "A 0", {} });
    ChefSourd chef (portBase());
    ASSERT_TRUE (chef.ecoute());
    // a's next search: 2 s after the first, which Windows makes last up to 1.5 s, as a port
    // nobody listens on costs there the whole connection time-out.
    ASSERT_TRUE (attendreQue ([&] { return chef.connexions() == 1; }, 5000));

    // b, made from a's description without a scan.
    juce::VST3PluginFormat format;
    juce::String erreur;
    auto b = format.createInstanceFromDescription (a->getPluginDescription(), 48000.0, 512, erreur);
    ASSERT_NE (b, nullptr) << erreur;
    b->prepareToPlay (48000.0, 512);
    ASSERT_TRUE (attendreQue ([&] { return chef.connexions() == 2; }, 1000));
    Piste pistes[] { { std::move (a), "A", 1 }, { std::move (b), "B", 2 } };

    // The same traffic for both, b's a second behind: its sockets fill a second after a's.
    pistes[0].demarrer();
    const auto debut = maintenant();
    essai::laisserTourner (1000);
    pistes[1].demarrer();

    // Which instance opened a connection after the first two, by the track name of its "bonjour".
    const auto nouvelleDe = [&] (const Piste& piste)
    {
        for (int n = 3; n <= chef.connexions(); ++n)
            if (chef.annonce (n)["piste"].toString().startsWith (piste.lettre + " "))
                return n;
        return 0;
    };

    // The leader reads nothing but keeps setting "mono4" every 50 ms, until one instance gives
    // up on its connection and opens another.
    int envoyes = 0;
    auto prochain = debut;
    const bool abandonnee = attendreQue ([&]
    {
        if (maintenant() >= prochain)
        {
            prochain += 50.0;
            const auto regler = R"({"type": "regler", "parametre": "mono4", "brut": )" + juce::String (++envoyes % 100) + "}";
            for (const auto& piste : pistes)
                chef.envoyer (piste.connexion, regler);
        }
        return nouvelleDe (pistes[0]) != 0 || nouvelleDe (pistes[1]) != 0;
    }, 40000);
    const auto abandon = maintenant();

    for (const auto& piste : pistes)
    {
        const auto& s = *piste.surveillance;
        std::cout << "[ mesure  ] " << piste.lettre << ": " << s.noms << " renames; host timer: " << s.enRetard
                  << " of " << s.ticks << " ticks over 100 ms apart, at most " << s.pireEcart << " ms; "
                  << piste.sonde->reglages << " of " << envoyes << " settings applied, at most "
                  << piste.sonde->pireEcart() << " ms apart" << std::endl;

        // The timer keeps its 100 ms but for the odd tick a busy shared machine delays, and no
        // tick waits half a second, as one would behind a thread that waits for the leader.
        EXPECT_LT (s.enRetard, s.ticks / 100 + 1);
        EXPECT_LT (s.pireEcart, 500.0);

        // Settings cross the leader's thread, the socket and the member's reading thread: a
        // wider margin than the timer's, still far below a thread that waits for good.
        EXPECT_LT (piste.sonde->pireEcart(), 1000.0);
        EXPECT_GT (piste.sonde->reglages, envoyes / 2);
    }

    ASSERT_TRUE (abandonnee);
    auto& premiere = nouvelleDe (pistes[0]) != 0 ? pistes[0] : pistes[1];
    auto& autre = &premiere == &pistes[0] ? pistes[1] : pistes[0];

    // The other, under the same traffic a second apart, has not given up yet: it is destroyed
    // while its sockets are full, within its own two seconds without progress.
    EXPECT_EQ (nouvelleDe (autre), 0);
    const auto duree = autre.detruire();
    std::cout << "[ mesure  ] " << premiere.lettre << " gave up after " << (abandon - debut) / 1000.0 << " s; "
              << autre.lettre << " destroyed in " << duree << " ms" << std::endl;
    EXPECT_LT (duree, 500.0);

    // The leader reads again: the new connection has been announced, and the parameter list
    // and the track name follow within their periods.
    const int nouvelle = nouvelleDe (premiere);
    chef.lireDesormais();
    ASSERT_TRUE (attendreQue ([&]
    {
        const auto recus = chef.messages (nouvelle);
        const auto recu = [&] (const char* type)
        {
            return std::any_of (recus.begin(), recus.end(), [type] (const auto& r) { return typeDe (r) == type; });
        };
        return recu ("parametres") && recu ("piste");
    }, 3000));
    EXPECT_EQ (typeDe (chef.messages (nouvelle)[0]), "bonjour");

    // A new leader appears and the old one quits: the member finds the new one within the
    // period of its search.
    ChefSourd nouveau (portBase() + 2);
    ASSERT_TRUE (nouveau.ecoute());
    nouveau.lireDesormais();
    chef.fermer();
    const auto depart = maintenant();
    ASSERT_TRUE (attendreQue ([&] { return ! nouveau.messages (1).empty(); }, 3000));
    std::cout << "[ mesure  ] new leader greeted " << maintenant() - depart << " ms after the old one quit" << std::endl;
    EXPECT_EQ (typeDe (nouveau.messages (1)[0]), "bonjour");
    EXPECT_LE (maintenant() - depart, 2500.0);
}
