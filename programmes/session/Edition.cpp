#include "Edition.h"

#include "reseau/Messages.h"

#include <algorithm>

juce::var messageRegler (const Reglage& r)
{
    return quenmor::reseau::creerObjet ({ { "type", "regler" },
                                          { "parametre", idsReglages()[(size_t) r.indice] },
                                          { "brut", r.brut } });
}

std::vector<Reglage> reglerSelection (const std::vector<int>& selection, int indice, double brut)
{
    std::vector<Reglage> r;
    for (const int n : selection)
        r.push_back ({ n, indice, brut });
    return r;
}

std::vector<Reglage> graveEnMono (const std::vector<int>& selection)
{
    return reglerSelection (selection, indexReglage ("mono1"), 100.0);
}

namespace
{
    std::vector<Reglage> toutes (const std::vector<int>& selection, const Valeurs& valeurs)
    {
        std::vector<Reglage> r;
        for (const int n : selection)
            for (int i = 0; i < nombreReglages; ++i)
                r.push_back ({ n, i, valeurs[(size_t) i] });
        return r;
    }
}

std::vector<Reglage> neutre (const std::vector<int>& selection)
{
    return toutes (selection, valeursParDefaut());
}

std::vector<Reglage> copierVers (const MembreVorlane& source, const std::vector<int>& selection)
{
    std::vector<int> autres;
    std::copy_if (selection.begin(), selection.end(), std::back_inserter (autres),
                  [&source] (int n) { return n != source.numero; });
    return toutes (autres, source.valeurs);
}

std::vector<Reglage> rappel (const Instantane& instantane, const Rapprochement& rapprochement)
{
    std::vector<Reglage> r;
    for (const auto& [numero, entree] : rapprochement.paires)
        for (int i = 0; i < nombreReglages; ++i)
            r.push_back ({ numero, i, instantane.entrees[entree].valeurs[(size_t) i] });
    return r;
}

void Edition::appliquer (const std::vector<Reglage>& reglages, const std::vector<MembreVorlane>& membres)
{
    std::vector<Reglage> avant;

    for (const auto& r : reglages)
    {
        const auto membre = std::find_if (membres.begin(), membres.end(), [&r] (const auto& m) { return m.numero == r.numero; });

        if (membre == membres.end() || ! envoyer || ! envoyer (r.numero, messageRegler (r)))
            continue;

        avant.push_back ({ r.numero, r.indice, membre->valeurs[(size_t) r.indice] });
    }

    garder (std::move (avant));
}

void Edition::ouvrirGeste (const std::vector<int>& selection, int indice, const std::vector<MembreVorlane>& membres)
{
    geste = { indice, {}, false };

    for (const auto& m : membres)
        if (std::find (selection.begin(), selection.end(), m.numero) != selection.end())
            geste.avant.push_back ({ m.numero, indice, m.valeurs[(size_t) indice] });
}

void Edition::envoyerGeste (double brut)
{
    for (const auto& r : geste.avant)
        if (envoyer && envoyer (r.numero, messageRegler ({ r.numero, r.indice, brut })))
            geste.envoye = true;
}

void Edition::fermerGeste()
{
    if (geste.envoye)
        garder (std::move (geste.avant));

    geste = {};
}

void Edition::garder (std::vector<Reglage> avant)
{
    if (avant.empty())
        return;

    if (precedents.size() == profondeur)
        precedents.erase (precedents.begin());

    precedents.push_back (std::move (avant));
}

int Edition::annuler()
{
    if (precedents.empty())
        return 0;

    const auto avant = std::move (precedents.back());
    precedents.pop_back();

    int envoyes = 0;
    for (const auto& r : avant)
        if (envoyer && envoyer (r.numero, messageRegler (r)))
            ++envoyes;

    return envoyes;
}
