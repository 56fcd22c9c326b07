#include "editeur/Decor.h"
#include "editeur/Fenetre.h"

#include <RessourcesVorlane.h>

#include <gtest/gtest.h>

#include <functional>

namespace
{
    VorlaneEditor::Decor decorEmbarque()
    {
        return { RessourcesVorlane::fond_jpg, (size_t) RessourcesVorlane::fond_jpgSize };
    }

    juce::Image dessiner (VorlaneEditor::Decor& decor, int largeur, int hauteur, float echelle = 1.0f)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) largeur * echelle),
                           juce::roundToInt ((float) hauteur * echelle), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (echelle));
        decor.dessiner (g, largeur, hauteur);
        return image;
    }

    const std::array<Disposition::Panneau, 3> sansPanneaux {};
}

TEST (Decor, TheEmbeddedPictureIsTheBackdropWeDrew)
{
    const auto image = juce::ImageFileFormat::loadFrom (RessourcesVorlane::fond_jpg, (size_t) RessourcesVorlane::fond_jpgSize);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 1800);
    EXPECT_EQ (image.getHeight(), 1120);

    // Dark green, lighter towards the middle.
    const auto milieu = image.getPixelAt (900, 60), coin = image.getPixelAt (4, 4);
    EXPECT_GT (milieu.getGreen(), milieu.getRed());
    EXPECT_GT (milieu.getGreen(), milieu.getBlue());
    EXPECT_GT (milieu.getBrightness(), coin.getBrightness());
    EXPECT_LT (coin.getBrightness(), 0.12f);
}

TEST (Decor, PictureCoversTheWindowCentredAndCropped)
{
    auto decor = decorEmbarque();
    decor.placerPanneaux (sansPanneaux);
    const auto photo = juce::ImageFileFormat::loadFrom (RessourcesVorlane::fond_jpg, (size_t) RessourcesVorlane::fond_jpgSize);

    // Twice the default size: drawn at half scale.
    auto rendu = dessiner (decor, 900, 560);
    EXPECT_PRED3 (fenetre::proche, rendu.getPixelAt (450, 280), photo.getPixelAt (900, 560), 10);
    EXPECT_PRED3 (fenetre::proche, rendu.getPixelAt (280, 300), photo.getPixelAt (560, 600), 24);

    // Wider than the picture: full width, cropped top and bottom around the centre.
    rendu = dessiner (decor, 1400, 600);
    const float echelle = 1400.0f / 1800.0f;
    for (const auto& p : { juce::Point<int> (700, 300), juce::Point<int> (100, 500), juce::Point<int> (1300, 60) })
    {
        const auto source = juce::Point<float> ((float) p.x, (float) (p.y - 300)) / echelle + juce::Point<float> (0.0f, 560.0f);
        EXPECT_PRED3 (fenetre::proche, rendu.getPixelAt (p.x, p.y), photo.getPixelAt ((int) source.x, (int) source.y), 24) << p.toString();
    }
}

TEST (Decor, AnUnreadablePictureLeavesAFlatBackground)
{
    const char pasUneImage[] = "not a picture";
    VorlaneEditor::Decor decor (pasUneImage, sizeof (pasUneImage));
    decor.placerPanneaux (sansPanneaux);

    const auto rendu = dessiner (decor, 300, 200);
    EXPECT_EQ (rendu.getPixelAt (5, 5), juce::Colour (0xFF1A1A22));
    EXPECT_EQ (rendu.getPixelAt (299, 199), juce::Colour (0xFF1A1A22));
}

TEST (Decor, CardsCastAShadowBelow)
{
    const char pasUneImage[] = "flat";
    VorlaneEditor::Decor decor (pasUneImage, sizeof (pasUneImage));
    decor.placerPanneaux ({ Disposition::Panneau { 100.0f, 100.0f, 300.0f, 150.0f, 10.0f } });

    const auto rendu = dessiner (decor, 600, 400);
    const auto plat = juce::Colour (0xFF1A1A22);
    EXPECT_LT (rendu.getPixelAt (250, 254).getBrightness(), plat.getBrightness() - 0.02f);   // under the bottom edge
    EXPECT_LT (rendu.getPixelAt (250, 254).getBrightness(), rendu.getPixelAt (250, 96).getBrightness());   // offset down
    EXPECT_EQ (rendu.getPixelAt (250, 330), plat);
    EXPECT_EQ (rendu.getPixelAt (20, 20), plat);
}

TEST (Decor, RenderedOncePerPixelSize)
{
    auto decor = decorEmbarque();
    decor.placerPanneaux (sansPanneaux);

    dessiner (decor, 900, 560);
    const auto* premier = decor.rendu.getPixelData();
    dessiner (decor, 900, 560);
    EXPECT_EQ (decor.rendu.getPixelData(), premier);

    dessiner (decor, 1000, 600);
    EXPECT_NE (decor.rendu.getPixelData(), premier);
    EXPECT_EQ (decor.rendu.getBounds(), juce::Rectangle<int> (1000, 600));

    // A window on a display with twice the pixels gets a background with twice the pixels.
    dessiner (decor, 1000, 600, 2.0f);
    EXPECT_EQ (decor.rendu.getBounds(), juce::Rectangle<int> (2000, 1200));

    // New cards: rendered again at the next drawing.
    decor.placerPanneaux ({ Disposition::Panneau { 10.0f, 10.0f, 50.0f, 50.0f, 10.0f } });
    EXPECT_FALSE (decor.rendu.isValid());
    dessiner (decor, 1000, 600);
    EXPECT_TRUE (decor.rendu.isValid());
}

// The window's fixed layers go over the picture once per rendering: once per size, theme and
// pixel scale, however many times the background is drawn.
TEST (Decor, FixedLayersArePaintedOncePerRendering)
{
    auto decor = decorEmbarque();
    decor.placerPanneaux (sansPanneaux);
    int rendus = 0;
    decor.peindreFixe = [&] (juce::Graphics&) { ++rendus; };

    struct Etape { const char* quoi; std::function<void()> faire; int rendus; };
    const Etape etapes[] {
        { "first drawing", [&] { dessiner (decor, 900, 560); }, 1 },
        { "same again", [&] { dessiner (decor, 900, 560); dessiner (decor, 900, 560); }, 1 },
        { "twice the pixels", [&] { dessiner (decor, 900, 560, 2.0f); }, 2 },
        { "a new theme", [&] { decor.effacer(); dessiner (decor, 900, 560, 2.0f); }, 3 },
        { "another size", [&] { dessiner (decor, 1000, 600, 2.0f); dessiner (decor, 1000, 600, 2.0f); }, 4 },
        { "new cards", [&] { decor.placerPanneaux (sansPanneaux); dessiner (decor, 1000, 600, 2.0f); }, 5 },
    };

    for (const auto& e : etapes)
    {
        e.faire();
        EXPECT_EQ (rendus, e.rendus) << e.quoi;
    }
}
