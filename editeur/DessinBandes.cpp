#include "editeur/DessinBandes.h"

#include "editeur/Polices.h"
#include "editeur/Texte.h"
#include "processeur/Parametres.h"

#include <cmath>

using quenmor::theme::avecAlpha;
using quenmor::theme::Palette;

namespace dessinBandes
{
    namespace
    {
        constexpr float hauteurEchelle = 14.0f;

        bool modifie (float facteur) noexcept   { return std::abs (facteur - 1.0f) > 0.005f; }

        juce::Font policeEtiquette()             { return policeMono (10.5f, true); }

        void peindreGrille (juce::Graphics& g, const Geometrie& geo, const Palette& couleurs)
        {
            for (const float f : { 100.0f, 1000.0f, 10000.0f })
            {
                const float x = geo.x (f);

                if (geo.ph > 0.0f)
                {
                    g.setColour (couleurs.bordure);
                    g.fillRect (juce::Rectangle<float> (std::round (x), bord, 1.0f, geo.ph));
                }

                g.setColour (couleurs.texteDiscret);
                g.setFont (policeMono (9.5f));
                g.drawText (f < 1000.0f ? juce::String ((int) f) : juce::String ((int) (f / 1000.0f)) + " k",
                            juce::Rectangle<float> (x + 3.0f, geo.yb + 3.0f, 40.0f, 12.0f), juce::Justification::centredLeft, true);
            }

            if (geo.pw > 0.0f)
            {
                g.setColour (avecAlpha (couleurs.textePrincipal, 46));
                g.fillRect (juce::Rectangle<float> (bord, std::round (geo.yc), geo.pw, 1.0f));
            }

            // The thickness of an untouched band.
            const float tirets[] { 4.0f, 4.0f };
            g.setColour (avecAlpha (couleurs.textePrincipal, 36));

            for (const float y : { geo.yc - geo.q, geo.yc + geo.q })
            {
                juce::Path ligne, pointilles;
                ligne.startNewSubPath (bord, y);
                ligne.lineTo (bord + geo.pw, y);
                juce::PathStrokeType (1.0f).createDashedStroke (pointilles, ligne, tirets, 2);
                g.fillPath (pointilles);
            }
        }

        void peindreBande (juce::Graphics& g, const Geometrie& geo, const Palette& couleurs, int bande,
                           juce::Range<float> etendueBande, float facteur, std::optional<float> entree, const juce::String& ecoute)
        {
            const float x0 = etendueBande.getStart(), x1 = etendueBande.getEnd();
            const float t = juce::jmax (1.5f, facteur * geo.q);
            const float bordDegrade = geo.yc - juce::jmax (4.0f, t);

            // The gradient starts on the centre line, so the lower half keeps the centre colour.
            if (facteur > 1.0f)
                g.setGradientFill (juce::ColourGradient (avecAlpha (couleurs.accent, 140), 0.0f, geo.yc,
                                                         avecAlpha (couleurs.accentVif, 64), 0.0f, geo.yc - t, false));
            else if (modifie (facteur))
                g.setGradientFill (juce::ColourGradient (avecAlpha (couleurs.monoFin, 115), 0.0f, geo.yc,
                                                         avecAlpha (couleurs.monoDebut, 46), 0.0f, bordDegrade, false));
            else
                g.setGradientFill (juce::ColourGradient (avecAlpha (couleurs.accent, 115), 0.0f, geo.yc,
                                                         avecAlpha (couleurs.accent, 46), 0.0f, bordDegrade, false));

            if (x1 - x0 > 6.0f)
                g.fillRoundedRectangle (x0 + 3.0f, geo.yc - t, x1 - x0 - 6.0f, 2.0f * t, juce::jmin (t, 6.0f));

            if (entree)
            {
                g.setColour (avecAlpha (couleurs.textePrincipal, 140));

                for (const auto& trait : traits (geo, etendueBande, *entree))
                    g.fillRect (trait);
            }

            if (x1 - x0 - 12.0f <= 44.0f)
                return;

            // The texts take the top rows of the box and its bottom row: a repaint of what lies
            // between them (the ticks) leaves their layout out.
            const juce::Rectangle<int> boite (juce::roundToInt (x0 + 6.0f), 14, juce::roundToInt (x1 - x0 - 12.0f),
                                              juce::roundToInt (geo.yb - 18.0f));

            if (g.clipRegionIntersects (boite.withHeight (30)))
            {
                g.setColour (ecoute.isEmpty() ? couleurs.texteSecondaire : couleurs.accent);
                g.setFont (police (11.5f, true));
                g.drawFittedText (nomBande (bande + 1), boite, juce::Justification::centredTop, 1, 0.7f);

                if (ecoute.isNotEmpty())
                {
                    g.setFont (police (10.0f, true));
                    g.drawFittedText (ecoute, boite.withTrimmedTop (15), juce::Justification::centredTop, 1, 0.7f);
                }
            }

            if (! g.clipRegionIntersects (boite.withTop (boite.getBottom() - 16)))
                return;

            g.setColour (modifie (facteur) ? couleurs.textePrincipal : couleurs.texteDiscret);
            g.setFont (police (11.0f, modifie (facteur)));
            g.drawFittedText (texteFacteur (facteur), boite, juce::Justification::centredBottom, 1, 0.7f);
        }

