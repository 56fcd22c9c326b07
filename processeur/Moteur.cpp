#include "processeur/Moteur.h"

#include "processeur/SeparationAvx.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

static_assert (sizeof (Paire) == 2 * sizeof (double), "a pair is [mid, side], two doubles");

namespace
{
    // Runs a mix over a chunk with the gains and the fade stepped per sample, or, when they are
    // at rest, with the stepping left out of the loop.
    template <typename Parcours>
    inline void selonRepos (bool repos, Parcours&& parcourir) noexcept
    {
        if (repos)
            parcourir (std::true_type {});
        else
            parcourir (std::false_type {});
    }
}

// What a mix carries from one sample to the next, taken from the engine as a chunk starts and
// given back as it ends.
struct Moteur::Passe
{
    explicit Passe (const Moteur& moteur) noexcept
        : gains (moteur.gainsLisses), bandesMoyennes (moteur.moyennesBandes),
          gg (moteur.moyenneGauche2), dd (moteur.moyenneDroite2), gd (moteur.moyenneProduit),
          K (moteur.coefMesure), KK (Paire::memes (moteur.coefMesure)), m (moteur.melange)
    {
        // (1, g) per band: lane by lane, the sum of (m_k, g_k·s_k) gives M and S left to right.
        for (size_t k = 0; k < 4; ++k)
            facteurs[k] = Paire::deux (1.0, (double) gains[k]);
    }

    void rendre (Moteur& moteur) const noexcept
    {
        moteur.gainsLisses = gains;
        moteur.moyennesBandes = bandesMoyennes;
        moteur.moyenneGauche2 = gg;
        moteur.moyenneDroite2 = dd;
        moteur.moyenneProduit = gd;
        moteur.melange = m;
    }

    // Each band's running means of mid² and side², before any gain.
    void mesurerBandes (const std::array<Tranche, 4>& bandes, size_t j) noexcept
    {
        for (size_t k = 0; k < 4; ++k)
            bandesMoyennes[k] = bandesMoyennes[k] + (bandes[k][j] * bandes[k][j] - bandesMoyennes[k]) * KK;
    }

    // One output sample into the meters: the running means of left², right² and left × right,
    // and the trace the stereo image draws.
    void noterSortie (Mesures& mesures, float gauche, float droite, int& p) noexcept
    {
        const double g = gauche, d = droite;
        gg += (g * g - gg) * K;
        dd += (d * d - dd) * K;
        gd += (g * d - gd) * K;

        p = (p + 1) & (Mesures::tailleTrace - 1);
        mesures.traceGauche[(size_t) p].store (gauche, std::memory_order_relaxed);
        mesures.traceDroite[(size_t) p].store (droite, std::memory_order_relaxed);
    }

    std::array<float, 4> gains;
    std::array<Paire, 4> facteurs;
    std::array<Paire, 4> bandesMoyennes;   // per band: mean of mid², mean of side²
    double gg, dd, gd;                     // means of left², right², left × right
    const double K;
    const Paire KK;
    float m;                               // the fade from the input to the mix
};

Moteur::Moteur (bool autoriserAvx) noexcept
    : avx (autoriserAvx && avxDisponible())
{
    static_assert (sizeof (Section) == 7 * sizeof (Paire), "the AVX split reads sections as 7 pairs");

    for (auto& s : bancs)
    {
        s.b0 = Paire::memes (1.0);
        s.b1 = s.b2 = s.a1 = s.a2 = Paire::memes (0.0);
    }

    reinitialiserEtats();
}

void Moteur::reinitialiserEtats() noexcept
{
    for (auto& s : bancs)
        s.z1 = s.z2 = Paire::memes (0.0);
}

