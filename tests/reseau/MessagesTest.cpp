#include "reseau/Essai.h"

#include "reseau/Chef.h"

#include <gtest/gtest.h>

using namespace quenmor::reseau;

TEST (Messages, SingleLineJsonAsPeersReadIt)
{
    juce::Array<juce::var> liste;
    liste.add (creerObjet ({ { "id", "elargir2" }, { "valeur", 0.3f }, { "brut", 100.0 }, { "pas", 101 } }));
    liste.add (juce::var());

    const auto message = creerObjet ({
        { "type", "essai" },
        { "nom", utf8 ("Bas-m\xc3\xa9" "dium : \xc3\xa9largir \xe2\x86\x94 \xf0\x9f\x8e\xb5") },
        { "echappes", utf8 ("\" \\ \b \f \n \r \t \x01 \x1f \x7f /") },
        { "nombres", juce::Array<juce::var> { 0.5, -2.25, 1.0e-20, 123456789.125, -0.0, (juce::int64) 1 << 40,
                                              std::numeric_limits<double>::quiet_NaN() } },
        { "vrai", true },
        { "liste", liste },
        { "vide", juce::Array<juce::var>() },
    });

    const auto attendu = utf8 (
        "{\"type\": \"essai\", "
        "\"nom\": \"Bas-m\xc3\xa9" "dium : \xc3\xa9largir \xe2\x86\x94 \xf0\x9f\x8e\xb5\", "
        "\"echappes\": \"\\\" \\\\ \\b \\f \\n \\r \\t \\u0001 \\u001f \x7f /\", "
        "\"nombres\": [0.5, -2.25, 0.0, 123456789.125, 0.0, 1099511627776, null], "
        "\"vrai\": true, "
        "\"liste\": [{\"id\": \"elargir2\", \"valeur\": 0.300000011920929, \"brut\": 100.0, \"pas\": 101}, null], "
        "\"vide\": []}");

    EXPECT_EQ (versJson (message), attendu);

    // The payload is exactly that text in UTF-8, with no terminating zero.
    const auto bloc = versBloc (message);
    EXPECT_EQ (bloc.getSize(), attendu.getNumBytesAsUTF8());
    EXPECT_EQ (bloc.toString(), attendu);

    // Read back, accents and escapes come out unchanged.
    const auto relu = depuisBloc (bloc);
    EXPECT_EQ (relu["nom"].toString(), message["nom"].toString());
    EXPECT_EQ (relu["echappes"].toString(), message["echappes"].toString());
    EXPECT_EQ (versJson (relu["liste"]), versJson (liste));
}

TEST (Messages, PayloadsThatAreNotAMessage)
{
    enum class Genre { objet, tableau, vide };
    struct Cas { const char* nom; std::string octets; Genre genre; std::string type; };
    const std::string crochets (5000, '[');
    const Cas cas[] {
        { "object",              R"({"type": "piste", "piste": "A"})",   Genre::objet,   "piste" },
        { "no type",             R"({"piste": "A"})",                    Genre::objet,   "" },
        { "brackets in strings", R"({"type": ")" + crochets + R"("})",   Genre::objet,   crochets },
        { "array",               R"([{"type": "piste"}, 2])",            Genre::tableau, "" },
        { "bare number",         "42",                                    Genre::vide,    "" },
        { "bare string",         R"("bonjour")",                         Genre::vide,    "" },
        { "broken",              R"({"type": "piste", )",                Genre::vide,    "" },
        { "empty",               "",                                      Genre::vide,    "" },
        // Would overflow the message thread's stack in the framework's recursive parser.
        { "nested deep",         std::string (100000, '[') + std::string (100000, ']'), Genre::vide, "" },
    };

    for (const auto& c : cas)
    {
        const auto message = depuisBloc (juce::MemoryBlock (c.octets.data(), c.octets.size()));
        EXPECT_EQ (typeMessage (message), juce::String (c.type)) << c.nom;
        EXPECT_EQ (message.isArray(), c.genre == Genre::tableau) << c.nom;

        if (c.genre == Genre::vide)
        {
            ASSERT_NE (message.getDynamicObject(), nullptr) << c.nom;
            EXPECT_EQ (message.getDynamicObject()->getProperties().size(), 0) << c.nom;
        }
    }
}

TEST (Messages, FrameOfBienvenueIs29Bytes)
{
    Chef chef;
    ASSERT_TRUE (chef.ecouter (portReseau()));

    juce::StreamingSocket membre;
    ASSERT_TRUE (membre.connect (adresseBoucle, portReseau(), 1000));

    // The leader's greeting goes out from the message thread.
    essai::laisserTourner (100);
    juce::uint8 octets[64] {};
    ASSERT_EQ (membre.waitUntilReady (true, 2000), 1);
    ASSERT_EQ (membre.read (octets, 29, true), 29);

    const std::string json = R"({"type": "bienvenue"})";
    const juce::uint8 entete[] { 0x4E, 0x45, 0x55, 0x51, 0x15, 0x00, 0x00, 0x00 };
    EXPECT_EQ (std::memcmp (octets, entete, 8), 0);
    EXPECT_EQ (std::string ((const char*) octets + 8, 21), json);
    EXPECT_EQ (membre.waitUntilReady (true, 100), 0);   // nothing else was sent
}
