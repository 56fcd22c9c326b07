#pragma once

#include "processeur/Biquad.h"
#include "processeur/EcouteBande.h"
#include "processeur/Mesures.h"
#include "processeur/Paire.h"
#include "processeur/Reglages.h"

#include <array>

// Band-split width engine: mid and side go through the same four-band crossover, each band's
// side is scaled by its gain, and the bands are summed back. No latency, no heap memory;
// filtering, mixing and metering are done in double precision.
class Moteur
{
public:
    // The crossover runs on 256-bit AVX registers where the processor has them, unless told not
    // to; both ways give the same bits.
    explicit Moteur (bool autoriserAvx = true) noexcept;

    // Sets the sample rate (48 kHz when not above 1000 Hz) and resets filters, smoothing and meters.
    void preparer (double frequence) noexcept;

    // Processes both channels in place. Does nothing without a right channel or samples.
    // `ecoute` is what the output carries: a change fades over 20 ms, and with "Tout" at rest
    // the output is the same bits as if no listen had ever been asked for.
    // `contourne`, the host's bypass, fades the output to the input over 20 ms, after which it
    // is the input bit for bit, a listen included. The crossover, the gains and the meters keep
    // running meanwhile, so that coming back fades into the very output a run without bypass gives.
    void traiter (float* gauche, float* droite, int nombre, const Reglages& reglages, EcouteBande ecoute = {},
                  bool contourne = false) noexcept;

    // Back to "Tout" at once, without a fade: a render plays everything from its first sample.
    void couperEcoute() noexcept   { fonduEcoute = 0.0f; }

    // The limit frequencies the crossover is gliding through, Hz.
    const std::array<double, 3>& limitesLissees() const noexcept   { return frequencesLissees; }

    Mesures mesures;

private:
    // One second-order section run on mid and side at once: both carry the same coefficients.
    struct Section
    {
        Paire b0, b1, b2, a1, a2;
        Paire z1, z2;

        Paire traiter (Paire x) noexcept   { return pasSection (*this, x); }
    };

    // The mid and side crossover banks, section by section: Linkwitz-Riley pairs at the
    // three limits, then the all-pass compensations (limit 2 and 3 for band 1, limit 3 for band 2).
    enum Rang
    {
        bas1 = 0, haut1 = 2, bas2 = 4, haut2 = 6, bas3 = 8, haut3 = 10,
        compensation2 = 12, compensation3Bande1 = 16, compensation3Bande2 = 20,
        nombreSections = 24
    };

    static constexpr int tailleTranche = 32;   // limits are smoothed and filters redesigned once per chunk
    using Tranche = std::array<Paire, tailleTranche>;

    // One pair of sections run over a chunk, from an input to an output.
    struct Cascade
    {
        int rang;
        const Tranche& entree;
        Tranche& sortie;
    };

    void reinitialiserEtats() noexcept;
    void lisserLimites (const std::array<float, 3>& cibles) noexcept;
    void concevoirBancs() noexcept;
    void concevoirPaire (int rang, Biquad::Type type, double f) noexcept;
    void separer (const Tranche& x, std::array<Tranche, 4>& bandes, int n) noexcept;
    void enParallele (Cascade premiere, Cascade seconde, int n) noexcept;
    // The gains and the fade, where both mixes start from: at rest when one more step would
    // leave them as they are; stepped once per sample otherwise, the gains' factors (1, g) with them.
    bool auRepos (const std::array<float, 4>& gains, float m, const std::array<float, 4>& cibles, float cibleMelange) const noexcept;
    void avancer (std::array<float, 4>& gains, std::array<Paire, 4>& facteurs, float& m,
                  const std::array<float, 4>& cibles, float cibleMelange) const noexcept;

    struct Passe;
    void melanger (const std::array<Tranche, 4>& bandes, float* gauche, float* droite, int n,
                   const std::array<float, 4>& cibles, float cibleMelange, int& p) noexcept;
    void melangerEcoute (const std::array<Tranche, 4>& bandes, float* gauche, float* droite, int n,
                         const std::array<float, 4>& cibles, float cibleMelange, int& p) noexcept;

    // A listen's mix, per band: the weight of its mid and of its scaled side in the mid heard,
    // and of its scaled side in the side heard.
    struct PoidsEcoute
    {
        std::array<float, 4> mid {}, coteAuMilieu {}, cote {};

        bool operator== (const PoidsEcoute& autre) const noexcept
        {
            return mid == autre.mid && coteAuMilieu == autre.coteAuMilieu && cote == autre.cote;
        }
    };

    void viser (EcouteBande ecoute) noexcept;

    const bool avx;
    double frequence = 48000.0;
    std::array<Section, nombreSections> bancs;
    std::array<double, 3> frequencesFiltres {};
    std::array<double, 3> frequencesLissees {};
    std::array<float, 3> ciblesAtteintes {};   // per limit, the target its glide has come to rest at (NaN: none)
    std::array<float, 4> gainsLisses { 1.0f, 1.0f, 1.0f, 1.0f };
    float coefGain = 0.0f, coefFrequence = 0.0f, melange = 0.0f, pasMelange = 0.0f;
    double moyenneGauche2 = 0.0, moyenneDroite2 = 0.0, moyenneProduit = 0.0, coefMesure = 0.0;
    std::array<Paire, 4> moyennesBandes {};   // per band: mean of mid², mean of side²

    // The output goes from the normal mix (0) to the listen's (1) and the weights move, in
    // straight lines over 20 ms, towards the targets set at each call.
    PoidsEcoute poidsEcoute, ciblesEcoute;
    float fonduEcoute = 0.0f, cibleFonduEcoute = 0.0f;
};
