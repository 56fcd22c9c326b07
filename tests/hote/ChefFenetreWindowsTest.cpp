// Vorlane Chef, the built leader window in a process of its own, meets an instance of the built
// plug-in hosted as a DAW hosts it, on Windows: the window lists it, keys typed as from a
// keyboard set its bass mono, and Alt+F4 closes the window.
//
// Under wine (the cross build's tests), SendInput works as on Windows: wine's server queues the
// events as hardware input for the window in the foreground.

#include "commun/Attente.h"
#include "commun/Texte.h"
#include "hote/ChargerVorlane.h"

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <iostream>
#include <string>
#include <vector>

namespace
{
    using essai::attendreQue;


    // A program started as the Start menu starts it; ended by force if a failing test leaves it
    // running.
    class Programme
    {
    public:
        explicit Programme (const juce::File& executable)
        {
            std::wstring ligne = ("\"" + executable.getFullPathName() + "\"").toWideCharPointer();
            STARTUPINFOW demarrage {};
            demarrage.cb = sizeof (demarrage);
            if (! CreateProcessW (nullptr, ligne.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &demarrage, &infos))
                infos = {};
        }

        ~Programme()
        {
            if (infos.hProcess == nullptr)
                return;
            if (WaitForSingleObject (infos.hProcess, 0) == WAIT_TIMEOUT)
            {
                TerminateProcess (infos.hProcess, 1);
                WaitForSingleObject (infos.hProcess, 5000);
            }
            CloseHandle (infos.hThread);
            CloseHandle (infos.hProcess);
        }

        Programme (const Programme&) = delete;
        Programme& operator= (const Programme&) = delete;

        bool lance() const   { return infos.hProcess != nullptr; }
        bool fini() const    { return WaitForSingleObject (infos.hProcess, 0) == WAIT_OBJECT_0; }

        DWORD code() const
        {
            DWORD c = STILL_ACTIVE;
            GetExitCodeProcess (infos.hProcess, &c);
            return c;
        }

        // Its visible top-level window, if it shows one.
        HWND fenetre() const
        {
            struct Recherche { DWORD processus; HWND trouvee; } r { infos.dwProcessId, nullptr };
            EnumWindows ([] (HWND h, LPARAM p) -> BOOL
            {
                auto& recherche = *reinterpret_cast<Recherche*> (p);
                DWORD processus = 0;
                GetWindowThreadProcessId (h, &processus);
                if (processus != recherche.processus || ! IsWindowVisible (h) || GetWindow (h, GW_OWNER) != nullptr)
                    return TRUE;
                recherche.trouvee = h;
                return FALSE;
            }, (LPARAM) &r);
            return r.trouvee;
        }

    private:
        PROCESS_INFORMATION infos {};
    };

    juce::String titre (HWND fenetre)
    {
        wchar_t texte[256] {};
        GetWindowTextW (fenetre, texte, 256);
        return juce::String (texte);
    }

    // Whether the window is in the foreground with the keyboard focus in it, where the system
    // sends typed keys, whichever process owns it.
    bool aLeClavier (HWND fenetre)
    {
        GUITHREADINFO infos {};
        infos.cbSize = sizeof (infos);
        return GetForegroundWindow() == fenetre
               && GetGUIThreadInfo (GetWindowThreadProcessId (fenetre, nullptr), &infos)
               && infos.hwndFocus != nullptr && (infos.hwndFocus == fenetre || IsChild (fenetre, infos.hwndFocus));
    }

    // One key pressed and released with the modifiers held around it, through the system's
    // input queue as a keyboard's are.
    bool taper (WORD touche, std::initializer_list<WORD> tenues = {})
    {
        std::vector<INPUT> evenements;
        const auto ajouter = [&] (WORD code, bool relachee)
        {
            INPUT e {};
            e.type = INPUT_KEYBOARD;
            e.ki.wVk = code;
            e.ki.wScan = (WORD) MapVirtualKeyW (code, MAPVK_VK_TO_VSC);
            e.ki.dwFlags = (relachee ? KEYEVENTF_KEYUP : 0u)
                           | (code == VK_END || code == VK_DOWN ? (DWORD) KEYEVENTF_EXTENDEDKEY : 0u);
            evenements.push_back (e);
        };

        for (auto t : tenues)
            ajouter (t, false);
        ajouter (touche, false);
        ajouter (touche, true);
        for (auto t = std::rbegin (tenues); t != std::rend (tenues); ++t)
            ajouter (*t, true);

        return SendInput ((UINT) evenements.size(), evenements.data(), sizeof (INPUT)) == evenements.size();
    }
}

