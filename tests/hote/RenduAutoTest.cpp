#include "autoreglage/Analyse.h"
#include "commun/Signaux.h"
#include "hote/EssaiRendu.h"

#include <cmath>

// vorlane-rendu --auto and --rapport on files whose side-to-mid ratio is known in every band.
using namespace essaiRendu;

namespace
{
    constexpr double fs = 48000.0;
    constexpr int bloc = 512;

    // Sines, one inside each measuring band, whose side sits `coteDb` from their mid.
    struct Sinus { double frequence; float amplitude; double coteDb; };

    const std::array<Sinus, 4> passage { { { 60.0, 0.2f, -3.0 }, { 400.0, 0.2f, -14.0 },
                                           { 2000.0, 0.2f, -2.0 }, { 10000.0, 0.1f, -9.5 } } };

    // Samples `debut` to `debut + n` of the signal, so that pieces written apart join up.
    juce::AudioBuffer<float> sinus (const std::array<Sinus, 4>& table, int debut, int n, double frequence = fs)
    {
        juce::AudioBuffer<float> b (2, n);
        b.clear();
        for (const auto& s : table)
        {
            const auto k = (float) std::pow (10.0, s.coteDb / 20.0);
            for (int i = 0; i < n; ++i)
            {
                const auto mid = s.amplitude * (float) std::sin (6.283185307179586 * s.frequence * (debut + i) / frequence);
                b.addSample (0, i, mid * (1.0f + k));
                b.addSample (1, i, mid * (1.0f - k));
            }
        }
        return b;
    }

    // Pieces end to end.
    juce::AudioBuffer<float> suite (std::initializer_list<juce::AudioBuffer<float>> pieces)
    {
        int n = 0;
        for (const auto& p : pieces)
            n += p.getNumSamples();
        juce::AudioBuffer<float> b (2, n);
        int position = 0;
        for (const auto& p : pieces)
        {
            for (int c = 0; c < 2; ++c)
                b.copyFrom (c, position, p, c, 0, p.getNumSamples());
            position += p.getNumSamples();
        }
        return b;
    }

    juce::AudioBuffer<float> silence (int n)
    {
        juce::AudioBuffer<float> b (2, n);
        b.clear();
        return b;
    }

    // Noise whose peak stays under the level the Auto button takes for sound.
    juce::AudioBuffer<float> murmure (int n)
    {
        juce::AudioBuffer<float> b (2, n);
        for (int c = 0; c < 2; ++c)
        {
            const auto v = signaux::bruit (n, (unsigned) c + 5, 0.0008f);
            b.copyFrom (c, 0, v.data(), n);
        }
        return b;
    }

    juce::var lireJson (const juce::File& f)
    {
        return juce::JSON::parse (f.loadFileAsString());
    }

    double bandeDb (const juce::var& bandes, int k)
    {
        return (double) bandes[k]["coteSurMilieuDb"];
    }
}

TEST_F (Rendu, AutoHearsWhatTheButtonWouldTheTypedSettingsWinAndTheReportSaysIt)
{
    // A whisper, then the passage in two pieces around a pause, then a much wider passage that
    // comes after six seconds of sound and must not be heard. Whole blocks, so that the blocks
    // heard hold exactly the passage's first six seconds.
    const int avant = 150 * bloc, premier = 200 * bloc, pause = 100 * bloc, second = 363 * bloc;
    const std::array<Sinus, 4> large { { { 60.0, 0.2f, 0.0 }, { 400.0, 0.2f, 0.0 }, { 2000.0, 0.2f, 0.0 }, { 10000.0, 0.1f, 0.0 } } };
    ecrireWav (fichier ("entree.wav"),
               suite ({ murmure (avant), sinus (passage, 0, premier), silence (pause), sinus (passage, premier, second),
                        sinus (large, 0, 300 * bloc) }),
               fs);

    const auto attendu = quenmor::autoreglage::analyser (sinus (passage, 0, (int) (6 * fs)), fs);
    ASSERT_TRUE (attendu.resume.contains (utf8 ("bas-médium élargi")) && attendu.resume.contains (utf8 ("haut-médium resserré")))
        << attendu.resume << ": the passage asks for both directions";

    const auto e = lancer ({ "--auto", "--rapport", "rapport.json", "entree.wav", "sortie.wav", "mono4=25" });
    ASSERT_EQ (e.code, 0) << e.sortie;

    const auto rapport = lireJson (fichier ("rapport.json"));
    const auto choix = rapport["auto"];
    EXPECT_DOUBLE_EQ ((double) choix["debut"], avant / fs);
    EXPECT_DOUBLE_EQ ((double) choix["duree"], 6.0);
    EXPECT_EQ (choix["resume"].toString(), attendu.resume);

    for (const auto& c : attendu.consignes)
    {
        EXPECT_EQ ((double) choix["reglages"][c.idParametre.toRawUTF8()], (double) c.valeur) << c.idParametre;
        const double applique = c.idParametre == "mono4" ? 25.0 : (double) c.valeur;
        EXPECT_EQ ((double) rapport["reglages"][c.idParametre.toRawUTF8()], applique) << c.idParametre;
    }

    ASSERT_TRUE (choix["remplaces"].isArray());
    EXPECT_EQ (choix["remplaces"].size(), 1);
    EXPECT_EQ (choix["remplaces"][0].toString(), "mono4");

    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR (bandeDb (choix["ecoute"], k), passage[(size_t) k].coteDb, 0.5) << "band " << k + 1;

    EXPECT_TRUE (e.sortie.contains (utf8 ("Auto : 6,00 s de son écoutées à partir de 1,60 s"))) << e.sortie;
    EXPECT_TRUE (e.sortie.contains (attendu.resume));
    EXPECT_TRUE (e.sortie.contains (utf8 ("Réglages tapés, gardés à la place de l'Auto : mono4=25 (Auto : 0)"))) << e.sortie;
    EXPECT_TRUE (e.sortie.contains (utf8 ("Aigu : mono : 25 %")));
    EXPECT_TRUE (e.sortie.contains (utf8 ("Grave : mono : 100 %")));
}

