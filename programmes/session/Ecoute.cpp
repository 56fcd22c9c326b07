#include "Ecoute.h"

#include "processeur/Utf8.h"
#include "reseau/Messages.h"

int ecouterPremierPort (quenmor::reseau::Chef& chef, int portDemande)
{
    if (portDemande > 0)
        return chef.ecouter (portDemande) ? portDemande : 0;

    const int base = quenmor::reseau::portReseau();
    for (int port = base; port < base + quenmor::reseau::nombrePorts; ++port)
        if (chef.ecouter (port))
            return port;

    return 0;
}

juce::String texteAucunPort (int portDemande)
{
    const int base = quenmor::reseau::portReseau();
    return portDemande > 0
               ? "Erreur : le port " + juce::String (portDemande) + utf8 (" est occup\xc3\xa9.")
               : "Erreur : aucun port libre de " + juce::String (base) + utf8 (" \xc3\xa0 ")
                     + juce::String (base + quenmor::reseau::nombrePorts - 1) + ".";
}
