// A leader, the same code as Vorlane Chef's, asks instances of the built plug-in for their
// meters and for Auto while the host plays a different sound through each (LectureSons), and
// one instance that never gets any audio.

#include "autoreglage/Analyse.h"
#include "commun/Attente.h"
#include "commun/Texte.h"
#include "hote/ChargerVorlane.h"
#include "hote/LectureSons.h"
#include "programmes/session/Vigie.h"
#include "reseau/Chef.h"
#include "reseau/Messages.h"

#include <gtest/gtest.h>

using quenmor::reseau::Chef;
using quenmor::reseau::EtapeAuto;
using essai::attendreQue;

namespace
{
    using namespace sons;

    const char* const pistes[] { "Large", "Inverse", "Mono", "Muet" };

    // The leader, and the number of "mesures" each member sent since it was asked.
    struct ChefEssai
    {
        ChefEssai()
        {
            ecoute = chef.ecouter (quenmor::reseau::portReseau());
            chef.surChangement = [this]
            {
                for (const auto& [client, fiche] : chef.table())
                {
                    auto* dernier = fiche.dernierMessage.getDynamicObject();
                    if (dernier != derniers[fiche.numero] && quenmor::reseau::typeMessage (fiche.dernierMessage) == "mesures")
                        ++lectures[fiche.numero];
                    derniers[fiche.numero] = dernier;
                }
            };
        }

        ~ChefEssai()   { chef.surChangement = nullptr; }

        const Chef::FicheMembre* fiche (int numero) const
        {
            for (const auto& [client, f] : chef.table())
                if (f.numero == numero)
                    return &f;
            return nullptr;
        }

        int numero (const juce::String& piste) const
        {
            for (const auto& [client, f] : chef.table())
                if (f.piste == piste && f.plugin == "Vorlane")
                    return f.numero;
            return 0;
        }

        int compter (int numero, int ms)
        {
            const int avant = lectures[numero];
            essai::laisserTourner (ms);
            return lectures[numero] - avant;
        }

        void envoyer (int numero, const std::string& json)
        {
            chef.envoyerA (numero, quenmor::reseau::depuisBloc (juce::MemoryBlock (json.data(), json.size())));
        }

        // Waits for a member's report of Auto in that state.
        bool attendreAuto (int numero, EtapeAuto etape, int delaiMs)
        {
            return attendreQue ([&]
            {
                const auto* f = fiche (numero);
                return f != nullptr && f->rapportAuto && f->rapportAuto->etape == etape;
            }, delaiMs);
        }

        Chef chef;
        bool ecoute = false;
        std::map<int, int> lectures;
        std::map<int, juce::DynamicObject*> derniers;
    };

    double brut (const Chef::FicheMembre& f, const juce::String& id)
    {
        if (auto* liste = f.parametres.getArray())
            for (const auto& p : *liste)
                if (p["id"].toString() == id)
                    return (double) p["brut"];
        return std::numeric_limits<double>::quiet_NaN();
    }
}

