#include "processeur/Mesures.h"

Mesures::Mesures() noexcept
{
    for (auto& s : traceGauche)  s.store (0.0f, std::memory_order_relaxed);
    for (auto& s : traceDroite)  s.store (0.0f, std::memory_order_relaxed);
    reinitialiser();
}

void Mesures::reinitialiser() noexcept
{
    for (auto& l : largeur)  l.store (0.0f);
    for (auto& n : niveau)   n.store (-100.0f);
    correlation.store (1.0f);
    position.store (0);
}
