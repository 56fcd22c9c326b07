#pragma once

#include "editeur/VorlaneEditor.h"

#include <functional>
#include <vector>

// The window's background: the embedded picture, scaled to cover the window, a drop shadow
// under every card, and over them the window's fixed layers. Rendered once per size, theme and
// pixel scale, then only copied.
struct VorlaneEditor::Decor
{
    Decor (const void* octets, size_t taille);

    // Draws the background over (0, 0, largeur, hauteur), rendering it first when the cached
    // rendering is missing or was made for another size or pixel scale.
    void dessiner (juce::Graphics&, int largeur, int hauteur);

    // The cards change: the next drawing renders the background again.
    void placerPanneaux (const std::array<Disposition::Panneau, 3>& nouveaux);

    // The fixed layers change (a new theme): the next drawing renders the background again.
    void effacer() noexcept   { rendu = {}; }

    // Paints the fixed layers over the picture and the shadows at each rendering, in the
    // window's coordinates and at its pixel scale, as the window would paint them.
    std::function<void (juce::Graphics&)> peindreFixe;

    const void* octets;
    size_t taille;
    juce::Image image;          // decoded on first use; stays invalid if the bytes are not a picture
    bool decodee = false;
    juce::Image rendu;
    float echelle = 0.0f;       // the pixel scale of the rendering
    std::vector<Disposition::Panneau> panneaux;

private:
    void rendre (int largeur, int hauteur, float echelle);
};
