#pragma once

#include "editeur/VorlaneEditor.h"
#include "processeur/EcouteBande.h"

#include <functional>

// What the window lets the user hear: one band alone, one band's side alone, or everything.
// It writes the processor's listen, which the audio thread reads at its next block; nothing of
// it is a parameter, so the host sees no gesture and nothing is saved. The listen ends with it,
// when the window closes.
class VorlaneEditor::Audition
{
public:
    Audition (VorlaneProcessor& processeur, std::function<void (const juce::String&)> annoncer);
    ~Audition();

    EcouteBande actuelle() const noexcept;

    // Sets a listen, telling screen readers and the window.
    void ecouter (EcouteBande ecoute);

    // The same listen again turns it off.
    void basculer (EcouteBande ecoute);

    // A press on band 0 … 3 of the map away from the limits (−1: off the plot): Alt+click toggles
    // "Bande seule", the right button opens the listening menu inside the parent.
    void appui (const juce::MouseEvent&, int bande, juce::Component& parent);

    // A key on band 0 … 3's slider (−1: on no band): S toggles "Bande seule", Shift+S "Côtés
    // seuls"; Escape anywhere returns to "Tout" while a listen is on. True when the key was used.
    bool touche (const juce::KeyPress&, int bande);

    // "Écouter Grave seule", "Écouter les côtés de Grave", "Tout écouter".
    juce::PopupMenu menu (int bande);

    // What screen readers are told: "On écoute Grave seule." …
    static juce::String annonce (EcouteBande ecoute);

    // The word shown under the name of the band listened to: "ÉCOUTE" or "CÔTÉS".
    static juce::String etiquette (EcouteBande ecoute);

    // Called after every change, to repaint what shows it.
    std::function<void()> surChangement;

private:
    VorlaneProcessor& processeur;
    std::function<void (const juce::String&)> annoncer;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Audition)
    JUCE_DECLARE_NON_COPYABLE (Audition)
};
