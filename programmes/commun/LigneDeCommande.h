#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What a program with a window answers on its command line before it opens one: its version
// (--version), its help (--aide, --help, -h), a wrong argument, or that there is no display to
// open on. `compris` tells whether the program understood its arguments. Returns true when it
// has answered: the program then quits, with code 0 for the version and the help, 2 for a wrong
// argument and 1 without a display. The answer goes to the console, and on Windows, where a
// program with windows has none, to a message box too.
bool repondreAvantFenetre (const juce::String& nom, const juce::String& utilisation,
                           const juce::StringArray& arguments, bool compris);