void Moteur::preparer (double fs) noexcept
{
    frequence = fs > 1000.0 ? fs : 48000.0;   // also catches NaN

    coefGain = static_cast<float> (1.0 - std::exp (-1.0 / (0.02 * frequence)));
    coefFrequence = static_cast<float> (1.0 - std::exp (-tailleTranche / (0.05 * frequence)));
    pasMelange = static_cast<float> (1.0 / (0.02 * frequence));
    coefMesure = 1.0 - std::exp (-1.0 / (0.3 * frequence));

    for (size_t k = 0; k < frequencesLissees.size(); ++k)
        frequencesLissees[k] = frequencesFiltres[k] = limitesParDefaut[k];
    ciblesAtteintes.fill (std::numeric_limits<float>::quiet_NaN());
    concevoirBancs();
    reinitialiserEtats();

    gainsLisses = { 1.0f, 1.0f, 1.0f, 1.0f };
    melange = 0.0f;
    fonduEcoute = 0.0f;

    moyenneGauche2 = moyenneDroite2 = moyenneProduit = 0.0;
    moyennesBandes = {};
    mesures.reinitialiser();
}

void Moteur::concevoirPaire (int rang, Biquad::Type type, double f) noexcept
{
    Biquad modele;
    modele.concevoir (type, f, frequence);

    for (auto* s : { &bancs[(size_t) rang], &bancs[(size_t) rang + 1] })
    {
        s->b0 = Paire::memes (modele.b0);
        s->b1 = Paire::memes (modele.b1);
        s->b2 = Paire::memes (modele.b2);
        s->a1 = Paire::memes (modele.a1);
        s->a2 = Paire::memes (modele.a2);
    }
}

void Moteur::concevoirBancs() noexcept
{
    const auto [l1, l2, l3] = frequencesFiltres;
    using T = Biquad::Type;

    concevoirPaire (bas1,  T::passeBas,  l1);
    concevoirPaire (haut1, T::passeHaut, l1);
    concevoirPaire (bas2,  T::passeBas,  l2);
    concevoirPaire (haut2, T::passeHaut, l2);
    concevoirPaire (bas3,  T::passeBas,  l3);
    concevoirPaire (haut3, T::passeHaut, l3);
    auto& b = bancs;

    for (int compensation : { compensation2, compensation3Bande1, compensation3Bande2 })
    {
        const int source = compensation == compensation2 ? bas2 : bas3;

        for (int i = 0; i < 4; ++i)
        {
            auto& s = b[(size_t) (compensation + i)];
            const auto& modele = b[(size_t) (source + (i < 2 ? 0 : 2))];   // low-pass pair, then high-pass pair
            s.b0 = modele.b0;  s.b1 = modele.b1;  s.b2 = modele.b2;
            s.a1 = modele.a1;  s.a2 = modele.a2;
        }
    }
}

// A limit whose last step left it where it was, towards the same target, would take that step
// again and change nothing: it is left alone until its target moves.
void Moteur::lisserLimites (const std::array<float, 3>& cibles) noexcept
{
    bool change = false;

    for (size_t k = 0; k < 3; ++k)
    {
        if (cibles[k] == ciblesAtteintes[k])
            continue;

        const double depart = std::log (frequencesLissees[k]);
        const double s = std::exp (depart + (std::log ((double) cibles[k]) - depart) * (double) coefFrequence);
        ciblesAtteintes[k] = s == frequencesLissees[k] ? cibles[k] : std::numeric_limits<float>::quiet_NaN();
        frequencesLissees[k] = s;

        if (std::abs (s / frequencesFiltres[k] - 1.0) > 5e-4)
        {
            frequencesFiltres[k] = s;
            change = true;
        }
    }

    if (change)
        concevoirBancs();
}

// Two independent cascades (each a pair of sections) run side by side over a chunk, so that
// the processor overlaps their recursions. Each section keeps its own sample order, so the
// results are those of running the sections one sample at a time; working on copies lets the
// compiler keep the states in registers.
void Moteur::enParallele (Cascade premiere, Cascade seconde, int n) noexcept
{
    auto a1 = bancs[(size_t) premiere.rang], a2 = bancs[(size_t) premiere.rang + 1];
    auto b1 = bancs[(size_t) seconde.rang], b2 = bancs[(size_t) seconde.rang + 1];

    for (size_t i = 0; i < (size_t) n; ++i)
    {
        premiere.sortie[i] = a2.traiter (a1.traiter (premiere.entree[i]));
        seconde.sortie[i] = b2.traiter (b1.traiter (seconde.entree[i]));
    }

    bancs[(size_t) premiere.rang] = a1;
    bancs[(size_t) premiere.rang + 1] = a2;
    bancs[(size_t) seconde.rang] = b1;
    bancs[(size_t) seconde.rang + 1] = b2;
}

