// The host's bypass of the built plug-in, switched as a DAW's bypass button and its automation
// switch it: the output glides between the processed signal and the input with no step larger
// than theirs, is the input bit for bit once the fade has ended, and coming back is the very
// output of a run that was never bypassed.

#include "commun/Texte.h"
#include "hote/ChargerVorlane.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <random>
#include <vector>

namespace
{
    constexpr int longueur = 5 * 4096;   // samples at 48 kHz, a whole number of blocks of every size tested
    constexpr int fondu = 960;           // 20 ms at 48 kHz

    struct Stereo
    {
        std::vector<float> g, d;
    };

    // A 60 Hz sine in the side only (L = −R), amplitude 0.5.
    Stereo sinusCote()
    {
        Stereo s { std::vector<float> (longueur), std::vector<float> (longueur) };
        for (size_t i = 0; i < s.g.size(); ++i)
        {
            s.g[i] = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 60.0 * (double) i / 48000.0);
            s.d[i] = -s.g[i];
        }
        return s;
    }

    // Left and right independent, as wide as stereo gets, through two one-pole low-passes at
    // about 250 Hz: a step from the output to the input stands well above the signals' own steps.
    Stereo bruitLarge()
    {
        std::mt19937 alea (27);
        std::uniform_real_distribution<float> u (-1.0f, 1.0f);
        Stereo s { std::vector<float> (longueur), std::vector<float> (longueur) };

        for (auto* canal : { &s.g, &s.d })
        {
            float a = 0.0f, b = 0.0f;
            for (auto& x : *canal)
            {
                a += (u (alea) - a) * 0.032f;
                b += (a - b) * 0.032f;
                x = 4.0f * b;
            }
        }
        return s;
    }

    // The bass mono and the band above it twice as wide.
    void regler (juce::AudioPluginInstance& p)
    {
        hote::parametre (p, "Grave : mono")->setValue (1.0f);
        hote::parametre (p, utf8 ("Bas-m\xc3\xa9" "dium : \xc3\xa9" "largir"))->setValue (1.0f);
    }

    // Plays a signal through the plug-in in blocks as a host does, the host's bypass set before
    // each block to what `contourne` gives for the block's first sample.
    Stereo jouer (juce::AudioPluginInstance& p, const Stereo& entree, int bloc, const std::function<bool (int)>& contourne)
    {
        Stereo sortie = entree;
        juce::AudioBuffer<float> tampon (2, bloc);
        juce::MidiBuffer midi;

        for (int debut = 0; debut < longueur; debut += bloc)
        {
            tampon.copyFrom (0, 0, entree.g.data() + debut, bloc);
            tampon.copyFrom (1, 0, entree.d.data() + debut, bloc);
            p.getBypassParameter()->setValue (contourne (debut) ? 1.0f : 0.0f);
            p.processBlock (tampon, midi);
            std::memcpy (sortie.g.data() + debut, tampon.getReadPointer (0), sizeof (float) * (size_t) bloc);
            std::memcpy (sortie.d.data() + debut, tampon.getReadPointer (1), sizeof (float) * (size_t) bloc);
        }
        return sortie;
    }

    // The first sample in [debut, fin) where the two signals differ in any bit, or -1.
    int premierEcart (const Stereo& a, const Stereo& b, int debut, int fin)
    {
        for (int i = debut; i < fin; ++i)
            if (std::memcmp (&a.g[(size_t) i], &b.g[(size_t) i], sizeof (float)) != 0
                || std::memcmp (&a.d[(size_t) i], &b.d[(size_t) i], sizeof (float)) != 0)
                return i;
        return -1;
    }

    // The largest sample-to-sample steps of the output, of the input and of the processed
    // signal, and the largest gap between those two, over samples [debut, fin).
    struct Pas
    {
        float sortie = 0.0f, entree = 0.0f, traite = 0.0f, ecart = 0.0f;
    };

    Pas mesurerPas (const Stereo& sortie, const Stereo& entree, const Stereo& traite, int debut, int fin)
    {
        Pas pas;
        for (size_t i = (size_t) std::max (1, debut); i < (size_t) std::min (fin, longueur); ++i)
        {
            for (auto canal : { &Stereo::g, &Stereo::d })
            {
                pas.sortie = std::max (pas.sortie, std::abs ((sortie.*canal)[i] - (sortie.*canal)[i - 1]));
                pas.entree = std::max (pas.entree, std::abs ((entree.*canal)[i] - (entree.*canal)[i - 1]));
                pas.traite = std::max (pas.traite, std::abs ((traite.*canal)[i] - (traite.*canal)[i - 1]));
                pas.ecart = std::max (pas.ecart, std::abs ((entree.*canal)[i] - (traite.*canal)[i]));
            }
        }
        return pas;
    }

    // The first block boundary at or after a sample: where a host switching there is heard.
    int auBloc (int echantillon, int bloc)
    {
        return (echantillon + bloc - 1) / bloc * bloc;
    }
}

