#include "FichierSortie.h"

namespace rendu
{

FichierSortie::FichierSortie (const juce::File& fichier, std::shared_ptr<bool> e)
    : flux (std::fopen (fichier.getFullPathName().toRawUTF8(), "wb")), echec (std::move (e))
{
    if (flux == nullptr)
        echouer();
}

FichierSortie::~FichierSortie()
{
    if (flux != nullptr && std::fclose (flux) != 0)
        echouer();
}

bool FichierSortie::echouer()
{
    *echec = true;
    return false;
}

void FichierSortie::flush()
{
    if (flux == nullptr || std::fflush (flux) != 0)
        echouer();
}

bool FichierSortie::setPosition (juce::int64 p)
{
    if (flux == nullptr || fseeko (flux, (off_t) p, SEEK_SET) != 0)
        return echouer();
    position = p;
    return true;
}

juce::int64 FichierSortie::getPosition()
{
    return position;
}

bool FichierSortie::write (const void* donnees, size_t octets)
{
    if (flux == nullptr || std::fwrite (donnees, 1, octets, flux) != octets)
        return echouer();
    position += (juce::int64) octets;
    return true;
}
}
