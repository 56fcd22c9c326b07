#pragma once

// JUCE's own texts, those its components show by themselves (a text field's menu, the file
// dialog, alerts, the standalone program's window, menu and audio settings), in French for
// every window of this module or program. Call it before they are shown; once is enough.
void installerTextesJuce();
