#pragma once

// The UI Automation client calls a screen reader reads a window with, taken from Windows'
// UIAutomationCore.dll at run time, as JUCE itself takes the provider side: MinGW-w64's headers
// and libraries stop short of them. Declarations as in UIAutomationCoreApi.h.
//
// These are the flat client functions rather than the IUIAutomation COM object, which wine 8.0
// lacks (its class factory is a stub).

#include <windows.h>
#include <oleauto.h>

namespace uia
{
    using Propriete = int;   // PROPERTYID
    using Noeud = HANDLE;    // HUIANODE

    constexpr Propriete nom = 30005, typeControle = 30003, cadriciel = 30024;   // UIA_*PropertyId

    // The functions; a member stays null when the system lacks it.
    class Client
    {
    public:
        Client() : module (LoadLibraryW (L"UIAutomationCore.dll"))
        {
            if (module == nullptr)
                return;

            charger (noeudDeFenetre, "UiaNodeFromHandle");
            charger (lacher, "UiaNodeRelease");
            charger (propriete, "UiaGetPropertyValue");
        }

        ~Client()   { if (module != nullptr) FreeLibrary (module); }

        Client (const Client&) = delete;
        Client& operator= (const Client&) = delete;

        bool complet() const noexcept
        {
            return noeudDeFenetre != nullptr && lacher != nullptr && propriete != nullptr;
        }

        HRESULT (WINAPI* noeudDeFenetre) (HWND, Noeud*) = nullptr;
        BOOL (WINAPI* lacher) (Noeud) = nullptr;
        HRESULT (WINAPI* propriete) (Noeud, Propriete, VARIANT*) = nullptr;

    private:
        template <typename Fonction>
        void charger (Fonction& f, const char* nomFonction)
        {
            f = reinterpret_cast<Fonction> (reinterpret_cast<void*> (GetProcAddress (module, nomFonction)));
        }

        HMODULE module;
    };

    // The text of a VARIANT holding one, else empty.
    inline const wchar_t* texte (const VARIANT& v)
    {
        return v.vt == VT_BSTR && v.bstrVal != nullptr ? v.bstrVal : L"";
    }
}
