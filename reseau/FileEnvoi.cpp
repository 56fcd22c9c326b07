#include "reseau/FileEnvoi.h"

namespace quenmor::reseau
{
    bool FileEnvoi::ajouter (const juce::MemoryBlock& trame, double instant)
    {
        if (file.size() + trame.getSize() > (size_t) tailleMax)
            deborde = true;

        if (deborde)
            return false;

        if (file.empty())
            dernierProgres = instant;

        const auto* octets = static_cast<const char*> (trame.getData());
        file.insert (file.end(), octets, octets + trame.getSize());
        return true;
    }

    bool FileEnvoi::pret (double instant)
    {
        if (deborde)
            return false;

        if (file.empty())
            dernierProgres = instant;

        return true;
    }

    bool FileEnvoi::ecrire (Liaison& liaison, double instant)
    {
        if (! pret (instant))
            return false;

        return file.empty() || retirer (liaison.ecrireSansAttendre (file.data(), (int) file.size()), instant);
    }

    bool FileEnvoi::copier (std::vector<char>& copie, double instant)
    {
        copie.clear();

        if (! pret (instant))
            return false;

        copie.assign (file.begin(), file.end());
        return true;
    }

    bool FileEnvoi::retirer (int ecrits, double instant)
    {
        if (ecrits < 0)
            return false;

        if (ecrits == 0)
            return instant - dernierProgres < delaiSansProgresMs;

        dernierProgres = instant;
        file.erase (file.begin(), file.begin() + ecrits);
        return true;
    }

    void FileEnvoi::vider()
    {
        file.clear();
        deborde = false;
    }
}
