#include "editeur/Curseur.h"

#include "editeur/Polices.h"
#include "editeur/Texte.h"

#include <cmath>

namespace
{
    constexpr int hauteurTexte = 17;

    // The inner slider draws nothing: the band slider paints its track and thumb itself.
    // The thumb radius sets where JUCE puts the ends of the track: 8 px from each side.
    struct SansDessin : juce::LookAndFeel_V4
    {
        void drawLinearSlider (juce::Graphics&, int, int, int, int, float, float, float,
                               juce::Slider::SliderStyle, juce::Slider&) override {}

        int getSliderThumbRadius (juce::Slider&) override   { return 8; }
    };

    SansDessin& sansDessin()
    {
        static SansDessin lookAndFeel;
        return lookAndFeel;
    }

    juce::String entier (double v)
    {
        return juce::String ((int) std::lround (v));
    }
}

VorlaneEditor::Curseur::Curseur (juce::AudioProcessorValueTreeState& arbre, const juce::String& idParametre,
                                 const juce::String& texte, Entree debut, Entree fin,
                                 std::function<juce::String (double)> formater)
    : parametre (arbre.getParameter (idParametre)),
      intitule (texte), couleurDebut (debut), couleurFin (fin), texteValeur (std::move (formater))
{
    jassert (parametre != nullptr);

    if (parametre != nullptr)
    {
        const auto& plage = parametre->getNormalisableRange();
        glissiere.setNormalisableRange ({ (double) plage.start, (double) plage.end, (double) plage.interval });
        glissiere.setDoubleClickReturnValue (true, parametre->convertFrom0to1 (parametre->getDefaultValue()));
        glissiere.addListener (this);
    }

    glissiere.setLookAndFeel (&sansDessin());
    addAndMakeVisible (glissiere);
    suivre();
}

VorlaneEditor::Curseur::~Curseur()
{
    glissiere.removeListener (this);
    glissiere.setLookAndFeel (nullptr);
}

void VorlaneEditor::Curseur::suivre()
{
    if (parametre == nullptr || glissiere.isMouseButtonDown())
        return;

    const double valeur = parametre->convertFrom0to1 (parametre->getValue());

    if (valeur != glissiere.getValue())
    {
        const juce::ScopedValueSetter<bool> suivi (enSuivi, true);
        glissiere.setValue (valeur, juce::sendNotificationSync);
    }
}

void VorlaneEditor::Curseur::sliderValueChanged (juce::Slider*)
{
    repaint();

    if (enSuivi || parametre == nullptr)
        return;

    const float normalise = parametre->convertTo0to1 ((float) glissiere.getValue());

    if (normalise != parametre->getValue())
        parametre->setValueNotifyingHost (normalise);
}

void VorlaneEditor::Curseur::sliderDragStarted (juce::Slider*)
{
    parametre->beginChangeGesture();
}

void VorlaneEditor::Curseur::sliderDragEnded (juce::Slider*)
{
    parametre->endChangeGesture();
}

void VorlaneEditor::Curseur::resized()
{
    glissiere.setBounds (0, hauteurTexte, getWidth(), juce::jmax (0, getHeight() - hauteurTexte));
}

juce::String VorlaneEditor::Curseur::texteElargir (double v)
{
    return v <= 0.0 ? "0 %" : "+" + entier (v) + " %";
}

juce::String VorlaneEditor::Curseur::texteMono (double v)
{
    return v >= 100.0 ? "mono pur" : entier (v) + " %";
}

void VorlaneEditor::Curseur::paint (juce::Graphics& g)
{
    const auto& couleurs = quenmor::theme::paletteSombre;
    const double v = glissiere.getValue();
    const auto ligne = juce::Rectangle<int> (0, 0, getWidth(), juce::jmin (hauteurTexte, getHeight()));

    g.setColour (couleurs.texteSecondaire);
    g.setFont (police (12.0f, true));
    g.drawText (intitule, ligne, juce::Justification::centredLeft, false);

    g.setColour (v > 0.0 ? couleurs.textePrincipal : couleurs.texteDiscret);
    g.setFont (policeMono (11.0f, v >= 100.0));
    g.drawText (texteValeur (v), ligne, juce::Justification::centredRight, false);

    if (! glissiere.isHorizontal())
        return;

    const float gx = (float) glissiere.getX();
    const float xMin = gx + glissiere.getPositionOfValue (glissiere.getMinimum());
    const float xMax = gx + glissiere.getPositionOfValue (glissiere.getMaximum());
    const float xV = gx + glissiere.getPositionOfValue (v);
    const float cy = (float) glissiere.getY() + (float) glissiere.getHeight() * 0.5f;

    g.setColour (couleurs.bordure);
    g.fillRoundedRectangle (xMin - 4.0f, cy - 3.0f, xMax - xMin + 8.0f, 6.0f, 3.0f);

    if (xV > xMin + 0.5f)
    {
        g.setGradientFill (juce::ColourGradient (couleurs.*couleurDebut, xMin, 0.0f, couleurs.*couleurFin, xMax, 0.0f, false));
        g.fillRoundedRectangle (juce::jmin (xV, xMin - 4.0f), cy - 3.0f, juce::jmax (0.0f, xV - (xMin - 4.0f)), 6.0f, 3.0f);
    }

    const auto pouce = juce::Rectangle<float> (14.0f, 14.0f).withCentre ({ xV, cy });
    g.setColour (couleurs.textePrincipal);
    g.fillEllipse (pouce);
    g.setColour (glissiere.isMouseOverOrDragging() ? couleurs.*couleurFin : couleurs.fond);
    g.drawEllipse (pouce, 2.0f);
}
