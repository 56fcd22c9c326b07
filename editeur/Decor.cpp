#include "editeur/Decor.h"

#include <cmath>

VorlaneEditor::Decor::Decor (const void* donnees, size_t nombre) : octets (donnees), taille (nombre) {}

void VorlaneEditor::Decor::placerPanneaux (const std::array<Disposition::Panneau, 3>& nouveaux)
{
    panneaux.assign (nouveaux.begin(), nouveaux.end());
    rendu = {};
}

void VorlaneEditor::Decor::dessiner (juce::Graphics& g, int largeur, int hauteur)
{
    const float k = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const int pw = juce::roundToInt ((float) largeur * k), ph = juce::roundToInt ((float) hauteur * k);

    if (pw <= 0 || ph <= 0)
        return;

    if (! rendu.isValid() || rendu.getWidth() != pw || rendu.getHeight() != ph)
        rendre (pw, ph, k);

    g.setOpacity (1.0f);
    g.drawImage (rendu, juce::Rectangle<float> ((float) largeur, (float) hauteur), juce::RectanglePlacement::stretchToFit);
}

void VorlaneEditor::Decor::rendre (int pw, int ph, float k)
{
    if (! decodee)
    {
        image = juce::ImageFileFormat::loadFrom (octets, taille);
        decodee = true;
    }

    // The flat colour goes under the picture too: the resampled picture can leave the edge
    // pixels a hair short of full coverage, and whatever the memory held would show through.
    rendu = juce::Image (juce::Image::RGB, pw, ph, false);
    juce::Graphics g (rendu);
    g.fillAll (juce::Colour (0xFF1A1A22));

    if (image.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (image, juce::Rectangle<float> ((float) pw, (float) ph),
                     juce::RectanglePlacement::centred | juce::RectanglePlacement::fillDestination);
    }

    g.addTransform (juce::AffineTransform::scale (k));
    const juce::DropShadow ombre (juce::Colours::black.withAlpha ((juce::uint8) 107), 20, { 0, 6 });

    for (const auto& p : panneaux)
    {
        juce::Path contour;
        contour.addRoundedRectangle (p.x, p.y, p.largeur, p.hauteur, p.rayon);
        ombre.drawForPath (g, contour);
    }
}
