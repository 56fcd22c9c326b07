#pragma once

// The X screen the hosted tests open windows on, usually Xvfb's.
//
// Linking this file also prepares the screen, before JUCE opens it: Xvfb runs no window
// manager, and a window manager is what creates the atoms JUCE's windows name their
// properties with. JUCE only looks some of them up, and the server refuses a property named
// by no atom, which ends the process.

// A real left click at a point of the screen, through the X server's test extension: the
// window under it, whichever process or library owns it, receives it as from a mouse.
// False when there is no display or no extension.
bool cliquerEcran (int x, int y);
