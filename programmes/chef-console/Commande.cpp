#include "Commande.h"

#include "processeur/Parametres.h"
#include "processeur/Utf8.h"

namespace
{
    bool estEntier (const juce::String& t)
    {
        return t.isNotEmpty() && t.containsOnly ("0123456789") && t.length() <= 9;
    }

    Commande commandeErronee (const juce::String& texte)
    {
        Commande c;
        c.genre = Commande::Genre::erreur;
        c.erreur = texte;
        return c;
    }
}

Commande Commande::lire (const juce::String& ligne)
{
    const auto mots = juce::StringArray::fromTokens (ligne.trim(), " \t", {});
    Commande c;

    if (mots.isEmpty() || mots[0].isEmpty())
        return c;

    if (mots.size() == 1 && (mots[0] == "liste" || mots[0] == "aide" || mots[0] == "quitter"))
    {
        c.genre = mots[0] == "liste" ? Genre::liste : mots[0] == "aide" ? Genre::aide : Genre::quitter;
        return c;
    }

    if (mots.size() >= 2 && (mots[0] == "enregistrer" || mots[0] == "rappeler"))
    {
        c.genre = mots[0] == "enregistrer" ? Genre::enregistrer : Genre::rappeler;
        c.fichier = ligne.trim().substring (mots[0].length()).trim();
        return c;
    }

    const bool normalise = mots.size() == 4 && mots[3] == "norm";
    const auto valeur = lireNombre (mots[2]);

    if ((mots.size() != 3 && ! normalise) || ! estEntier (mots[0]) || ! valeur)
        return commandeErronee (utf8 ("Erreur : commande mal form\xc3\xa9" "e \xc2\xab ") + ligne.trim()
                       + utf8 (" \xc2\xbb (attendu : <membre> <param\xc3\xa8tre> <valeur> [norm], ou aide)."));

    c.genre = Genre::regler;
    c.valeur = *valeur;
    c.membre = mots[0].getIntValue();
    c.parametre = mots[1];
    c.normalise = normalise;
    return c;
}

juce::String texteAide()
{
    return utf8 ("Commandes :\n"
                 "  <membre> <param\xc3\xa8tre> <valeur>        r\xc3\xa8gle la valeur dans les unit\xc3\xa9s du param\xc3\xa8tre (ex. 1 coupe1 250)\n"
                 "  <membre> <param\xc3\xa8tre> <valeur> norm   r\xc3\xa8gle la valeur normalis\xc3\xa9" "e, de 0 \xc3\xa0 1 (ex. 1 elargir2 0,5 norm)\n"
                 "  liste                                affiche la table des membres\n"
                 "  enregistrer FICHIER                  enregistre l'instantan\xc3\xa9 des membres Vorlane (JSON)\n"
                 "  rappeler FICHIER                     r\xc3\xa8gle chaque membre dont la piste est dans l'instantan\xc3\xa9\n"
                 "  aide                                 affiche cette aide\n"
                 "  quitter                              arr\xc3\xaate le chef (comme la fin de l'entr\xc3\xa9" "e)");
}
