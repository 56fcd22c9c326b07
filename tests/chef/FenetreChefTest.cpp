#include "commun/Texte.h"
#include "editeur/Fenetre.h"
#include "programmes/chef-fenetre/FenetreChef.h"
#include "processeur/VorlaneProcessor.h"
#include "reseau/Essai.h"

#include <gtest/gtest.h>

#include <stdexcept>

#if ! defined (_WIN32)
 #include <netinet/in.h>
 #include <sys/socket.h>
 #include <unistd.h>
#endif

// The leader's window with real members (processors with their network member, as a host
// holds them) connected to it, driven by keys and clicks through JUCE's dispatch.
namespace
{
    using juce::KeyPress;
    using essai::attendreQue;

    const juce::ModifierKeys ctrl (juce::ModifierKeys::commandModifier);

    class FenetreChefOuverte : public ::testing::Test
    {
    protected:
        FenetreChefOuverte()
        {
            fenetreChef.annoncer = [this] (const juce::String& t) { annonces.add (t); };

            for (const auto* piste : { "Basse", "Voix", "Piano" })
            {
                membres.push_back (std::make_unique<VorlaneProcessor>());
                membres.back()->updateTrackProperties ({ piste, {} });
            }
        }

        bool tousConnectes()
        {
            return attendreQue ([&] { return fenetreChef.vorlanes().size() == membres.size()
                                             && std::all_of (fenetreChef.vorlanes().begin(), fenetreChef.vorlanes().end(),
                                                             [] (const auto& m) { return m.piste.isNotEmpty(); }); }, 5000);
        }

        // Every member holds the value (for the network, then as the window saw it).
        bool partout (const char* id, float v)
        {
            return attendreQue ([&]
            {
                for (auto& m : membres)
                    if (valeurBrute (*m->parametres.getParameter (id)) != v)
                        return false;
                for (const auto& m : fenetreChef.vorlanes())
                    if (m.valeurs[(size_t) indexReglage (id)] != v)
                        return false;
                return true;
            }, 3000);
        }

        // A value of the member on a track, as the window last heard it.
        double valeurVue (const char* piste, const char* id)
        {
            for (const auto& m : fenetreChef.vorlanes())
                if (m.piste == piste)
                    return m.valeurs[(size_t) indexReglage (id)];
            return -1.0;
        }

        // The processor of a member number, found by its track.
        VorlaneProcessor& processeurDe (int numero)
        {
            juce::String piste;
            for (const auto& m : fenetreChef.vorlanes())
                if (m.numero == numero)
                    piste = m.piste;
            const char* pistes[] { "Basse", "Voix", "Piano" };
            for (size_t i = 0; i < membres.size(); ++i)
                if (piste == pistes[i])
                    return *membres[i];
            throw std::runtime_error ("aucun membre");
        }

        static juce::Component* focus()   { return juce::Component::getCurrentlyFocusedComponent(); }

        quenmor::reseau::Chef chef;
        FenetreChef fenetreChef { chef, 0, false };
        fenetre::Bureau bureau { fenetreChef };
        juce::StringArray annonces;
        std::vector<std::unique_ptr<VorlaneProcessor>> membres;
    };
}

