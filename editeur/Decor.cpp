#include "editeur/Decor.h"

#include <cmath>
#include <utility>

VorlaneEditor::Decor::Decor (const void* donnees, size_t nombre) : octets (donnees), taille (nombre) {}

void VorlaneEditor::Decor::placerPanneaux (const std::array<Disposition::Panneau, 3>& nouveaux)
{
    panneaux.assign (nouveaux.begin(), nouveaux.end());
    rendu = {};
}

void VorlaneEditor::Decor::dessiner (juce::Graphics& g, int largeur, int hauteur)
{
    const float k = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int pw = juce::roundToInt ((float) largeur * k), ph = juce::roundToInt ((float) hauteur * k);

    if (largeur <= 0 || hauteur <= 0 || pw <= 0 || ph <= 0)
        return;

    if (! rendu.isValid() || rendu.getWidth() != pw || rendu.getHeight() != ph || echelle != k)
        rendre (largeur, hauteur, k);

    // Filled into a rectangle, the rendering comes out as drawImage (..., stretchToFit) draws it,
    // clipped as a list of rectangles; drawn as an image it would be clipped through an edge
    // table the size of the window, cut at every gap between the areas being repainted.
    const juce::Graphics::ScopedSaveState etat (g);
    g.setFillType (juce::FillType (rendu, juce::AffineTransform::scale ((float) largeur / (float) rendu.getWidth(),
                                                                        (float) hauteur / (float) rendu.getHeight())));
    g.fillRect (juce::Rectangle<int> (largeur, hauteur));
}

void VorlaneEditor::Decor::rendre (int largeur, int hauteur, float k)
{
    if (! decodee)
    {
        image = juce::ImageFileFormat::loadFrom (octets, taille);
        decodee = true;
    }

    // The picture and the shadows get at least one pixel per point of the window.
    const float kPhoto = juce::jmax (1.0f, k);
    const int pw = juce::roundToInt ((float) largeur * kPhoto), ph = juce::roundToInt ((float) hauteur * kPhoto);

    // The flat colour goes under the picture too: the resampled picture can leave the edge
    // pixels a hair short of full coverage, and whatever the memory held would show through.
    rendu = juce::Image (juce::Image::RGB, pw, ph, false);
    {
        juce::Graphics g (rendu);
        g.fillAll (juce::Colour (0xFF1A1A22));

        if (image.isValid())
        {
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (image, juce::Rectangle<float> ((float) pw, (float) ph),
                         juce::RectanglePlacement::centred | juce::RectanglePlacement::fillDestination);
        }

        g.addTransform (juce::AffineTransform::scale (kPhoto));
        const juce::DropShadow ombre (juce::Colours::black.withAlpha ((juce::uint8) 107), 20, { 0, 6 });

        for (const auto& p : panneaux)
        {
            juce::Path contour;
            contour.addRoundedRectangle (p.x, p.y, p.largeur, p.hauteur, p.rayon);
            ombre.drawForPath (g, contour);
        }
    }

    // At fewer pixels than points, the picture is drawn down as the window itself would draw it,
    // and the layers go over that.
    if (kPhoto != k)
    {
        auto photo = std::exchange (rendu, juce::Image (juce::Image::ARGB, juce::roundToInt ((float) largeur * k),
                                                        juce::roundToInt ((float) hauteur * k), true));
        juce::Graphics g (rendu);
        g.addTransform (juce::AffineTransform::scale (k));
        g.drawImage (photo, juce::Rectangle<float> ((float) largeur, (float) hauteur), juce::RectanglePlacement::stretchToFit);
    }

    if (peindreFixe != nullptr)
    {
        juce::Graphics g (rendu);
        g.addTransform (juce::AffineTransform::scale (k));
        peindreFixe (g);
    }

    echelle = k;
}
