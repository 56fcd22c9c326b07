#include "Apercu.h"

#include "DessinVigie.h"
#include "editeur/Polices.h"
#include "processeur/Parametres.h"

#include <algorithm>

using quenmor::theme::Palette;

namespace
{
    constexpr int hauteurTitres = 18;    // band names across the top
    constexpr int largeurPistes = 110;   // track names down the left
    constexpr float hauteurMaxLigne = 22.0f;
    constexpr float hauteurMinNom = 10.0f;   // rows thinner than this show their colours only
    constexpr int hauteurLisibleLigne = 18;  // a name, and a cell with room for its live bar
    constexpr int largeurPhase = 56;         // the live correlation, right of the cells

    juce::Rectangle<int> grille (juce::Rectangle<int> zone)
    {
        return zone.withTrimmedTop (hauteurTitres).withTrimmedLeft (largeurPistes).withTrimmedRight (largeurPhase);
    }
}

Apercu::Apercu()
{
    // It fills its whole rectangle: the window under it is not painted again at each change.
    setOpaque (true);
    setTitle (juce::String::fromUTF8 (u8"Aper\u00e7u de la session"));
    setDescription (juce::String::fromUTF8 (u8"Une ligne par piste, les quatre bandes en travers : "
                                            u8"sombre pour le mono, clair pour l'intact, vert pour le large."));
}

void Apercu::afficher (std::vector<MembreVorlane> m, std::vector<int> s)
{
    const auto choisi = [] (const std::vector<int>& sel, int numero) { return std::find (sel.begin(), sel.end(), numero) != sel.end(); };

    // With the same tracks, only the rows that changed: a busy session changes a few per frame.
    if (m.size() == membres.size() && ! membres.empty())
    {
        const int n = (int) m.size();
        for (int r = 0; r < n; ++r)
        {
            const auto& avant = membres[(size_t) r];
            const auto& apres = m[(size_t) r];

            if (avant.numero != apres.numero || avant.piste != apres.piste || avant.valeurs != apres.valeurs
                || choisi (selection, avant.numero) != choisi (s, apres.numero))
                repaint (cellule (getLocalBounds(), n, r, 0).withLeft (0.0f).withRight ((float) getWidth())
                             .getSmallestIntegerContainer().expanded (0, 2));
        }
    }
    else
    {
        repaint();
    }

    membres = std::move (m);
    selection = std::move (s);
}

void Apercu::afficherEtats (std::map<int, Vigie::Etat> e)
{
    const int n = (int) membres.size();
    for (int r = 0; r < n; ++r)
    {
        const int numero = membres[(size_t) r].numero;
        const auto avant = etats.find (numero);
        const auto apres = e.find (numero);
        if ((avant == etats.end()) != (apres == e.end()) || (avant != etats.end() && avant->second != apres->second))
            repaint (cellule (getLocalBounds(), n, r, 0).withLeft (0.0f).withRight ((float) getWidth())
                         .getSmallestIntegerContainer().expanded (0, 2));
    }

    etats = std::move (e);
}

int Apercu::hauteurLisible (int n)
{
    return hauteurTitres + hauteurLisibleLigne * n;
}

juce::Rectangle<int> Apercu::cellulePhase (juce::Rectangle<int> zone, int n, int r)
{
    const auto c = cellule (zone, n, r, 3);
    return juce::Rectangle<float> (c.getRight() + 2.0f, c.getY(), (float) largeurPhase - 4.0f, c.getHeight()).toNearestInt()
        .withTrimmedBottom (c.getHeight() > 4.0f ? 1 : 0);
}

juce::Colour Apercu::teinte (float gain, const Palette& couleurs)
{
    const auto neutre = couleurs.cadre;
    return gain <= 1.0f ? neutre.interpolatedWith (couleurs.monoDebut.darker (0.4f), juce::jlimit (0.0f, 1.0f, 1.0f - gain))
                        : neutre.interpolatedWith (couleurs.accent, juce::jlimit (0.0f, 1.0f, gain - 1.0f));
}

