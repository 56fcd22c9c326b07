#include "Rapprochement.h"

#include "Edition.h"
#include "LectureJson.h"
#include "Redaction.h"
#include "Verite.h"

#include "processeur/Utf8.h"

#include <algorithm>

namespace
{
    bool memesValeurs (const Valeurs& a, const Valeurs& b)
    {
        for (int i = 0; i < nombreReglages; ++i)
            if (! Verite::memes (Verite::tenue (i, a[(size_t) i]), Verite::tenue (i, b[(size_t) i])))
                return false;
        return true;
    }

    juce::String nomPiste (const juce::String& piste)
    {
        return piste.isNotEmpty() ? piste : "Piste sans nom";
    }
}

Rapprochement Rapprochement::de (const Instantane& instantane, const std::vector<MembreVorlane>& membres)
{
    Rapprochement r;

    // The tracks in the order the file names them first, then those only members have.
    juce::StringArray pistes;
    for (const auto& e : instantane.entrees)
        pistes.addIfNotAlreadyThere (e.piste);
    for (const auto& m : membres)
        pistes.addIfNotAlreadyThere (m.piste);

    for (const auto& piste : pistes)
    {
        std::vector<size_t> entrees;
        for (size_t i = 0; i < instantane.entrees.size(); ++i)
            if (instantane.entrees[i].piste == piste)
                entrees.push_back (i);

        std::vector<int> numeros;
        for (const auto& m : membres)
            if (m.piste == piste)
                numeros.push_back (m.numero);

        if (numeros.empty())
            r.entreesSansMembre.insert (r.entreesSansMembre.end(), entrees.begin(), entrees.end());
        else if (entrees.empty())
            r.membresSansEntree.insert (r.membresSansEntree.end(), numeros.begin(), numeros.end());
        else if (std::all_of (entrees.begin(), entrees.end(), [&] (size_t i)
                              { return memesValeurs (instantane.entrees[i].valeurs, instantane.entrees[entrees[0]].valeurs); }))
            for (const int n : numeros)
                r.paires.push_back ({ n, entrees[0] });
        else
            r.doutes.push_back ({ piste, (int) numeros.size(), (int) entrees.size() });
    }

    std::sort (r.paires.begin(), r.paires.end(), [] (const Paire& a, const Paire& b) { return a.numero < b.numero; });
    std::sort (r.membresSansEntree.begin(), r.membresSansEntree.end());
    std::sort (r.entreesSansMembre.begin(), r.entreesSansMembre.end());
    return r;
}

juce::String Rapprochement::texte (const Instantane& instantane, const Bilan& bilan) const
{
    const int regles = bilan.nombre (Bilan::Sort::regle);
    auto t = utf8 ("Rappel : ") + pluriel (regles, "membre") + (regles > 1 ? utf8 (" r\xc3\xa9gl\xc3\xa9s.") : utf8 (" r\xc3\xa9gl\xc3\xa9."))
             + bilan.suite();

    if (! membresSansEntree.empty())
    {
        juce::StringArray numeros;
        for (const int n : membresSansEntree)
            numeros.add (juce::String (n));
        t << utf8 (" Sans entr\xc3\xa9" "e : ") << listeMembres (numeros) << ".";
    }

    if (! entreesSansMembre.empty())
    {
        juce::StringArray pistes;
        for (const size_t i : entreesSansMembre)
            pistes.add (guillemets (citation (instantane.entrees[i].piste)));
        t << " Sans membre : " << pistes.joinIntoString (", ") << ".";
    }

    for (const auto& d : doutes)
        t << " " << citation (nomPiste (d.piste)) << " : "
          << (d.instances > 1 ? juce::String (d.instances) + utf8 (" instances sur la m\xc3\xaame piste, non rappel\xc3\xa9" "es.")
                              : juce::String (d.entrees) + utf8 (" entr\xc3\xa9" "es diff\xc3\xa9rentes pour une instance, non rappel\xc3\xa9" "e."));

    return t;
}
