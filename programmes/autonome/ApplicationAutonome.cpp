// vorlane: the plug-in as a program of its own, in JUCE's standalone window, which plays it
// through the computer's audio device. JUCE's own application for it, with JUCE's texts in
// French from the start, and a command line that answers without opening the window.

#include "editeur/TextesJuce.h"
#include "processeur/Utf8.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <iostream>

namespace
{
    const char* const utilisation =
        "Utilisation : vorlane\n"
        "              vorlane --version | --aide\n"
        "Vorlane, la st\xc3\xa9r\xc3\xa9o r\xc3\xa9gl\xc3\xa9" "e bande par bande, en programme autonome : il joue l'entr\xc3\xa9" "e audio\n"
        "choisie dans Options > R\xc3\xa9glages audio/MIDI\xe2\x80\xa6 \xc3\xa0 travers le plug-in, vers la sortie audio.";
}

class ApplicationAutonome : public juce::JUCEApplication
{
public:
    ApplicationAutonome()
    {
        // Where JUCE's own application keeps the devices and the plug-in's state: ~/.config/Vorlane.settings.
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
       #if JUCE_LINUX || JUCE_BSD
        options.folderName = "~/.config";
       #endif
        reglages.setStorageParameters (options);
    }

    const juce::String getApplicationName() override      { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override   { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override            { return true; }

    void initialise (const juce::String& ligne) override
    {
        installerTextesJuce();
        const auto arguments = juce::StringArray::fromTokens (ligne, true);

        if (arguments.size() == 1 && arguments[0] == "--version")
            return repondre ("vorlane " JucePlugin_VersionString, 0);

        if (arguments.size() == 1 && juce::StringArray { "--aide", "--help", "-h" }.contains (arguments[0]))
            return repondre (utf8 (utilisation), 0);

        if (! arguments.isEmpty())
            return repondre (utf8 ("vorlane : argument inattendu : \xc2\xab ") + ligne.trim() + utf8 (" \xc2\xbb (vorlane --aide)"), 2);

        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            return repondre (utf8 ("vorlane : aucun \xc3\xa9" "cran o\xc3\xb9 ouvrir la fen\xc3\xaatre (DISPLAY)"), 1);

        fenetre = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            reglages.getUserSettings(), false);
        fenetre->setVisible (true);
    }

    void shutdown() override
    {
        fenetre = nullptr;
        reglages.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (fenetre != nullptr)
            fenetre->pluginHolder->savePluginState();

        // A dialog still open is closed first, and the request comes back once it is gone.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            juce::Timer::callAfterDelay (100, []
            {
                if (auto* application = juce::JUCEApplicationBase::getInstance())
                    application->systemRequestedQuit();
            });
        else
            quit();
    }

private:
    // What the command line asked for, on the console, instead of the window.
    void repondre (const juce::String& texte, int code)
    {
        (code == 0 ? std::cout : std::cerr) << texte.toStdString() << std::endl;
        setApplicationReturnValue (code);
        quit();
    }

    juce::ApplicationProperties reglages;
    std::unique_ptr<juce::StandaloneFilterWindow> fenetre;
};

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new ApplicationAutonome();
}
