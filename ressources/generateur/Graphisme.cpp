// Draws the window's artwork from nothing but geometry and a fixed random seed:
//   fond.jpg     the background picture, 1800 × 1120 (twice the default window), baseline JPEG
//   marque.path  the logo mark, in a 100-unit box (x 4.5 … 95.5, y 13.5 … 86.5)
//   mot.path     the wordmark "vorlane", font units, baseline at 0, first stroke at x 37
// Paths are written in JUCE's own path format (Path::writePathToStream).
//
// Usage: vorlane_graphisme <output folder>   (the module embeds the files of ressources/)

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <iostream>

namespace
{
    constexpr int largeurFond = 1800, hauteurFond = 1120;
    constexpr size_t tailleCibleJpeg = 90 * 1024;

    //==============================================================================
    // Background: dark green, lighter towards the middle; on the left a tall narrow stereo
    // field (teal), on the right a wide round one (yellow-green), each drawn as a scope would:
    // concentric outlines, crossing axes and a cloud of dots.

    struct Champ
    {
        juce::Point<float> centre;
        float rayonX, rayonY;      // of the outermost ellipse
        juce::Colour couleur;
        float dispersionX, dispersionY;
        int points;
    };

    float gauss (juce::Random& alea)
    {
        const double u1 = juce::jmax (1.0e-9, alea.nextDouble()), u2 = alea.nextDouble();
        return (float) (std::sqrt (-2.0 * std::log (u1)) * std::cos (juce::MathConstants<double>::twoPi * u2));
    }

    void dessinerChamp (juce::Graphics& g, const Champ& c, juce::Random& alea)
    {
        const auto [cx, cy] = std::pair { c.centre.x, c.centre.y };

        for (int i = 1; i <= 7; ++i)
        {
            const float k = (float) i / 7.0f;
            g.setColour (c.couleur.withAlpha (0.05f + 0.13f * (1.0f - k)));
            g.drawEllipse (cx - c.rayonX * k, cy - c.rayonY * k, 2.0f * c.rayonX * k, 2.0f * c.rayonY * k,
                           i % 2 == 0 ? 2.0f : 1.4f);
        }

        g.setColour (c.couleur.withAlpha (0.16f));
        g.drawLine (cx, cy - c.rayonY * 1.08f, cx, cy + c.rayonY * 1.08f, 1.6f);
        g.drawLine (cx - c.rayonX * 1.08f, cy, cx + c.rayonX * 1.08f, cy, 1.6f);

        const float d = 0.72f;
        g.setColour (c.couleur.withAlpha (0.09f));
        g.drawLine (cx - c.rayonX * d, cy - c.rayonY * d, cx + c.rayonX * d, cy + c.rayonY * d, 1.4f);
        g.drawLine (cx + c.rayonX * d, cy - c.rayonY * d, cx - c.rayonX * d, cy + c.rayonY * d, 1.4f);

        for (int i = 0; i < c.points; ++i)
        {
            const float x = cx + gauss (alea) * c.dispersionX;
            const float y = cy + gauss (alea) * c.dispersionY;
            const float r = 1.2f + 2.2f * alea.nextFloat();
            g.setColour (c.couleur.withAlpha (0.10f + 0.30f * alea.nextFloat()));
            g.fillEllipse (x - r, y - r, 2.0f * r, 2.0f * r);
        }
    }

