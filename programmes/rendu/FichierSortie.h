#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>
#include <memory>

// The output file written through the C library. JUCE's file stream takes a short write for a
// success and never reports a failed close, so a full disk left a truncated file that looked
// complete; here every failed write, flush, seek or close is kept, and outlives the stream.
namespace rendu
{
    class FichierSortie : public juce::OutputStream
    {
    public:
        // Opens the file for writing; *echec turns true at the first failure, opening included.
        FichierSortie (const juce::File& fichier, std::shared_ptr<bool> echec);
        ~FichierSortie() override;   // closes, which a failed final write often only shows then

        void flush() override;
        bool setPosition (juce::int64 position) override;
        juce::int64 getPosition() override;
        bool write (const void* donnees, size_t octets) override;

    private:
        bool echouer();

        std::FILE* flux = nullptr;
        std::shared_ptr<bool> echec;
        juce::int64 position = 0;
    };
}
