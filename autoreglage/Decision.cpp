#include "autoreglage/Decision.h"

#include "processeur/Parametres.h"
#include "processeur/Utf8.h"

#include <algorithm>
#include <cmath>

namespace quenmor::autoreglage
{
    namespace
    {
        // Side energy relative to mid energy, dB: the width of a typical professional mix, and
        // the levels under and over which a band is widened or narrowed. Band 1 has none.
        struct Cible { double cible, elargirSous, resserrerAuDessus; };
        constexpr Cible cibles[4] { { 0.0, 0.0, 0.0 },
                                    { -7.0, -8.0, -4.0 },
                                    { -8.4, -9.4, -5.4 },
                                    { -9.5, -10.5, -6.5 } };

        constexpr double seuilPresqueMono = -20.0;
        constexpr double partMinimale = 1e-5;
        constexpr double toleranceCorrection = 0.5;
        constexpr double elargissementMaximal = 100.0;
        constexpr double resserrementMaximal = 50.0;

        float pourcent (double x, double maximum)
        {
            return (float) std::round (std::clamp (x * 100.0, 0.0, maximum));
        }

        double facteur (double db)   { return std::pow (10.0, db / 20.0); }
    }

    double cibleDb (int bande)
    {
        return cibles[juce::jlimit (2, 4, bande) - 1].cible;
    }

    Proposition proposer (const BilanStereo& bilan, int canaux)
    {
        Proposition p;

        for (size_t k = 1; k < 4; ++k)
        {
            const double r = bilan.rapportDb[k];
            const auto& c = cibles[k];

            if (canaux < 2 || bilan.partEnergie[k] < partMinimale)
            {
                p.decisions[k] = Vide;
                continue;
            }

            if (r < seuilPresqueMono)
            {
                p.decisions[k] = PresqueMono;
                continue;
            }

            p.stereoTrouvee = true;

            if (r < c.elargirSous)
            {
                p.decisions[k] = Elargissement;
                p.reglages.elargir[k] = pourcent (facteur (c.cible - r) - 1.0, elargissementMaximal);
            }
            else if (r > c.resserrerAuDessus)
            {
                p.decisions[k] = Resserrement;
                p.reglages.mono[k] = pourcent (1.0 - facteur (c.cible - r), resserrementMaximal);
            }
            else
            {
                p.decisions[k] = Juste;
            }
        }

        return p;
    }

    bool corriger (Proposition& p, const BilanStereo& apres)
    {
        bool change = false;

        for (size_t k = 1; k < 4; ++k)
        {
            const auto decision = p.decisions[k];

            if (decision != Elargissement && decision != Resserrement)
                continue;

            const double e = cibles[k].cible - apres.rapportDb[k];

            if (std::abs (e) < toleranceCorrection)
                continue;

            auto& elargir = p.reglages.elargir[k];
            auto& mono = p.reglages.mono[k];
            const double besoin = facteur (e) * (double) gainCote (mono, elargir);
            const float nouvelElargir = decision == Elargissement ? pourcent (besoin - 1.0, elargissementMaximal) : 0.0f;
            const float nouveauMono = decision == Resserrement ? pourcent (1.0 - besoin, resserrementMaximal) : 0.0f;

            if (std::abs (nouvelElargir - elargir) >= 0.5f || std::abs (nouveauMono - mono) >= 0.5f)
            {
                elargir = nouvelElargir;
                mono = nouveauMono;
                change = true;
            }
        }

        return change;
    }

    std::vector<Consigne> consignesDe (const Reglages& r)
    {
        std::vector<Consigne> consignes;
        consignes.reserve (nombreLimites + 2 * nombreBandes);

        for (int n = 1; n <= nombreLimites; ++n)
            consignes.push_back ({ idLimite (n), r.limites[(size_t) n - 1] });

        for (int n = 1; n <= nombreBandes; ++n)
        {
            consignes.push_back ({ idElargir (n), r.elargir[(size_t) n - 1] });
            consignes.push_back ({ idMono (n), r.mono[(size_t) n - 1] });
        }

        return consignes;
    }

    juce::String resumer (const Proposition& p)
    {
        static const char* const noms[4] { "grave", "bas-m\xc3\xa9" "dium", "haut-m\xc3\xa9" "dium", "aigus" };
        juce::StringArray elements;

        for (size_t k = 1; k < 4; ++k)
        {
            const float elargir = p.reglages.elargir[k], mono = p.reglages.mono[k];
            const bool elargi = elargir > 0.5f;

            if (! elargi && ! (mono > 0.5f))
                continue;

            // Only "aigus" is plural.
            const juce::String accord = k == 3 ? "s" : "";
            elements.add (utf8 (noms[k]) + utf8 (elargi ? " \xc3\xa9largi" : " resserr\xc3\xa9") + accord + " de "
                          + juce::String ((int) std::lround (elargi ? elargir : mono)) + " %");
        }

        auto texte = juce::String ("Grave en mono sous 120 Hz");

        if (! p.stereoTrouvee)
            return texte + utf8 (" ; piste mono : rien \xc3\xa0 \xc3\xa9largir");

        if (elements.isEmpty())
            return texte + utf8 (" ; le reste a d\xc3\xa9j\xc3\xa0 la largeur des mix pros");

        return texte + ", " + elements.joinIntoString (", ");
    }
}
