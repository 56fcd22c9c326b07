#include "LectureJson.h"

#include "processeur/Utf8.h"
#include "reseau/Messages.h"

#include <charconv>
#include <limits>
#include <string>

namespace
{
    struct Refus
    {
        const char* position;
        juce::String raison;
    };

    bool chiffre (char c)   { return c >= '0' && c <= '9'; }

    // A recursive descent over the bytes. Its depth is that of the text's brackets, which
    // quenmor::reseau::tropProfond bounded before: outside strings it reads brackets as that
    // check does, and it stops at the first character the check would read otherwise.
    class Lecteur
    {
    public:
        Lecteur (const char* texte, size_t taille) : p (texte), fin (texte + taille) {}

        juce::var document()
        {
            // Editors on Windows may start a UTF-8 file with a byte order mark.
            if (fin - p >= 3 && std::string (p, 3) == "\xef\xbb\xbf")
                p += 3;

            auto v = valeur();
            espaces();

            if (p != fin)
                refuser (utf8 ("texte apr\xc3\xa8s la fin du JSON"));

            return v;
        }

    private:
        [[noreturn]] void refuser (const juce::String& raison) const   { throw Refus { p, raison }; }

        void espaces()
        {
            while (p != fin && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
                ++p;
        }

        void attendre (char c)
        {
            espaces();
            if (p == fin || *p != c)
                refuser (utf8 ("\xc2\xab ") + juce::String::charToString ((juce::juce_wchar) (juce::uint8) c)
                         + utf8 (" \xc2\xbb attendu"));
            ++p;
        }

        bool suivant (char c)
        {
            espaces();
            if (p == fin || *p != c)
                return false;
            ++p;
            return true;
        }

        juce::var valeur()
        {
            espaces();

            if (p == fin)
                refuser ("fin inattendue");

            switch (*p)
            {
                case '{':  return objet();
                case '[':  return tableau();
                case '"':  return texte();
                case 't':  mot ("true");  return true;
                case 'f':  mot ("false"); return false;
                case 'n':  mot ("null");  return {};
                default:   break;
            }

            if (*p == '-' || chiffre (*p))
                return nombre();

            refuser (utf8 ("caract\xc3\xa8re inattendu"));
        }

        void mot (const char* attendu)
        {
            const std::string m (attendu);
            if ((size_t) (fin - p) < m.size() || std::string (p, m.size()) != m)
                refuser (utf8 ("caract\xc3\xa8re inattendu"));
            p += m.size();
        }

        juce::var objet()
        {
            ++p;
            auto* o = new juce::DynamicObject();
            juce::var resultat (o);

            if (suivant ('}'))
                return resultat;

            do
            {
                espaces();
                if (p == fin || *p != '"')
                    refuser ("nom entre guillemets attendu");

                const auto debut = p;
                const auto nom = texte().toString();

                if (nom.isEmpty() || o->hasProperty (nom))
                {
                    p = debut;
                    refuser (nom.isEmpty() ? juce::String ("nom vide")
                                           : utf8 ("\xc2\xab ") + citation (nom) + utf8 (" \xc2\xbb en double"));
                }

                attendre (':');
                o->setProperty (nom, valeur());
            }
            while (suivant (','));

            attendre ('}');
            return resultat;
        }

        juce::var tableau()
        {
            ++p;
            juce::var resultat (juce::Array<juce::var>{});

            if (suivant (']'))
                return resultat;

            do
                resultat.append (valeur());
            while (suivant (','));

            attendre (']');
            return resultat;
        }

        juce::var nombre()
        {
            const auto debut = p;
            bool entier = true;

            if (*p == '-')
                ++p;

            const auto chiffres = [this]
            {
                if (p == fin || ! chiffre (*p))
                    refuser (utf8 ("nombre mal form\xc3\xa9"));
                while (p != fin && chiffre (*p))
                    ++p;
            };

            if (p != fin && *p == '0')
                ++p;
            else
                chiffres();

            if (p != fin && *p == '.')
            {
                entier = false;
                ++p;
                chiffres();
            }

            if (p != fin && (*p == 'e' || *p == 'E'))
            {
                entier = false;
                ++p;
                if (p != fin && (*p == '+' || *p == '-'))
                    ++p;
                chiffres();
            }

            if (entier)
            {
                juce::int64 n = 0;
                if (std::from_chars (debut, p, n).ec == std::errc())
                    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()
                               ? juce::var ((int) n) : juce::var (n);
            }

            double x = 0.0;
            if (std::from_chars (debut, p, x).ec != std::errc())
            {
                p = debut;
                refuser (utf8 ("nombre hors de port\xc3\xa9" "e"));
            }

            return x;
        }

        juce::var texte()
        {
            ++p;
            std::string octets;

            for (;;)
            {
                if (p == fin)
                    refuser (utf8 ("texte non termin\xc3\xa9"));

                const auto c = (juce::uint8) *p;

                if (c == '"')
                {
                    ++p;
                    return juce::String::fromUTF8 (octets.data(), (int) octets.size());
                }

                if (c < 0x20)
                    refuser (utf8 ("caract\xc3\xa8re de contr\xc3\xb4le dans un texte"));

                if (c == '\\')
                    echappement (octets);
                else if (c < 0x80)
                    octets += (char) *p++;
                else
                    sequenceUtf8 (octets);
            }
        }

        void echappement (std::string& octets)
        {
            ++p;
            if (p == fin)
                refuser (utf8 ("texte non termin\xc3\xa9"));

            const char c = *p++;
            const char* const simples = "\"\\/bfnrt";
            const char* const valeurs = "\"\\/\b\f\n\r\t";

            for (int i = 0; simples[i] != 0; ++i)
                if (c == simples[i])
                {
                    octets += valeurs[i];
                    return;
                }

            if (c != 'u')
                refuser (utf8 ("\xc3\xa9" "chappement inconnu"));

            auto code = (juce::uint32) hexadecimal();

            if (code >= 0xdc00 && code <= 0xdfff)
                refuser ("demi-paire UTF-16 seule");

            if (code >= 0xd800 && code <= 0xdbff)
            {
                if (fin - p < 2 || p[0] != '\\' || p[1] != 'u')
                    refuser ("demi-paire UTF-16 seule");
                p += 2;
                const auto bas = (juce::uint32) hexadecimal();
                if (bas < 0xdc00 || bas > 0xdfff)
                    refuser ("demi-paire UTF-16 seule");
                code = 0x10000 + ((code - 0xd800) << 10) + (bas - 0xdc00);
            }

            // The framework's strings end at their first zero.
            if (code == 0)
                refuser (utf8 ("caract\xc3\xa8re nul dans un texte"));

            char tampon[8];
            const auto n = juce::CharPointer_UTF8::getBytesRequiredFor ((juce::juce_wchar) code);
            juce::CharPointer_UTF8 (tampon).write ((juce::juce_wchar) code);
            octets.append (tampon, n);
        }

        int hexadecimal()
        {
            if (fin - p < 4)
                refuser (utf8 ("\xc3\xa9" "chappement \\u incomplet"));

            int code = 0;
            for (int i = 0; i < 4; ++i)
            {
                const int chiffreHex = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (juce::uint8) *p++);
                if (chiffreHex < 0)
                    refuser (utf8 ("\xc3\xa9" "chappement \\u incomplet"));
                code = code * 16 + chiffreHex;
            }
            return code;
        }

