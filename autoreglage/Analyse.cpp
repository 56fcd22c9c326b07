#include "autoreglage/Analyse.h"

#include "autoreglage/Decision.h"
#include "autoreglage/SeparateurMesure.h"
#include "processeur/Moteur.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace quenmor::autoreglage
{
    namespace
    {
        constexpr int passesMaximales = 2;
        constexpr int trancheRendu = 1024;
        constexpr double tempsEtablissement = 0.1;   // s a fresh engine needs to settle
    }

    BilanStereo mesurer (const juce::AudioBuffer<float>& tampon, double frequence, int ignorer)
    {
        SeparateurMesure separateurMid (frequence), separateurCote (frequence);
        std::array<double, 4> sommesMid {}, sommesCote {};
        BilanStereo bilan;

        const int n = tampon.getNumSamples();

        if (tampon.getNumChannels() < 1 || n < 1)
            return bilan;

        const float* gauche = tampon.getReadPointer (0);
        const float* droite = tampon.getReadPointer (std::min (1, tampon.getNumChannels() - 1));
        const int debut = std::clamp (ignorer, 0, n);

        auto separer = [&] (int i)
        {
            const double g = gauche[i], d = droite[i];
            return std::make_pair (separateurMid.separer ((g + d) * 0.5), separateurCote.separer ((g - d) * 0.5));
        };

        for (int i = 0; i < debut; ++i)
            separer (i);

        for (int i = debut; i < n; ++i)
        {
            const auto [mid, cote] = separer (i);

            for (size_t k = 0; k < 4; ++k)
            {
                sommesMid[k] += mid[k] * mid[k];
                sommesCote[k] += cote[k] * cote[k];
            }
        }

        double total = 0.0;

        for (size_t k = 0; k < 4; ++k)
            total += sommesMid[k] + sommesCote[k];

        for (size_t k = 0; k < 4; ++k)
        {
            const double M = sommesMid[k], S = sommesCote[k];
            bilan.partEnergie[k] = total > 0.0 ? (M + S) / total : 0.0;

            if (S <= 1e-30)
                bilan.rapportDb[k] = -300.0;
            else if (M <= 1e-30)
                bilan.rapportDb[k] = 60.0;
            else
                bilan.rapportDb[k] = std::clamp (10.0 * std::log10 (S / M), -300.0, 60.0);
        }

        return bilan;
    }

    void rendreMoteur (juce::AudioBuffer<float>& tampon, double frequence, const Reglages& reglages)
    {
        if (tampon.getNumChannels() < 2)
            return;

        // About 20 kB: kept off the worker's stack.
        const auto moteur = std::make_unique<Moteur>();
        moteur->preparer (frequence);

        float* gauche = tampon.getWritePointer (0);
        float* droite = tampon.getWritePointer (1);
        const int n = tampon.getNumSamples();

        for (int debut = 0; debut < n; debut += trancheRendu)
            moteur->traiter (gauche + debut, droite + debut, std::min (trancheRendu, n - debut), reglages);
    }

    Resultat analyser (const juce::AudioBuffer<float>& ecoute, double frequence)
    {
        return analyser (ecoute, frequence, rendreMoteur);
    }

    Resultat analyser (const juce::AudioBuffer<float>& ecoute, double frequence, const Rendu& rendu)
    {
        Resultat resultat;

        if (ecoute.getNumSamples() < 1 || ecoute.getNumChannels() < 1)
        {
            resultat.erreur = "je n'ai rien entendu";
            return resultat;
        }

        const int canaux = ecoute.getNumChannels();
        auto proposition = proposer (mesurer (ecoute, frequence, 0), canaux);

        const bool aVerifier = std::any_of (proposition.decisions.begin(), proposition.decisions.end(),
                                            [] (DecisionBande d) { return d == Elargissement || d == Resserrement; });

        // Bands left alone cannot be corrected, so without a band to widen or narrow the
        // trial render would change nothing.
        if (canaux >= 2 && aVerifier)
        {
            const int n = ecoute.getNumSamples();
            juce::AudioBuffer<float> essai (2, n);

            for (int passe = 0; passe < passesMaximales; ++passe)
            {
                for (int c = 0; c < 2; ++c)
                    essai.copyFrom (c, 0, ecoute.getReadPointer (c), n);

                rendu (essai, frequence, proposition.reglages);

                if (! corriger (proposition, mesurer (essai, frequence, (int) (frequence * tempsEtablissement))))
                    break;
            }
        }

        resultat.consignes = consignesDe (proposition.reglages);
        resultat.resume = resumer (proposition);
        return resultat;
    }
}
