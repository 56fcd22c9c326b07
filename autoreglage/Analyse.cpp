#include "autoreglage/Analyse.h"

#include "autoreglage/Decision.h"
#include "autoreglage/MesureBandes.h"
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
        const int n = tampon.getNumSamples();

        if (tampon.getNumChannels() < 1 || n < 1)
            return {};

        const float* gauche = tampon.getReadPointer (0);
        const float* droite = tampon.getReadPointer (std::min (1, tampon.getNumChannels() - 1));
        const int debut = std::clamp (ignorer, 0, n);

        MesureBandes mesure (frequence);
        mesure.ajouter (gauche, droite, debut, false);
        mesure.ajouter (gauche + debut, droite + debut, n - debut);
        return mesure.bilan();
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
            resultat.erreur = texteSilence;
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