// The four-band split of mid and side: band 1 = compensations at limits 2 and 3 of the
// low-pass at limit 1; band 2 = compensation at limit 3 of the low-pass at limit 2 of the
// high-pass at limit 1; bands 3 and 4 = low- and high-pass at limit 3 of what lies above limit 2.
// A compensation is the sum of a low-pass and a high-pass pair at its frequency (an all-pass).
void Moteur::separer (const Tranche& x, std::array<Tranche, 4>& bandes, int n) noexcept
{
    Tranche a, h, bas, haut, h2, bande2, basBande2, hautBande2;
    const auto somme = [n] (const Tranche& u, const Tranche& v, Tranche& resultat)
    {
        for (size_t i = 0; i < (size_t) n; ++i)
            resultat[i] = u[i] + v[i];
    };

    enParallele ({ bas1, x, a }, { haut1, x, h }, n);
    enParallele ({ compensation2, a, bas }, { compensation2 + 2, a, haut }, n);
    enParallele ({ bas2, h, bande2 }, { haut2, h, h2 }, n);
    somme (bas, haut, a);
    enParallele ({ compensation3Bande1, a, bas }, { compensation3Bande1 + 2, a, haut }, n);
    enParallele ({ compensation3Bande2, bande2, basBande2 }, { compensation3Bande2 + 2, bande2, hautBande2 }, n);
    enParallele ({ bas3, h2, bandes[2] }, { haut3, h2, bandes[3] }, n);
    somme (bas, haut, bandes[0]);
    somme (basBande2, hautBande2, bandes[1]);
}

// A listen asked for from "Tout" starts from its own mix; "Tout" keeps the weights where they
// are, so that leaving a listen is a plain crossfade back to the normal output.
void Moteur::viser (EcouteBande ecoute) noexcept
{
    cibleFonduEcoute = ecoute.mode == EcouteBande::Mode::tout ? 0.0f : 1.0f;

    if (ecoute.mode == EcouteBande::Mode::tout)
        return;

    const auto k = (size_t) std::min<int> (ecoute.bande, 3);
    ciblesEcoute = {};

    if (ecoute.mode == EcouteBande::Mode::bandeSeule)
        ciblesEcoute.mid[k] = ciblesEcoute.cote[k] = 1.0f;
    else
        ciblesEcoute.coteAuMilieu[k] = 1.0f;

    if (fonduEcoute == 0.0f)
        poidsEcoute = ciblesEcoute;
}

