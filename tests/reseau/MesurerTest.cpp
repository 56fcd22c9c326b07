// A leader asks a member for its meters ("mesurer") and gets them every period ("mesures"),
// as the plug-in's own window reads them, until it asks to stop or the connection ends.

#include "reseau/Essai.h"

#include "commun/Signaux.h"
#include "processeur/VorlaneProcessor.h"
#include "reseau/Releve.h"

#include <gtest/gtest.h>

using namespace quenmor::reseau;
using essai::attendreQue;
using essai::ChefEssai;

namespace
{
    // A processor whose member has greeted a test leader, and a host that plays through it on
    // this thread.
    struct Scene
    {
        Scene()
        {
            p.prepareToPlay (48000.0, 512);
            connecte = attendreQue ([&] { return ! chef.duType ("bonjour").empty(); }, 4000);
        }

        // One block, left and right as given for sample i.
        void jouer (const std::function<std::pair<float, float> (int)>& signal)
        {
            juce::AudioBuffer<float> bloc (2, 512);
            for (int i = 0; i < 512; ++i)
            {
                const auto [g, d] = signal (joues + i);
                bloc.setSample (0, i, g);
                bloc.setSample (1, i, d);
            }
            joues += 512;
            juce::MidiBuffer midi;
            p.processBlock (bloc, midi);
        }

        void demander (const juce::String& json)
        {
            chef.envoyer (depuisBloc (juce::MemoryBlock (json.toRawUTF8(), json.getNumBytesAsUTF8())));
        }

        std::vector<ChefEssai::Recu> mesures (size_t depuis = 0)
        {
            const auto toutes = chef.duType ("mesures");
            return { toutes.begin() + (std::ptrdiff_t) std::min (depuis, toutes.size()), toutes.end() };
        }

        // Runs the message loop (and the host, when given) for ms; how many "mesures" came.
        size_t compter (int ms, const std::function<void()>& pendant = {})
        {
            const auto avant = chef.duType ("mesures").size();
            const auto fin = essai::maintenant() + (juce::uint32) ms;
            while (essai::maintenant() < fin)
            {
                if (pendant)
                    pendant();
                essai::laisserTourner (5);
            }
            return chef.duType ("mesures").size() - avant;
        }

        ChefEssai chef { portReseau() };
        VorlaneProcessor p;
        bool connecte = false;
        int joues = 0;
    };

    // The meters as the member rounds them for the wire.
    juce::String attendu (const Mesures& m, bool traite)
    {
        Releve r;
        for (size_t k = 0; k < 4; ++k)
        {
            r.largeur[k] = m.largeur[k].load();
            r.niveau[k] = m.niveau[k].load();
        }
        r.correlation = m.correlation.load();
        r.traite = traite;
        return versJson (messageMesures (r));
    }
}

TEST (Mesurer, EachReadingIsThePluginsOwnMetersAndSaysWhetherTheHostPlayed)
{
    struct Cas { const char* nom; std::function<std::pair<float, float> (float)> signal; float largeur, correlation; };
    const Cas cas[] {
        { "mono",     [] (float x) { return std::pair (x, x); },    0.0f,  1.0f },
        { "left",     [] (float x) { return std::pair (x, 0.0f); }, 1.0f,  0.0f },
        { "inverted", [] (float x) { return std::pair (x, -x); },   10.0f, -1.0f },
    };

    Scene s;
    ASSERT_TRUE (s.connecte);
    s.demander (R"({"type": "mesurer", "periode": 250})");

    for (const auto& c : cas)
    {
        const auto bruit = signaux::bruit (48000, 7);
        const auto jouer = [&] { for (int b = 0; b < 4; ++b) s.jouer ([&] (int i) { return c.signal (bruit[(size_t) (i % 48000)]); }); };

        // While the host plays, every reading says so. The first may have been taken, or still
        // be on its way, as the host started: its period held no block yet.
        const auto debut = s.mesures().size();
        s.compter (1000, jouer);
        const auto pendant = s.mesures (debut);
        ASSERT_GE (pendant.size(), 3u) << c.nom;
        for (size_t i = 1; i < pendant.size(); ++i)
            EXPECT_TRUE ((bool) pendant[i].message["traite"]) << c.nom << ", reading " << i;

        // Stopped, the meters hold still: a whole period later the readings are exactly them.
        const auto arret = s.mesures().size();
        s.compter (700);
        const auto apres = s.mesures (arret);
        ASSERT_GE (apres.size(), 2u) << c.nom;
        EXPECT_EQ (apres.back().json, attendu (s.p.moteur.mesures, false)) << c.nom;

        const auto releve = lireMesures (apres.back().message);
        ASSERT_TRUE (releve) << c.nom;
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR (releve->largeur[(size_t) k], c.largeur, 0.01) << c.nom << " band " << k;
        EXPECT_NEAR (releve->correlation, c.correlation, 0.05) << c.nom;
    }
}

TEST (Mesurer, EveryPeriodUntilAskedToStop)
{
    Scene s;
    ASSERT_TRUE (s.connecte);
    EXPECT_EQ (s.compter (500), 0u);

    // At most one reading a period; at a busy machine's worst, half as many.
    struct Cas { int periode; int fenetreMs; size_t min, max; };
    for (const auto& c : { Cas { 100, 2000, 10, 21 }, Cas { 250, 2000, 4, 9 }, Cas { 2000, 4500, 1, 3 } })
    {
        s.demander (R"({"type": "mesurer", "periode": )" + juce::String (c.periode) + "}");
        s.compter (c.periode / 2);   // the first reading comes a period after the request
        const auto n = s.compter (c.fenetreMs);
        std::cout << "[ mesure  ] " << n << " readings in " << c.fenetreMs << " ms at " << c.periode << " ms" << std::endl;
        EXPECT_GE (n, c.min) << c.periode;
        EXPECT_LE (n, c.max) << c.periode;
    }

    s.demander (R"({"type": "mesurer", "periode": 0})");
    s.compter (300);
    EXPECT_EQ (s.compter (2500), 0u);
}

TEST (Mesurer, AnyOtherPeriodChangesNothing)
{
    const char* mauvaises[] { "-5", "50", "1e9", R"("x")", "null", "true", "99", "2001", "150.5", R"("100")", "[100]" };

    Scene s;
    ASSERT_TRUE (s.connecte);

    // Not measuring: none of them starts it.
    for (const char* p : mauvaises)
        s.demander (R"({"type": "mesurer", "periode": )" + juce::String (p) + "}");
    s.demander (R"({"type": "mesurer"})");
    EXPECT_EQ (s.compter (600), 0u);

    // Measuring every 100 ms: none of them stops it or changes its period.
    s.demander (R"({"type": "mesurer", "periode": 100})");
    s.compter (200);
    for (const char* p : mauvaises)
        s.demander (R"({"type": "mesurer", "periode": )" + juce::String (p) + "}");
    const auto n = s.compter (2000);
    EXPECT_GE (n, 10u);
    EXPECT_LE (n, 21u);
}

TEST (Mesurer, EndsWithTheConnection)
{
    Scene s;
    ASSERT_TRUE (s.connecte);
    s.demander (R"({"type": "mesurer", "periode": 100})");
    ASSERT_GE (s.compter (500), 2u);

    s.chef.fermerTout();
    ASSERT_TRUE (attendreQue ([&] { return s.chef.duType ("bonjour").size() == 2; }, 4000));
    s.compter (1000);
    for (const auto& r : s.mesures())
        EXPECT_EQ (r.connexion, 1);
}
