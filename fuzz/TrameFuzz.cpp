// Frames: a byte stream from a peer, read the way a connection reads its socket. Every frame
// delivered is exactly the bytes it took from the stream, as our own writer would have framed
// that payload; nothing is delivered past a refused header; no payload exceeds the limit.
#include "fuzz/Banc.h"
#include "reseau/Trame.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    banc::demarrerJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* donnees, std::size_t taille)
{
    using namespace quenmor::reseau;

    std::size_t lus = 0;
    const SourceOctets source = [&] (void* destination, int combien)
    {
        if (combien < 0 || (std::size_t) combien > taille - lus)
            return false;

        std::memcpy (destination, donnees + lus, (std::size_t) combien);
        lus += (std::size_t) combien;
        return true;
    };

    for (;;)
    {
        const auto debut = lus;
        juce::MemoryBlock message;

        if (! lireTrame (source, message))
        {
            banc::exiger (message.isEmpty(), "a refused frame delivers nothing");
            break;
        }

        banc::exiger (message.getSize() <= (std::size_t) tailleMaxMessage, "a payload stays within the limit");

        if (message.isEmpty())
        {
            banc::exiger (lus == debut + tailleEntete, "a frame without a message takes its header only");
            continue;
        }

        const auto trame = ecrireTrame (message);
        banc::exiger (lus - debut == trame.getSize() && std::memcmp (donnees + debut, trame.getData(), trame.getSize()) == 0,
                      "a frame delivered is the bytes it took, as we frame that payload");

        // What the connection's owners do with it.
        const auto recu = depuisBloc (message);
        banc::exiger (recu.isObject() || recu.isArray(), "a payload gives an object or an array");
    }

    return 0;
}
