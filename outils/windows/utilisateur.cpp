// What a user does on a Windows desktop, for the installer's test under wine (built by
// tester-installateur.sh with MinGW):
//   utilisateur textes TITRE [ATTENDU]   waits (20 s at most) for a visible window whose title
//                                        begins with TITRE and, when given, that shows ATTENDU;
//                                        prints its title, then the text of each of its controls
//   utilisateur cliquer TITRE ID         clicks the button ID of such a window
//   utilisateur fermer TITRE             asks such a window to close, as its close box does
//   utilisateur raccourci FICHIER.lnk    prints the shortcut's target, then its icon and index
//   utilisateur lancer LIGNE             runs a command line as Windows' uninstall entry gives
//                                        it, and exits with its code
// Exits with 1 when what it was asked for is not there.

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace
{
    std::wstring texte (HWND fenetre)
    {
        std::wstring t ((size_t) GetWindowTextLengthW (fenetre) + 1, L'\0');
        t.resize ((size_t) GetWindowTextW (fenetre, t.data(), (int) t.size()));
        return t;
    }

    std::vector<HWND> controles (HWND fenetre)
    {
        std::vector<HWND> liste;
        EnumChildWindows (fenetre, [] (HWND c, LPARAM l) { reinterpret_cast<std::vector<HWND>*> (l)->push_back (c); return TRUE; },
                          reinterpret_cast<LPARAM> (&liste));
        return liste;
    }

    bool montre (HWND fenetre, const wchar_t* attendu)
    {
        if (attendu == nullptr || texte (fenetre).find (attendu) != std::wstring::npos)
            return true;

        for (auto c : controles (fenetre))
            if (IsWindowVisible (c) && texte (c).find (attendu) != std::wstring::npos)
                return true;

        return false;
    }

    // The visible top-level windows whose title begins with `titre` and that show `attendu`.
    std::vector<HWND> fenetres (const wchar_t* titre, const wchar_t* attendu = nullptr)
    {
        std::vector<HWND> toutes, trouvees;
        EnumWindows ([] (HWND f, LPARAM l) { reinterpret_cast<std::vector<HWND>*> (l)->push_back (f); return TRUE; },
                     reinterpret_cast<LPARAM> (&toutes));

        for (auto f : toutes)
            if (IsWindowVisible (f) && texte (f).rfind (titre, 0) == 0 && montre (f, attendu))
                trouvees.push_back (f);

        return trouvees;
    }

    HWND attendre (const wchar_t* titre, const wchar_t* attendu)
    {
        for (int i = 0; i < 200; ++i)
        {
            if (const auto trouvees = fenetres (titre, attendu); ! trouvees.empty())
                return trouvees.front();
            Sleep (100);
        }
        return nullptr;
    }

    void ecrire (const std::wstring& ligne)
    {
        // UTF-8, one line each, for the script's grep.
        std::string octets ((size_t) WideCharToMultiByte (CP_UTF8, 0, ligne.c_str(), (int) ligne.size(), nullptr, 0, nullptr, nullptr), '\0');
        WideCharToMultiByte (CP_UTF8, 0, ligne.c_str(), (int) ligne.size(), octets.data(), (int) octets.size(), nullptr, nullptr);
        std::printf ("%s\n", octets.c_str());
    }

    int textes (const wchar_t* titre, const wchar_t* attendu)
    {
        const auto fenetre = attendre (titre, attendu);
        if (fenetre == nullptr)
            return 1;

        ecrire (texte (fenetre));
        for (auto c : controles (fenetre))
            if (IsWindowVisible (c) && GetWindowTextLengthW (c) > 0)
                ecrire (texte (c));
        return 0;
    }

    int cliquer (const wchar_t* titre, int id)
    {
        for (int i = 0; i < 200; ++i)
        {
            for (auto f : fenetres (titre))
                if (auto bouton = GetDlgItem (f, id); bouton != nullptr && IsWindowVisible (bouton) && IsWindowEnabled (bouton))
                {
                    PostMessageW (f, WM_COMMAND, MAKEWPARAM (id, BN_CLICKED), reinterpret_cast<LPARAM> (bouton));
                    return 0;
                }
            Sleep (100);
        }
        return 1;
    }

    int fermer (const wchar_t* titre)
    {
        const auto fenetre = attendre (titre, nullptr);
        return fenetre != nullptr && PostMessageW (fenetre, WM_CLOSE, 0, 0) ? 0 : 1;
    }

    int raccourci (const wchar_t* fichier)
    {
        CoInitialize (nullptr);
        IShellLinkW* lien = nullptr;
        IPersistFile* persistant = nullptr;
        wchar_t cible[MAX_PATH] = {}, icone[MAX_PATH] = {};
        int indice = 0;

        const bool lu = SUCCEEDED (CoCreateInstance (CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, (void**) &lien))
                        && SUCCEEDED (lien->QueryInterface (IID_IPersistFile, (void**) &persistant))
                        && SUCCEEDED (persistant->Load (fichier, STGM_READ))
                        && SUCCEEDED (lien->GetPath (cible, MAX_PATH, nullptr, 0))
                        && SUCCEEDED (lien->GetIconLocation (icone, MAX_PATH, &indice));
        if (lu)
        {
            ecrire (cible);
            ecrire (std::wstring (icone) + L"," + std::to_wstring (indice));
        }

        if (persistant != nullptr)
            persistant->Release();
        if (lien != nullptr)
            lien->Release();
        CoUninitialize();
        return lu ? 0 : 1;
    }

    int lancer (const wchar_t* ligne)
    {
        std::wstring commande (ligne);
        STARTUPINFOW demarrage { sizeof (demarrage) };
        PROCESS_INFORMATION processus {};

        if (! CreateProcessW (nullptr, commande.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &demarrage, &processus))
            return 1;

        WaitForSingleObject (processus.hProcess, INFINITE);
        DWORD code = 1;
        GetExitCodeProcess (processus.hProcess, &code);
        CloseHandle (processus.hThread);
        CloseHandle (processus.hProcess);
        return (int) code;
    }
}

int wmain (int argc, wchar_t** argv)
{
    const std::wstring ordre = argc > 1 ? argv[1] : L"";

    if (ordre == L"textes" && (argc == 3 || argc == 4))
        return textes (argv[2], argc == 4 ? argv[3] : nullptr);
    if (ordre == L"cliquer" && argc == 4)
        return cliquer (argv[2], _wtoi (argv[3]));
    if (ordre == L"fermer" && argc == 3)
        return fermer (argv[2]);
    if (ordre == L"raccourci" && argc == 3)
        return raccourci (argv[2]);
    if (ordre == L"lancer" && argc == 3)
        return lancer (argv[2]);

    std::fprintf (stderr, "utilisateur : textes | cliquer | fermer | raccourci | lancer (voir l'en-t\xc3\xaate de utilisateur.cpp)\n");
    return 2;
}
