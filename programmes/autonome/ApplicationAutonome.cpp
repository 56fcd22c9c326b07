// vorlane: the plug-in as a program of its own, in JUCE's standalone window, which plays it
// through the computer's audio device. JUCE's own application for it, with JUCE's texts in
// French from the start, and a command line that answers without opening the window.

#include "editeur/TextesJuce.h"
#include "processeur/Utf8.h"
#include "programmes/commun/LigneDeCommande.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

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

        if (repondreAvantFenetre ("vorlane", utf8 (utilisation), arguments, arguments.isEmpty()))
            return;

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
    juce::ApplicationProperties reglages;
    std::unique_ptr<juce::StandaloneFilterWindow> fenetre;
};

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new ApplicationAutonome();
}
