#include "Ecriture.h"

#include "autoreglage/Decision.h"
#include "processeur/Parametres.h"

namespace rendu
{
juce::String nombre (double v, int decimales, bool signe)
{
    auto t = juce::String (v, decimales).replaceCharacter ('.', ',');
    return signe && v >= 0 ? "+" + t : t;
}

juce::String niveau (double db)
{
    return db <= -300.0 ? juce::String ("-inf") : nombre (db, 1, true) + " dB";
}

juce::String valeurTapee (double v)
{
    auto t = juce::String (v, 2);
    return t.containsChar ('.') ? t.trimCharactersAtEnd ("0").trimCharactersAtEnd (".") : t;
}

juce::String nomBandeMesure (int bande)
{
    // The analysis measures in its own fixed bands, whatever the plug-in's limits are.
    const auto limites = quenmor::autoreglage::Proposition().reglages.limites;
    const auto limite = [&limites] (int n) { return texteLimite (limites[(size_t) n - 1]); };

    if (bande <= 1)
        return nomBande (1) + " < " + limite (1);
    if (bande >= nombreBandes)
        return nomBande (nombreBandes) + " > " + limite (nombreLimites);
    return nomBande (bande) + " " + limite (bande - 1) + utf8 (" – ") + limite (bande);
}
}