    juce::Image dessinerFond()
    {
        juce::Image image (juce::Image::RGB, largeurFond, hauteurFond, true);
        juce::Graphics g (image);
        const juce::Point<float> milieu (largeurFond * 0.5f, hauteurFond * 0.5f);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF1C4536), milieu,
                                                 juce::Colour (0xFF061310), { 0.0f, 0.0f }, true));
        g.fillAll();

        juce::Random alea (20240611);
        dessinerChamp (g, { { 560.0f, 600.0f }, 170.0f, 520.0f, juce::Colour (0xFF2DD4BF), 34.0f, 190.0f, 2600 }, alea);
        dessinerChamp (g, { { 1330.0f, 580.0f }, 430.0f, 430.0f, juce::Colour (0xFFA3E635), 150.0f, 150.0f, 3200 }, alea);

        // A soft vignette brings the corners back to the darkest green.
        juce::ColourGradient vignette (juce::Colours::transparentBlack, milieu,
                                       juce::Colour (0xB0040C09), { 0.0f, 0.0f }, true);
        vignette.addColour (0.55, juce::Colours::transparentBlack);
        g.setGradientFill (vignette);
        g.fillAll();

        // Fine grain against banding in the JPEG's dark gradients.
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < hauteurFond; ++y)
            for (int x = 0; x < largeurFond; ++x)
            {
                const auto p = pixels.getPixelColour (x, y);
                const int bruit = alea.nextInt (3) - 1;
                auto canal = [bruit] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, (int) v + bruit); };
                pixels.setPixelColour (x, y, juce::Colour (canal (p.getRed()), canal (p.getGreen()), canal (p.getBlue())));
            }

        return image;
    }

    // The best quality whose file stays within the target size.
    juce::MemoryBlock encoderJpeg (const juce::Image& image)
    {
        juce::MemoryBlock meilleur;

        for (int bas = 1, haut = 100; bas <= haut;)
        {
            const int qualite = (bas + haut) / 2;
            juce::MemoryOutputStream flux;
            juce::JPEGImageFormat format;
            format.setQuality ((float) qualite / 100.0f);
            format.writeImageToStream (image, flux);

            if (flux.getDataSize() <= tailleCibleJpeg)
            {
                meilleur = flux.getMemoryBlock();
                bas = qualite + 1;
            }
            else
            {
                haut = qualite - 1;
            }
        }

        return meilleur;
    }

    //==============================================================================
    // Mark: four pills stacked like the four bands, the bass at the bottom narrowest (mono)
    // and the treble at the top widest, so together they read as a funnel opening upwards.

    juce::Path dessinerMarque()
    {
        juce::Path marque;
        const float hauteur = 14.5f, ecart = 5.0f;
        const float largeurs[] { 91.0f, 70.0f, 49.0f, 28.0f };

        for (int i = 0; i < 4; ++i)
        {
            const float y = 13.5f + (float) i * (hauteur + ecart);
            marque.addRoundedRectangle (50.0f - largeurs[i] * 0.5f, y, largeurs[i], hauteur, hauteur * 0.5f);
        }

        return marque;
    }

    //==============================================================================
    // Wordmark: "vorlane" in a geometric monoline lowercase, drawn as centre lines and stroked.
    // Units: x-height 560, ascender 816, round letters overshoot the baseline by 16.

    constexpr float trait = 110.0f, demi = trait * 0.5f;
    constexpr float hautX = -560.0f + demi, bas = -demi, milieuX = -280.0f;
    constexpr float rayonRond = 280.0f + 16.0f - demi;   // so that the outline overshoots by 16

    struct Lettre
    {
        juce::Path centre;
        float largeur;   // of the stroked outline, starting at x 0
    };

    void arc (juce::Path& p, float cx, float cy, float r, float de, float a, bool nouveau)
    {
        p.addCentredArc (cx, cy, r, r, 0.0f, de, a, nouveau);
    }

    Lettre lettreV()
    {
        Lettre l;
        l.centre.startNewSubPath (demi, hautX);
        l.centre.lineTo (demi + 220.0f, bas);
        l.centre.lineTo (demi + 440.0f, hautX);
        return { l.centre, 440.0f + trait };
    }

    Lettre lettreO()
    {
        Lettre l;
        l.centre.addEllipse (demi, milieuX - rayonRond, 2.0f * rayonRond, 2.0f * rayonRond);
        return { l.centre, 2.0f * rayonRond + trait };
    }

    Lettre lettreR()
    {
        Lettre l;
        l.centre.startNewSubPath (demi, bas);
        l.centre.lineTo (demi, hautX);
        l.centre.startNewSubPath (demi, milieuX + 30.0f);
        l.centre.quadraticTo (demi + 20.0f, hautX, demi + 260.0f, hautX);
        return { l.centre, 260.0f + trait };
    }

    Lettre lettreL()
    {
        Lettre l;
        l.centre.startNewSubPath (demi, -816.0f + demi);
        l.centre.lineTo (demi, bas);
        return { l.centre, trait };
    }

    Lettre lettreA()
    {
        Lettre l;
        const float cx = demi + rayonRond;
        l.centre.addEllipse (demi, milieuX - rayonRond, 2.0f * rayonRond, 2.0f * rayonRond);
        l.centre.startNewSubPath (cx + rayonRond, hautX);
        l.centre.lineTo (cx + rayonRond, bas);
        return { l.centre, 2.0f * rayonRond + trait };
    }

    Lettre lettreN()
    {
        Lettre l;
        const float r = 210.0f, droite = demi + 2.0f * r;
        l.centre.startNewSubPath (demi, bas);
        l.centre.lineTo (demi, hautX);
        l.centre.startNewSubPath (demi, milieuX + 60.0f);
        l.centre.lineTo (demi, hautX + r);
        arc (l.centre, demi + r, hautX + r, r, -juce::MathConstants<float>::halfPi,
             juce::MathConstants<float>::halfPi, false);
        l.centre.lineTo (droite, bas);
        return { l.centre, 2.0f * r + trait };
    }

    Lettre lettreE()
    {
        Lettre l;
        const float cx = demi + rayonRond;
        l.centre.startNewSubPath (demi, milieuX);
        l.centre.lineTo (demi + 2.0f * rayonRond, milieuX);
        // From the end of the bar round the top, down the left and along the bottom, stopping
        // short on the lower right to leave the opening of the e.
        arc (l.centre, cx, milieuX, rayonRond, juce::MathConstants<float>::halfPi,
             juce::MathConstants<float>::halfPi + 0.95f - juce::MathConstants<float>::twoPi, false);
        return { l.centre, 2.0f * rayonRond + trait };
    }

    juce::Path dessinerMot()
    {
        const Lettre lettres[] { lettreV(), lettreO(), lettreR(), lettreL(), lettreA(), lettreN(), lettreE() };
        constexpr float debut = 37.0f, fin = 4416.0f - 37.0f;

        float encre = 0.0f;
        for (const auto& l : lettres)
            encre += l.largeur;

        const float ecart = (fin - debut - encre) / (float) (std::size (lettres) - 1);
        const juce::PathStrokeType trace (trait, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

        juce::Path mot;
        float x = debut;

        for (const auto& l : lettres)
        {
            juce::Path contour;
            trace.createStrokedPath (contour, l.centre, juce::AffineTransform::translation (x, 0.0f), 0.25f);
            mot.addPath (contour);
            x += l.largeur + ecart;
        }

        return mot;
    }

    //==============================================================================
    bool ecrire (const juce::File& fichier, const juce::MemoryBlock& octets)
    {
        const bool ok = fichier.replaceWithData (octets.getData(), octets.getSize());
        std::cout << fichier.getFullPathName() << ": " << (ok ? juce::String ((int) octets.getSize()) + " octets" : "erreur")
                  << std::endl;
        return ok;
    }

    juce::MemoryBlock octetsChemin (const juce::Path& chemin)
    {
        juce::MemoryOutputStream flux;
        chemin.writePathToStream (flux);
        return flux.getMemoryBlock();
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: vorlane_graphisme <dossier>" << std::endl;
        return 2;
    }

    const juce::File dossier = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    if (! dossier.createDirectory())
        return 1;

    const bool ok = ecrire (dossier.getChildFile ("fond.jpg"), encoderJpeg (dessinerFond()))
                 && ecrire (dossier.getChildFile ("marque.path"), octetsChemin (dessinerMarque()))
                 && ecrire (dossier.getChildFile ("mot.path"), octetsChemin (dessinerMot()));
    return ok ? 0 : 1;
}
