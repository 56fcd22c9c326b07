#include "fuzz/Banc.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Every target stops at the first undefined behaviour, as at the first memory error, except
// for the framework's own listed in ubsan.supp.
extern "C" const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1:suppressions=" VORLANE_SUPPRESSIONS_UBSAN;
}

namespace banc
{
    void demarrerJuce()
    {
        // Never destroyed: the targets keep their objects until the process ends.
        static auto* juce = new juce::ScopedJuceInitialiser_GUI();
        juce::ignoreUnused (juce);
    }

    void echec (const juce::String& propriete)
    {
        std::fprintf (stderr, "\n==== property broken: %s\n", propriete.toRawUTF8());
        std::abort();
    }

    void exigerParametresValides (VorlaneProcessor& processeur)
    {
        for (auto* p : processeur.getParameters())
        {
            auto* parametre = dynamic_cast<juce::RangedAudioParameter*> (p);
            exiger (parametre != nullptr, "every parameter has a range");

            const auto& id = parametre->getParameterID();
            const auto& plage = parametre->getNormalisableRange();
            const float normalise = parametre->getValue();
            const float brut = processeur.parametres.getRawParameterValue (id)->load();

            if (! (std::isfinite (normalise) && normalise >= 0.0f && normalise <= 1.0f))
                echec (id + ": normalised value " + juce::String (normalise) + " outside 0..1");

            if (! (std::isfinite (brut) && brut >= plage.start && brut <= plage.end))
                echec (id + ": value " + juce::String (brut) + " outside its range");

            if (brut != plage.snapToLegalValue (brut))
                echec (id + ": value " + juce::String (brut) + " is not a legal value");

            if (brut != valeurBrute (*parametre))
                echec (id + ": the audio thread reads " + juce::String (brut) + ", the parameter holds "
                       + juce::String (valeurBrute (*parametre)));
        }
    }

    void remettreParDefaut (VorlaneProcessor& processeur)
    {
        for (auto* parametre : processeur.getParameters())
            parametre->setValueNotifyingHost (parametre->getDefaultValue());
    }
}
