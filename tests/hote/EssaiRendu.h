#pragma once

#include "commun/Texte.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

// The offline renderer run as a user runs it, in a folder of its own.
namespace essaiRendu
{
    struct Execution { int code; juce::String sortie; };   // standard output and error together

    inline Execution lancer (juce::StringArray arguments)
    {
        arguments.insert (0, VORLANE_RENDU);
        juce::ChildProcess p;
        if (! p.start (arguments))
            return { -1, {} };
        const auto sortie = p.readAllProcessOutput();
        p.waitForProcessToFinish (60000);
        return { (int) p.getExitCode(), sortie };
    }

    inline std::unique_ptr<juce::AudioFormatReader> lire (const juce::File& f)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (f));
    }

    inline void ecrireWav (const juce::File& f, const juce::AudioBuffer<float>& b, double frequence)
    {
        f.deleteFile();
        juce::WavAudioFormat wav;
        auto flux = f.createOutputStream();
        ASSERT_NE (flux, nullptr) << f.getFullPathName();
        std::unique_ptr<juce::AudioFormatWriter> w (wav.createWriterFor (flux.get(), frequence, (unsigned) b.getNumChannels(),
                                                                         32, {}, 0));
        ASSERT_NE (w, nullptr);
        flux.release();
        ASSERT_TRUE (w->writeFromAudioSampleBuffer (b, 0, b.getNumSamples()));
    }

    class Rendu : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            dossier.getFile().createDirectory();
            ASSERT_TRUE (dossier.getFile().setAsCurrentWorkingDirectory());
        }

        void TearDown() override   { juce::File ("/").setAsCurrentWorkingDirectory(); }

        juce::File fichier (const char* nom) const   { return dossier.getFile().getChildFile (nom); }

        juce::File demo()
        {
            const auto e = lancer ({});
            EXPECT_EQ (e.code, 0) << e.sortie;
            return fichier ("vorlane-demo/entree.wav");
        }

        const juce::TemporaryFile dossier;
    };
}
