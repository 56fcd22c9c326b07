#include "editeur/Audition.h"

#include "editeur/Texte.h"
#include "processeur/VorlaneProcessor.h"

namespace
{
    EcouteBande seule (int bande)   { return { EcouteBande::Mode::bandeSeule, (std::uint8_t) bande }; }
    EcouteBande cotes (int bande)   { return { EcouteBande::Mode::cotesSeuls, (std::uint8_t) bande }; }
}

VorlaneEditor::Audition::Audition (VorlaneProcessor& p, std::function<void (const juce::String&)> a)
    : processeur (p), annoncer (std::move (a))
{
}

VorlaneEditor::Audition::~Audition()
{
    processeur.ecouteChoisie.store ({});
}

EcouteBande VorlaneEditor::Audition::actuelle() const noexcept
{
    return processeur.ecouteEntendue();
}

void VorlaneEditor::Audition::ecouter (EcouteBande ecoute)
{
    if (ecoute == actuelle() || (ecoute != EcouteBande {} && ! processeur.ecoutePossible()))
        return;

    processeur.ecouteChoisie.store (ecoute);

    if (annoncer != nullptr)
        annoncer (annonce (ecoute));

    if (surChangement != nullptr)
        surChangement();
}

void VorlaneEditor::Audition::basculer (EcouteBande ecoute)
{
    ecouter (ecoute == actuelle() ? EcouteBande {} : ecoute);
}

void VorlaneEditor::Audition::appui (const juce::MouseEvent& e, int bande, juce::Component& parent)
{
    if (bande < 0 || bande > 3)
        return;

    if (e.mods.isPopupMenu())
        menu (bande).showMenuAsync (juce::PopupMenu::Options().withMousePosition().withParentComponent (&parent));
    else if (e.mods.isAltDown())
        basculer (seule (bande));
}

bool VorlaneEditor::Audition::touche (const juce::KeyPress& k, int bande)
{
    const auto modificateurs = k.getModifiers().withoutMouseButtons();
    const bool seuleTouche = modificateurs == juce::ModifierKeys();
    const bool majuscule = modificateurs == juce::ModifierKeys (juce::ModifierKeys::shiftModifier);

    if (k.getKeyCode() == juce::KeyPress::escapeKey && seuleTouche && actuelle() != EcouteBande {})
    {
        ecouter ({});
        return true;
    }

    if (bande < 0 || juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) k.getKeyCode()) != 'S'
        || ! (seuleTouche || majuscule) || ! processeur.ecoutePossible())
        return false;

    basculer (majuscule ? cotes (bande) : seule (bande));
    return true;
}

juce::PopupMenu VorlaneEditor::Audition::menu (int bande)
{
    const auto nom = nomBande (bande + 1);
    const auto maintenant = actuelle();
    juce::PopupMenu m;
    const auto choix = [moi = juce::WeakReference<Audition> (this)] (EcouteBande ecoute)
    {
        return [moi, ecoute]
        {
            if (moi != nullptr)
                moi->ecouter (ecoute);
        };
    };

    const bool possible = processeur.ecoutePossible();
    m.addItem (utf8 (u8"\u00c9couter ") + nom + " seule", possible, maintenant == seule (bande), choix (seule (bande)));
    m.addItem (utf8 (u8"\u00c9couter les c\u00f4t\u00e9s de ") + nom, possible, maintenant == cotes (bande), choix (cotes (bande)));
    m.addItem (utf8 (u8"Tout \u00e9couter"), true, maintenant == EcouteBande {}, choix ({}));
    return m;
}

juce::String VorlaneEditor::Audition::annonce (EcouteBande ecoute)
{
    const auto nom = nomBande (ecoute.bande + 1);

    switch (ecoute.mode)
    {
        case EcouteBande::Mode::bandeSeule:  return utf8 (u8"On \u00e9coute ") + nom + " seule.";
        case EcouteBande::Mode::cotesSeuls:  return utf8 (u8"On \u00e9coute les c\u00f4t\u00e9s de ") + nom + ".";
        case EcouteBande::Mode::tout:        break;
    }

    return utf8 (u8"On \u00e9coute tout.");
}

juce::String VorlaneEditor::Audition::etiquette (EcouteBande ecoute)
{
    return ecoute.mode == EcouteBande::Mode::cotesSeuls ? utf8 (u8"C\u00d4T\u00c9S") : utf8 (u8"\u00c9COUTE");
}
