#pragma once

#include "reseau/Releve.h"

// A reading of an instance that plays: every band with signal at a width, the lowest one's
// given, and the output at a correlation.
inline quenmor::reseau::Releve joue (float correlation, float largeurGrave = 0.2f)
{
    quenmor::reseau::Releve r;
    r.largeur = { largeurGrave, 0.2f, 0.2f, 0.2f };
    r.niveau = { -20.0f, -20.0f, -20.0f, -20.0f };
    r.correlation = correlation;
    r.traite = true;
    return r;
}
