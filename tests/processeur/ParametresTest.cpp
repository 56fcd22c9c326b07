#include "commun/Texte.h"
#include "processeur/VorlaneProcessor.h"

#include <gtest/gtest.h>

namespace
{
    // Records the gestures and values a host would see from one parameter.
    struct Observateur : juce::AudioProcessorParameter::Listener
    {
        juce::StringArray evenements;

        void parameterValueChanged (int, float v) override      { evenements.add ("valeur " + juce::String (v)); }
        void parameterGestureChanged (int, bool debut) override { evenements.add (debut ? "debut" : "fin"); }
    };
}

TEST (Parametres, TableAsTheHostSeesIt)
{
    VorlaneProcessor p { VorlaneProcessor::Reseau::absent };
    const auto& liste = p.getParameters();
    ASSERT_EQ (liste.size(), 11);

    struct Ligne { const char* id; const char* nom; float debut, fin, defaut; const char* unite; const char* texte; };
    const Ligne table[] {
        { "coupe1",   "Limite grave / bas-médium",         30, 2000,  120,  "", "120 Hz" },
        { "coupe2",   "Limite bas-médium / haut-médium",   100, 8000, 800,  "", "800 Hz" },
        { "coupe3",   "Limite haut-médium / aigu",         500, 16000, 5000, "", "5,0 kHz" },
        { "elargir1", "Grave : élargir",        0, 100, 0, "%", "0" },
        { "mono1",    "Grave : mono",           0, 100, 0, "%", "0" },
        { "elargir2", "Bas-médium : élargir",   0, 100, 0, "%", "0" },
        { "mono2",    "Bas-médium : mono",      0, 100, 0, "%", "0" },
        { "elargir3", "Haut-médium : élargir",  0, 100, 0, "%", "0" },
        { "mono3",    "Haut-médium : mono",     0, 100, 0, "%", "0" },
        { "elargir4", "Aigu : élargir",         0, 100, 0, "%", "0" },
        { "mono4",    "Aigu : mono",            0, 100, 0, "%", "0" },
    };

    for (int i = 0; i < 11; ++i)
    {
        auto* parametre = dynamic_cast<juce::RangedAudioParameter*> (liste[i]);
        ASSERT_NE (parametre, nullptr);
        const auto& ligne = table[i];
        EXPECT_EQ (parametre->getParameterID(), ligne.id);
        EXPECT_EQ (parametre->getVersionHint(), 1);
        EXPECT_EQ (parametre->getName (100), utf8 (ligne.nom));
        EXPECT_EQ (parametre->getNormalisableRange().start, ligne.debut);
        EXPECT_EQ (parametre->getNormalisableRange().end, ligne.fin);
        EXPECT_EQ (valeurBrute (*parametre), ligne.defaut);
        EXPECT_EQ (parametre->getLabel(), ligne.unite);
        EXPECT_EQ (parametre->getCurrentValueAsText(), ligne.texte);
        // Continuous for hosts and for the leader's "pas", as the framework's float parameters.
        EXPECT_EQ (parametre->getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps());
    }
}

TEST (Parametres, RangesForOutsideProgramsAreThoseOfTheParameters)
{
    VorlaneProcessor p;

    for (auto* parametre : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parametre);
        ASSERT_NE (ranged, nullptr);
        const auto plage = plageParametre (ranged->getParameterID());
        ASSERT_TRUE (plage.has_value()) << ranged->getParameterID();
        const auto& attendue = ranged->getNormalisableRange();
        EXPECT_EQ (plage->start, attendue.start);
        EXPECT_EQ (plage->end, attendue.end);

        for (const float x : { 0.0f, 0.137f, 0.5f, 0.86f, 1.0f })
            EXPECT_EQ (plage->snapToLegalValue (plage->convertFrom0to1 (x)),
                       attendue.snapToLegalValue (attendue.convertFrom0to1 (x))) << ranged->getParameterID() << " " << x;
    }

    EXPECT_FALSE (plageParametre ("coupe4").has_value());
    EXPECT_FALSE (plageParametre ("").has_value());
}

TEST (Parametres, IdsAndBandNames)
{
    EXPECT_EQ (idLimite (2), "coupe2");
    EXPECT_EQ (idElargir (4), "elargir4");
    EXPECT_EQ (idMono (1), "mono1");
    EXPECT_EQ (nomBande (1), "Grave");
    EXPECT_EQ (nomBande (2), utf8 ("Bas-médium"));
    EXPECT_EQ (nomBande (3), utf8 ("Haut-médium"));
    EXPECT_EQ (nomBande (4), "Aigu");
}