// Bypass on, off, and on then off within one fade (as closely as the block size lets the host
// switch it), at four block sizes, on the two signals; at 512, rendered as well.
TEST (ContournementHote, BypassFadesWithoutAStepIsTheInputOnceFadedAndComesBackToAnUnbrokenRun)
{
    struct Cas
    {
        const char* nom;
        int marche, arret;   // bypass from the first block boundary at or after `marche` to the one at or after `arret`
    };
    const Cas table[] {
        { "on", 2 * 4096, longueur },
        { "off", 4096, 3 * 4096 },
        { "on-off within one fade", 2 * 4096, 2 * 4096 + fondu / 2 },
    };
    const std::pair<const char*, Stereo> signaux[] { { "side sine", sinusCote() }, { "wide noise", bruitLarge() } };
    std::string releves;

    for (const auto& [nomSignal, entree] : signaux)
    {
        for (const auto& cas : table)
        {
            Pas pire;
            for (int bloc : { 1, 32, 512, 4096 })
            {
                SCOPED_TRACE (std::string (nomSignal) + ", " + cas.nom + ", blocks of " + std::to_string (bloc));
                const int marche = auBloc (cas.marche, bloc), arret = std::min (longueur, auBloc (cas.arret, bloc));
                const auto contourne = [&] (int i) { return i >= marche && i < arret; };

                const auto temoin = hote::charger (48000.0, bloc), p = hote::charger (48000.0, bloc);
                ASSERT_NE (temoin, nullptr);
                ASSERT_NE (p, nullptr);
                regler (*temoin);
                regler (*p);
                const auto traite = jouer (*temoin, entree, bloc, [] (int) { return false; });
                const auto sortie = jouer (*p, entree, bloc, contourne);

                EXPECT_EQ (premierEcart (sortie, traite, 0, marche), -1) << "before the bypass";
                EXPECT_EQ (premierEcart (sortie, entree, std::min (marche + fondu, arret), arret), -1) << "bypassed, once faded";
                EXPECT_EQ (premierEcart (sortie, traite, std::min (arret + fondu, longueur), longueur), -1) << "back from bypass";

                // Around each switch, from 64 samples before it to 64 after its fade (one span for
                // switches within a fade of each other), the last being the one the case names.
                std::vector<std::pair<int, int>> fenetres { { marche - 64, marche + fondu + 64 } };
                if (arret < longueur && arret - marche <= fondu + 128)
                    fenetres.back().second = arret + fondu + 64;
                else if (arret < longueur)
                    fenetres.push_back ({ arret - 64, arret + fondu + 64 });

                // A linear fade between a and b moves by at most the larger step of a and b plus
                // |a − b| times the fade's own step, 1/960: that is the tolerance.
                Pas pas;
                for (const auto& [debut, fin] : fenetres)
                {
                    pas = mesurerPas (sortie, entree, traite, debut, fin);
                    EXPECT_LE (pas.sortie, std::max (pas.entree, pas.traite) + pas.ecart / fondu * 1.01f + 1e-6f) << "from " << debut;
                    EXPECT_GT (pas.ecart, 8.0f * std::max (pas.entree, pas.traite)) << "a switch with no fade would stand out";
                }
                if (pas.sortie > pire.sortie)
                    pire = pas;

                if (bloc == 512)
                {
                    p->setNonRealtime (true);
                    p->releaseResources();
                    p->prepareToPlay (48000.0, bloc);
                    EXPECT_EQ (premierEcart (jouer (*p, entree, bloc, contourne), sortie, 0, longueur), -1) << "rendered";
                }
            }

            releves += std::string ("\n  ") + nomSignal + ", bypass " + cas.nom + ": output "
                       + juce::String (pire.sortie, 4).toStdString() + ", input " + juce::String (pire.entree, 4).toStdString()
                       + ", processed " + juce::String (pire.traite, 4).toStdString();
        }
    }

    std::cout << "largest step around the switch, over the four block sizes:" << releves << std::endl;
}

