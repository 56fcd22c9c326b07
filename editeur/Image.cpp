#include "editeur/Image.h"

#include "editeur/Accessibilite.h"
#include "editeur/Polices.h"
#include "editeur/Texte.h"
#include "processeur/VorlaneProcessor.h"
#include "theme/Palette.h"

#include <cmath>

using quenmor::theme::avecAlpha;

namespace
{
    constexpr float racineDemi = 0.7071f;
    const char* const titreCompatibilite = u8"COMPATIBILIT\u00c9 MONO";
}

VorlaneEditor::Image::Image (VorlaneProcessor& p) : processeur (p) {}

VorlaneEditor::Image::~Image() = default;

juce::String VorlaneEditor::Image::texteCorrelation (float c)
{
    // + 0.0f turns a negative zero into zero, which takes the plus sign.
    c += 0.0f;
    return (c >= 0.0f ? "+" : "") + deuxDecimales (c);
}

juce::String VorlaneEditor::Image::texteVerdict (float c)
{
    if (c < 0.0f)
        return utf8 (u8"hors phase : \u00e7a s'annule en mono");

    return c < 0.25f ? utf8 (u8"tr\u00e8s large : v\u00e9rifie en mono") : juce::String ("tient bien en mono");
}

juce::Colour VorlaneEditor::Image::couleurVerdict (const quenmor::theme::Palette& couleurs, float c)
{
    return c < 0.0f ? couleurs.danger : (c < 0.25f ? couleurs.attention : couleurs.bon);
}

juce::String VorlaneEditor::Image::texteCompatibilite (float c)
{
    return utf8 (titreCompatibilite) + " " + texteCorrelation (c) + " : " + texteVerdict (c);
}

std::unique_ptr<juce::AccessibilityHandler> VorlaneEditor::Image::createAccessibilityHandler()
{
    // What moves is told in the description, read afresh whenever the reader asks.
    struct Acces : AccesPartie
    {
        explicit Acces (Image& i) : AccesPartie (i, juce::AccessibilityRole::image), image (i) {}

        juce::String getDescription() const override
        {
            return texteCompatibilite (image.processeur.moteur.mesures.correlation.load());
        }

        Image& image;
    };

    return std::make_unique<Acces> (*this);
}

VorlaneEditor::Image::Geometrie::Geometrie (const juce::Component& c) noexcept
{
    const float w = (float) c.getWidth(), h = (float) c.getHeight();
    const float hA = h - juce::jmin (68.0f, h);
    S = juce::jmin (w, hA);
    sx = (w - S) * 0.5f;
    sy = (hA - S) * 0.5f;
    S2 = juce::jmax (0.0f, S - 28.0f);
    x0 = sx + 14.0f;
    y0 = sy + 14.0f;
    r = S2 * 0.5f;
    cx = x0 + r;
    cy = y0 + r;
}

VorlaneEditor::Image::Section::Section (const juce::Component& c) noexcept
{
    const float b = juce::jmin (58.0f, (float) c.getHeight());
    auto reste = juce::Rectangle<float> (0.0f, (float) c.getHeight() - b, (float) c.getWidth(), b);

    titre = reste.removeFromTop (juce::jmin (16.0f, reste.getHeight()));
    reste.removeFromTop (juce::jmin (6.0f, reste.getHeight()));
    barre = reste.removeFromTop (juce::jmin (12.0f, reste.getHeight()));
    reste.removeFromTop (juce::jmin (6.0f, reste.getHeight()));
    verdict = reste;
}

void VorlaneEditor::Image::suivre()
{
    auto nouvelle = mesurer();

    if (! vue.tracee)
    {
        repaint();
    }
    else
    {
        if (nouvelle.points != vue.points)
        {
            repaint (vue.zonePoints);
            repaint (nouvelle.zonePoints);
        }

        const float avant = vue.correlation, apres = nouvelle.correlation;

        if (apres != avant)
        {
            const Section section (*this);
            repaint (section.barre.expanded (2.0f).getSmallestIntegerContainer());

            if (texteCorrelation (apres) != texteCorrelation (avant))
                repaint (section.titre.getSmallestIntegerContainer());

            const auto& couleurs = quenmor::theme::paletteSombre;

            if (texteVerdict (apres) != texteVerdict (avant) || couleurVerdict (couleurs, apres) != couleurVerdict (couleurs, avant))
                repaint (section.verdict.getSmallestIntegerContainer());
        }
    }

    vue = std::move (nouvelle);
}

VorlaneEditor::Image::Vue VorlaneEditor::Image::mesurer()
{
    const auto& mesures = processeur.moteur.mesures;
    constexpr int masque = Mesures::tailleTrace - 1;
    static_assert ((Mesures::tailleTrace & masque) == 0, "the ring is walked with a mask");

    std::array<float, pointsAffiches> gauche, droite;
    const int position = mesures.position.load (std::memory_order_acquire);
    float crete = 0.0001f;

    for (int k = 0; k < pointsAffiches; ++k)
    {
        const auto i = (size_t) ((position - k) & masque);
        gauche[(size_t) k] = mesures.traceGauche[i].load (std::memory_order_relaxed);
        droite[(size_t) k] = mesures.traceDroite[i].load (std::memory_order_relaxed);
        crete = juce::jmax (crete, std::abs (gauche[(size_t) k]), std::abs (droite[(size_t) k]));
    }

    const Geometrie geo (*this);
    creteLissee = juce::jmax (creteLissee * 0.92f, crete);
    const float a = (0.92f * geo.r) / (creteLissee * 1.4142f) * racineDemi;

    Vue nouvelle;

    for (size_t k = 0; k < (size_t) pointsAffiches; ++k)
        nouvelle.points[k] = { geo.cx - (gauche[k] - droite[k]) * a, geo.cy - (gauche[k] + droite[k]) * a };

    // Each dot reaches 0.75 px either side of its point; a pixel more for the rounding.
    nouvelle.zonePoints = juce::Rectangle<float>::findAreaContainingPoints (nouvelle.points.data(), pointsAffiches)
                              .expanded (0.75f).getSmallestIntegerContainer().expanded (1);
    nouvelle.correlation = mesures.correlation.load();
    nouvelle.tracee = true;
    return nouvelle;
}

