#include "programmes/chef-fenetre/Apercu.h"
#include "editeur/Fenetre.h"
#include "processeur/Parametres.h"

#include <gtest/gtest.h>

using quenmor::theme::paletteClaire;

namespace
{
    MembreVorlane membre (int numero, const char* piste, std::array<double, 4> mono, std::array<double, 4> elargir)
    {
        MembreVorlane m { numero, piste, "Essai", "1.0.0", valeursParDefaut() };
        for (int b = 0; b < 4; ++b)
        {
            m.valeurs[(size_t) indexReglage (idMono (b + 1))] = mono[(size_t) b];
            m.valeurs[(size_t) indexReglage (idElargir (b + 1))] = elargir[(size_t) b];
        }
        return m;
    }
}

TEST (Apercu, ShadesEachCellByItsBandsWidth)
{
    quenmor::theme::paletteActive = &paletteClaire;
    const std::vector<MembreVorlane> membres { membre (1, "Basse", { 100, 0, 0, 0 }, { 0, 0, 0, 0 }),
                                               membre (4, "Voix", { 0, 50, 0, 0 }, { 0, 0, 100, 30 }) };
    Apercu apercu;
    apercu.setSize (500, 200);
    apercu.afficher (membres, { 4 });
    const auto image = fenetre::rendre (apercu);

    const auto centre = [&] (int r, int b)
    {
        const auto c = Apercu::cellule (apercu.getLocalBounds(), 2, r, b).getCentre().toInt();
        return image.getPixelAt (c.x, c.y);
    };

    // Mono darkest, untouched the card, wide the accent; what lies between, between.
    EXPECT_EQ (centre (0, 0), Apercu::teinte (0.0f, paletteClaire));
    EXPECT_EQ (centre (0, 1), paletteClaire.cadre);
    EXPECT_EQ (centre (1, 2), paletteClaire.accent);
    EXPECT_EQ (centre (1, 1), Apercu::teinte (0.5f, paletteClaire));
    EXPECT_EQ (centre (1, 3), Apercu::teinte (1.3f, paletteClaire));
    EXPECT_GT (fenetre::ecart (centre (0, 0), paletteClaire.cadre), 100);
    EXPECT_GT (fenetre::ecart (centre (1, 1), paletteClaire.cadre), 40);
    EXPECT_LT (fenetre::ecart (centre (1, 1), paletteClaire.cadre), fenetre::ecart (centre (0, 0), paletteClaire.cadre));

    // The selected row is outlined; the other is not.
    const auto haut = [&] (int r) { const auto c = Apercu::cellule (apercu.getLocalBounds(), 2, r, 1); return image.getPixelAt ((int) c.getCentreX(), (int) c.getY()); };
    EXPECT_EQ (haut (1), paletteClaire.accentVif);
    EXPECT_NE (haut (0), paletteClaire.accentVif);

    // A click on a row selects its member.
    std::vector<int> clics;
    apercu.surClic = [&] (int numero, juce::ModifierKeys) { clics.push_back (numero); };
    fenetre::Souris souris (apercu);
    souris.cliquer (Apercu::cellule (apercu.getLocalBounds(), 2, 1, 2).getCentre());
    souris.cliquer (Apercu::cellule (apercu.getLocalBounds(), 2, 0, 0).getCentre());
    EXPECT_EQ (clics, (std::vector<int> { 4, 1 }));
}

// Hundreds of tracks in a small overview share each line of pixels: a click still selects one.
TEST (Apercu, AClickInACrowdedOverviewSelectsOneRow)
{
    std::vector<MembreVorlane> membres;
    for (int n = 1; n <= 400; ++n)
        membres.push_back (membre (n, "Piste", { 0, 0, 0, 0 }, { 0, 0, 0, 0 }));

    Apercu apercu;
    apercu.setSize (500, 200);
    apercu.afficher (membres, {});

    std::vector<int> clics;
    apercu.surClic = [&] (int numero, juce::ModifierKeys) { clics.push_back (numero); };
    fenetre::Souris souris (apercu);

    for (const int r : { 0, 157, 399 })
    {
        clics.clear();
        const auto cellule = Apercu::cellule (apercu.getLocalBounds(), 400, r, 1);
        souris.cliquer ({ cellule.getCentreX(), cellule.getY() + 0.5f });
        ASSERT_EQ (clics.size(), 1u) << "row " << r;
        // The row clicked, or one drawn on the same line of pixels.
        EXPECT_EQ (Apercu::cellule (apercu.getLocalBounds(), 400, clics[0] - 1, 1).getY(), cellule.getY()) << "row " << r;
    }
}
