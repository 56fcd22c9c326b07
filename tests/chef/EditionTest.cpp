#include "commun/Texte.h"
#include "programmes/session/Edition.h"
#include "reseau/Messages.h"

#include <gtest/gtest.h>

// Changes to many members, what the leader holds true of them meanwhile, and undoing.
namespace
{
    MembreVorlane membre (int numero, const char* piste, double mono1 = 0.0)
    {
        MembreVorlane m { numero, utf8 (piste), "Essai", "1.0.0", valeursParDefaut() };
        m.valeurs[(size_t) indexReglage ("mono1")] = mono1;
        return m;
    }

    const int mono1 = indexReglage ("mono1");

    // An edition over members whose reports never come, on a clock that stands still: what
    // was sent stays the truth. It notes what it sends; member 8 is gone.
    struct Essai
    {
        explicit Essai (std::vector<MembreVorlane> membres)
        {
            verite.horloge = [] { return 0.0; };
            verite.prendre (std::move (membres));
            edition.envoyer = [this] (int numero, const juce::var& message)
            {
                envoyes.push_back ({ numero, quenmor::reseau::versJson (message) });
                return numero != 8;
            };
        }

        Verite verite;
        Edition edition { verite };
        std::vector<std::pair<int, juce::String>> envoyes;
    };

    juce::String regler (const char* id, double brut)
    {
        return quenmor::reseau::versJson (messageRegler ({ 0, indexReglage (id), brut }));
    }
}

TEST (Edition, SendsOneSettingPerMemberAndUndoesWithTheValuesItReplaced)
{
    Essai e ({ membre (1, "Basse", 20.0), membre (3, "Voix", 0.0), membre (8, "Piano", 5.0) });
    e.edition.appliquer (graveEnMono ({ 1, 3, 8 }));

    const decltype (e.envoyes) attendus {
        { 1, R"({"type": "regler", "parametre": "mono1", "brut": 100.0})" },
        { 3, R"({"type": "regler", "parametre": "mono1", "brut": 100.0})" },
        { 8, R"({"type": "regler", "parametre": "mono1", "brut": 100.0})" } };
    EXPECT_EQ (e.envoyes, attendus);

    e.edition.appliquer (reglerSelection ({ 3 }, indexReglage ("coupe1"), 200.0));

    // Last change first; a member the change never reached gets nothing back.
    e.envoyes.clear();
    EXPECT_EQ (e.edition.annuler()->reglages, 1);
    EXPECT_EQ (e.edition.annuler()->reglages, 2);
    EXPECT_FALSE (e.edition.peutAnnuler());
    EXPECT_FALSE (e.edition.annuler().has_value());
    const decltype (e.envoyes) retours {
        { 3, R"({"type": "regler", "parametre": "coupe1", "brut": 120.0})" },
        { 1, R"({"type": "regler", "parametre": "mono1", "brut": 20.0})" },
        { 3, R"({"type": "regler", "parametre": "mono1", "brut": 0.0})" } };
    EXPECT_EQ (e.envoyes, retours);
}

TEST (Edition, ActionsSetTheSelection)
{
    auto source = membre (2, "Basse", 60.0);
    source.valeurs[0] = 250.0;

    const auto copie = copierVers (source, { 1, 2, 5 });
    ASSERT_EQ (copie.size(), 22u);
    EXPECT_EQ (copie[0].numero, 1);
    EXPECT_EQ (copie[0].brut, 250.0);
    EXPECT_EQ (copie[11].numero, 5);
    EXPECT_EQ (copie[11 + indexReglage ("mono1")].brut, 60.0);

    const auto n = neutre ({ 4 });
    ASSERT_EQ (n.size(), 11u);
    for (const auto& r : n)
        EXPECT_EQ (r.brut, valeursParDefaut()[(size_t) r.indice]);
}

// Each member gets what it does not hold already; the result counts the members something was
// queued for, and names those that held it and those lost before or during the sends.
TEST (Edition, SendsOnlyWhatDiffersAndSaysWhatItDid)
{
    Essai e ({ membre (1, "Basse", 100.0), membre (2, "Voix", 0.0), membre (8, "Piano", 50.0), membre (4, "Orgue", 30.0) });

    const auto bilan = e.edition.appliquer (graveEnMono ({ 1, 2, 8, 9, 4 }));
    EXPECT_EQ (e.envoyes, (decltype (e.envoyes) { { 2, regler ("mono1", 100.0) }, { 8, regler ("mono1", 100.0) },
                                                  { 4, regler ("mono1", 100.0) } }));
    EXPECT_EQ (bilan.reglages, 2);
    EXPECT_EQ (bilan.nombre (Bilan::Sort::regle), 2);
    EXPECT_EQ (bilan.suite(), utf8 (" D\xc3\xa9j\xc3\xa0 r\xc3\xa9gl\xc3\xa9 : membre 1. Perdus : membres 8 (Piano), 9."));

    // A member lost stays lost for the rest of the change: nothing more is tried.
    e.envoyes.clear();
    const auto neutres = e.edition.appliquer (neutre ({ 8, 2 }));
    EXPECT_EQ (e.envoyes.front().first, 8);
    EXPECT_EQ (std::count_if (e.envoyes.begin(), e.envoyes.end(), [] (const auto& p) { return p.first == 8; }), 1);
    EXPECT_EQ (neutres.suite(), utf8 (" Perdu : membre 8 (Piano)."));

    // Undoing puts back only what was queued.
    e.envoyes.clear();
    e.edition.annuler();
    e.edition.annuler();
    EXPECT_EQ (e.envoyes, (decltype (e.envoyes) { { 2, regler ("mono1", 100.0) }, { 2, regler ("mono1", 0.0) },
                                                  { 4, regler ("mono1", 30.0) } }));
}