juce::Rectangle<float> Apercu::cellule (juce::Rectangle<int> zone, int n, int r, int b)
{
    // Whole pixels, so that hundreds of rows fill as plain rectangles; a row thinner than a
    // pixel may share its line with the next.
    const auto g = grille (zone);
    const int hauteur = juce::jmin ((int) hauteurMaxLigne * juce::jmax (1, n), g.getHeight());
    const int y0 = g.getY() + r * hauteur / juce::jmax (1, n);
    const int y1 = g.getY() + (r + 1) * hauteur / juce::jmax (1, n);
    const int x0 = g.getX() + b * g.getWidth() / 4;
    const int x1 = g.getX() + (b + 1) * g.getWidth() / 4;
    return juce::Rectangle<int> (x0, y0, x1 - x0, juce::jmax (1, y1 - y0)).toFloat();
}

void Apercu::dessiner (juce::Graphics& g, juce::Rectangle<int> zone, const std::vector<MembreVorlane>& membres,
                       const std::vector<int>& selection, const Palette& couleurs, const std::map<int, Vigie::Etat>& etats)
{
    const int n = (int) membres.size();
    g.setColour (couleurs.cadre);
    g.fillRect (zone);

    g.setFont (police (11.0f, true));
    g.setColour (couleurs.texteSecondaire);
    for (int b = 0; b < 4; ++b)
    {
        const auto c = cellule (zone, n, 0, b);
        g.drawFittedText (nomBande (b + 1), juce::Rectangle<float> (c.getX(), (float) zone.getY(), c.getWidth(), (float) hauteurTitres).toNearestInt(),
                          juce::Justification::centred, 1, 0.7f);
    }
    if (! etats.empty())
        g.drawFittedText ("Phase", juce::Rectangle<int> (cellulePhase (zone, n, 0).getX(), zone.getY(), largeurPhase - 4, hauteurTitres),
                          juce::Justification::centred, 1, 0.7f);

    g.setFont (police (11.0f));
    for (int r = 0; r < n; ++r)
    {
        const auto& m = membres[(size_t) r];
        const bool choisi = std::find (selection.begin(), selection.end(), m.numero) != selection.end();
        const auto ligne = cellule (zone, n, r, 0);
        const auto etat = etats.find (m.numero);
        const bool signale = etat != etats.end() && etat->second.signale();

        for (int b = 0; b < 4; ++b)
        {
            g.setColour (teinte (gainBande (m.valeurs, b + 1), couleurs));
            const int espace = ligne.getHeight() > 4.0f ? 1 : 0;   // a line between cells big enough to part
            const auto c = cellule (zone, n, r, b).toNearestInt().withTrimmedRight (espace).withTrimmedBottom (espace);
            g.fillRect (c);
            if (etat != etats.end())
                dessinVigie::sortie (g, c, etat->second.sortie[(size_t) b], b == 0 && etat->second.graveLarge, couleurs);
        }

        if (etat != etats.end())
            dessinVigie::phase (g, cellulePhase (zone, n, r), etat->second, couleurs);

        if (signale)
        {
            g.setColour (couleurs.danger);
            g.fillRect (juce::Rectangle<float> ((float) zone.getX(), ligne.getY(), 3.0f, ligne.getHeight()));
        }

        if (ligne.getHeight() >= hauteurMinNom)
        {
            const juce::Rectangle<float> nom ((float) zone.getX() + 5.0f, ligne.getY(), (float) largeurPistes - 9.0f, ligne.getHeight());
            g.setColour (signale ? couleurs.danger : (choisi ? couleurs.accent : couleurs.textePrincipal));
            g.setFont (police (11.0f, signale || choisi));
            g.drawFittedText ((signale ? "! " : "") + juce::String (m.numero) + ". " + m.piste, nom.toNearestInt(),
                              juce::Justification::centredLeft, 1, 0.7f);
        }

        if (choisi)
        {
            g.setColour (couleurs.accentVif);
            g.drawRect (ligne.withRight (cellule (zone, n, r, 3).getRight()), 2.0f);
        }
    }
}

void Apercu::paint (juce::Graphics& g)
{
    dessiner (g, getLocalBounds(), membres, selection, *quenmor::theme::paletteActive, etats);
}

void Apercu::mouseDown (const juce::MouseEvent& e)
{
    const int n = (int) membres.size();

    // Rows thinner than a pixel share their line: the first of them is the one clicked.
    for (int r = 0; r < n; ++r)
    {
        const auto c = cellule (getLocalBounds(), n, r, 0);
        if (e.position.y >= c.getY() && e.position.y < c.getBottom())
        {
            if (surClic)
                surClic (membres[(size_t) r].numero, e.mods);
            return;
        }
    }
}

std::unique_ptr<juce::AccessibilityHandler> Apercu::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::image);
}