TEST (ChefFenetreWindows, ListsAHostedInstanceAndSetsItsBassMonoFromTheKeyboard)
{
    // The instance is loaded before the leader starts: the one the host makes to scan the
    // bundle would otherwise come and go in the list.
    auto instance = hote::charger();
    ASSERT_NE (instance, nullptr);
    instance->updateTrackProperties ({ "Basse", {} });
    auto* mono = hote::parametre (*instance, utf8 ("Grave : mono"));
    ASSERT_NE (mono, nullptr);
    ASSERT_EQ (mono->getCurrentValueAsText(), "0");

    // The child inherits the test's range of ports, where the instance searches.
    const auto debut = juce::Time::getMillisecondCounterHiRes();
    Programme chef (juce::File (VORLANE_CHEF_FENETRE));
    ASSERT_TRUE (chef.lance()) << VORLANE_CHEF_FENETRE;

    // The title counts the members; the instance searches every 2 s, which a port nobody
    // listens on makes last up to 1.5 s longer on Windows. The rows themselves are out of reach
    // under wine 8.0: UiaNodeFromFocus, what a screen reader reads on focus, is missing there
    // (calling it aborts the process).
    HWND fenetre = nullptr;
    const bool listee = attendreQue ([&]
    {
        fenetre = chef.fenetre();
        return fenetre != nullptr && titre (fenetre) == "Vorlane Chef (1 membre)";
    }, 15000);
    ASSERT_TRUE (listee) << (fenetre != nullptr ? titre (fenetre) : juce::String ("no window"))
                         << (chef.fini() ? ", ended with code " + juce::String ((juce::int64) chef.code()) : juce::String());
    const auto listeeA = juce::Time::getMillisecondCounterHiRes();

    // The window took the keyboard as it opened, as a program started from the Start menu does;
    // the test asks again in case another window came in between.
    SetForegroundWindow (fenetre);
    ASSERT_TRUE (attendreQue ([&] { return aLeClavier (fenetre); }, 5000)) << "the window never had the keyboard";

    // The list has the keyboard: Down selects the member, Tab goes past the three limits and
    // the bass's Élargir to its Mono, End sets it to its maximum. No Ctrl shortcut: under wine,
    // Ctrl+A sent in one SendInput reaches the window as a bare A (JUCE reads modifiers with
    // GetKeyState, which there already shows the Ctrl released).
    ASSERT_TRUE (taper (VK_DOWN));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE (taper (VK_TAB));
    ASSERT_TRUE (taper (VK_END));
    const auto tape = juce::Time::getMillisecondCounterHiRes();

    EXPECT_TRUE (attendreQue ([&] { return mono->getCurrentValueAsText() == "100"; }, 5000))
        << "\"Grave : mono\" reads " << mono->getCurrentValueAsText();

    const auto reglee = juce::Time::getMillisecondCounterHiRes();

    // Alt+F4 closes it as its close button does: the program quits on its own, with code 0. The
    // system reads this one (a WM_SYSKEYDOWN, made as the keys are sent), so wine delivers it.
    ASSERT_TRUE (taper (VK_F4, { VK_MENU }));
    ASSERT_TRUE (attendreQue ([&] { return chef.fini(); }, 10000)) << "the window is still open";
    EXPECT_EQ (chef.code(), 0u);

    std::cout << "[ mesure  ] listed " << (listeeA - debut) / 1000.0 << " s after the start; set "
              << reglee - tape << " ms after the keys; ended " << juce::Time::getMillisecondCounterHiRes() - reglee
              << " ms after Alt+F4" << std::endl;
}
