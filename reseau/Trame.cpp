#include "reseau/Trame.h"

namespace quenmor::reseau
{
    juce::MemoryBlock ecrireTrame (const juce::MemoryBlock& payload)
    {
        const auto taille = (int) payload.getSize();
        juce::MemoryBlock trame ((size_t) (tailleEntete + taille));
        const juce::uint32 entete[2] { juce::ByteOrder::swapIfBigEndian (magieTrame),
                                       juce::ByteOrder::swapIfBigEndian ((juce::uint32) taille) };
        trame.copyFrom (entete, 0, sizeof (entete));
        trame.copyFrom (payload.getData(), tailleEntete, (size_t) taille);
        return trame;
    }

    bool lireTrame (const SourceOctets& source, juce::MemoryBlock& message)
    {
        message.reset();
        juce::uint8 entete[tailleEntete];

        if (! source (entete, tailleEntete) || juce::ByteOrder::littleEndianInt (entete) != magieTrame)
            return false;

        const auto longueur = (juce::int32) juce::ByteOrder::littleEndianInt (entete + 4);

        if (longueur <= 0)
            return true;

        if (longueur > tailleMaxMessage)
            return false;

        message.setSize ((size_t) longueur);

        if (! source (message.getData(), longueur))
        {
            message.reset();
            return false;
        }

        return true;
    }
}