// What was sent is held true while a report of it may be on its way: a report older than the
// send does not undo it. After that, the member's report wins, shown or not.
TEST (Verite, HoldsWhatWasSentUntilAReportCanShowIt)
{
    double instant = 0.0;
    Verite verite;
    verite.horloge = [&instant] { return instant; };
    verite.prendre ({ membre (1, "Basse", 0.0), membre (2, "Voix", 0.0) });
    verite.envoye ({ 1, mono1, 100.0 });

    const struct { double instant, rapporte, tenue; } cas[] {
        { 100.0, 0.0, 100.0 },                        // sampled before the member took it
        { 400.0, 100.0, 100.0 },
        { Verite::delaiMs - 1.0, 0.0, 100.0 },        // put back by the DAW, or still a late one
        { Verite::delaiMs, 0.0, 0.0 },                // long enough: the member's own value
    };

    for (const auto& c : cas)
    {
        instant = c.instant;
        verite.prendre ({ membre (1, "Basse", c.rapporte), membre (2, "Voix", 0.0) });
        EXPECT_EQ (verite.valeur (1, mono1), c.tenue) << c.instant;
        EXPECT_EQ (verite.membres()[0].valeurs[(size_t) mono1], c.tenue) << c.instant;
        EXPECT_EQ (verite.enAttente(), c.tenue == 100.0) << c.instant;
    }

    // Held as the member will hold it: within the range, snapped.
    const struct { const char* id; double envoye, tenue; } valeurs[] {
        { "coupe1", 1234.4, 1230.0 }, { "coupe1", 250.4, 250.0 }, { "coupe3", 90000.0, 16000.0 },
        { "mono2", 37.5, 38.0 }, { "elargir4", -5.0, 0.0 },
    };
    for (const auto& v : valeurs)
    {
        verite.envoye ({ 2, indexReglage (v.id), v.envoye });
        EXPECT_EQ (verite.valeur (2, indexReglage (v.id)), v.tenue) << v.id << " " << v.envoye;
    }

    // A member gone is forgotten with what was sent to it.
    verite.prendre ({ membre (1, "Basse", 0.0) });
    EXPECT_FALSE (verite.valeur (2, mono1).has_value());
    instant = 0.0;
    verite.prendre ({ membre (1, "Basse", 0.0), membre (2, "Voix", 0.0) });
    EXPECT_EQ (verite.valeur (2, indexReglage ("mono2")), 0.0);
}

// Two actions before any report: the second one's undo puts back what the first one sent.
TEST (Edition, UndoPutsBackWhatWasSentLast)
{
    Essai e ({ membre (1, "Basse", 10.0), membre (2, "Voix", 20.0) });
    e.edition.appliquer (graveEnMono ({ 1, 2 }));
    e.edition.appliquer (neutre ({ 1, 2 }));

    e.envoyes.clear();
    e.edition.annuler();
    EXPECT_EQ (e.envoyes, (decltype (e.envoyes) { { 1, regler ("mono1", 100.0) }, { 2, regler ("mono1", 100.0) } }));
    e.envoyes.clear();
    e.edition.annuler();
    EXPECT_EQ (e.envoyes, (decltype (e.envoyes) { { 1, regler ("mono1", 10.0) }, { 2, regler ("mono1", 20.0) } }));
}

// The presses of a key held down on one control are one step to undo, as a drag is; anything
// else between them starts another.
TEST (Edition, AKeyHeldDownIsOneStep)
{
    struct Geste { int indice; std::vector<int> selection; bool suite; bool action = false; };
    const int mono2 = indexReglage ("mono2");
    const struct { const char* quoi; std::vector<Geste> gestes; size_t pas; } cas[] {
        { "held", { { mono1, { 1, 2 }, false }, { mono1, { 1, 2 }, true }, { mono1, { 1, 2 }, true } }, 1 },
        { "released", { { mono1, { 1, 2 }, false }, { mono1, { 1, 2 }, false } }, 2 },
        { "another control", { { mono1, { 1, 2 }, false }, { mono2, { 1, 2 }, true } }, 2 },
        { "another selection", { { mono1, { 1, 2 }, false }, { mono1, { 1 }, true } }, 2 },
        { "an action between", { { mono1, { 1, 2 }, false }, { mono1, { 1, 2 }, true, true }, { mono1, { 1, 2 }, true } }, 3 },
    };

    for (const auto& c : cas)
    {
        Essai e ({ membre (1, "Basse", 10.0), membre (2, "Voix", 40.0) });
        double brut = 50.0;

        for (const auto& g : c.gestes)
        {
            if (g.action)
                e.edition.appliquer (neutre ({ 2 }));

            e.edition.ouvrirGeste (g.selection, g.indice, g.suite);
            e.edition.envoyerGeste (brut++);
            e.edition.envoyerGeste (brut++);
            e.edition.fermerGeste();
        }

        size_t pas = 0;
        while (e.edition.annuler())
            ++pas;
        EXPECT_EQ (pas, c.pas) << c.quoi;

        // Everything undone: each member back where it was.
        EXPECT_EQ (e.verite.valeur (1, mono1), 10.0) << c.quoi;
        EXPECT_EQ (e.verite.valeur (2, mono1), 40.0) << c.quoi;
        EXPECT_EQ (e.verite.valeur (1, mono2), 0.0) << c.quoi;
    }
}
