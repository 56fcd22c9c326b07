#include "Miroir.h"

#include "editeur/Polices.h"
#include "processeur/Reglages.h"
#include "processeur/Utf8.h"
#include "theme/Palette.h"

#include <algorithm>

Miroir::Miroir() : juce::AudioProcessor (BusesProperties()), arbre (*this, nullptr, "VORLANE", creerParametres())
{
}

void Miroir::montrer (const Valeurs& valeurs, int sauf)
{
    const auto& parametres = getParameters();

    for (int i = 0; i < nombreReglages && i < parametres.size(); ++i)
        if (i != sauf)
            if (auto* p = dynamic_cast<juce::RangedAudioParameter*> (parametres[i]))
                p->setValue (p->convertTo0to1 ((float) valeurs[(size_t) i]));
}

double Miroir::brut (int indice, float normalise) const
{
    const auto* p = dynamic_cast<juce::RangedAudioParameter*> (getParameters()[indice]);
    const auto& plage = p->getNormalisableRange();
    return plage.snapToLegalValue (plage.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalise)));
}

//==============================================================================
LimiteChef::LimiteChef (juce::AudioProcessorValueTreeState& arbre, int limite)
    : Controle (*arbre.getParameter (idLimite (limite)), Unite::hertz),
      limites { arbre.getParameter (idLimite (1)), arbre.getParameter (idLimite (2)), arbre.getParameter (idLimite (3)) },
      k ((size_t) limite - 1),
      intitule (utf8 ("Limite ") + juce::String (limite))
{
    affichee = valeurBrute (parametre());
}

void LimiteChef::suivre()
{
    const float v = valeurBrute (parametre());

    if (v != affichee)
    {
        affichee = v;
        repaint();
        valeurChangee();
    }
}

double LimiteChef::valeurAffichee() const
{
    return affichee;
}

juce::String LimiteChef::texteAffiche() const
{
    return texteLimite (affichee);
}

std::pair<double, double> LimiteChef::bornes() const
{
    std::array<float, 3> valeurs;
    for (size_t i = 0; i < limites.size(); ++i)
        valeurs[i] = valeurBrute (*limites[i]);

    const auto ordre = ordreLimites (valeurs);
    const auto place = (size_t) std::distance (ordre.begin(), std::find (ordre.begin(), ordre.end(), k));

    const auto& plage = parametre().getNormalisableRange();
    return bornesLimite (ordonnerLimites (valeurs), place, plage.start, plage.end);
}

void LimiteChef::mouseDown (const juce::MouseEvent& e)
{
    if (! appuiSouris (e) && e.getNumberOfClicks() > 1)
        ouvrirSaisie();
}

void LimiteChef::paint (juce::Graphics& g)
{
    const auto& couleurs = quenmor::theme::paletteSombre;
    auto zone = getLocalBounds();

    g.setColour (couleurs.texteSecondaire);
    g.setFont (police (11.5f));
    g.drawText (intitule, zone.removeFromTop (16), juce::Justification::centredLeft, true);

    const auto valeur = zone.removeFromBottom (24).toFloat();
    g.setColour (couleurs.surface);
    g.fillRoundedRectangle (valeur, 4.0f);
    g.setColour (couleurs.textePrincipal);
    g.setFont (policeMono (12.0f, true));
    g.drawText (texteAffiche(), valeur, juce::Justification::centred, false);

    if (anneau.estVisible (*this))
        Anneau::dessiner (g, valeur.expanded (1.0f), 5.0f, couleurs.accent);
}
