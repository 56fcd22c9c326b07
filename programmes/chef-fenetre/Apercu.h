#pragma once

#include "programmes/session/Instantane.h"
#include "programmes/session/Vigie.h"
#include "theme/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

// The whole session at a glance: one row per Vorlane member, tracks down, the four bands
// across, each cell shaded by the band's width factor: the mono colour for a mono band, the
// card for an untouched one, the accent for a wide one. While the members play, a bar across
// each cell's foot shows the width leaving the band, a last column the output correlation in the
// plug-in's verdict colours, and a member with a problem has its name marked. A click selects the
// row's member.
class Apercu : public juce::Component
{
public:
    Apercu();

    void afficher (std::vector<MembreVorlane> membres, std::vector<int> selection);

    // The members' live states, by member number.
    void afficherEtats (std::map<int, Vigie::Etat> etats);

    // The height at which every one of n rows shows its name and its cells.
    static int hauteurLisible (int n);

    // Called with the member number of the row clicked, and whether it extends the selection.
    std::function<void (int numero, juce::ModifierKeys)> surClic;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // A cell's colour for a side gain (0 mono, 1 untouched, 2 twice as wide).
    static juce::Colour teinte (float gain, const quenmor::theme::Palette&);

    // The rectangle of row r's cell for band b (0 to 3), for n rows in a zone.
    static juce::Rectangle<float> cellule (juce::Rectangle<int> zone, int n, int r, int b);

    // The rectangle of row r's live phase, right of its cells.
    static juce::Rectangle<int> cellulePhase (juce::Rectangle<int> zone, int n, int r);

    // Draws the picture into zone.
    static void dessiner (juce::Graphics&, juce::Rectangle<int> zone, const std::vector<MembreVorlane>&,
                          const std::vector<int>& selection, const quenmor::theme::Palette&,
                          const std::map<int, Vigie::Etat>& etats = {});

private:
    std::vector<MembreVorlane> membres;
    std::vector<int> selection;
    std::map<int, Vigie::Etat> etats;
};