namespace
{
    using namespace Steinberg;

    struct Point
    {
        Vst::ParamID id;
        int32 decalage;
        double valeur;
    };

    // The SDK's interfaces have no virtual destructor; these objects are never deleted through them.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")

    // One block's automation as a VST3 host hands it over: per parameter, the points it takes
    // at offsets inside the block. JUCE's own hosting sends one point per block, at offset 0.
    class Automation final : public Vst::IParameterChanges
    {
    public:
        explicit Automation (const std::vector<Point>& points)
        {
            for (const auto& point : points)
            {
                auto file = std::find_if (files.begin(), files.end(), [&] (const File& f) { return f.id == point.id; });
                if (file == files.end())
                    file = files.insert (files.end(), File { point.id });
                file->points.push_back (point);
            }
        }

        virtual ~Automation() = default;

        int32 PLUGIN_API getParameterCount() override                          { return (int32) files.size(); }
        Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 i) override   { return i >= 0 && i < getParameterCount() ? &files[(size_t) i] : nullptr; }
        Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override   { return nullptr; }
        tresult PLUGIN_API queryInterface (const TUID, void** objet) override   { *objet = nullptr; return kNoInterface; }
        uint32 PLUGIN_API addRef() override                                     { return 1; }
        uint32 PLUGIN_API release() override                                    { return 1; }

    private:
        struct File final : Vst::IParamValueQueue
        {
            explicit File (Vst::ParamID i) : id (i) {}
            virtual ~File() = default;

            Vst::ParamID PLUGIN_API getParameterId() override   { return id; }
            int32 PLUGIN_API getPointCount() override           { return (int32) points.size(); }
            tresult PLUGIN_API getPoint (int32 i, int32& decalage, Vst::ParamValue& valeur) override
            {
                if (i < 0 || i >= getPointCount())
                    return kResultFalse;
                decalage = points[(size_t) i].decalage;
                valeur = points[(size_t) i].valeur;
                return kResultTrue;
            }
            tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override      { return kResultFalse; }
            tresult PLUGIN_API queryInterface (const TUID, void** objet) override     { *objet = nullptr; return kNoInterface; }
            uint32 PLUGIN_API addRef() override                                       { return 1; }
            uint32 PLUGIN_API release() override                                      { return 1; }

            Vst::ParamID id;
            std::vector<Point> points;
        };

