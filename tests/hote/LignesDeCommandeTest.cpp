#include "commun/Processus.h"
#include "commun/Texte.h"

#include <gtest/gtest.h>

// The shipped programs as a user types them: each answers --aide and --version on the
// console, without opening a window; a wrong argument and a missing display get one line of
// French naming the program, and an error code.
namespace
{
    struct Programme
    {
        const char* chemin;
        std::string nom;
        bool fenetre;   // opens a window when started normally
    };

    const Programme programmes[] {
        { VORLANE_AUTONOME, "vorlane", true },
        { VORLANE_RENDU, "vorlane-rendu", false },
        { VORLANE_CHEF, "vorlane-chef", false },
        { VORLANE_CHEF_FENETRE, "vorlane-chef-fenetre", true },
    };

    bool commencePar (const std::string& texte, const std::string& debut)   { return texte.rfind (debut, 0) == 0; }

    bool finitPar (const std::string& texte, const std::string& fin)
    {
        return texte.size() >= fin.size() && texte.compare (texte.size() - fin.size(), fin.size(), fin) == 0;
    }
}

TEST (LignesDeCommande, EachProgramAnswersHelpAndVersionAndSaysWhatIsWrong)
{
    for (const auto& p : programmes)
    {
        for (const char* aide : { "--aide", "--help", "-h" })
        {
            Processus programme ({ p.chemin, aide });
            const auto ligne = programme.ligne (5000).value_or ("");
            EXPECT_TRUE (commencePar (ligne, "Utilisation : " + p.nom)) << p.nom << " " << aide << ": " << ligne;
            EXPECT_EQ (programme.fin (5000), 0) << p.nom << " " << aide;
        }

        Processus version ({ p.chemin, "--version" });
        EXPECT_EQ (version.ligne (5000).value_or (""), p.nom + " " VORLANE_VERSION) << p.nom;
        EXPECT_EQ (version.fin (5000), 0) << p.nom;

        Processus faux ({ p.chemin, "--inconnu" });
        const auto erreur = faux.ligne (5000).value_or ("");
        EXPECT_TRUE (commencePar (erreur, p.nom + " : ") && erreur.find ("--inconnu") != std::string::npos
                     && finitPar (erreur, "(" + p.nom + " --aide)")) << p.nom << ": " << erreur;
        EXPECT_GT (faux.fin (5000), 0) << p.nom;
        EXPECT_LT (faux.fin (5000), 128) << p.nom << ": it ended by itself";
    }
}

TEST (LignesDeCommande, AWindowWithNoDisplayToOpenOnIsOneLineNotACrash)
{
    for (const auto& p : programmes)
    {
        if (! p.fenetre)
            continue;

        Processus programme ({ p.chemin }, { "DISPLAY", "WAYLAND_DISPLAY" });
        EXPECT_EQ (programme.ligne (5000).value_or (""),
                   p.nom + utf8 (" : aucun \xc3\xa9" "cran o\xc3\xb9 ouvrir la fen\xc3\xaatre (DISPLAY)").toStdString());
        EXPECT_EQ (programme.fin (5000), 1) << p.nom;
    }
}
