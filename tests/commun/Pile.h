#pragma once

#include "commun/TempsReel.h"

#include <string>
#include <vector>

// Reads the stacks the real-time counters keep: where a loaded module's code lies, and which
// function a return address falls in, from the module's own symbol table (its file on disk).
// ELF systems only, as the counters.
namespace pile
{
    // The executable segments of the first loaded object whose path contains `fragment`;
    // empty when none is loaded.
    std::vector<Plage> codeDuModule (const std::string& fragment);

    // The demangled name of the function a return address falls in, or "?".
    std::string fonction (const void* adresseRetour);

    // The function that asked for the memory or the lock: the first frame past the C library
    // entry point the counters define and past JUCE's lock and allocation wrappers.
    std::string demandeur (const Appel& appel);

    // Locks JUCE takes on the audio thread that no plug-in code can avoid without changing the
    // framework: the VST3 wrapper's callback lock around each process call, and, for each
    // value the host changes, the listener locks of that parameter and of the parameter tree
    // that holds it. Anything else is the plug-in's to remove.
    enum class Verrou { rappel, ecouteurs, autre };
    Verrou classer (const Appel& verrou);

    // The stack's functions, innermost first, one per line, for failure messages.
    std::string decrire (const Appel& appel);
}
