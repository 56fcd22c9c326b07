// Network payloads: whatever a peer sends decodes to a message or to the empty message, reads
// back the same once written by us, never nests deeper than our messages can, and leaves the
// member's settings legal and the leader's table whole when they act on it.
#include "fuzz/Banc.h"
#include "reseau/Chef.h"
#include "reseau/Messages.h"

#include <cstdint>

namespace
{
    struct Pairs
    {
        // Its member applies "regler" to its parameters; it joins no leader of this machine.
        VorlaneProcessor processeur { VorlaneProcessor::Reseau::absent };
        quenmor::reseau::Chef chef;    // never listens: it only records what it is given
        quenmor::reseau::Chef::Client client { chef };
    };

    Pairs* pairs = nullptr;

    int profondeur (const juce::var& v)
    {
        int plusProfond = 0;

        if (auto* tableau = v.getArray())
            for (const auto& element : *tableau)
                plusProfond = juce::jmax (plusProfond, profondeur (element));

        if (auto* objet = v.getDynamicObject())
            for (const auto& membre : objet->getProperties())
                plusProfond = juce::jmax (plusProfond, profondeur (membre.value));

        return v.isArray() || v.isObject() ? plusProfond + 1 : 0;
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    banc::demarrerJuce();
    pairs = new Pairs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* donnees, std::size_t taille)
{
    using namespace quenmor::reseau;

    const auto message = depuisBloc (juce::MemoryBlock (donnees, taille));
    banc::exiger (message.isObject() || message.isArray(), "a payload gives an object or an array");
    banc::exiger (profondeur (message) <= profondeurMaxMessage, "a message accepted nests no deeper than the limit");

    const auto json = versJson (message);
    const auto relu = versJson (depuisBloc (versBloc (message)));

    if (relu != json)
        banc::echec ("written as " + json.quoted() + ", reads back as " + relu.quoted());

    banc::remettreParDefaut (pairs->processeur);
    pairs->processeur.membre.traiterMessage (message);
    banc::exigerParametresValides (pairs->processeur);

    pairs->chef.traiterMessage (pairs->client, message);
    banc::exiger (pairs->chef.table().size() == 1, "one connection, one member record");

    return 0;
}
