#include "autoreglage/BoutonAuto.h"

#include "editeur/Accessibilite.h"
#include "editeur/Polices.h"
#include "editeur/Texte.h"
#include "processeur/VorlaneProcessor.h"
#include "theme/Palette.h"

#include <cmath>

using quenmor::autoreglage::EtatAuto;
using quenmor::theme::avecAlpha;

namespace
{
    constexpr float ecartProgression = 0.004f;   // smaller changes of the fill are not worth a repaint

    juce::Font policeLibelle()
    {
        return police (12.0f, true).withExtraKerningFactor (0.12f);
    }
}

VorlaneEditor::BoutonAuto::BoutonAuto (VorlaneProcessor& p) : processeur (p)
{
    setTooltip (utf8 (u8"Auto : lance la lecture et clique. Il \u00e9coute ta piste 6 secondes, puis r\u00e8gle les "
                      u8"boutons d'apr\u00e8s le son. Clique encore pour revenir aux r\u00e9glages d'avant."));
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Tab gives it the keys, a click never does: Auto asks the user to start playback, and the
    // Space they press for it must reach the host's transport, not press Auto again.
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
}

VorlaneEditor::BoutonAuto::~BoutonAuto() = default;

void VorlaneEditor::BoutonAuto::mouseEnter (const juce::MouseEvent&)
{
    survol = true;
    repaint();
}

void VorlaneEditor::BoutonAuto::mouseExit (const juce::MouseEvent&)
{
    survol = false;
    repaint();
}

void VorlaneEditor::BoutonAuto::mouseDown (const juce::MouseEvent&)
{
    anneau.masquer();
    repaint();

    // Reached by Tab before, it gives the keys back to the window.
    if (hasKeyboardFocus (false))
        if (auto* editeur = findParentComponentOfClass<juce::AudioProcessorEditor>())
            editeur->grabKeyboardFocus();
}

void VorlaneEditor::BoutonAuto::mouseUp (const juce::MouseEvent& e)
{
    if (getLocalBounds().contains (e.getPosition()))
        appuyer();
}

bool VorlaneEditor::BoutonAuto::keyPressed (const juce::KeyPress& touche)
{
    if (touche != juce::KeyPress::returnKey && touche != juce::KeyPress::spaceKey)
        return false;

    appuyer();
    return true;
}

void VorlaneEditor::BoutonAuto::appuyer()
{
    processeur.autoReglage.basculer (processeur.parametres);
    rafraichir();
}

void VorlaneEditor::BoutonAuto::focusGained (FocusChangeType)
{
    anneau.montrer();
    repaint();
}

void VorlaneEditor::BoutonAuto::focusLost (FocusChangeType)
{
    anneau.masquer();
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> VorlaneEditor::BoutonAuto::createAccessibilityHandler()
{
    // Its title is its caption: "AUTO", "ÉCOUTE… 3 s", "CALCUL…", "ANNULER L'AUTO".
    struct Acces : AccesPartie
    {
        explicit Acces (BoutonAuto& b)
            : AccesPartie (b, juce::AccessibilityRole::button,
                           juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [&b] { b.appuyer(); })),
              bouton (b)
        {
        }

        juce::String getTitle() const override   { return bouton.texteAffiche(); }

        BoutonAuto& bouton;
    };

    return std::make_unique<Acces> (*this);
}

void VorlaneEditor::BoutonAuto::rafraichir()
{
    const auto& controleur = processeur.autoReglage;
    const auto texte = controleur.texteBouton();
    const int longueur = controleur.longueurCapture();
    const float p = longueur > 0 ? (float) controleur.ecrits.load() / (float) longueur : 0.0f;
    const int e = controleur.etat.load();

    if (texte == libelle && std::abs (p - progression) <= ecartProgression && e == etatAffiche)
        return;

    const bool nouveauLibelle = texte != libelle;
    libelle = texte;
    progression = p;
    etatAffiche = e;
    repaint();

    // A screen reader on the button hears its new caption.
    if (auto* accessibilite = nouveauLibelle ? getAccessibilityHandler() : nullptr)
        accessibilite->notifyAccessibilityEvent (juce::AccessibilityEvent::titleChanged);
}