TEST (Parametres, LimitText)
{
    const std::pair<float, const char*> cas[] {
        { 120.0f, "120 Hz" }, { 999.4f, "999 Hz" }, { 999.6f, "1000 Hz" }, { 30.5f, "31 Hz" },
        { 1500.0f, "1,5 kHz" }, { 1230.0f, "1,2 kHz" }, { 9960.0f, "10,0 kHz" },
        { 10000.0f, "10 kHz" }, { 12340.0f, "12,34 kHz" }, { 16000.0f, "16 kHz" },
    };
    for (const auto& [hertz, texte] : cas)
        EXPECT_EQ (texteLimite (hertz), texte) << hertz;
}

TEST (Parametres, TypedValues)
{
    struct Cas { const char* texte; Unite unite; std::optional<float> valeur; };
    const Cas cas[] {
        { "250", Unite::hertz, 250.0f },        { "250 Hz", Unite::hertz, 250.0f },   { "250hz", Unite::hertz, 250.0f },
        { "1,5 k", Unite::hertz, 1500.0f },     { "1.5 kHz", Unite::hertz, 1500.0f }, { " 1,5KHZ ", Unite::hertz, 1500.0f },
        { "12,34 kHz", Unite::hertz, 12340.0f }, { "1500", Unite::hertz, 1500.0f },   { ".5 k", Unite::hertz, 500.0f },
        { "33", Unite::pourcent, 33.0f },       { "33 %", Unite::pourcent, 33.0f },   { "33,5%", Unite::pourcent, 33.5f },
        { "+35 %", Unite::pourcent, 35.0f },    { "-5", Unite::pourcent, -5.0f },     { "7.", Unite::pourcent, 7.0f },
        // Refused: another unit, no number, two decimal marks, digits split, words.
        { "33 %", Unite::hertz, {} },           { "12 kHz", Unite::pourcent, {} },    { "1.5 MHz", Unite::hertz, {} },
        { "", Unite::pourcent, {} },            { "%", Unite::pourcent, {} },         { "k", Unite::hertz, {} },
        { ",", Unite::hertz, {} },              { "1,2,3", Unite::hertz, {} },        { "1.5,0", Unite::hertz, {} },
        { "2 000", Unite::hertz, {} },          { "--5", Unite::pourcent, {} },       { "1e3", Unite::hertz, {} },
        { "mono pur", Unite::pourcent, {} },    { "nan", Unite::pourcent, {} },       { "inf", Unite::hertz, {} },
        { "99999999999999999999999999999999999999999", Unite::hertz, {} },
    };

    for (const auto& c : cas)
        EXPECT_EQ (lireSaisie (c.texte, c.unite), c.valeur) << c.texte;
}

// The one reading of a bare number, which the console's values go through too: exact, and
// nothing rather than infinity past a double's range.
TEST (Parametres, TypedNumbers)
{
    const auto trois = std::string (310, '9'), loin = "1" + std::string (308, '0');
    struct Cas { std::string texte; std::optional<double> valeur; };
    const Cas cas[] {
        { "250", 250.0 },   { "-0,5", -0.5 },   { "+7.", 7.0 },   { ".5", 0.5 },   { "0,1", 0.1 },
        { "18446744073709551716", 18446744073709551716.0 },
        { "9007199254740993", 9007199254740992.0 },               // the nearest double, ties to even
        { loin, 1e308 },
        { trois, {} },      { "-" + trois, {} },
        { "", {} },         { "-", {} },        { ".", {} },      { "1e3", {} },   { "1 000", {} },
        { " 5", {} },       { "5 ", {} },       { "0x10", {} },   { "inf", {} },   { "1,2.3", {} },
    };

    for (const auto& c : cas)
        EXPECT_EQ (lireNombre (c.texte), c.valeur) << c.texte;
}

// What programs hand to a parameter's text reading, as the renderer does: every float reads
// back as itself, the huge ones included, since the text never takes an exponent.
TEST (Parametres, ExactTextReadsBackToTheSameValue)
{
    const std::pair<float, Unite> cas[] {
        { 4870.0f, Unite::hertz },   { 33.0f, Unite::pourcent },     { 1000000.0f, Unite::pourcent },
        { 999999.0f, Unite::pourcent }, { 1234.4f, Unite::hertz },  { 0.1f, Unite::pourcent },
        { -5.0f, Unite::pourcent },  { 1e30f, Unite::hertz },        { 3e-20f, Unite::pourcent },
        { -0.0f, Unite::pourcent },  { std::numeric_limits<float>::max(), Unite::hertz },
    };

    for (const auto& [valeur, unite] : cas)
    {
        const auto texte = texteExact (valeur, unite);
        EXPECT_EQ (lireSaisie (texte, unite), valeur) << texte;
        EXPECT_FALSE (texte.containsAnyOf ("eE")) << texte;
    }

    EXPECT_EQ (texteExact (4870.0f, Unite::hertz), "4870 Hz");
    EXPECT_EQ (texteExact (33.0f, Unite::pourcent), "33 %");
    EXPECT_EQ (texteExact (-0.0f, Unite::pourcent), "0 %");
}