        // One character of two to four bytes, as UTF-8 allows it: no overlong form, no
        // surrogate, nothing past U+10FFFF.
        void sequenceUtf8 (std::string& octets)
        {
            const auto tete = (juce::uint8) *p;
            int suite = 0;
            juce::uint8 bas = 0x80, haut = 0xbf;

            if (tete >= 0xc2 && tete <= 0xdf)        suite = 1;
            else if (tete == 0xe0)                   { suite = 2; bas = 0xa0; }
            else if (tete == 0xed)                   { suite = 2; haut = 0x9f; }
            else if (tete >= 0xe1 && tete <= 0xef)   suite = 2;
            else if (tete == 0xf0)                   { suite = 3; bas = 0x90; }
            else if (tete == 0xf4)                   { suite = 3; haut = 0x8f; }
            else if (tete >= 0xf1 && tete <= 0xf3)   suite = 3;
            else                                     refuser ("UTF-8 invalide");

            if (fin - p <= suite)
                refuser ("UTF-8 invalide");

            for (int i = 1; i <= suite; ++i)
            {
                const auto c = (juce::uint8) p[i];
                if (c < (i == 1 ? bas : 0x80) || c > (i == 1 ? haut : 0xbf))
                    refuser ("UTF-8 invalide");
            }

            octets.append (p, (size_t) suite + 1);
            p += suite + 1;
        }

        const char* p;
        const char* const fin;
    };

    int ligneDe (const char* texte, const char* position)
    {
        int ligne = 1;
        for (auto c = texte; c < position; ++c)
            ligne += *c == '\n' ? 1 : 0;
        return ligne;
    }
}

juce::String citation (const juce::String& texte)
{
    constexpr int longueurMax = 40;
    juce::String resultat;

    for (auto c = texte.getCharPointer(); ! c.isEmpty();)
    {
        if (resultat.length() == longueurMax)
            return resultat + utf8 ("\xe2\x80\xa6");

        const auto code = c.getAndAdvance();
        resultat += code < 0x20 || code == 0x7f ? juce::juce_wchar (' ') : code;
    }

    return resultat;
}

LectureJson lireJson (const char* texte, size_t taille)
{
    if (quenmor::reseau::tropProfond (texte, taille))
        return { {}, "plus de " + juce::String (quenmor::reseau::profondeurMaxMessage)
                     + utf8 (" niveaux d'imbrication") };

    try
    {
        return { Lecteur (texte, taille).document(), {} };
    }
    catch (const Refus& refus)
    {
        return { {}, "ligne " + juce::String (ligneDe (texte, refus.position)) + " : " + refus.raison };
    }
}