TEST_F (FenetreChefOuverte, SetsTheWholeSessionsBassMonoFromTheKeyboardAndUndoesIt)
{
    ASSERT_TRUE (fenetreChef.etat().startsWith (utf8 ("\xc3\x89" "coute sur 127.0.0.1:") + juce::String (quenmor::reseau::portReseau())));
    ASSERT_TRUE (tousConnectes());

    fenetreChef.focusInitial();
    ASSERT_EQ (focus(), &fenetreChef.liste);

    std::vector<std::unique_ptr<fenetre::Gestes>> gestes;
    for (auto& m : membres)
        gestes.push_back (std::make_unique<fenetre::Gestes> (*m));

    // Ctrl+A in the list, Tab to the first band's Mono, End: 100 % on every member, each one
    // host gesture.
    EXPECT_TRUE (bureau.touche (KeyPress ('a', ctrl, 0)));
    EXPECT_EQ (fenetreChef.selection().size(), 3u);

    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (bureau.touche (KeyPress (KeyPress::tabKey)));
    ASSERT_EQ (focus(), fenetreChef.curseursMono[0].get());

    EXPECT_TRUE (bureau.touche (KeyPress (KeyPress::endKey)));
    ASSERT_TRUE (partout ("mono1", 100.0f));
    const int mono1 = indexReglage ("mono1");
    for (auto& g : gestes)
    {
        EXPECT_TRUE (g->bienFormes());
        EXPECT_EQ (g->journal.front(), "debut " + std::to_string (mono1));
    }
    EXPECT_TRUE (annonces.contains (utf8 ("Grave : mono : 100 %, 3 membres.")));

    // Ctrl+Z, where the slider leaves the key: every member back where it was.
    EXPECT_TRUE (bureau.touche (KeyPress ('z', ctrl, 0)));
    EXPECT_TRUE (partout ("mono1", 0.0f));
    EXPECT_EQ (fenetreChef.message(), utf8 ("Annul\xc3\xa9 : 3 r\xc3\xa9glages renvoy\xc3\xa9s."));

    // Home and Down move, Shift+Down extends; "Grave en mono" reaches only those.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (bureau.touche (KeyPress (KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    ASSERT_EQ (focus(), &fenetreChef.liste);
    EXPECT_TRUE (bureau.touche (KeyPress (KeyPress::homeKey)));
    EXPECT_TRUE (bureau.touche (KeyPress (KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (fenetreChef.selection(), (std::vector<int> { 1, 2 }));

    bureau.cliquer (fenetreChef.boutonGrave, fenetreChef.boutonGrave.getLocalBounds().getCentre().toFloat());
    EXPECT_TRUE (attendreQue ([&] { return valeurBrute (*processeurDe (1).parametres.getParameter ("mono1")) == 100.0f
                                           && valeurBrute (*processeurDe (2).parametres.getParameter ("mono1")) == 100.0f; }, 3000));
    EXPECT_EQ (valeurBrute (*processeurDe (3).parametres.getParameter ("mono1")), 0.0f);
    EXPECT_EQ (fenetreChef.message(), "Grave en mono : 2 membres.");
}

TEST_F (FenetreChefOuverte, AControlUndoneBeforeTheMembersReportShowsTheValueSentBack)
{
    ASSERT_TRUE (tousConnectes());
    fenetreChef.selectionner ({ 1, 2, 3 });
    auto& mono = *fenetreChef.curseursMono[0];
    mono.grabKeyboardFocus();

    // End and Ctrl+Z with no message thread turn between them: the members go to 100 and back
    // within their report period, so the window may never hear of the 100.
    EXPECT_TRUE (bureau.touche (KeyPress (KeyPress::endKey)));
    EXPECT_EQ (mono.valeurAffichee(), 100.0);
    EXPECT_TRUE (bureau.touche (KeyPress ('z', ctrl, 0)));
    ASSERT_TRUE (partout ("mono1", 0.0f));
    EXPECT_EQ (mono.valeurAffichee(), 0.0);
}

// The limits stop where the plug-in's map stops them: a factor 1.5 from their neighbours in
// the order of their values, crossed or not, whether a key or a typed value moves them.
TEST_F (FenetreChefOuverte, LimitsStopAFactorFromTheirNeighboursAsOnThePluginsMap)
{
    ASSERT_TRUE (tousConnectes());
    fenetreChef.selectionner ({ 1 });
    auto& p = processeurDe (1);

    struct Cas { std::array<float, 3> depart; int limite; const char* saisie; int touche; float attendue; };
    const Cas cas[] {
        { { 120.0f, 800.0f, 5000.0f },  1, nullptr, KeyPress::endKey,  533.0f },   // 800 / 1.5
        { { 120.0f, 800.0f, 5000.0f },  2, nullptr, KeyPress::homeKey, 180.0f },   // 120 × 1.5
        { { 120.0f, 800.0f, 5000.0f },  2, "20000", 0,                 3330.0f },  // 5000 / 1.5
        { { 120.0f, 800.0f, 5000.0f },  2, "50",    0,                 180.0f },
        { { 1500.0f, 800.0f, 5000.0f }, 1, nullptr, KeyPress::homeKey, 1200.0f },  // the middle one
        { { 1500.0f, 800.0f, 5000.0f }, 2, nullptr, KeyPress::endKey,  1000.0f },  // the lowest
    };

    for (const auto& c : cas)
    {
        for (int k = 0; k < 3; ++k)
            reglerBrut (p.parametres, idLimite (k + 1), c.depart[(size_t) k]);
        // The controls show them, though the window's last edit never reached a report: the
        // member took it and left it again at once, as under a DAW's automation in read mode.
        ASSERT_TRUE (attendreQue ([&] { return fenetreChef.limites[0]->valeurAffichee() == c.depart[0]
                                               && fenetreChef.limites[1]->valeurAffichee() == c.depart[1]; }, 3000));

        auto& limite = *fenetreChef.limites[(size_t) c.limite - 1];
        limite.grabKeyboardFocus();

        if (c.saisie != nullptr)
        {
            ASSERT_TRUE (bureau.touche (KeyPress (KeyPress::returnKey)));
            ASSERT_NE (limite.saisie(), nullptr);
            for (const auto ch : juce::String (c.saisie))
                bureau.touche (KeyPress ((int) ch, {}, ch));
        }

        EXPECT_TRUE (bureau.touche (KeyPress (c.saisie != nullptr ? KeyPress::returnKey : c.touche)));
        const auto id = idLimite (c.limite);
        EXPECT_TRUE (attendreQue ([&] { return valeurBrute (*p.parametres.getParameter (id)) == c.attendue; }, 3000))
            << "limite " << c.limite << " from " << c.depart[0] << ", " << c.depart[1] << ": "
            << valeurBrute (*p.parametres.getParameter (id));
    }
}

TEST_F (FenetreChefOuverte, RecallsASnapshotOntoEveryMember)
{
    ASSERT_TRUE (tousConnectes());

    reglerBrut (membres[0]->parametres, "mono1", 80.0f);
    reglerBrut (membres[1]->parametres, "coupe2", 1500.0f);
    reglerBrut (membres[2]->parametres, "elargir4", 35.0f);
    ASSERT_TRUE (attendreQue ([&] { return valeurVue ("Basse", "mono1") == 80.0 && valeurVue ("Voix", "coupe2") == 1500.0
                                           && valeurVue ("Piano", "elargir4") == 35.0; }, 3000));

    const juce::TemporaryFile fichier (".json");
    fenetreChef.enregistrerVers (fichier.getFile());
    EXPECT_TRUE (fenetreChef.message().startsWith (utf8 ("Instantan\xc3\xa9 enregistr\xc3\xa9 : 3 membres")));

    // Everything neutral, from the window.
    fenetreChef.selectionner ({ 1, 2, 3 });
    fenetreChef.neutre();
    ASSERT_TRUE (partout ("mono1", 0.0f));
    ASSERT_TRUE (partout ("coupe2", 800.0f));
    ASSERT_TRUE (partout ("elargir4", 0.0f));

    fenetreChef.rappelerDepuis (fichier.getFile());
    EXPECT_EQ (fenetreChef.message(), utf8 ("Rappel : 3 membres r\xc3\xa9gl\xc3\xa9s."));
    EXPECT_TRUE (attendreQue ([&] { return valeurBrute (*membres[0]->parametres.getParameter ("mono1")) == 80.0f
                                           && valeurBrute (*membres[1]->parametres.getParameter ("coupe2")) == 1500.0f
                                           && valeurBrute (*membres[2]->parametres.getParameter ("elargir4")) == 35.0f; }, 3000));

    // A member that leaves goes from the list at once; the recall then finds its entry alone.
    membres.erase (membres.begin() + 1);
    ASSERT_TRUE (attendreQue ([&] { return fenetreChef.fiches().size() == 2; }, 3000));
    fenetreChef.rappelerDepuis (fichier.getFile());
    EXPECT_EQ (fenetreChef.message(), utf8 ("Rappel : 2 membres r\xc3\xa9gl\xc3\xa9s. Sans membre : \xc2\xab Voix \xc2\xbb."));
}

// The save dialog asks about the name as typed; ".json" is added after. When that names a file
// already there, the window asks about it before replacing it.
TEST_F (FenetreChefOuverte, SavingUnderANameAsksAboutTheFileItWouldReplace)
{
    ASSERT_TRUE (tousConnectes());

    const juce::TemporaryFile dossier;
    ASSERT_TRUE (dossier.getFile().createDirectory());
    const auto mix = dossier.getFile().getChildFile ("mix.json");
    const auto question = [] { return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()); };

    const struct { const char* nom; bool demande; int reponse; const char* ecrit; } cas[] {
        { "mix",      true,  0, nullptr },      // "Annuler"
        { "mix",      true,  1, "mix.json" },   // "Remplacer"
        { "mix.json", false, 0, "mix.json" },   // the dialog asked about this very file
        { "neuf",     false, 0, "neuf.json" },
    };

    for (const auto& c : cas)
    {
        ASSERT_TRUE (mix.replaceWithText ("ancien"));
        fenetreChef.enregistrerSous (dossier.getFile().getChildFile (c.nom));

        if (c.demande)
        {
            ASSERT_NE (question(), nullptr) << c.nom;
            EXPECT_EQ (question()->getDescription(), utf8 ("Enregistrer l'instantan\xc3\xa9. \xc2\xab mix.json \xc2\xbb existe d\xc3\xa9j\xc3\xa0. "
                                                           "Le remplacer ?"));   // as a screen reader gets it
            EXPECT_EQ (mix.loadFileAsString(), "ancien") << "nothing written before the answer";
            question()->exitModalState (c.reponse);
            EXPECT_TRUE (attendreQue ([&] { return question() == nullptr; }, 2000)) << c.nom;
        }
        else
        {
            EXPECT_EQ (question(), nullptr) << c.nom;
        }

        if (c.ecrit == nullptr)
        {
            EXPECT_EQ (mix.loadFileAsString(), "ancien") << c.nom;
            continue;
        }

        EXPECT_TRUE (attendreQue ([&] { return dossier.getFile().getChildFile (c.ecrit).loadFileAsString().contains ("vorlane-instantane"); }, 2000))
            << c.nom;
        EXPECT_EQ (fenetreChef.message(), utf8 ("Instantan\xc3\xa9 enregistr\xc3\xa9 : 3 membres dans \xc2\xab ") + c.ecrit + utf8 (" \xc2\xbb."));
    }
}

TEST_F (FenetreChefOuverte, FollowsTheMembersLive)
{
    ASSERT_TRUE (tousConnectes());
    fenetreChef.selectionner ({ 2 });

    // A change made in the DAW reaches the detail controls and the compact map.
    reglerBrut (processeurDe (2).parametres, "elargir2", 40.0f);
    EXPECT_TRUE (attendreQue ([&] { return fenetreChef.curseursElargir[1]->valeurAffichee() == 40.0; }, 3000));

    // Another plug-in of the maker shows its parameters as text, and is no target of the actions;
    // the title counts it.
    juce::String titre;
    fenetreChef.surTitre = [&] (const juce::String& t) { titre = t; };
    essai::MembreBrut autre;
    ASSERT_TRUE (autre.connectToSocket (quenmor::reseau::adresseBoucle, quenmor::reseau::portReseau(), 1000));
    ASSERT_TRUE (autre.envoyerTexte (R"({"type": "bonjour", "plugin": "Autre", "version": "2.0", "piste": "Bus",)"
                                     R"( "parametres": [{"id": "gain", "nom": "Gain", "brut": 3, "texte": "3 dB"}]})"));
    ASSERT_TRUE (attendreQue ([&] { return fenetreChef.fiches().size() == 4; }, 3000));
    EXPECT_EQ (fenetreChef.vorlanes().size(), 3u);
    EXPECT_EQ (titre, "Vorlane Chef (4 membres)");

    juce::Image ligne (juce::Image::ARGB, 600, 84, true);
    {
        juce::Graphics g (ligne);
        FenetreChef::dessinerLigne (g, ligne.getBounds(), fenetreChef.fiches()[3], nullptr, false);
    }
    // Text where a Vorlane's map would have its card outline: ink in the text colour.
    EXPECT_GT (fenetre::compter (ligne, { 240, 0, 360, 40 }, quenmor::theme::paletteClaire.texteSecondaire, 40), 20);

    fenetreChef.selectionner ({ 1, 2, 3, 4 });
    fenetreChef.graveEnMono();
    EXPECT_EQ (fenetreChef.message(), "Grave en mono : 3 membres.");
}

#if ! defined (_WIN32)
// A Vorlane that greets, then reads nothing more, as one stopped in a debugger, while the user
// edits the whole selection with it: the window's thread never waits on it, and drops it once
// its budget is spent.
TEST_F (FenetreChefOuverte, KeepsItsPaceWhileAMemberStopsReadingThenDropsIt)
{
    ASSERT_TRUE (tousConnectes());

    const int muet = socket (AF_INET, SOCK_STREAM, 0);
    ASSERT_GE (muet, 0);
    const int tailleReception = 4096;
    setsockopt (muet, SOL_SOCKET, SO_RCVBUF, &tailleReception, sizeof (tailleReception));
    auto adresse = essai::adresseBoucle (quenmor::reseau::portReseau());
    ASSERT_EQ (connect (muet, reinterpret_cast<sockaddr*> (&adresse), sizeof (adresse)), 0);

    // A real member's list of parameters, so that the window takes it for a Vorlane.
    auto* bonjour = new juce::DynamicObject();
    bonjour->setProperty ("type", "bonjour");
    bonjour->setProperty ("plugin", "Vorlane");
    bonjour->setProperty ("version", "1.0.0");
    bonjour->setProperty ("piste", "Muet");
    bonjour->setProperty ("parametres", fenetreChef.fiches().front().parametres);
    const auto trame = essai::trame (juce::JSON::toString (juce::var (bonjour), true));
    ASSERT_EQ (send (muet, trame.getData(), trame.getSize(), MSG_NOSIGNAL), (ssize_t) trame.getSize());
    ASSERT_TRUE (attendreQue ([&] { return fenetreChef.vorlanes().size() == 4; }, 3000));

    // The message thread's pace, as the window's own timer sees it.
    struct Pouls : juce::Timer
    {
        void timerCallback() override
        {
            const auto t = essai::maintenant();
            ecartMax = juce::jmax (ecartMax, t - dernier);
            dernier = t;
        }
        juce::uint32 dernier = essai::maintenant(), ecartMax = 0;
    } pouls;
    pouls.startTimer (10);

    // Up and Down in turn on the first band's Mono, for all four, the message loop turning
    // between keys, until the silent member is dropped.
    fenetreChef.selectionner ({ 1, 2, 3, 4 });
    auto& mono = *fenetreChef.curseursMono[0];
    mono.grabKeyboardFocus();
    const auto debut = essai::maintenant();
    juce::uint32 pireTouche = 0;
    int touches = 0;

    while (fenetreChef.fiches().size() == 4 && essai::maintenant() - debut < 10000)
    {
        const auto avant = essai::maintenant();
        EXPECT_TRUE (bureau.touche (KeyPress (touches % 2 == 0 ? KeyPress::upKey : KeyPress::downKey)));
        pireTouche = juce::jmax (pireTouche, essai::maintenant() - avant);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        ++touches;
    }

    EXPECT_EQ (fenetreChef.fiches().size(), 3u) << touches << " keys, the silent member still listed";
    EXPECT_LT (pireTouche, 100u) << "a key waited on the member";
    EXPECT_LT (pouls.ecartMax, 250u) << "the message thread stalled";
    // The other members still follow: each holds what the control last sent.
    EXPECT_TRUE (attendreQue ([&] { return std::all_of (membres.begin(), membres.end(), [&] (const auto& m)
                                       { return valeurBrute (*m->parametres.getParameter ("mono1")) == (float) mono.valeurAffichee(); }); }, 3000));
    close (muet);
}
#endif

TEST (FenetreChef, SaysWhenItCannotListenAndTriesAgain)
{
    const int base = quenmor::reseau::portReseau();
    std::vector<std::unique_ptr<quenmor::reseau::Chef>> occupants;
    for (int k = 0; k < quenmor::reseau::nombrePorts; ++k)
    {
        occupants.push_back (std::make_unique<quenmor::reseau::Chef>());
        ASSERT_TRUE (occupants.back()->ecouter (base + k));
    }

    quenmor::reseau::Chef chef;
    FenetreChef fenetreChef (chef, 0, false);
    EXPECT_TRUE (fenetreChef.etat().startsWith ("Erreur : aucun port libre de " + juce::String (base)));
    EXPECT_TRUE (fenetreChef.boutonReessayer.isVisible());

    occupants[2].reset();
    fenetreChef.reessayer();
    EXPECT_EQ (fenetreChef.etat(), utf8 ("\xc3\x89" "coute sur 127.0.0.1:") + juce::String (base + 2));
    EXPECT_FALSE (fenetreChef.boutonReessayer.isVisible());

    quenmor::reseau::Chef second;
    FenetreChef copie (second, 0, true);
    EXPECT_TRUE (copie.etat().startsWith (utf8 ("Un autre Vorlane Chef est d\xc3\xa9j\xc3\xa0 lanc\xc3\xa9")));
}
