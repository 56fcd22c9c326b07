#pragma once

#include "autoreglage/Analyse.h"
#include "autoreglage/SeparateurMesure.h"

#include <array>

// Mid and side energy in the analysis's four bands, summed over stereo samples given in as
// many pieces as the caller likes: a capture at once, or a whole file block by block.
namespace quenmor::autoreglage
{
    class MesureBandes
    {
    public:
        explicit MesureBandes (double frequence) noexcept;

        // Filters n samples of both channels and, unless told not to (while the filters
        // settle), counts their energy.
        void ajouter (const float* gauche, const float* droite, int n, bool compter = true) noexcept;

        // What was counted so far.
        BilanStereo bilan() const noexcept;

    private:
        SeparateurMesure separateurMid, separateurCote;
        std::array<double, 4> sommesMid {}, sommesCote {};
    };
}
