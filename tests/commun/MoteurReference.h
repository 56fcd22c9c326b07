#pragma once

#include "processeur/Biquad.h"
#include "processeur/EcouteBande.h"
#include "processeur/Reglages.h"

#include <array>
#include <cmath>
#include <vector>

// The width engine written the plain way, one sample and one channel at a time, two banks of
// scalar sections. The real engine must give the same bits. A listen here takes over at once,
// with no fade: the real engine's output, once its fade is over.
struct MoteurReference
{
    struct Banc
    {
        std::array<Biquad, 24> s;

        double paire (int i, double x)       { return s[(size_t) i + 1].traiter (s[(size_t) i].traiter (x)); }
        double passeTout (int i, double x)   { return paire (i, x) + paire (i + 2, x); }

        std::array<double, 4> separer (double x)
        {
            const double a = paire (0, x);
            const double b1 = passeTout (16, passeTout (12, a));
            const double h = paire (2, x);
            const double b2 = passeTout (20, paire (4, h));
            const double h2 = paire (6, h);
            return { b1, b2, paire (8, h2), paire (10, h2) };
        }

        void concevoir (const std::array<double, 3>& f, double fs)
        {
            const int frequence[12] { 0, 0, 1, 1, 2, 2, 1, 1, 2, 2, 2, 2 };
            for (int paireIndex = 0; paireIndex < 12; ++paireIndex)
                for (int i = 0; i < 2; ++i)
                    s[(size_t) (paireIndex * 2 + i)].concevoir (paireIndex % 2 == 0 ? Biquad::Type::passeBas
                                                                                      : Biquad::Type::passeHaut,
                                                                f[(size_t) frequence[paireIndex]], fs);
        }
    };

    double fs = 48000.0;
    Banc mid, cote;
    std::array<double, 3> filtres {}, lissees {};
    std::array<float, 4> gains { 1, 1, 1, 1 };
    float coefGain = 0, coefFreq = 0, melange = 0, pas = 0;
    double mL = 0, mR = 0, mLR = 0, K = 0;
    std::array<double, 4> mid2 {}, cote2 {};
    std::vector<float> traceG = std::vector<float> (2048), traceD = std::vector<float> (2048);
    int position = 0;
    float correlation = 1;
    std::array<float, 4> largeur {}, niveau { -100, -100, -100, -100 };
    EcouteBande ecoute;

    void preparer (double f)
    {
        fs = f > 1000.0 ? f : 48000.0;
        coefGain = (float) (1.0 - std::exp (-1.0 / (0.02 * fs)));
        coefFreq = (float) (1.0 - std::exp (-32.0 / (0.05 * fs)));
        pas = (float) (1.0 / (0.02 * fs));
        K = 1.0 - std::exp (-1.0 / (0.3 * fs));
        filtres = lissees = { 120, 800, 5000 };
        mid = cote = Banc();
        mid.concevoir (filtres, fs);
        cote.concevoir (filtres, fs);
        gains = { 1, 1, 1, 1 };
        melange = 0;
        mL = mR = mLR = 0;
        mid2 = cote2 = {};
        position = 0;
        correlation = 1;
        largeur = {};
        niveau = { -100, -100, -100, -100 };
    }

    void traiter (float* g, float* d, int n, const Reglages& r)
    {
        std::array<float, 4> cible;
        bool neutre = true;
        for (size_t k = 0; k < 4; ++k)
        {
            cible[k] = (1.0f - std::fmin (std::fmax (r.mono[k], 0.0f), 100.0f) / 100.0f)
                     * (std::fmin (std::fmax (r.elargir[k], 0.0f), 100.0f) / 100.0f + 1.0f);
            neutre = neutre && std::fabs (cible[k] - 1.0f) <= 1e-6f;
        }
        const float cibleMelange = neutre ? 0.0f : 1.0f;
        const auto l = ordonnerLimites (r.limites);

        for (int i = 0; i < n; ++i)
        {
            if (i % 32 == 0)
            {
                bool change = false;
                for (size_t k = 0; k < 3; ++k)
                {
                    const double s = std::exp (std::log (lissees[k])
                                               + (std::log ((double) l[k]) - std::log (lissees[k])) * (double) coefFreq);
                    lissees[k] = s;
                    if (std::fabs (s / filtres[k] - 1.0) > 5e-4) { filtres[k] = s; change = true; }
                }
                if (change) { mid.concevoir (filtres, fs); cote.concevoir (filtres, fs); }
            }

            const double inL = g[i], inR = d[i];
            const auto m = mid.separer ((inL + inR) * 0.5);
            const auto s = cote.separer ((inL - inR) * 0.5);

            for (size_t k = 0; k < 4; ++k)
            {
                gains[k] += (cible[k] - gains[k]) * coefGain;
                mid2[k] += (m[k] * m[k] - mid2[k]) * K;
                cote2[k] += (s[k] * s[k] - cote2[k]) * K;
            }

            melange = cibleMelange > melange ? std::fmin (melange + pas, cibleMelange)
                                             : std::fmax (melange - pas, cibleMelange);
            double outL = inL, outR = inR;
            if (melange > 0)
            {
                const double S = (double) gains[0] * s[0] + (double) gains[1] * s[1]
                               + (double) gains[2] * s[2] + (double) gains[3] * s[3];
                const double M = m[0] + m[1] + m[2] + m[3];
                outL = (M + S - inL) * melange + inL;
                outR = (M - S - inR) * melange + inR;
            }
            if (ecoute.mode != EcouteBande::Mode::tout)
            {
                const size_t k = ecoute.bande;
                const double Sk = (double) gains[k] * s[k];
                const bool seule = ecoute.mode == EcouteBande::Mode::bandeSeule;
                outL = seule ? m[k] + Sk : Sk;
                outR = seule ? m[k] - Sk : Sk;
            }
            g[i] = (float) outL;
            d[i] = (float) outR;

            const double oL = g[i], oR = d[i];
            mL += (oL * oL - mL) * K;
            mR += (oR * oR - mR) * K;
            mLR += (oL * oR - mLR) * K;
            position = (position + 1) % 2048;
            traceG[(size_t) position] = g[i];
            traceD[(size_t) position] = d[i];
        }

        const double den = std::sqrt (mL * mR);
        correlation = den > 1e-12 ? (float) std::fmax (std::fmin (mLR / den, 1.0), -1.0) : 1.0f;
        for (size_t k = 0; k < 4; ++k)
        {
            largeur[k] = (float) (mid2[k] > 1e-14 ? std::sqrt (cote2[k] / mid2[k]) : (cote2[k] > 1e-14 ? 10.0 : 0.0));
            niveau[k] = (float) (10.0 * std::log10 (cote2[k] + mid2[k] + 1e-20));
        }
    }
};
