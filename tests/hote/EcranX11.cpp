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

namespace
{
    // Runs the events on a connection of its own, if the server has the test extension.
    template <typename Evenements>
    bool simuler (Evenements evenements)
    {
        Display* ecran = XOpenDisplay (nullptr);

        if (ecran == nullptr)
            return false;

        int evenement, erreur, majeure, mineure;
        const bool possible = XTestQueryExtension (ecran, &evenement, &erreur, &majeure, &mineure);

        if (possible)
        {
            evenements (ecran);
            XSync (ecran, False);
        }

        XCloseDisplay (ecran);
        return possible;
    }

    void toucher (Display* ecran, unsigned long touche, bool enfoncee)
    {
        XTestFakeKeyEvent (ecran, XKeysymToKeycode (ecran, (KeySym) touche), enfoncee ? True : False, CurrentTime);
    }
}

bool cliquerEcran (int x, int y, std::initializer_list<unsigned long> touchesTenues)
{
    return simuler ([&] (Display* ecran)
    {
        for (const auto touche : touchesTenues)
            toucher (ecran, touche, true);

        XTestFakeMotionEvent (ecran, -1, x, y, CurrentTime);
        XTestFakeButtonEvent (ecran, 1, True, CurrentTime);
        XTestFakeButtonEvent (ecran, 1, False, CurrentTime);

        for (const auto touche : touchesTenues)
            toucher (ecran, touche, false);
    });
}

bool focaliserEcran (int x, int y)
{
    return simuler ([&] (Display* ecran)
    {
        Window fenetre = DefaultRootWindow (ecran), enfant = None;
        int fx = 0, fy = 0;

        while (XTranslateCoordinates (ecran, DefaultRootWindow (ecran), fenetre, x, y, &fx, &fy, &enfant) && enfant != None)
            fenetre = enfant;

        XSetInputFocus (ecran, fenetre, RevertToPointerRoot, CurrentTime);
    });
}

bool taperEcran (unsigned long touche)
{
    return simuler ([&] (Display* ecran)
    {
        toucher (ecran, touche, true);
        toucher (ecran, touche, false);
    });
}
