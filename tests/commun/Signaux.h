#pragma once

#include <cmath>
#include <random>
#include <vector>

// Test signals: reproducible noise and sines, one channel per vector.
namespace signaux
{
    inline std::vector<float> bruit (int n, unsigned graine, float amplitude = 0.5f)
    {
        std::mt19937 alea (graine);
        std::uniform_real_distribution<float> u (-amplitude, amplitude);
        std::vector<float> v ((size_t) n);
        for (auto& x : v)
            x = u (alea);
        return v;
    }

    inline std::vector<float> sinus (int n, double frequence, double fs, float amplitude = 1.0f, double phase = 0.0)
    {
        std::vector<float> v ((size_t) n);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = amplitude * (float) std::sin (6.283185307179586 * frequence * (double) i / fs + phase);
        return v;
    }

    inline std::vector<float> oppose (std::vector<float> v)
    {
        for (auto& x : v)
            x = -x;
        return v;
    }
}