TEST (MesuresAutoHote, ALeaderReadsEachInstancesMetersAndRunsItsAuto)
{
    const auto sons = sources();
    ChefEssai c;
    ASSERT_TRUE (c.ecoute);

    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    for (const char* piste : pistes)
    {
        instances.push_back (hote::charger (fs, taille));
        ASSERT_NE (instances.back(), nullptr);
        instances.back()->updateTrackProperties ({ piste, {} });
    }

    std::array<int, 4> numeros {};
    ASSERT_TRUE (attendreQue ([&]
    {
        for (size_t k = 0; k < numeros.size(); ++k)
            numeros[k] = c.numero (pistes[k]);
        return std::find (numeros.begin(), numeros.end(), 0) == numeros.end();
    }, 6000));

    // The instance that never plays is asked first: it listens 25 s for nothing.
    const int muet = numeros[3];
    ASSERT_TRUE (c.chef.lancerAuto (muet));
    ASSERT_TRUE (c.attendreAuto (muet, EtapeAuto::ecoute, 2000));

    Lecture lecture ({ instances[0].get(), instances[1].get(), instances[2].get() }, sons);
    essai::laisserTourner (1000);

    // Asked for measurements, each member's readings are its own meters'.
    const auto demande = essai::maintenant();
    for (int n : numeros)
        ASSERT_TRUE (c.chef.demanderMesures (n, 250));

    ASSERT_TRUE (attendreQue ([&]
    {
        const auto* f = c.fiche (numeros[inverse]);
        return f != nullptr && f->mesures && f->mesures->correlation < 0.0f;
    }, 3000));
    const auto delai = essai::maintenant() - demande;
    std::cout << "[ mesure  ] the inverted instance read below 0 " << delai << " ms after the request" << std::endl;
    EXPECT_LE (delai, 1500u);

    // Watched as Vorlane Chef watches its members (the instances at their defaults, every side
    // gain 1), the inverted one is out of phase within 1.5 s of the request; the wide bass
    // leaves too wide; the mono one has no problem; the one that never plays is stopped.
    Vigie vigie;
    const auto suivre = [&]
    {
        for (int s = 0; s < 4; ++s)
            vigie.prendre (numeros[(size_t) s], c.fiche (numeros[(size_t) s])->mesures, { 1.0f, 1.0f, 1.0f, 1.0f });
    };
    ASSERT_TRUE (attendreQue ([&] { suivre(); return vigie.etat (numeros[inverse])->horsPhase; }, 3000));
    const auto signale = essai::maintenant() - demande;
    std::cout << "[ mesure  ] the inverted instance flagged " << signale << " ms after the request" << std::endl;
    EXPECT_LE (signale, 1500u);
    EXPECT_TRUE (attendreQue ([&] { suivre(); return vigie.etat (numeros[large])->graveLarge; }, 3000));
    EXPECT_FALSE (vigie.etat (numeros[mono])->signale());
    EXPECT_EQ (vigie.etat (numeros[mono])->activite, Vigie::Activite::joue);
    EXPECT_EQ (vigie.etat (numeros[3])->activite, Vigie::Activite::arrete);

    // While the host plays, every instance says it plays.
    essai::laisserTourner (600);
    for (int s = 0; s < nombreSons; ++s)
        EXPECT_TRUE (c.fiche (numeros[(size_t) s])->mesures->traite) << pistes[s];

    // Held, the meters hold still: a reading a period later is exactly the engine's own
    // meters, which heard the same blocks.
    ASSERT_TRUE (lecture.suspendre());
    essai::laisserTourner (700);
    for (int s = 0; s < nombreSons; ++s)
    {
        const auto& releve = *c.fiche (numeros[(size_t) s])->mesures;
        const auto& ref = lecture.reference ((Son) s);
        EXPECT_FALSE (releve.traite) << pistes[s];
        EXPECT_NEAR (releve.correlation, ref.correlation.load(), 0.002) << pistes[s];

        for (size_t k = 0; k < 4; ++k)
        {
            EXPECT_NEAR (releve.niveau[k], ref.niveau[k].load(), 0.1) << pistes[s] << " band " << k;
            EXPECT_NEAR (releve.largeur[k], ref.largeur[k].load(), 0.002) << pistes[s] << " band " << k;
        }
    }

    // What those sounds are, seen from the leader.
    const auto lu = [&] (Son s) { return *c.fiche (numeros[(size_t) s])->mesures; };
    EXPECT_GT (lu (large).largeurVisible (0).value_or (0.0f), 0.5f);
    EXPECT_LT (std::abs (lu (large).correlation), 0.6f);
    EXPECT_FALSE (lu (large).largeurVisible (3));
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (lu (inverse).largeurVisible (k), 10.0f) << k;
        EXPECT_EQ (lu (mono).largeurVisible (k), 0.0f) << k;
    }
    EXPECT_EQ (lu (inverse).correlation, -1.0f);
    EXPECT_EQ (lu (mono).correlation, 1.0f);
    lecture.reprendre();

    // The instance that never played says so, and is not read as mono.
    const auto& silencieux = *c.fiche (muet)->mesures;
    EXPECT_FALSE (silencieux.traite);
    EXPECT_FALSE (silencieux.largeurVisible (0));

    // Periods it refuses change nothing; 0 stops.
    for (const char* p : { "-5", "50", "1e9", R"("x")", "null" })
        c.envoyer (numeros[mono], std::string (R"({"type": "mesurer", "periode": )") + p + "}");
    const int lues = c.compter (numeros[mono], 2000);
    EXPECT_GE (lues, 4);
    EXPECT_LE (lues, 9);
    c.envoyer (numeros[mono], R"({"type": "mesurer", "periode": 0})");
    essai::laisserTourner (300);
    EXPECT_EQ (c.compter (numeros[mono], 1500), 0);

    // Auto on the three that play, from the same block on, so that the test knows what each hears.
    ASSERT_TRUE (lecture.suspendre());
    for (int s = 0; s < nombreSons; ++s)
    {
        ASSERT_TRUE (c.chef.lancerAuto (numeros[(size_t) s]));
        ASSERT_TRUE (c.attendreAuto (numeros[(size_t) s], EtapeAuto::ecoute, 2000)) << pistes[s];
    }
    const auto premier = lecture.prochainBloc();
    lecture.reprendre();

    // Asked again while it listens: it says so and goes on.
    essai::laisserTourner (1000);
    ASSERT_TRUE (c.chef.lancerAuto (numeros[inverse]));
    ASSERT_TRUE (c.attendreAuto (numeros[inverse], EtapeAuto::ecoute, 2000));

    for (int s = 0; s < nombreSons; ++s)
        ASSERT_TRUE (c.attendreAuto (numeros[(size_t) s], EtapeAuto::applique, 20000)) << pistes[s];

    for (int s = 0; s < nombreSons; ++s)
    {
        // The six seconds it heard, analysed here: the same settings and the same sentence.
        juce::AudioBuffer<float> entendu (2, (int) std::ceil (6.0 * fs)), bloc (2, taille);
        for (int fait = 0; fait < entendu.getNumSamples(); fait += taille)
        {
            remplir (sons[(size_t) s], premier + fait / taille, bloc);
            for (int ch = 0; ch < 2; ++ch)
                entendu.copyFrom (ch, fait, bloc, ch, 0, std::min (taille, entendu.getNumSamples() - fait));
        }
        const auto attendu = quenmor::autoreglage::analyser (entendu, fs);
        EXPECT_EQ (c.fiche (numeros[(size_t) s])->rapportAuto->texte, attendu.resume) << pistes[s];

        // The leader's table shows the settings it applied.
        ASSERT_TRUE (attendreQue ([&]
        {
            for (const auto& consigne : attendu.consignes)
                if (std::abs (brut (*c.fiche (numeros[(size_t) s]), consigne.idParametre) - consigne.valeur) > 1e-3)
                    return false;
            return true;
        }, 2000)) << pistes[s];
    }

    // The one that never played fails with the plug-in's own words.
    ASSERT_TRUE (c.attendreAuto (muet, EtapeAuto::echec, 30000));
    EXPECT_EQ (c.fiche (muet)->rapportAuto->texte,
               utf8 ("Auto : je n'ai rien entendu : lance la lecture d'un passage o\xc3\xb9 ta piste joue, puis clique sur Auto."));
}
