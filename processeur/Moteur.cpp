#include "processeur/Moteur.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int tailleTranche = 32;   // limits are smoothed and filters redesigned once per chunk
}

Moteur::Moteur() noexcept
{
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

    frequencesLissees = frequencesFiltres = { 120.0, 800.0, 5000.0 };
    concevoirBancs();
    reinitialiserEtats();

    gainsLisses = { 1.0f, 1.0f, 1.0f, 1.0f };
    melange = 0.0f;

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

void Moteur::lisserLimites (const std::array<float, 3>& cibles) noexcept
{
    bool change = false;

    for (size_t k = 0; k < 3; ++k)
    {
        const double depart = std::log (frequencesLissees[k]);
        const double s = std::exp (depart + (std::log ((double) cibles[k]) - depart) * (double) coefFrequence);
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

std::array<Paire, 4> Moteur::separer (Paire x) noexcept
{
    auto& b = bancs;
    auto paire = [&b] (int rang, Paire e) { return b[(size_t) rang + 1].traiter (b[(size_t) rang].traiter (e)); };
    auto compenser = [&paire] (int rang, Paire e) { return paire (rang, e) + paire (rang + 2, e); };

    const Paire a = paire (bas1, x);
    const Paire bande1 = compenser (compensation3Bande1, compenser (compensation2, a));
    const Paire h = paire (haut1, x);
    const Paire bande2 = compenser (compensation3Bande2, paire (bas2, h));
    const Paire h2 = paire (haut2, h);
    return { bande1, bande2, paire (bas3, h2), paire (haut3, h2) };
}

void Moteur::traiter (float* gauche, float* droite, int nombre, const Reglages& reglages) noexcept
{
    if (gauche == nullptr || droite == nullptr || nombre <= 0)
        return;

    std::array<float, 4> cibles;
    bool neutre = true;

    for (size_t k = 0; k < 4; ++k)
    {
        cibles[k] = gainCote (reglages.mono[k], reglages.elargir[k]);
        neutre = neutre && std::abs (cibles[k] - 1.0f) <= 1e-6f;
    }

    const float cibleMelange = neutre ? 0.0f : 1.0f;
    const auto limites = ordonnerLimites (reglages.limites);
    const auto K = Paire::memes (coefMesure);
    int p = mesures.position.load (std::memory_order_relaxed);

    for (int debut = 0; debut < nombre; debut += tailleTranche)
    {
        lisserLimites (limites);
        const int fin = std::min (nombre, debut + tailleTranche);

        for (int i = debut; i < fin; ++i)
        {
            const double entreeG = gauche[i], entreeD = droite[i];
            const auto bandes = separer (Paire::deux ((entreeG + entreeD) * 0.5, (entreeG - entreeD) * 0.5));

            for (size_t k = 0; k < 4; ++k)
            {
                gainsLisses[k] += (cibles[k] - gainsLisses[k]) * coefGain;
                moyennesBandes[k] = moyennesBandes[k] + (bandes[k] * bandes[k] - moyennesBandes[k]) * K;
            }

            melange = cibleMelange > melange ? std::min (melange + pasMelange, cibleMelange)
                                             : std::max (melange - pasMelange, cibleMelange);

            float sortieG = gauche[i], sortieD = droite[i];

            if (melange > 0.0f)
            {
                // Lane by lane: (m1, g1·s1) + (m2, g2·s2) + … gives M and S summed left to right.
                auto somme = [&] (size_t k) { return bandes[k] * Paire::deux (1.0, (double) gainsLisses[k]); };
                const Paire ms = somme (0) + somme (1) + somme (2) + somme (3);
                const double M = ms.mid(), S = ms.cote(), m = melange;
                sortieG = static_cast<float> ((M + S - entreeG) * m + entreeG);
                sortieD = static_cast<float> ((M - S - entreeD) * m + entreeD);
            }

            gauche[i] = sortieG;
            droite[i] = sortieD;

            const double g = sortieG, d = sortieD;
            moyenneGauche2 += (g * g - moyenneGauche2) * coefMesure;
            moyenneDroite2 += (d * d - moyenneDroite2) * coefMesure;
            moyenneProduit += (g * d - moyenneProduit) * coefMesure;

            p = (p + 1) & (Mesures::tailleTrace - 1);
            mesures.traceGauche[(size_t) p].store (sortieG, std::memory_order_relaxed);
            mesures.traceDroite[(size_t) p].store (sortieD, std::memory_order_relaxed);
        }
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