TEST_F (Rendu, ReportMeasuresEachBandBeforeAndAfter)
{
    ecrireWav (fichier ("entree.wav"), sinus (passage, 0, (int) (4 * fs)), fs);

    const auto e = lancer ({ "--rapport", "rapport.json", "entree.wav", "sortie.wav",
                             "elargir1=100", "elargir2=100", "elargir3=100", "elargir4=100" });
    ASSERT_EQ (e.code, 0) << e.sortie;

    const auto rapport = lireJson (fichier ("rapport.json"));
    EXPECT_EQ (rapport["version"].toString(), VORLANE_VERSION);
    EXPECT_TRUE (rapport["auto"].isVoid());
    EXPECT_EQ ((double) rapport["reglages"]["elargir2"], 100.0);
    EXPECT_EQ ((double) rapport["reglages"]["mono3"], 0.0);
    EXPECT_EQ ((double) rapport["reglages"]["coupe2"], 800.0);
    EXPECT_EQ ((int) rapport["echantillons"], (int) (4 * fs));

    // Twice the side in every band: 6 dB more side against the same mid, band by band.
    const auto entree = rapport["mesures"]["entree"], sortie = rapport["mesures"]["sortie"];
    const double deuxFois = 20.0 * std::log10 (2.0);

    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR (bandeDb (entree["bandes"], k), passage[(size_t) k].coteDb, 0.5) << "band " << k + 1;
        EXPECT_NEAR (bandeDb (sortie["bandes"], k) - bandeDb (entree["bandes"], k), deuxFois, 0.1) << "band " << k + 1;
    }

    EXPECT_NEAR ((double) sortie["coteSurMilieuDb"] - (double) entree["coteSurMilieuDb"], deuxFois, 0.1);
    EXPECT_LT ((double) sortie["correlation"], (double) entree["correlation"]) << "wider, so less alike";
    EXPECT_TRUE (e.sortie.contains (utf8 ("Bas-médium 120 Hz – 800 Hz"))) << e.sortie;
}

TEST_F (Rendu, AutoOnTooLittleSoundIsAOneLineErrorAndWritesNothing)
{
    const double lent = 8000.0;
    struct Cas { const char* nom; juce::AudioBuffer<float> son; double frequence; const char* message; };
    const Cas cas[] {
        { "silent",          silence ((int) (5 * fs)),                          fs,   "(0,00 s de son, il en faut 2)" },
        { "whisper",         murmure ((int) (8 * fs)),                          fs,   "(0,00 s de son, il en faut 2)" },
        { "too short",       sinus (passage, 0, (int) (1.5 * fs)),              fs,   "(1,50 s de son, il en faut 2)" },
        // The button stops listening 25 s after playback reaches sound: 16 blocks heard, no more.
        { "sound too late",  suite ({ sinus (passage, 0, 16 * bloc, lent), silence ((int) (26 * lent)),
                                      sinus (passage, 0, (int) (6 * lent), lent) }),
                                                                                lent, "(1,02 s de son, il en faut 2)" },
    };

    for (const auto& c : cas)
    {
        ecrireWav (fichier ("entree.wav"), c.son, c.frequence);
        const auto e = lancer ({ "--auto", "--rapport", "rapport.json", "entree.wav", "sortie.wav" });
        EXPECT_EQ (e.code, 1) << c.nom;
        EXPECT_EQ (e.sortie.trimEnd(), utf8 ("vorlane-rendu : --auto : fichier trop court ou silencieux ") + utf8 (c.message)) << c.nom;
        EXPECT_FALSE (fichier ("sortie.wav").exists()) << c.nom;
        EXPECT_FALSE (fichier ("rapport.json").exists()) << c.nom;
    }
}