TEST (Parametres, LimitSnappingAndMapping)
{
    const std::tuple<float, float, float, float> cas[] {   // value, start, end, snapped
        { 1234.0f, 100, 8000, 1230.0f }, { 1235.0f, 100, 8000, 1240.0f },
        { 999.5f, 100, 8000, 1000.0f },  { 20.0f, 30, 2000, 30.0f },
        { 244.4f, 30, 2000, 244.0f },    { 20000.0f, 500, 16000, 16000.0f },
    };
    for (const auto& [v, debut, fin, attendu] : cas)
        EXPECT_EQ (aimanterLimite (v, debut, fin), attendu) << v;

    VorlaneProcessor p { VorlaneProcessor::Reseau::absent };
    auto* coupe1 = p.parametres.getParameter ("coupe1");
    EXPECT_NEAR (coupe1->getNormalisableRange().convertFrom0to1 (0.5f), 244.9f, 0.05f);
    coupe1->setValueNotifyingHost (0.5f);
    EXPECT_EQ (p.parametres.getRawParameterValue ("coupe1")->load(), 245.0f);
    EXPECT_EQ (coupe1->getCurrentValueAsText(), "245 Hz");
}

TEST (Parametres, SettersClampSnapAndMakeOneGestureEach)
{
    VorlaneProcessor p { VorlaneProcessor::Reseau::absent };
    auto valeur = [&p] (const char* id) { return p.parametres.getRawParameterValue (id)->load(); };

    struct Cas { bool brut; const char* id; float donnee, attendue; };
    const Cas cas[] {
        { true,  "coupe3",   25000.0f, 16000.0f },
        { true,  "mono2",    -5.0f,    0.0f },
        { true,  "elargir1", 33.4f,    33.0f },
        { true,  "coupe2",   1234.0f,  1230.0f },
        { false, "elargir4", 1.5f,     100.0f },
        { false, "mono3",    -0.5f,    0.0f },
        { false, "mono1",    0.25f,    25.0f },
    };

    for (const auto& c : cas)
    {
        Observateur o;
        auto* parametre = p.parametres.getParameter (c.id);
        parametre->addListener (&o);
        if (c.brut)
            reglerBrut (p.parametres, c.id, c.donnee);
        else
            reglerNormalise (p.parametres, c.id, c.donnee);
        parametre->removeListener (&o);

        EXPECT_EQ (valeur (c.id), c.attendue) << c.id;
        ASSERT_EQ (o.evenements.size(), 3) << c.id;
        EXPECT_EQ (o.evenements[0], "debut");
        EXPECT_TRUE (o.evenements[1].startsWith ("valeur"));
        EXPECT_EQ (o.evenements[2], "fin");
    }
}

TEST (Parametres, SettersIgnoreUnknownIdsAndValuesThatAreNotNumbers)
{
    VorlaneProcessor p { VorlaneProcessor::Reseau::absent };
    const auto avant = p.reglagesActuels();

    reglerBrut (p.parametres, "coupe4", 500.0f);
    reglerNormalise (p.parametres, "coupe4", 0.5f);
    reglerBrut (p.parametres, "Coupe1", 500.0f);
    reglerBrut (p.parametres, "coupe1", std::nanf (""));
    reglerNormalise (p.parametres, "mono1", std::numeric_limits<float>::infinity());

    const auto apres = p.reglagesActuels();
    EXPECT_EQ (apres.limites, avant.limites);
    EXPECT_EQ (apres.elargir, avant.elargir);
    EXPECT_EQ (apres.mono, avant.mono);
}

// A host may hand over a normalised value that is not a number; the parameter keeps its last
// finite value, as does what the audio thread reads, and takes ordinary values again after.
TEST (Parametres, ValuesThatAreNotFiniteNumbersAreRefused)
{
    VorlaneProcessor p { VorlaneProcessor::Reseau::absent };
    const float refusees[] { std::nanf (""), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() };

    for (auto* parametre : p.getParameters())
    {
        auto& avecPlage = dynamic_cast<juce::RangedAudioParameter&> (*parametre);
        const auto* lue = p.parametres.getRawParameterValue (avecPlage.getParameterID());
        parametre->setValueNotifyingHost (0.3f);
        const float normalise = parametre->getValue(), brute = lue->load();

        for (const float v : refusees)
        {
            parametre->setValueNotifyingHost (v);
            EXPECT_EQ (parametre->getValue(), normalise) << avecPlage.getParameterID() << " " << v;
            EXPECT_EQ (lue->load(), brute) << avecPlage.getParameterID() << " " << v;
        }

        parametre->setValueNotifyingHost (0.6f);
        EXPECT_GT (lue->load(), brute) << avecPlage.getParameterID();
    }
}
