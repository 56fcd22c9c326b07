#include "reseau/ListeParametres.h"

#include "processeur/Parametres.h"
#include "reseau/Messages.h"

namespace quenmor::reseau
{
    namespace
    {
        juce::String texteAvecUnite (const juce::RangedAudioParameter& p)
        {
            const auto texte = p.getCurrentValueAsText();
            const auto unite = p.getLabel();

            return unite.isEmpty() || texte.endsWith (unite) ? texte : texte + " " + unite;
        }
    }

    juce::var listeParametres (const juce::AudioProcessor& processeur)
    {
        juce::Array<juce::var> liste;

        for (auto* p : processeur.getParameters())
            if (auto* parametre = dynamic_cast<const juce::RangedAudioParameter*> (p))
                liste.add (creerObjet ({ { "id", parametre->getParameterID() },
                                         { "nom", parametre->getName (40) },
                                         { "valeur", parametre->getValue() },
                                         { "brut", valeurBrute (*parametre) },
                                         { "texte", texteAvecUnite (*parametre) },
                                         { "pas", parametre->getNumSteps() } }));

        return liste;
    }
}
