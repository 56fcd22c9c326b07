#include "FichierSortie.h"

#include <cstdio>

#if defined (_WIN32)
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <io.h>
 #include <windows.h>
#else
 #include <fcntl.h>
 #include <unistd.h>
#endif

struct FichierSortie::Etat
{
    bool echec = false;
    bool ouvert = false;   // a stream is alive: the file is not closed yet
};

namespace
{
    std::FILE* ouvrir (const juce::File& fichier)
    {
       #if defined (_WIN32)
        return _wfopen (fichier.getFullPathName().toWideCharPointer(), L"wb");
       #else
        return std::fopen (fichier.getFullPathName().toRawUTF8(), "wb");
       #endif
    }

    bool positionner (std::FILE* flux, juce::int64 position)
    {
       #if defined (_WIN32)
        return _fseeki64 (flux, position, SEEK_SET) == 0;
       #else
        return fseeko (flux, (off_t) position, SEEK_SET) == 0;
       #endif
    }

    // What the system holds of the file, to the disk.
    bool synchroniser (std::FILE* flux)
    {
       #if defined (_WIN32)
        return _commit (_fileno (flux)) == 0;
       #else
        return fsync (fileno (flux)) == 0;
       #endif
    }

    // One step that leaves either the old file or the new one at the target, never neither.
    bool renommer (const juce::File& de, const juce::File& vers)
    {
       #if defined (_WIN32)
        return MoveFileExW (de.getFullPathName().toWideCharPointer(), vers.getFullPathName().toWideCharPointer(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
       #else
        if (std::rename (de.getFullPathName().toRawUTF8(), vers.getFullPathName().toRawUTF8()) != 0)
            return false;

        // The new name reaches the disk with its folder. Some file systems cannot sync a
        // folder; the file is in place all the same.
        const int dossier = open (vers.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY);
        if (dossier >= 0)
        {
            fsync (dossier);
            close (dossier);
        }
        return true;
       #endif
    }
}

class FichierSortie::Flux : public juce::OutputStream
{
public:
    Flux (std::FILE* f, std::shared_ptr<Etat> e) : fichier (f), etat (std::move (e))
    {
        etat->ouvert = true;
    }

    ~Flux() override
    {
        // A failed final write often only shows in the flush or the close.
        flush();
        if (! synchroniser (fichier))
            echouer();
        if (std::fclose (fichier) != 0)
            echouer();
        etat->ouvert = false;
    }

    void flush() override
    {
        if (std::fflush (fichier) != 0)
            echouer();
    }

    bool setPosition (juce::int64 p) override
    {
        if (! positionner (fichier, p))
            return echouer();
        position = p;
        return true;
    }

    juce::int64 getPosition() override   { return position; }

    bool write (const void* donnees, size_t octets) override
    {
        if (std::fwrite (donnees, 1, octets, fichier) != octets)
            return echouer();
        position += (juce::int64) octets;
        return true;
    }

private:
    bool echouer()
    {
        etat->echec = true;
        return false;
    }

    std::FILE* const fichier;
    const std::shared_ptr<Etat> etat;
    juce::int64 position = 0;
};

FichierSortie::FichierSortie (const juce::File& cible)
    : temporaire (cible), etat (std::make_shared<Etat>())
{
}

FichierSortie::~FichierSortie() = default;

std::unique_ptr<juce::OutputStream> FichierSortie::flux()
{
    auto* fichier = ouvrir (temporaire.getFile());

    if (fichier == nullptr)
    {
        etat->echec = true;
        return nullptr;
    }

    return std::make_unique<Flux> (fichier, etat);
}

bool FichierSortie::echoue() const
{
    return etat->echec;
}

bool FichierSortie::remplacer()
{
    jassert (! etat->ouvert);   // the stream must be closed first, its last bytes with it

    if (etat->echec || etat->ouvert || ! temporaire.getFile().existsAsFile())
        return false;

    return renommer (temporaire.getFile(), temporaire.getTargetFile());
}

bool remplacerParTexte (const juce::File& cible, const juce::String& texte)
{
    FichierSortie fichier (cible);

    if (auto flux = fichier.flux())
        flux->writeText (texte, false, false, "\n");

    return fichier.remplacer();
}
