#include "commun/Texte.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

// The offline renderer, run as a user runs it.
namespace
{
    struct Execution { int code; juce::String sortie; };

    Execution lancer (juce::StringArray arguments)
    {
        arguments.insert (0, VORLANE_RENDU);
        juce::ChildProcess p;
        if (! p.start (arguments))
            return { -1, {} };
        const auto sortie = p.readAllProcessOutput();
        p.waitForProcessToFinish (60000);
        return { (int) p.getExitCode(), sortie };
    }

    std::unique_ptr<juce::AudioFormatReader> lire (const juce::File& f)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (f));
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

TEST_F (Rendu, WithoutArgumentsRendersTheDemoClipAndReports)
{
    const auto e = lancer ({});
    ASSERT_EQ (e.code, 0) << e.sortie;
    EXPECT_TRUE (e.sortie.contains (utf8 ("Grave : mono : 100 %")));
    EXPECT_TRUE (e.sortie.contains (utf8 ("Aigu : élargir : 60 %")));
    EXPECT_TRUE (e.sortie.contains (utf8 ("corrélation G/D")));
    EXPECT_TRUE (e.sortie.contains (utf8 ("384000 échantillons à 48000 Hz")));

    const auto entree = lire (fichier ("vorlane-demo/entree.wav"));
    const auto sortie = lire (fichier ("vorlane-demo/sortie.wav"));
    ASSERT_NE (entree, nullptr);
    ASSERT_NE (sortie, nullptr);
    EXPECT_EQ (sortie->numChannels, 2u);
    EXPECT_EQ (sortie->lengthInSamples, entree->lengthInSamples);
    EXPECT_EQ (sortie->bitsPerSample, 32u);
    EXPECT_TRUE (sortie->usesFloatingPointData);
}

TEST_F (Rendu, SettingsInPlainUnitsAndBlockSize)
{
    const auto entree = demo();
    const auto e = lancer ({ "--bloc", "100", entree.getFullPathName(), "sortie.wav", "mono1=100", "elargir3=50", "coupe2=1500" });
    ASSERT_EQ (e.code, 0) << e.sortie;
    EXPECT_TRUE (e.sortie.contains (utf8 ("Limite bas-médium / haut-médium : 1,5 kHz")));
    EXPECT_TRUE (e.sortie.contains (utf8 ("Haut-médium : élargir : 50 %")));
    EXPECT_TRUE (e.sortie.contains ("blocs de 100"));

    const auto a = lire (entree), b = lire (fichier ("sortie.wav"));
    ASSERT_NE (b, nullptr);
    juce::AudioBuffer<float> x (2, 4800), y (2, 4800);
    a->read (&x, 0, 4800, 96000, true, true);
    b->read (&y, 0, 4800, 96000, true, true);
    double ecart = 0;
    for (int i = 0; i < 4800; ++i)
        ecart = std::max (ecart, (double) std::abs (x.getSample (0, i) - y.getSample (0, i)));
    EXPECT_GT (ecart, 1e-3) << "the settings changed the sound";
}

TEST_F (Rendu, BadInputGetsOneLineErrorAndLeavesNothing)
{
    const auto entree = demo().getFullPathName();
    {
        juce::WavAudioFormat wav;
        auto flux = fichier ("mono.wav").createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> w (wav.createWriterFor (flux.get(), 48000, 1, 16, {}, 0));
        flux.release();
        juce::AudioBuffer<float> b (1, 4800);
        b.clear();
        w->writeFromAudioSampleBuffer (b, 0, 4800);
    }
    fichier ("texte.wav").replaceWithText ("pas du son");

    struct Cas { const char* nom; juce::StringArray arguments; const char* message; };
    const Cas cas[] {
        { "unknown parameter",  { entree, "x.wav", "mono1=100", "coupe4=300" }, "paramètre inconnu : « coupe4 »" },
        { "not a number",       { entree, "x.wav", "mono1=beaucoup" },        "valeur non numérique pour mono1" },
        { "malformed setting",  { entree, "x.wav", "mono1" },                 "réglage mal formé" },
        { "mono input",         { "mono.wav", "x.wav" },                      "il faut un fichier stéréo" },
        { "unreadable input",   { "texte.wav", "x.wav" },                     "fichier d'entrée illisible" },
        { "missing input",      { "absent.wav", "x.wav" },                    "fichier d'entrée illisible" },
        { "unwritable output",  { entree, "pas/de/dossier/x.wav" },           "impossible d'écrire le fichier de sortie" },
        { "bundle not loading", { "--plugin", "texte.wav", entree, "x.wav" }, "le plug-in ne se charge pas" },
        { "bad block size",     { "--bloc", "0", entree, "x.wav" },           "taille de bloc impossible" },
    };

    for (const auto& c : cas)
    {
        const auto e = lancer (c.arguments);
        EXPECT_NE (e.code, 0) << c.nom;
        EXPECT_TRUE (e.sortie.startsWith ("vorlane-rendu : ")) << c.nom << ": " << e.sortie;
        EXPECT_TRUE (e.sortie.contains (utf8 (c.message))) << c.nom << ": " << e.sortie;
        EXPECT_EQ (e.sortie.trimEnd().indexOfChar ('\n'), -1) << c.nom;
        EXPECT_FALSE (fichier ("x.wav").exists()) << c.nom;
        EXPECT_EQ (dossier.getFile().findChildFiles (juce::File::findFiles, false, "*x_temp*").size(), 0) << c.nom;
    }
}
