#include "editeur/Logo.h"

#include <RessourcesVorlane.h>

namespace
{
    juce::Path charger (const char* donnees, int taille)
    {
        juce::Path chemin;
        chemin.loadPathFromData (donnees, (size_t) taille);
        return chemin;
    }

    // The mark lives in a 100-unit box: x 4.5 … 95.5, y 13.5 … 86.5, centred on y 50.
    const juce::Path& marque()
    {
        static const auto chemin = charger (RessourcesVorlane::marque_path, RessourcesVorlane::marque_pathSize);
        return chemin;
    }

    // The wordmark is in font units: baseline at 0, first stroke at x 37, 4416 units wide.
    const juce::Path& mot()
    {
        static const auto chemin = charger (RessourcesVorlane::mot_path, RessourcesVorlane::mot_pathSize);
        return chemin;
    }
}

juce::Rectangle<float> dessineLogo (juce::Graphics& g, float x0, float y0, float t, juce::Colour couleurTexte,
                                    float opacite, juce::Colour marqueDebut, juce::Colour marqueFin)
{
    const float e = t * 1.5f / 80.0f, u = t / 750.0f;

    const auto placeMarque = juce::AffineTransform::scale (e).translated (x0 - 4.5f * e, y0 - 50.0f * e);
    const auto boite = marque().getBoundsTransformed (placeMarque);
    g.setGradientFill (juce::ColourGradient (marqueDebut, boite.getBottomLeft(), marqueFin, boite.getTopRight(), false));
    g.setOpacity (opacite);
    g.fillPath (marque(), placeMarque);

    g.setColour (couleurTexte.withMultipliedAlpha (opacite));
    g.fillPath (mot(), juce::AffineTransform::scale (u).translated (x0 + 91.0f * e + 0.35f * t - 37.0f * u, y0 + 0.5f * t));

    const float haut = juce::jmin (y0 + 0.5f * t - 816.0f * u, y0 - 0.75f * t);
    const float bas = juce::jmax (y0 + 0.5f * t + 16.0f * u, y0 + 0.75f * t);
    return { x0, haut, 0.35f * t + 91.0f * e + 4416.0f * u, bas - haut };
}
