#include "editeur/Carte.h"

#include "editeur/Accessibilite.h"
#include "editeur/Audition.h"
#include "editeur/Polices.h"
#include "editeur/Texte.h"
#include "processeur/VorlaneProcessor.h"
#include "theme/Palette.h"

#include <algorithm>
#include <cmath>

using quenmor::theme::avecAlpha;

namespace
{
    constexpr float bord = 10.0f;          // plot inset on every side
    constexpr float hauteurEchelle = 14.0f;
    constexpr int rayonPrise = 9;          // how far from a limit a press still grabs it
    constexpr float ecartMinimal = 1.5f;   // factor kept between neighbouring limits
    constexpr int largeurLimite = 72;      // a limit's control: wide enough for its typed-value field

    bool modifie (float facteur) noexcept   { return std::abs (facteur - 1.0f) > 0.005f; }

    juce::Font policeEtiquette()             { return policeMono (10.5f, true); }
}

//==============================================================================
VorlaneEditor::Carte::Geometrie::Geometrie (juce::Rectangle<int> taille) noexcept
    : pw (juce::jmax (0.0f, (float) taille.getWidth() - 2.0f * bord)),
      ph (juce::jmax (0.0f, juce::jmax (0.0f, (float) taille.getHeight() - 2.0f * bord) - hauteurEchelle)),
      yb (bord + ph),
      yc (bord + ph * 0.5f),
      m (ph * 0.5f - 4.0f),
      q (m * 0.5f)
{
}

float VorlaneEditor::Carte::Geometrie::x (double f) const noexcept
{
    return bord + pw * std::log (juce::jlimit (20.0f, 20000.0f, (float) f) / 20.0f) / std::log (1000.0f);
}

double VorlaneEditor::Carte::Geometrie::frequence (float position) const noexcept
{
    return 20.0 * std::pow (1000.0, juce::jlimit (0.0, 1.0, ((double) position - bord) / juce::jmax (1.0, (double) pw)));
}

//==============================================================================
VorlaneEditor::Carte::Carte (VorlaneProcessor& p) : processeur (p)
{
    // A group for screen readers, whose limits Tab reaches among the window's other controls.
    setFocusContainerType (FocusContainerType::focusContainer);
    // A press focuses the limit it takes, or the window: never the first limit by default.
    setMouseClickGrabsKeyboardFocus (false);

    for (size_t k = 0; k < parametres.size(); ++k)
    {
        parametres[k] = processeur.parametres.getParameter (idLimite ((int) k + 1));
        jassert (parametres[k] != nullptr);
        controles[k] = std::make_unique<Limite> (*this, k);
        addAndMakeVisible (*controles[k]);
    }

    suivre();
}

VorlaneEditor::Carte::~Carte()
{
    // The window closing in the middle of a drag: the host would keep the limit touched.
    if (parametreTire != nullptr)
        parametreTire->endChangeGesture();
}

std::unique_ptr<juce::AccessibilityHandler> VorlaneEditor::Carte::createAccessibilityHandler()
{
    return std::make_unique<AccesPartie> (*this, juce::AccessibilityRole::group);
}

void VorlaneEditor::Carte::suivre()
{
    bool change = false;

    for (size_t k = 0; k < parametres.size(); ++k)
    {
        const float valeur = parametres[k]->convertFrom0to1 (parametres[k]->getValue());
        change = change || valeur != valeursLimites[k];
        valeursLimites[k] = valeur;
    }

    if (! change)
        return;

    // Equal values keep their parameters' order, so places do not swap while a drag ties them.
    std::stable_sort (ordre.begin(), ordre.end(), [this] (size_t a, size_t b) { return valeursLimites[a] < valeursLimites[b]; });

    for (size_t k = 0; k < controles.size(); ++k)
        controles[k]->lier (*parametres[ordre[k]]);

    placerLimites();
    repaint();

    // One limit moving may move its neighbours as drawn.
    for (auto& limite : controles)
        limite->valeurChangee();
}

void VorlaneEditor::Carte::resized()
{
    placerLimites();
}

void VorlaneEditor::Carte::placerLimites()
{
    const Geometrie geo (getLocalBounds());
    const auto valeurs = limitesAffichees();

    for (size_t k = 0; k < controles.size(); ++k)
    {
        const auto zone = pastille (geo, valeurs[k]).expanded (3.0f).getSmallestIntegerContainer();
        controles[k]->setBounds (zone.withSizeKeepingCentre (juce::jmax (zone.getWidth(), largeurLimite), zone.getHeight()));
    }
}

