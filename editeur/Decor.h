#pragma once

#include "editeur/VorlaneEditor.h"

#include <vector>

// The window's background: the embedded picture, scaled to cover the window, with a drop
// shadow under every card. Rendered once per size and pixel scale, then only copied.
struct VorlaneEditor::Decor
{
    Decor (const void* octets, size_t taille);

    // Draws the background over (0, 0, largeur, hauteur), rendering it first when the cached
    // rendering is missing or was made for another pixel size.
    void dessiner (juce::Graphics&, int largeur, int hauteur);

    // The cards change: the next drawing renders the background again.
    void placerPanneaux (const std::array<Disposition::Panneau, 3>& nouveaux);

    const void* octets;
    size_t taille;
    juce::Image image;          // decoded on first use; stays invalid if the bytes are not a picture
    bool decodee = false;
    juce::Image rendu;
    std::vector<Disposition::Panneau> panneaux;

private:
    void rendre (int largeurPixels, int hauteurPixels, float echelle);
};
