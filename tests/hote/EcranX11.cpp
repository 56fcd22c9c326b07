#include "hote/EcranX11.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <initializer_list>

namespace
{
    // Created on a connection kept open for the whole process: the server forgets its atoms
    // when its last client leaves.
    const bool atomsDuGestionnaire = []
    {
        Display* ecran = XOpenDisplay (nullptr);

        if (ecran == nullptr)
            return false;

        for (const char* nom : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                 "WM_CHANGE_STATE", "WM_STATE" })
            XInternAtom (ecran, nom, False);

        XSync (ecran, False);
        return true;
    }();
}

bool cliquerEcran (int x, int y)
{
    Display* ecran = XOpenDisplay (nullptr);

    if (ecran == nullptr)
        return false;

    int evenement, erreur, majeure, mineure;
    const bool possible = XTestQueryExtension (ecran, &evenement, &erreur, &majeure, &mineure);

    if (possible)
    {
        XTestFakeMotionEvent (ecran, -1, x, y, CurrentTime);
        XTestFakeButtonEvent (ecran, 1, True, CurrentTime);
        XTestFakeButtonEvent (ecran, 1, False, CurrentTime);
        XSync (ecran, False);
    }

    XCloseDisplay (ecran);
    return possible;
}