void VorlaneEditor::BoutonAuto::paint (juce::Graphics& g)
{
    const auto& couleurs = *quenmor::theme::paletteActive;
    const float w = (float) juce::jmax (getWidth() - 1, 0), h = (float) juce::jmax (getHeight() - 1, 0), r = h * 0.5f;
    const juce::Rectangle<float> pilule (0.5f, 0.5f, w, h);
    const auto degrade = [&] (int alpha)
    {
        return juce::ColourGradient (avecAlpha (couleurs.degradeDebut, alpha), 0.5f, 0.0f,
                                     avecAlpha (couleurs.degradeFin, alpha), 0.5f + w, 0.0f, false);
    };

    g.setFont (policeLibelle());

    if (etatAffiche == EtatAuto::Applique)
    {
        g.setGradientFill (degrade (255));
        g.fillRoundedRectangle (pilule, r);

        if (survol)
        {
            g.setColour (avecAlpha (juce::Colours::white, 31));
            g.fillRoundedRectangle (pilule, r);
        }

        g.setColour (juce::Colours::white);
        g.drawText (libelle, getLocalBounds(), juce::Justification::centred, true);
        peindreAnneau (g);
        return;
    }

    const bool actif = etatAffiche == EtatAuto::Ecoute || etatAffiche == EtatAuto::Calcul;

    g.setColour (survol ? couleurs.bordureForte : couleurs.surface);
    g.fillRoundedRectangle (pilule, r);

    if (actif)
    {
        const float m = etatAffiche == EtatAuto::Ecoute ? juce::jlimit (0.0f, 1.0f, progression) : 1.0f;
        juce::Path contour;
        contour.addRoundedRectangle (pilule, r);

        const juce::Graphics::ScopedSaveState etatGraphique (g);
        g.reduceClipRegion (contour);
        g.setGradientFill (degrade (153));
        g.fillRect (juce::Rectangle<float> (0.5f, 0.5f, juce::jmax (w * m, 0.0f), h));
    }

    g.setColour (avecAlpha (actif || survol ? couleurs.accentVif : couleurs.accent, 217));
    g.drawRoundedRectangle (pilule, r, 1.0f);

    float decalage = 0.0f;

    if (etatAffiche == EtatAuto::Repos || etatAffiche == EtatAuto::Echec)
    {
        const float tw = policeLibelle().getStringWidthFloat (libelle);
        peindreEtoile (g, w * 0.5f + 0.5f - tw * 0.5f - 13.0f, r + 0.5f);
        decalage = 8.0f;
    }

    g.setColour (couleurs.textePrincipal);
    g.drawText (libelle, getLocalBounds().withX (juce::roundToInt (decalage)), juce::Justification::centred, true);
    peindreAnneau (g);
}

void VorlaneEditor::BoutonAuto::peindreAnneau (juce::Graphics& g) const
{
    // Inside the pill, clear of its outline.
    if (anneau.estVisible (*this))
        Anneau::dessiner (g, getLocalBounds().toFloat().reduced (2.0f), (float) getHeight() * 0.5f - 2.0f,
                          quenmor::theme::paletteActive->accent);
}

void VorlaneEditor::BoutonAuto::peindreEtoile (juce::Graphics& g, float cx, float cy) const
{
    juce::Path etoile;

    for (int i = 0; i < 8; ++i)
    {
        const float angle = (float) i * juce::MathConstants<float>::pi / 4.0f;
        const float rayon = i % 2 == 0 ? 6.0f : 1.8f;
        const juce::Point<float> sommet (cx + std::sin (angle) * rayon, cy - std::cos (angle) * rayon);

        if (i == 0)
            etoile.startNewSubPath (sommet);
        else
            etoile.lineTo (sommet);
    }

    etoile.closeSubPath();
    g.setColour (quenmor::theme::paletteActive->accentVif);
    g.fillPath (etoile);
}