void VorlaneEditor::Image::paint (juce::Graphics& g)
{
    // A painting of the whole display draws the latest meters.
    if (g.getClipBounds().contains (getLocalBounds()))
        vue = mesurer();

    if (! dansLeFond)
        peindreCarte (g);

    peindrePoints (g);
    peindreCompatibilite (g);
}

void VorlaneEditor::Image::peindreFixe (juce::Graphics& g)
{
    const Section section (*this);
    peindreCarte (g);
    peindreTitre (g, section);
    peindrePiste (g, section);
}

void VorlaneEditor::Image::peindreCarte (juce::Graphics& g) const
{
    const auto& couleurs = *quenmor::theme::paletteActive;
    const Geometrie geo (*this);
    const float sx = geo.sx, sy = geo.sy, S = geo.S, S2 = geo.S2, x0 = geo.x0, y0 = geo.y0, cx = geo.cx, cy = geo.cy;

    g.setColour (couleurs.cadre);
    g.fillRoundedRectangle (sx, sy, S, S, 10.0f);
    g.setColour (couleurs.bordure);
    g.drawRoundedRectangle (sx + 0.5f, sy + 0.5f, juce::jmax (0.0f, S - 1.0f), juce::jmax (0.0f, S - 1.0f), 10.0f, 1.0f);

    g.setColour (couleurs.bordureForte);
    g.drawLine (cx, y0, cx, y0 + S2, 1.0f);
    g.drawLine (x0, cy, x0 + S2, cy, 1.0f);

    const float d = 0.7f * geo.r;
    g.setColour (couleurs.bordure);
    g.drawLine (cx - d, cy - d, cx + d, cy + d, 1.0f);
    g.drawLine (cx + d, cy - d, cx - d, cy + d, 1.0f);

    g.setColour (couleurs.texteDiscret);
    g.setFont (police (10.0f, true));
    g.drawText ("G", juce::Rectangle<float> (x0, y0, 20.0f, 14.0f), juce::Justification::centredLeft, true);
    g.drawText ("D", juce::Rectangle<float> (x0 + S2 - 20.0f, y0, 20.0f, 14.0f), juce::Justification::centredRight, true);
    g.drawText ("MONO", juce::Rectangle<float> (cx - 30.0f, y0 - 1.0f, 60.0f, 12.0f), juce::Justification::centred, true);
}

void VorlaneEditor::Image::peindrePoints (juce::Graphics& g) const
{
    // Clipped to the dots' area, each dot meets only the few rectangles of the repaint there.
    const juce::Graphics::ScopedSaveState etat (g);

    if (! g.reduceClipRegion (vue.zonePoints))
        return;

    g.setColour (avecAlpha (quenmor::theme::paletteActive->accentVif, 140));

    for (const auto& p : vue.points)
        g.fillRect (juce::Rectangle<float> (p.x - 0.75f, p.y - 0.75f, 1.5f, 1.5f));
}

void VorlaneEditor::Image::peindreTitre (juce::Graphics& g, const Section& section) const
{
    g.setColour (quenmor::theme::paletteSombre.texteDiscret);
    g.setFont (police (10.5f, true));
    g.drawText (utf8 (titreCompatibilite), section.titre, juce::Justification::centredLeft, false);
}

void VorlaneEditor::Image::peindrePiste (juce::Graphics& g, const Section& section) const
{
    if (section.barre.isEmpty())
        return;

    g.setColour (quenmor::theme::paletteSombre.bordure);
    g.fillRoundedRectangle (section.barre, juce::jmin (6.0f, section.barre.getHeight() * 0.5f));
}

void VorlaneEditor::Image::peindreCompatibilite (juce::Graphics& g) const
{
    const auto& couleurs = quenmor::theme::paletteSombre;
    const float c = vue.correlation;
    const float w = (float) getWidth();
    const Section section (*this);

    if (! dansLeFond)
        peindreTitre (g, section);

    g.setColour (couleurs.textePrincipal);
    g.setFont (policeMono (11.0f, true));
    g.drawText (texteCorrelation (c), section.titre, juce::Justification::centredRight, false);

    const auto& barre = section.barre;
    const auto couleur = couleurVerdict (couleurs, c);

    if (! barre.isEmpty())
    {
        const float yb = barre.getY(), hb = barre.getHeight();
        const float p = (c + 1.0f) * 0.5f * w, mw = 0.5f * w;

        if (! dansLeFond)
            peindrePiste (g, section);

        g.setColour (avecAlpha (couleur, 204));
        g.fillRoundedRectangle (juce::jmin (p, mw), yb + 2.0f, std::abs (p - mw), juce::jmax (0.0f, hb - 4.0f), 4.0f);
        g.setColour (couleurs.textePrincipal);
        g.fillRect (juce::Rectangle<float> (p - 1.5f, yb - 2.0f, 3.0f, hb + 4.0f));
    }

    if (! section.verdict.isEmpty())
    {
        g.setColour (couleur);
        g.setFont (police (10.5f));
        g.drawText (texteVerdict (c), section.verdict, juce::Justification::centredLeft, true);
    }
}
