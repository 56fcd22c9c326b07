#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <utility>

// The loopback protocol shared by the plug-in's member and the leader: ports, frames and
// JSON messages.
namespace quenmor::reseau
{
    // First bytes of every frame header: "QUEN", sent little-endian (4E 45 55 51 on the wire).
    constexpr juce::uint32 magieTrame = 0x5155454E;

    // Header bytes before each payload: the magic number, then the payload length (int32).
    constexpr int tailleEntete = 8;

    // Largest payload a reader accepts. Real messages are a few kilobytes; anything longer
    // comes from a broken or hostile peer and closes the connection before any allocation.
    constexpr int tailleMaxMessage = 1 << 20;

    // Deepest nesting of arrays and objects a received payload may have. Real messages nest
    // three levels (message, list, parameter); the framework's parser recurses once per level,
    // so a payload of a million brackets would overflow the stack of the message thread.
    constexpr int profondeurMaxMessage = 32;

    // Number of consecutive ports, from portReseau(), where a leader may listen.
    constexpr int nombrePorts = 6;

    // The leaders' address: members connect there only, and leaders listen there only.
    inline const char* const adresseBoucle = "127.0.0.1";

    // Base port: "QUENMOR_PORT_ESSAI" when it reads (as atoi reads) above 1024, else 47860.
    // The variable is read once, at the first call, and kept for the life of the process.
    int portReseau();

    // A message object whose members keep the given order.
    juce::var creerObjet (std::initializer_list<std::pair<const char*, juce::var>> membres);

    // One line of JSON: members in order, ", " and ": " separators, UTF-8 left unescaped,
    // numbers with at most 15 decimal places.
    juce::String versJson (const juce::var& valeur);

    // The frame payload of a message: its single-line JSON as UTF-8 bytes, no trailing zero.
    juce::MemoryBlock versBloc (const juce::var& message);

    // True when a JSON text nests arrays and objects deeper than profondeurMaxMessage, strings
    // skipped as the framework's parser reads them (double or single quotes, backslash escapes).
    // Checked before any parsing, since parsers recurse once per level.
    bool tropProfond (const char* texte, size_t taille);

    // The message held by a payload. Anything that is not a JSON object or array (empty,
    // broken, a bare value, nested deeper than profondeurMaxMessage) gives an empty message:
    // an object without members.
    juce::var depuisBloc (const juce::MemoryBlock& bloc);

    // "type" of a message as text; empty when it has none.
    juce::String typeMessage (const juce::var& message);
}
