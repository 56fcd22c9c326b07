#include "programmes/commun/LigneDeCommande.h"

#include "processeur/Utf8.h"

#include <iostream>

namespace
{
    bool repondre (const juce::String& texte, int code)
    {
        (code == 0 ? std::cout : std::cerr) << texte.toStdString() << std::endl;
        juce::JUCEApplicationBase::getInstance()->setApplicationReturnValue (code);
       #if JUCE_WINDOWS
        juce::AlertWindow::showMessageBoxAsync (code == 0 ? juce::MessageBoxIconType::InfoIcon : juce::MessageBoxIconType::WarningIcon,
                                                juce::JUCEApplicationBase::getInstance()->getApplicationName(), texte, {}, nullptr,
                                                juce::ModalCallbackFunction::create ([] (int) { juce::JUCEApplicationBase::quit(); }));
       #else
        juce::JUCEApplicationBase::quit();
       #endif
        return true;
    }
}

bool repondreAvantFenetre (const juce::String& nom, const juce::String& utilisation,
                           const juce::StringArray& arguments, bool compris)
{
    if (arguments.size() == 1 && arguments[0] == "--version")
        return repondre (nom + " " VORLANE_VERSION, 0);

    if (arguments.size() == 1 && juce::StringArray { "--aide", "--help", "-h" }.contains (arguments[0]))
        return repondre (utilisation, 0);

    if (! compris)
        return repondre (nom + utf8 (" : argument inattendu : \xc2\xab ") + arguments.joinIntoString (" ")
                             + utf8 (" \xc2\xbb (") + nom + " --aide)", 2);

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return repondre (nom + utf8 (" : aucun \xc3\xa9" "cran o\xc3\xb9 ouvrir la fen\xc3\xaatre (DISPLAY)"), 1);

    return false;
}
