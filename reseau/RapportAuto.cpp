#include "reseau/RapportAuto.h"

#include "reseau/Messages.h"

#include <iterator>

namespace quenmor::reseau
{
    namespace
    {
        constexpr const char* mots[] { "ecoute", "calcul", "applique", "echec", "annule" };
    }

    juce::var messageLancerAuto()
    {
        return creerObjet ({ { "type", "auto" } });
    }

    juce::var messageAuto (const RapportAuto& r)
    {
        return creerObjet ({ { "type", "auto" }, { "etat", mots[(int) r.etape] }, { "texte", r.texte } });
    }

    std::optional<RapportAuto> lireRapportAuto (const juce::var& message)
    {
        const auto etat = message.getProperty ("etat", {});
        const auto texte = message.getProperty ("texte", {});

        if (typeMessage (message) != "auto" || ! etat.isString() || ! texte.isString())
            return std::nullopt;

        for (int k = 0; k < (int) std::size (mots); ++k)
            if (etat.toString() == mots[k])
                return RapportAuto { (EtapeAuto) k, texte.toString() };

        return std::nullopt;
    }
}
