#include "commun/Texte.h"
#include "programmes/session/LectureJson.h"
#include "reseau/Messages.h"

#include <gtest/gtest.h>

namespace
{
    LectureJson lire (const std::string& texte)
    {
        return lireJson (texte.data(), texte.size());
    }
}

// What a file may hold, read as written: numbers exactly, strings through every escape.
TEST (LectureJson, ReadsValuesExactly)
{
    const struct { std::string texte; const char* json; } cas[] {
        { R"({"a": [1, -0, 2.5, -1e-3, 1E+2, true, false, null], "b": {}, "c": []})",
          R"({"a": [1, 0, 2.5, -0.001, 100.0, true, false, null], "b": {}, "c": []})" },
        { "9223372036854775807", "9223372036854775807" },                 // the largest 64-bit integer, as itself
        { "-9223372036854775808", "-9223372036854775808" },
        { "[9007199254740993.0]", "[9007199254740992.0]" },               // nearest double, ties to even
        { "18446744073709551716", "18446744073709551616.0" },             // past 64 bits: its nearest double, not 100
        { "  \t\r\n[ ]\n ", "[]" },
        { "\xef\xbb\xbf{\"x\": 1}", R"({"x": 1})" },                      // a byte order mark first
        { R"(["\"\\\/\b\f\n\r\t", "\u00e9\u20ac", "\ud83c\udfb5", "é€🎵"])",
          "[\"\\\"\\\\/\\b\\f\\n\\r\\t\", \"\xc3\xa9\xe2\x82\xac\", \"\xf0\x9f\x8e\xb5\", \"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5\"]" },
    };

    for (const auto& c : cas)
    {
        const auto lecture = lire (c.texte);
        EXPECT_EQ (lecture.erreur, "") << c.texte;
        EXPECT_EQ (quenmor::reseau::versJson (lecture.valeur), juce::String::fromUTF8 (c.json)) << c.texte;
    }

    const auto grand = lire ("[9223372036854775807, 2147483648, 7]").valeur;
    EXPECT_TRUE (grand[0].isInt64() && grand[1].isInt64() && grand[2].isInt());
    EXPECT_EQ ((juce::int64) grand[0], std::numeric_limits<juce::int64>::max());
}

// Each fault refused with its line, before anything after it is read.
TEST (LectureJson, RefusesWhatIsNotStrictJsonWithItsLine)
{
    const struct { std::string texte; const char* erreur; } cas[] {
        { "", "ligne 1 : fin inattendue" },
        { "[1,\n2,\n]", "ligne 3 : caract\xc3\xa8re inattendu" },
        { "{\"a\": 1,}", "ligne 1 : nom entre guillemets attendu" },
        { "{'a': 1}", "ligne 1 : nom entre guillemets attendu" },
        { "{\"a\" 1}", "ligne 1 : \xc2\xab : \xc2\xbb attendu" },
        { "[1 2]", "ligne 1 : \xc2\xab ] \xc2\xbb attendu" },
        { "{\"a\": 1}\n{}", "ligne 2 : texte apr\xc3\xa8s la fin du JSON" },
        { "[01]", "ligne 1 : \xc2\xab ] \xc2\xbb attendu" },
        { "[-]", "ligne 1 : nombre mal form\xc3\xa9" },
        { "[1.]", "ligne 1 : nombre mal form\xc3\xa9" },
        { "[.5]", "ligne 1 : caract\xc3\xa8re inattendu" },
        { "[+1]", "ligne 1 : caract\xc3\xa8re inattendu" },
        { "[1e]", "ligne 1 : nombre mal form\xc3\xa9" },
        { "[\n1e309]", "ligne 2 : nombre hors de port\xc3\xa9" "e" },
        { "[-1e309]", "ligne 1 : nombre hors de port\xc3\xa9" "e" },
        { "[NaN]", "ligne 1 : caract\xc3\xa8re inattendu" },
        { "[tru]", "ligne 1 : caract\xc3\xa8re inattendu" },
        { "{\"a\": 1, \"a\": 2}", "ligne 1 : \xc2\xab a \xc2\xbb en double" },
        { "{\"a\\nb\": 1,\n\"a\\nb\": 2}", "ligne 2 : \xc2\xab a b \xc2\xbb en double" },
        { "{\"\": 1}", "ligne 1 : nom vide" },
        { "[\"a\nb\"]", "ligne 1 : caract\xc3\xa8re de contr\xc3\xb4le dans un texte" },
        { "[\"abc]", "ligne 1 : texte non termin\xc3\xa9" },
        { "[\"\\x\"]", "ligne 1 : \xc3\xa9" "chappement inconnu" },
        { "[\"\\u12\"]", "ligne 1 : \xc3\xa9" "chappement \\u incomplet" },
        { "[\"\\u0000\"]", "ligne 1 : caract\xc3\xa8re nul dans un texte" },
        { "[\"\\ud83c\"]", "ligne 1 : demi-paire UTF-16 seule" },
        { "[\"\\udfb5\"]", "ligne 1 : demi-paire UTF-16 seule" },
        { "[\"\xc3\"]", "ligne 1 : UTF-8 invalide" },
        { "[\"\xc0\xaf\"]", "ligne 1 : UTF-8 invalide" },              // overlong "/"
        { "[\"\xed\xa0\x80\"]", "ligne 1 : UTF-8 invalide" },          // a surrogate
        { "[\"\xf4\x90\x80\x80\"]", "ligne 1 : UTF-8 invalide" },      // past U+10FFFF
        { "[\"\xff\"]", "ligne 1 : UTF-8 invalide" },
        { std::string (33, '['), "plus de 32 niveaux d'imbrication" },
        { std::string (1000000, '{'), "plus de 32 niveaux d'imbrication" },
    };

    for (const auto& c : cas)
    {
        const auto lecture = lire (c.texte);
        EXPECT_EQ (lecture.erreur, utf8 (c.erreur)) << c.texte.substr (0, 40);
        EXPECT_TRUE (lecture.valeur.isVoid()) << c.texte.substr (0, 40);
    }

    // The deepest nesting a network message may have is read.
    const auto profond = std::string ((size_t) quenmor::reseau::profondeurMaxMessage, '[')
                         + std::string ((size_t) quenmor::reseau::profondeurMaxMessage, ']');
    EXPECT_EQ (lire (profond).erreur, "");
}