void Moteur::traiter (float* gauche, float* droite, int nombre, const Reglages& reglages, EcouteBande ecoute,
                      bool contourne) noexcept
{
    if (gauche == nullptr || droite == nullptr || nombre <= 0)
        return;

    viser (contourne ? EcouteBande {} : ecoute);

    std::array<float, 4> cibles;
    bool neutre = true;

    for (size_t k = 0; k < 4; ++k)
    {
        cibles[k] = gainCote (reglages.mono[k], reglages.elargir[k]);
        neutre = neutre && std::abs (cibles[k] - 1.0f) <= 1e-6f;
    }

    const float cibleMelange = neutre || contourne ? 0.0f : 1.0f;
    const auto limites = ordonnerLimites (reglages.limites);
    int p = mesures.position.load (std::memory_order_relaxed);

    for (int debut = 0; debut < nombre; debut += tailleTranche)
    {
        lisserLimites (limites);
        const int n = std::min (tailleTranche, nombre - debut);

        Tranche x;
        for (int i = 0; i < n; ++i)
        {
            const double g = gauche[debut + i], d = droite[debut + i];
            x[(size_t) i] = Paire::deux ((g + d) * 0.5, (g - d) * 0.5);
        }

        std::array<Tranche, 4> bandes;

        if (avx)
        {
            auto doubles = [] (auto& tranche) { return reinterpret_cast<double*> (tranche.data()); };
            double* const sorties[4] { doubles (bandes[0]), doubles (bandes[1]), doubles (bandes[2]), doubles (bandes[3]) };
            separerAvx (doubles (bancs), doubles (x), sorties, n);
        }
        else
        {
            separer (x, bandes, n);
        }
        // Nothing of the listen's mix runs unless a listen is on or fading.
        if (fonduEcoute == 0.0f && cibleFonduEcoute == 0.0f)
            melanger (bandes, gauche + debut, droite + debut, n, cibles, cibleMelange, p);
        else
            melangerEcoute (bandes, gauche + debut, droite + debut, n, cibles, cibleMelange, p);
    }

    mesures.position.store (p, std::memory_order_release);

    const double d = std::sqrt (moyenneGauche2 * moyenneDroite2);
    mesures.correlation.store (d > 1e-12 ? (float) std::max (std::min (moyenneProduit / d, 1.0), -1.0) : 1.0f);

    for (size_t k = 0; k < 4; ++k)
    {
        const double mid2 = moyennesBandes[k].mid(), cote2 = moyennesBandes[k].cote();
        const double largeur = mid2 > 1e-14 ? std::sqrt (cote2 / mid2) : (cote2 > 1e-14 ? 10.0 : 0.0);
        mesures.largeur[k].store ((float) largeur);
        mesures.niveau[k].store ((float) (10.0 * std::log10 (cote2 + mid2 + 1e-20)));
    }
}

bool Moteur::auRepos (const std::array<float, 4>& gains, float m, const std::array<float, 4>& cibles,
                      float cibleMelange) const noexcept
{
    bool repos = m == cibleMelange;
    for (size_t k = 0; k < 4; ++k)
        repos = repos && gains[k] + (cibles[k] - gains[k]) * coefGain == gains[k];
    return repos;
}

void Moteur::avancer (std::array<float, 4>& gains, std::array<Paire, 4>& facteurs, float& m,
                      const std::array<float, 4>& cibles, float cibleMelange) const noexcept
{
    for (size_t k = 0; k < 4; ++k)
    {
        gains[k] += (cibles[k] - gains[k]) * coefGain;
        facteurs[k] = Paire::deux (1.0, (double) gains[k]);
    }

    m = cibleMelange > m ? std::min (m + pasMelange, cibleMelange) : std::max (m - pasMelange, cibleMelange);
}

// Per sample: gains glide, bands are metered before any gain, the fade moves one step, the
// bands are summed back (the mid as it is, the side scaled), and the output is metered.
// Once the gains and the fade have come to rest (one more step would leave them as they are),
// the chunk skips stepping them: the results are the same.
void Moteur::melanger (const std::array<Tranche, 4>& bandes, float* gauche, float* droite, int n,
                       const std::array<float, 4>& cibles, float cibleMelange, int& p) noexcept
{
    Passe c (*this);

    selonRepos (auRepos (c.gains, c.m, cibles, cibleMelange), [&] (auto immobile)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto j = (size_t) i;

            if constexpr (! decltype (immobile)::value)
                avancer (c.gains, c.facteurs, c.m, cibles, cibleMelange);

            c.mesurerBandes (bandes, j);

            const float entreeG = gauche[i], entreeD = droite[i];
            float sortieG = entreeG, sortieD = entreeD;

            if (c.m > 0.0f)
            {
                const Paire ms = bandes[0][j] * c.facteurs[0] + bandes[1][j] * c.facteurs[1]
                               + bandes[2][j] * c.facteurs[2] + bandes[3][j] * c.facteurs[3];
                const double M = ms.mid(), S = ms.cote(), fondu = c.m;
                sortieG = static_cast<float> ((M + S - entreeG) * fondu + entreeG);
                sortieD = static_cast<float> ((M - S - entreeD) * fondu + entreeD);
            }

            gauche[i] = sortieG;
            droite[i] = sortieD;
            c.noterSortie (mesures, sortieG, sortieD, p);
        }
    });

    c.rendre (*this);
}