void VorlaneEditor::Carte::regler (float hertz)
{
    const float normalise = parametreTire->convertTo0to1 (hertz);

    if (normalise != parametreTire->getValue())
        parametreTire->setValueNotifyingHost (normalise);

    suivre();
}

std::array<float, 3> VorlaneEditor::Carte::limitesAffichees() const noexcept
{
    return ordonnerLimites (valeursLimites);
}

int VorlaneEditor::Carte::bandeSousPointeur (int x, int y) const noexcept
{
    const Geometrie geo (getLocalBounds());

    if ((float) x < bord || (float) x >= bord + geo.pw || y < 0 || (float) y >= geo.ph + 2.0f * bord)
        return -1;

    int bande = 0;

    for (const float limite : limitesAffichees())
        bande += (float) x >= geo.x (limite) ? 1 : 0;

    return bande;
}

int VorlaneEditor::Carte::limiteSousPointeur (int x, int y) const noexcept
{
    const Geometrie geo (getLocalBounds());

    if ((float) x < bord || (float) x >= bord + geo.pw || y < 0 || (float) y >= geo.ph + 2.0f * bord)
        return -1;

    const auto limites = limitesAffichees();
    int trouvee = -1;
    float plusProche = (float) rayonPrise;

    for (int i = 0; i < (int) limites.size(); ++i)
    {
        const float d = std::abs ((float) x - geo.x (limites[(size_t) i]));

        if (d <= plusProche)
        {
            trouvee = i;
            plusProche = d;
        }
    }

    return trouvee;
}

float VorlaneEditor::Carte::positionDe (double frequence) const noexcept
{
    return Geometrie (getLocalBounds()).x (frequence);
}

std::pair<double, double> VorlaneEditor::Carte::bornes (size_t k) const noexcept
{
    const auto limites = limitesAffichees();
    const auto plage = plageLimite ((int) ordre[k] + 1);
    const double lo = k == 0 ? plage.debut : juce::jmax ((double) plage.debut, ecartMinimal * (double) limites[k - 1]);
    const double hi = k == 2 ? plage.fin : juce::jmin ((double) plage.fin, (double) limites[k + 1] / ecartMinimal);
    return { lo, juce::jmax (hi, lo) };
}

juce::String VorlaneEditor::Carte::texteFacteur (float g)
{
    if (g <= 0.005f)
        return "mono pur";

    if (std::abs (g - 1.0f) < 0.005f)
        return "intacte";

    const auto n = deuxDecimales (g).trimCharactersAtEnd ("0").trimCharactersAtEnd (",");
    return (g > 1.0f ? utf8 (u8"plus large \u00d7") : utf8 (u8"plus \u00e9troite \u00d7")) + n;
}

//==============================================================================
void VorlaneEditor::Carte::paint (juce::Graphics& g)
{
    const auto& couleurs = *quenmor::theme::paletteActive;
    const Geometrie geo (getLocalBounds());
    const juce::Rectangle<float> cadre (0.5f, 0.5f, (float) juce::jmax (0, getWidth() - 1),
                                        (float) juce::jmax (0, getHeight() - 1));
    g.setColour (couleurs.cadre);
    g.fillRoundedRectangle (cadre, 10.0f);
    g.setColour (couleurs.bordure);
    g.drawRoundedRectangle (cadre, 10.0f, 1.0f);

    peindreGrille (g, geo);

    const auto reglages = processeur.reglagesActuels();
    const auto limites = limitesAffichees();
    const auto ecoute = processeur.ecouteChoisie.load();

    for (int i = 0; i < 4; ++i)
    {
        const float x0 = i == 0 ? bord : geo.x (limites[(size_t) i - 1]);
        const float x1 = i == 3 ? bord + geo.pw : geo.x (limites[(size_t) i]);
        peindreBande (g, geo, i, x0, x1, gainCote (reglages.mono[(size_t) i], reglages.elargir[(size_t) i]));

        // While one band is listened to, the others step back.
        if (ecoute.mode != EcouteBande::Mode::tout && ecoute.bande != i)
        {
            g.setColour (avecAlpha (couleurs.cadre, 166));
            g.fillRect (juce::Rectangle<float> (x0, bord, x1 - x0, geo.ph));
        }
    }

    for (int i = 0; i < 3; ++i)
        peindreLimite (g, geo, i, limites[(size_t) i]);
}