        void peindreLimite (juce::Graphics& g, const Geometrie& geo, const Palette& couleurs, float frequence, bool enAvant)
        {
            const float x = geo.x (frequence);
            const juce::Rectangle<float> ligne (x - 1.0f, bord, 2.0f, geo.ph), poignee (x - 4.0f, geo.yc - 10.0f, 8.0f, 20.0f);
            const auto zone = pastille (geo, frequence);

            if (! g.clipRegionIntersects (ligne.getUnion (poignee).getUnion (zone).getSmallestIntegerContainer()))
                return;

            g.setColour (enAvant ? couleurs.accentVif : avecAlpha (couleurs.textePrincipal, 217));
            g.fillRect (ligne);
            g.fillRoundedRectangle (poignee, 3.0f);

            g.setColour (avecAlpha (couleurs.fond, 217));
            g.fillRoundedRectangle (zone, 4.0f);
            g.setColour (enAvant ? couleurs.accentVif : couleurs.textePrincipal);
            g.setFont (policeEtiquette());
            g.drawText (texteLimite (frequence), zone, juce::Justification::centred, false);
        }
    }

    Geometrie::Geometrie (juce::Rectangle<int> taille) noexcept
        : pw (juce::jmax (0.0f, (float) taille.getWidth() - 2.0f * bord)),
          ph (juce::jmax (0.0f, juce::jmax (0.0f, (float) taille.getHeight() - 2.0f * bord) - hauteurEchelle)),
          yb (bord + ph),
          yc (bord + ph * 0.5f),
          m (ph * 0.5f - 4.0f),
          q (m * 0.5f)
    {
    }

    float Geometrie::x (double f) const noexcept
    {
        return bord + pw * std::log (juce::jlimit (20.0f, 20000.0f, (float) f) / 20.0f) / std::log (1000.0f);
    }

    double Geometrie::frequence (float position) const noexcept
    {
        return 20.0 * std::pow (1000.0, juce::jlimit (0.0, 1.0, ((double) position - bord) / juce::jmax (1.0, (double) pw)));
    }

    void dessiner (juce::Graphics& g, juce::Rectangle<int> zone, const Bandes& bandes, const Palette& couleurs)
    {
        dessinerFond (g, zone, couleurs);
        dessinerBandes (g, zone, bandes, couleurs);
    }

    void dessinerFond (juce::Graphics& g, juce::Rectangle<int> zone, const Palette& couleurs)
    {
        const juce::Graphics::ScopedSaveState etat (g);
        g.setOrigin (zone.getPosition());
        g.reduceClipRegion (zone.withZeroOrigin());

        const juce::Rectangle<float> cadre (0.5f, 0.5f, (float) juce::jmax (0, zone.getWidth() - 1),
                                            (float) juce::jmax (0, zone.getHeight() - 1));
        g.setColour (couleurs.cadre);
        g.fillRoundedRectangle (cadre, 10.0f);
        g.setColour (couleurs.bordure);
        g.drawRoundedRectangle (cadre, 10.0f, 1.0f);

        peindreGrille (g, Geometrie (zone.withZeroOrigin()), couleurs);
    }

    void dessinerBandes (juce::Graphics& g, juce::Rectangle<int> zone, const Bandes& bandes, const Palette& couleurs)
    {
        const juce::Graphics::ScopedSaveState etat (g);
        g.setOrigin (zone.getPosition());
        g.reduceClipRegion (zone.withZeroOrigin());

        const Geometrie geo (zone.withZeroOrigin());
        const auto& l = bandes.limites;

        for (size_t i = 0; i < 4; ++i)
        {
            const auto bande = etendue (geo, l, i);
            const bool ecoutee = bandes.bandeEcoutee == (int) i;
            peindreBande (g, geo, couleurs, (int) i, bande, bandes.gains[i], bandes.entrees[i],
                          ecoutee ? bandes.etiquetteEcoute : juce::String());

            // While one band is heard alone, the others step back.
            if (bandes.bandeEcoutee >= 0 && ! ecoutee)
            {
                g.setColour (avecAlpha (couleurs.cadre, 166));
                g.fillRect (juce::Rectangle<float> (bande.getStart(), bord, bande.getLength(), geo.ph));
            }
        }

        for (size_t i = 0; i < 3; ++i)
            peindreLimite (g, geo, couleurs, l[i], bandes.enAvant[i]);
    }

    juce::Range<float> etendue (const Geometrie& geo, const std::array<float, 3>& l, size_t i)
    {
        return { i == 0 ? bord : geo.x (l[i - 1]), i == 3 ? bord + geo.pw : geo.x (l[i]) };
    }

    std::array<juce::Rectangle<float>, 2> traits (const Geometrie& geo, juce::Range<float> bande, float entree)
    {
        const float s = juce::jmin (entree * geo.q, geo.m);
        const float cx = (bande.getStart() + bande.getEnd()) * 0.5f;
        return { juce::Rectangle<float> (cx - 10.0f, std::round (geo.yc - s), 20.0f, 1.0f),
                 juce::Rectangle<float> (cx - 10.0f, std::round (geo.yc + s), 20.0f, 1.0f) };
    }

    juce::Rectangle<float> pastille (const Geometrie& geo, float frequence)
    {
        const float wl = policeEtiquette().getStringWidthFloat (texteLimite (frequence)) + 10.0f;
        return { geo.x (frequence) - wl * 0.5f, geo.yb - 34.0f, wl, 16.0f };
    }

    juce::String texteFacteur (float g)
    {
        if (g <= 0.005f)
            return "mono pur";

        if (std::abs (g - 1.0f) < 0.005f)
            return "intacte";

        const auto n = deuxDecimales (g).trimCharactersAtEnd ("0").trimCharactersAtEnd (",");
        return (g > 1.0f ? utf8 (u8"plus large \u00d7") : utf8 (u8"plus \u00e9troite \u00d7")) + n;
    }
}