// The same while a listen is on or fading: the output goes from the normal mix to the listen's,
// in which each band's mid and scaled side count with their weights, all of them gliding.
void Moteur::melangerEcoute (const std::array<Tranche, 4>& bandes, float* gauche, float* droite, int n,
                             const std::array<float, 4>& cibles, float cibleMelange, int& p) noexcept
{
    Passe c (*this);
    auto poids = poidsEcoute;
    float fondu = fonduEcoute;
    const bool ecouteAuRepos = fondu == cibleFonduEcoute && poids == ciblesEcoute;
    const auto vers = [pas = pasMelange] (float& x, float cible)
    {
        x = cible > x ? std::min (x + pas, cible) : std::max (x - pas, cible);
    };

    // At rest on one band, the listen is that band's mid and scaled side as they are: the
    // weighted sum, all its other weights 0, gives the same bits.
    int seule = -1;
    bool cotes = false;

    for (size_t k = 0; k < 4 && ecouteAuRepos && fondu >= 1.0f; ++k)
    {
        if (poids.mid[k] == 1.0f || poids.coteAuMilieu[k] == 1.0f)
        {
            seule = (int) k;
            cotes = poids.coteAuMilieu[k] == 1.0f;
        }
    }

    selonRepos (auRepos (c.gains, c.m, cibles, cibleMelange), [&] (auto immobile)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto j = (size_t) i;

            if constexpr (! decltype (immobile)::value)
                avancer (c.gains, c.facteurs, c.m, cibles, cibleMelange);

            if (! ecouteAuRepos)
            {
                vers (fondu, cibleFonduEcoute);
                for (size_t k = 0; k < 4; ++k)
                {
                    vers (poids.mid[k], ciblesEcoute.mid[k]);
                    vers (poids.coteAuMilieu[k], ciblesEcoute.coteAuMilieu[k]);
                    vers (poids.cote[k], ciblesEcoute.cote[k]);
                }
            }

            c.mesurerBandes (bandes, j);

            double sortieG, sortieD;

            if (seule >= 0)
            {
                const Paire b = bandes[(size_t) seule][j] * c.facteurs[(size_t) seule];   // (m_k, g_k·s_k)
                sortieG = cotes ? b.cote() : b.mid() + b.cote();
                sortieD = cotes ? b.cote() : b.mid() - b.cote();
            }
            else
            {
                // (m_k, g_k·s_k) per band: the normal mix sums them, the listen weighs them.
                std::array<Paire, 4> b;
                for (size_t k = 0; k < 4; ++k)
                    b[k] = bandes[k][j] * c.facteurs[k];

                double mid = 0.0, cote = 0.0;
                for (size_t k = 0; k < 4; ++k)
                {
                    mid += (double) poids.mid[k] * b[k].mid() + (double) poids.coteAuMilieu[k] * b[k].cote();
                    cote += (double) poids.cote[k] * b[k].cote();
                }

                sortieG = mid + cote;
                sortieD = mid - cote;

                if (fondu < 1.0f)
                {
                    const float entreeG = gauche[i], entreeD = droite[i];
                    double normalG = entreeG, normalD = entreeD;

                    if (c.m > 0.0f)
                    {
                        const Paire ms = b[0] + b[1] + b[2] + b[3];
                        const double M = ms.mid(), S = ms.cote(), f = c.m;
                        normalG = (M + S - entreeG) * f + entreeG;
                        normalD = (M - S - entreeD) * f + entreeD;
                    }

                    const double f = fondu;
                    sortieG = (sortieG - normalG) * f + normalG;
                    sortieD = (sortieD - normalD) * f + normalD;
                }
            }

            const float g32 = static_cast<float> (sortieG), d32 = static_cast<float> (sortieD);
            gauche[i] = g32;
            droite[i] = d32;
            c.noterSortie (mesures, g32, d32, p);
        }
    });

    c.rendre (*this);
    poidsEcoute = poids;
    fonduEcoute = fondu;
}
