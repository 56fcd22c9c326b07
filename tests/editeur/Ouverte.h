#pragma once

#include "editeur/Carte.h"
#include "editeur/Curseur.h"
#include "editeur/Fenetre.h"
#include "processeur/VorlaneProcessor.h"

#include <gtest/gtest.h>

// The window of a processor without network, open on a native window of the harness, with its
// map and its band sliders at hand.
class FenetreOuverte : public ::testing::Test
{
protected:
    float valeur (const juce::String& id)   { return processeur.parametres.getRawParameterValue (id)->load(); }

    // A setting from the host, as the window sees it at its next tick.
    void regler (const juce::String& id, float v)
    {
        reglerBrut (processeur.parametres, id, v);
        editeur->timerCallback();
    }

    static juce::Component* focus()   { return juce::Component::getCurrentlyFocusedComponent(); }

    VorlaneProcessor processeur { VorlaneProcessor::Reseau::absent };
    std::unique_ptr<VorlaneEditor> editeur { static_cast<VorlaneEditor*> (processeur.createEditor()) };
    fenetre::Bureau bureau { *editeur };
    VorlaneEditor::Carte& carte = *fenetre::enfants<VorlaneEditor::Carte> (*editeur).at (0);
    std::vector<VorlaneEditor::Curseur*> curseurs = fenetre::enfants<VorlaneEditor::Curseur> (*editeur);   // élargir 1, mono 1 …
};
