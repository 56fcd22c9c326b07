#include "DessinAuto.h"

#include "editeur/Polices.h"

void dessinerAuto (juce::Graphics& g, juce::Rectangle<int> zone, const AutoLot::Membre& membre, const quenmor::theme::Palette& couleurs)
{
    using Sort = AutoLot::Sort;
    constexpr int hauteur = 22;

    const auto bande = zone.removeFromBottom (hauteur);
    const auto marque = membre.sort == Sort::applique ? couleurs.bon
                      : membre.sort == Sort::echec || membre.sort == Sort::perdu ? couleurs.danger
                      : membre.sort == Sort::silencieux ? couleurs.alerte
                      : couleurs.accent;

    g.setColour (couleurs.surface.withAlpha (0.94f));
    g.fillRect (bande);
    g.setColour (marque);
    g.fillRect (bande.withWidth (3));
    g.setColour (couleurs.textePrincipal);
    g.setFont (police (11.5f));
    g.drawFittedText (AutoLot::texteLigne (membre), bande.withTrimmedLeft (8).withTrimmedRight (4), juce::Justification::centredLeft, 1, 0.75f);
}
