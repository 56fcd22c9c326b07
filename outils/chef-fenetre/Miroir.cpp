#include "Miroir.h"

#include "editeur/Polices.h"
#include "processeur/Utf8.h"
#include "theme/Palette.h"

#include <cmath>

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
LimiteChef::LimiteChef (juce::RangedAudioParameter& p, int limite)
    : Controle (p, Unite::hertz),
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

double LimiteChef::cible (Pas pas, int sens) const
{
    const auto& plage = parametre().getNormalisableRange();

    if (pas == Pas::bout)
        return sens < 0 ? plage.start : plage.end;

    const double octaves = pas == Pas::page ? 1.0 : (pas == Pas::fin ? 1.0 / 48.0 : 1.0 / 12.0);
    double vers = affichee * std::pow (2.0, sens * octaves);

    // A step smaller than the snapping would do nothing: move by one snapping step at least.
    if (plage.snapToLegalValue ((float) vers) == affichee)
        vers = affichee + sens * (affichee < 1000.0f ? 1.0 : 10.0);

    return juce::jlimit ((double) plage.start, (double) plage.end, vers);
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
