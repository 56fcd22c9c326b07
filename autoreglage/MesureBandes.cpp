/*
 * Mid and side each go through their own four-band splitter, sample by sample, and the squares
 * pile up in running sums that bilan() reads without resetting, so filter states and sums carry
 * over between calls.
 */
#include "autoreglage/MesureBandes.h"

#include <algorithm>
#include <cmath>

namespace quenmor::autoreglage
{
    MesureBandes::MesureBandes (double frequence) noexcept
        : separateurMid (frequence), separateurCote (frequence)
    {
    }

    void MesureBandes::ajouter (const float* gauche, const float* droite, int n, bool compter) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            const double g = gauche[i], d = droite[i];
            const auto mid = separateurMid.separer ((g + d) * 0.5);
            const auto cote = separateurCote.separer ((g - d) * 0.5);

            // The filters have already taken this sample in, so they settle even while nothing is
            // counted.
            if (! compter)
                continue;

            for (size_t k = 0; k < 4; ++k)
            {
                sommesMid[k] += mid[k] * mid[k];
                sommesCote[k] += cote[k] * cote[k];
            }
        }
    }

    BilanStereo MesureBandes::bilan() const noexcept
    {
        BilanStereo bilan;
        double total = 0.0;

        for (size_t k = 0; k < 4; ++k)
            total += sommesMid[k] + sommesCote[k];

        for (size_t k = 0; k < 4; ++k)
        {
            const double M = sommesMid[k], S = sommesCote[k];
            bilan.partEnergie[k] = total > 0.0 ? (M + S) / total : 0.0;

            // The side is tested first: a band with neither mid nor side reads -300 dB, not 60.
            // Past both tests, S = M / 4 gives about -6 dB.
            if (S <= 1e-30)
                bilan.rapportDb[k] = -300.0;
            else if (M <= 1e-30)
                bilan.rapportDb[k] = 60.0;
            else
                bilan.rapportDb[k] = std::clamp (10.0 * std::log10 (S / M), -300.0, 60.0);
        }

        return bilan;
    }
}