void VorlaneEditor::Carte::peindreGrille (juce::Graphics& g, const Geometrie& geo) const
{
    const auto& couleurs = *quenmor::theme::paletteActive;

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

void VorlaneEditor::Carte::peindreBande (juce::Graphics& g, const Geometrie& geo, int bande,
                                         float x0, float x1, float facteur) const
{
    const auto& couleurs = *quenmor::theme::paletteActive;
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

    const auto& mesures = processeur.moteur.mesures;

    if (mesures.niveau[(size_t) bande].load() > -70.0f)
    {
        const float s = juce::jmin (mesures.largeur[(size_t) bande].load() * geo.q, geo.m);
        const float cx = (x0 + x1) * 0.5f;
        g.setColour (avecAlpha (couleurs.textePrincipal, 140));
        g.fillRect (juce::Rectangle<float> (cx - 10.0f, std::round (geo.yc - s), 20.0f, 1.0f));
        g.fillRect (juce::Rectangle<float> (cx - 10.0f, std::round (geo.yc + s), 20.0f, 1.0f));
    }

    if (x1 - x0 - 12.0f <= 44.0f)
        return;

    const juce::Rectangle<int> boite (juce::roundToInt (x0 + 6.0f), 14, juce::roundToInt (x1 - x0 - 12.0f),
                                      juce::roundToInt (geo.yb - 18.0f));
    const auto ecoute = processeur.ecouteChoisie.load();
    const bool ecoutee = ecoute.mode != EcouteBande::Mode::tout && ecoute.bande == bande;
    g.setColour (ecoutee ? couleurs.accent : couleurs.texteSecondaire);
    g.setFont (police (11.5f, true));
    g.drawFittedText (nomBande (bande + 1), boite, juce::Justification::centredTop, 1, 0.7f);

    if (ecoutee)
    {
        g.setFont (police (10.0f, true));
        g.drawFittedText (Audition::etiquette (ecoute), boite.withTrimmedTop (15), juce::Justification::centredTop, 1, 0.7f);
    }

    g.setColour (modifie (facteur) ? couleurs.textePrincipal : couleurs.texteDiscret);
    g.setFont (police (11.0f, modifie (facteur)));
    g.drawFittedText (texteFacteur (facteur), boite, juce::Justification::centredBottom, 1, 0.7f);
}

void VorlaneEditor::Carte::peindreLimite (juce::Graphics& g, const Geometrie& geo, int limite, float frequence) const
{
    const auto& couleurs = *quenmor::theme::paletteActive;
    const bool enAvant = limite == limiteTiree || limite == limiteSurvolee;
    const float x = geo.x (frequence);

    g.setColour (enAvant ? couleurs.accentVif : avecAlpha (couleurs.textePrincipal, 217));
    g.fillRect (juce::Rectangle<float> (x - 1.0f, bord, 2.0f, geo.ph));
    g.fillRoundedRectangle (x - 4.0f, geo.yc - 10.0f, 8.0f, 20.0f, 3.0f);

    const auto zone = pastille (geo, frequence);
    g.setColour (avecAlpha (couleurs.fond, 217));
    g.fillRoundedRectangle (zone, 4.0f);
    g.setColour (enAvant ? couleurs.accentVif : couleurs.textePrincipal);
    g.setFont (policeEtiquette());
    g.drawText (texteLimite (frequence), zone, juce::Justification::centred, false);
}

juce::Rectangle<float> VorlaneEditor::Carte::pastille (const Geometrie& geo, float frequence)
{
    const float wl = policeEtiquette().getStringWidthFloat (texteLimite (frequence)) + 10.0f;
    return { geo.x (frequence) - wl * 0.5f, geo.yb - 34.0f, wl, 16.0f };
}

//==============================================================================
void VorlaneEditor::Carte::mouseMove (const juce::MouseEvent& e)
{
    const int i = limiteSousPointeur (e.x, e.y);
    setMouseCursor (i >= 0 ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);

    if (i != limiteSurvolee)
    {
        limiteSurvolee = i;
        repaint();
    }
}

void VorlaneEditor::Carte::mouseExit (const juce::MouseEvent&)
{
    if (limiteSurvolee != -1)
    {
        limiteSurvolee = -1;
        repaint();
    }
}

void VorlaneEditor::Carte::mouseDown (const juce::MouseEvent& e)
{
    const int i = limiteSousPointeur (e.x, e.y);

    if (i < 0)
    {
        // Away from the limits a press focuses the window, as anywhere else on it.
        if (isShowing() && getParentComponent() != nullptr)
            getParentComponent()->grabKeyboardFocus();

        if (surAppuiBande != nullptr)
            surAppuiBande (e, bandeSousPointeur (e.x, e.y));

        return;
    }

    auto& limite = *controles[(size_t) i];
    limite.prendreAuClic();

    if (limite.appuiSouris (e))
        return;

    limiteTiree = i;
    parametreTire = &limite.parametre();
    parametreTire->beginChangeGesture();
}

void VorlaneEditor::Carte::mouseDrag (const juce::MouseEvent& e)
{
    if (parametreTire == nullptr)
        return;

    const auto [lo, hi] = bornes ((size_t) limiteTiree);
    const double f = Geometrie (getLocalBounds()).frequence (e.position.x);

    regler ((float) juce::jlimit (lo, hi, f));
}

void VorlaneEditor::Carte::mouseUp (const juce::MouseEvent&)
{
    if (auto* parametre = std::exchange (parametreTire, nullptr))
        parametre->endChangeGesture();

    limiteTiree = -1;
    repaint();
}

void VorlaneEditor::Carte::mouseDoubleClick (const juce::MouseEvent& e)
{
    const int i = limiteSousPointeur (e.x, e.y);

    if (i >= 0 && ! e.mods.isPopupMenu())
        controles[(size_t) i]->remettre();
}

//==============================================================================
VorlaneEditor::Carte::Limite::Limite (Carte& c, size_t n) : Controle (*c.parametres[n], Unite::hertz), carte (c), k (n)
{
    setExplicitFocusOrder ((int) n + 1);
    // The map handles the mouse; only the typed-value field takes it.
    setInterceptsMouseClicks (false, true);
}

double VorlaneEditor::Carte::Limite::valeurAffichee() const
{
    return carte.limitesAffichees()[k];
}

// A screen reader reads the exact value, which the label rounds to a tenth of a kilohertz.
juce::String VorlaneEditor::Carte::Limite::texteAffiche() const
{
    return texteExact();
}

void VorlaneEditor::Carte::Limite::suivre()
{
    carte.suivre();
}

void VorlaneEditor::Carte::Limite::prendreAuClic()
{
    if (isShowing())
        grabKeyboardFocus();

    anneau.masquer();
    repaint();
}

double VorlaneEditor::Carte::Limite::cible (Pas pas, int sens) const
{
    const auto [lo, hi] = carte.bornes (k);

    if (pas == Pas::bout)
        return sens < 0 ? lo : hi;

    const double octaves = pas == Pas::page ? 1.0 : (pas == Pas::fin ? 1.0 / 48.0 : 1.0 / 12.0);
    const double depuis = valeurAffichee();
    double vers = depuis * std::pow (2.0, sens * octaves);

    // Near 30 Hz a 48th of an octave is less than the whole hertz the limits snap to: move by
    // one snapping step at least, or the key would do nothing.
    const auto& plage = parametre().getNormalisableRange();
    const float aimantee = aimanterLimite ((float) depuis, plage.start, plage.end);

    if (aimanterLimite ((float) vers, plage.start, plage.end) == aimantee)
        vers = aimantee + sens * (aimantee < 1000.0f ? 1.0 : 10.0);

    return juce::jlimit (lo, hi, vers);
}

void VorlaneEditor::Carte::Limite::paint (juce::Graphics& g)
{
    if (! anneau.estVisible (*this))
        return;

    // Around the value's pill, which this control is centred on.
    const auto zone = getLocalBounds().toFloat().reduced (0.0f, 1.0f);
    const float largeur = Carte::pastille (Geometrie (carte.getLocalBounds()), (float) valeurAffichee()).getWidth() + 4.0f;
    Anneau::dessiner (g, zone.withSizeKeepingCentre (largeur, zone.getHeight()), 5.0f,
                      quenmor::theme::paletteActive->accent);
}