        std::vector<File> files;
    };

    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    // The host's process calls made straight on the plug-in's VST3 audio processor, with the
    // automation points a DAW may place anywhere inside a block.
    class HoteVst3
    {
    public:
        explicit HoteVst3 (juce::AudioPluginInstance& p)
        {
            struct Visite : juce::ExtensionsVisitor
            {
                void visitVST3Client (const VST3Client& client) override   { composant = client.getIComponentPtr(); }
                Vst::IComponent* composant = nullptr;
            } visite;

            p.getExtensions (visite);
            if (visite.composant != nullptr)
                visite.composant->queryInterface (Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processeur));
        }

        ~HoteVst3()
        {
            if (processeur != nullptr)
                processeur->release();
        }

        bool pret() const   { return processeur != nullptr; }

        // Plays a signal in blocks of 512, handing each block the points `automation` gives for it.
        Stereo jouer (const Stereo& entree, const std::function<std::vector<Point> (int)>& automation)
        {
            Stereo sortie = entree;
            auto source = entree;

            for (int debut = 0; debut < longueur; debut += 512)
            {
                float* entrees[] { source.g.data() + debut, source.d.data() + debut };
                float* sorties[] { sortie.g.data() + debut, sortie.d.data() + debut };
                Vst::AudioBusBuffers busEntree, busSortie;
                busEntree.numChannels = busSortie.numChannels = 2;
                busEntree.channelBuffers32 = entrees;
                busSortie.channelBuffers32 = sorties;
                Automation points (automation (debut / 512));

                Vst::ProcessData donnees;
                donnees.processMode = Vst::kRealtime;
                donnees.symbolicSampleSize = Vst::kSample32;
                donnees.numSamples = 512;
                donnees.numInputs = donnees.numOutputs = 1;
                donnees.inputs = &busEntree;
                donnees.outputs = &busSortie;
                donnees.inputParameterChanges = &points;
                processeur->process (donnees);
            }
            return sortie;
        }

    private:
        Vst::IAudioProcessor* processeur = nullptr;
    };

    Vst::ParamID identifiant (juce::AudioProcessorParameter* parametre)
    {
        auto* heberge = dynamic_cast<juce::HostedAudioProcessorParameter*> (parametre);
        return heberge != nullptr ? (Vst::ParamID) heberge->getParameterID().getLargeIntValue() : 0;
    }
}

// JUCE 7.0.5's VST3 wrapper applies the last point of each parameter's queue from the first
// sample of the block: within a block, the bypass switches at the block's start, to the value
// the host leaves it at by the block's end.
TEST (ContournementHote, BypassAutomatedWithinABlockSwitchesAtTheBlocksStartToItsLastValue)
{
    struct Cas
    {
        const char* nom;
        std::vector<std::pair<int32, double>> points;   // the bypass's points in block 16 (sample 8192)
        double valeurAuDebut;                           // the block-boundary automation that gives the same output
    };
    const Cas table[] {
        { "on at 200", { { 200, 1.0 } }, 1.0 },
        { "on at 300, off at 400", { { 300, 1.0 }, { 400, 0.0 } }, 0.0 },
        { "off at 100, on at 300", { { 100, 0.0 }, { 300, 1.0 } }, 1.0 },
        { "on at 511", { { 511, 1.0 } }, 1.0 },
    };
    const auto entree = sinusCote();

    // Settings in the first block, and the bypass's own points in block 16.
    const auto jouer = [&] (const std::vector<std::pair<int32, double>>& contournement)
    {
        const auto p = hote::charger();
        EXPECT_NE (p, nullptr);
        if (p == nullptr)
            return Stereo {};
        HoteVst3 vst3 (*p);
        EXPECT_TRUE (vst3.pret());
        if (! vst3.pret())
            return Stereo {};

        const auto mono1 = identifiant (hote::parametre (*p, "Grave : mono"));
        const auto elargir2 = identifiant (hote::parametre (*p, utf8 ("Bas-m\xc3\xa9" "dium : \xc3\xa9" "largir")));
        const auto contourne = identifiant (p->getBypassParameter());
        return vst3.jouer (entree, [&] (int bloc)
        {
            std::vector<Point> points;
            if (bloc == 0)
                points = { { mono1, 0, 1.0 }, { elargir2, 0, 1.0 } };
            if (bloc == 16)
                for (const auto& [decalage, valeur] : contournement)
                    points.push_back ({ contourne, decalage, valeur });
            return points;
        });
    };

    const auto jamais = jouer ({});
    ASSERT_EQ (jamais.g.size(), (size_t) longueur);

    for (const auto& cas : table)
    {
        SCOPED_TRACE (cas.nom);
        const auto sortie = jouer (cas.points), auDebut = jouer ({ { 0, cas.valeurAuDebut } });
        ASSERT_EQ (sortie.g.size(), (size_t) longueur);
        EXPECT_EQ (premierEcart (sortie, auDebut, 0, longueur), -1);
        EXPECT_EQ (premierEcart (auDebut, jamais, 0, longueur), cas.valeurAuDebut > 0.5 ? 16 * 512 : -1);
    }
}
