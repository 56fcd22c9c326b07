#include "Verite.h"

#include "processeur/Parametres.h"

#include <algorithm>
#include <cmath>

void Verite::prendre (std::vector<MembreVorlane> r)
{
    rapportes = std::move (r);

    envois.erase (std::remove_if (envois.begin(), envois.end(), [this] (const Envoi& e)
                                  {
                                      return ! encore (e) || std::none_of (rapportes.begin(), rapportes.end(),
                                                                           [&e] (const auto& m) { return m.numero == e.numero; });
                                  }),
                  envois.end());
}

void Verite::envoye (const Reglage& r)
{
    const Envoi envoi { r.numero, r.indice, tenue (r.indice, r.brut), horloge() };
    const auto meme = std::find_if (envois.begin(), envois.end(),
                                    [&r] (const Envoi& e) { return e.numero == r.numero && e.indice == r.indice; });

    if (meme != envois.end())
        *meme = envoi;
    else
        envois.push_back (envoi);
}

bool Verite::encore (const Envoi& e) const
{
    return horloge() - e.instant < delaiMs;
}

std::vector<MembreVorlane> Verite::membres() const
{
    auto membres = rapportes;

    for (const auto& e : envois)
        if (encore (e))
            for (auto& m : membres)
                if (m.numero == e.numero)
                    m.valeurs[(size_t) e.indice] = e.valeur;

    return membres;
}

std::optional<double> Verite::valeur (int numero, int indice) const
{
    for (const auto& e : envois)
        if (e.numero == numero && e.indice == indice && encore (e))
            return e.valeur;

    for (const auto& m : rapportes)
        if (m.numero == numero)
            return m.valeurs[(size_t) indice];

    return std::nullopt;
}

bool Verite::enAttente() const
{
    return std::any_of (envois.begin(), envois.end(), [this] (const Envoi& e) { return encore (e); });
}

double Verite::tenue (int indice, double brut)
{
    const auto plage = *plageParametre (idsReglages()[(size_t) indice]);
    return plage.snapToLegalValue (juce::jlimit (plage.start, plage.end, (float) brut));
}

bool Verite::memes (double a, double b) noexcept
{
    // Legal values are whole percents and whole hertz (tens of hertz above 1 kHz): two that
    // differ by less than half of one are the same, whatever the rounding on either side.
    return std::abs (a - b) < 0.5;
}
