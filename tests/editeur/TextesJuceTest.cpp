#include "commun/Attente.h"
#include "editeur/Fenetre.h"
#include "editeur/Ouverte.h"
#include "editeur/Saisie.h"
#include "hote/EcranX11.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <gtest/gtest.h>

// The texts JUCE's own components show by themselves, where Vorlane shows them: the standalone
// program's window, its menu, its audio settings and its file dialog, and the menu of the
// window's value field. Each screen is opened as a user opens it, then every text it shows is
// read back; none may be one of JUCE's English texts. The standalone window opens on the X
// display the test command gives, and its menu items are clicked through the X server as by a
// mouse.
namespace
{
    // JUCE's texts as these screens show them.
    const char* const textesAnglais[] {
        // The standalone window, its menu and the bar under its title.
        "Audio/MIDI Settings...", "Save current state...", "Load a saved state...", "Reset to default state",
        "Audio input is muted to avoid feedback loop", "Settings...",
        // The audio settings.
        "Audio/MIDI Settings", "Feedback Loop:", "Mute audio input", "Audio device type:", "Output:", "Input:",
        "Device:", "<< none >>", "Test", "Plays a test tone", "Control Panel", "Reset Device", "Sample rate:",
        "Audio buffer size:", "Active output channels:", "Active input channels:", "(no audio output channels found)",
        "(no audio input channels found)", "Show advanced settings...", "Active MIDI inputs:",
        "(No MIDI inputs available)", "MIDI Output:", "(no choices)",
        // The file dialog.
        "Save current state", "Load a saved state", "Save", "Open", "Cancel", "New Folder", "file:", "Go up to parent directory",
        "Home folder", "Desktop", "Music", "Pictures",
        // A text field's menu.
        "Cut", "Copy", "Paste", "Delete", "Select All", "Undo", "Redo",
    };

    // Words JUCE puts inside texts it composes: a channel pair, a block size.
    const char* const motsAnglais[] { "channel", "samples" };

    bool anglais (const juce::String& texte)
    {
        for (auto* t : textesAnglais)
            if (texte.trim() == t)
                return true;

        for (auto* m : motsAnglais)
            if (juce::StringArray::fromTokens (texte, " ()", {}).contains (m))
                return true;

        return false;
    }

    // Every text a component and its visible children show: window titles, labels, button
    // captions and tooltips, a list's items and what it says when empty, text fields, and the
    // names JUCE gives to what paints its own text, such as menu items.
    void lire (juce::Component& c, juce::StringArray& textes)
    {
        if (! c.isVisible())
            return;

        if (dynamic_cast<juce::TopLevelWindow*> (&c) != nullptr)
            textes.add (c.getName());
        if (auto* l = dynamic_cast<juce::Label*> (&c))
            textes.add (l->getText());
        if (auto* b = dynamic_cast<juce::Button*> (&c))
            textes.add (b->getButtonText());
        if (auto* t = dynamic_cast<juce::SettableTooltipClient*> (&c))
            textes.add (t->getTooltip());
        if (auto* e = dynamic_cast<juce::TextEditor*> (&c))
            textes.add (e->getText());
        if (auto* liste = dynamic_cast<juce::ComboBox*> (&c))
        {
            textes.add (liste->getText());
            textes.add (liste->getTextWhenNothingSelected());
            textes.add (liste->getTextWhenNoChoicesAvailable());
            for (int i = 0; i < liste->getNumItems(); ++i)
                textes.add (liste->getItemText (i));
        }
        if (auto* a = c.getAccessibilityHandler())
            textes.add (a->getTitle());

        for (auto* enfant : c.getChildren())
            lire (*enfant, textes);
    }

    struct Ecran
    {
        juce::StringArray textes;
        int etiquettes = 0;   // labels with a text: the screen was read
    };

    Ecran lireEcran (juce::Component& c)
    {
        Ecran ecran;
        lire (c, ecran.textes);
        ecran.textes.removeEmptyStrings();
        std::function<void (juce::Component&)> compter = [&] (juce::Component& k)
        {
            if (auto* l = dynamic_cast<juce::Label*> (&k); l != nullptr && l->isVisible() && l->getText().isNotEmpty())
                ++ecran.etiquettes;
            for (auto* enfant : k.getChildren())
                compter (*enfant);
        };
        compter (c);
        return ecran;
    }

    // The English texts a screen shows, "" when none.
    juce::String textesAnglaisDe (const Ecran& ecran)
    {
        juce::StringArray trouves;
        for (const auto& t : ecran.textes)
            if (anglais (t))
                trouves.addIfNotAlreadyThere (t);
        return trouves.joinIntoString (" | ");
    }

    // A window on the desktop that was not there before, of the type asked for.
    template <typename Type = juce::Component>
    Type* nouvelleFenetre (const juce::Array<juce::Component*>& avant)
    {
        auto& bureau = juce::Desktop::getInstance();
        for (int i = 0; i < bureau.getNumComponents(); ++i)
            if (auto* c = dynamic_cast<Type*> (bureau.getComponent (i)); c != nullptr && ! avant.contains (c) && c->isVisible())
                return c;
        return nullptr;
    }

    juce::Array<juce::Component*> fenetresOuvertes()
    {
        juce::Array<juce::Component*> fenetres;
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            fenetres.add (juce::Desktop::getInstance().getComponent (i));
        return fenetres;
    }

    // The menu items of an open menu, in order, by what JUCE tells a screen reader.
    std::vector<juce::AccessibilityHandler*> elementsMenu (juce::Component& menu)
    {
        std::vector<juce::AccessibilityHandler*> elements;
        std::function<void (juce::Component&)> chercher = [&] (juce::Component& c)
        {
            if (auto* a = c.getAccessibilityHandler(); a != nullptr && a->getRole() == juce::AccessibilityRole::menuItem)
                elements.push_back (a);
            for (auto* enfant : c.getChildren())
                chercher (*enfant);
        };
        chercher (menu);
        return elements;
    }

    // An audio device that plays nothing, with two channels each way, so that the settings show
    // what they show for a sound card.
    class PeripheriqueEssai : public juce::AudioIODevice
    {
    public:
        PeripheriqueEssai() : juce::AudioIODevice ("Carte son", "Essai") {}

        juce::StringArray getOutputChannelNames() override     { return { "1", "2" }; }
        juce::StringArray getInputChannelNames() override      { return { "1", "2" }; }
        juce::Array<double> getAvailableSampleRates() override { return { 44100.0, 48000.0 }; }
        juce::Array<int> getAvailableBufferSizes() override    { return { 256, 512 }; }
        int getDefaultBufferSize() override                    { return 512; }

        juce::String open (const juce::BigInteger& entrees, const juce::BigInteger& sorties, double frequence, int bloc) override
        {
            actifsEntree = entrees;
            actifsSortie = sorties;
            frequenceActuelle = frequence > 0.0 ? frequence : 48000.0;
            blocActuel = bloc > 0 ? bloc : 512;
            ouvert = true;
            return {};
        }

        void close() override                                   { ouvert = false; }
        bool isOpen() override                                  { return ouvert; }
        void start (juce::AudioIODeviceCallback*) override      { joue = true; }
        void stop() override                                    { joue = false; }
        bool isPlaying() override                               { return joue; }
        juce::String getLastError() override                    { return {}; }
        int getCurrentBufferSizeSamples() override              { return blocActuel; }
        double getCurrentSampleRate() override                  { return frequenceActuelle; }
        int getCurrentBitDepth() override                       { return 32; }
        juce::BigInteger getActiveOutputChannels() const override { return actifsSortie; }
        juce::BigInteger getActiveInputChannels() const override  { return actifsEntree; }
        int getOutputLatencyInSamples() override                { return 0; }
        int getInputLatencyInSamples() override                 { return 0; }

    private:
        juce::BigInteger actifsEntree, actifsSortie;
        double frequenceActuelle = 48000.0;
        int blocActuel = 512;
        bool ouvert = false, joue = false;
    };

    class TypeEssai : public juce::AudioIODeviceType
    {
    public:
        TypeEssai() : juce::AudioIODeviceType ("Essai") {}

        void scanForDevices() override {}
        juce::StringArray getDeviceNames (bool) const override              { return { "Carte son" }; }
        int getDefaultDeviceIndex (bool) const override                     { return 0; }
        int getIndexOfDevice (juce::AudioIODevice* d, bool) const override  { return d != nullptr ? 0 : -1; }
        bool hasSeparateInputsAndOutputs() const override                   { return true; }
        juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override { return new PeripheriqueEssai(); }
    };

    bool ecranDisponible()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }

    class TextesJuce : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            juce::PopupMenu::dismissAllActiveMenus();
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
            essai::laisserTourner (50);
            juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;
        }

        // A click at the middle of a component, through the X server.
        static bool cliquerSur (juce::Component& c)
        {
            const auto centre = c.getScreenBounds().getCentre();
            return cliquerEcran (centre.x, centre.y);
        }

        // Opens the menu of a button, clicks its item at `indice`, and returns the menu as it was
        // read before. The button is pressed through JUCE: the menu opens under the mouse, and
        // the release of a click there would choose whatever item it lands on once the machine
        // is slow enough.
        static Ecran choisirDansMenu (juce::Button& bouton, size_t indice)
        {
            const auto avant = fenetresOuvertes();
            bouton.triggerClick();
            EXPECT_TRUE (essai::attendreQue ([&] { return nouvelleFenetre (avant) != nullptr; }, 10000)) << "the menu did not open";
            essai::laisserTourner (300);   // a click too soon after the menu opens is not taken

            auto* menu = nouvelleFenetre (avant);
            if (menu == nullptr)
                return {};

            const auto ecran = lireEcran (*menu);
            const auto elements = elementsMenu (*menu);
            EXPECT_GT (elements.size(), indice);
            if (indice < elements.size())
            {
                EXPECT_TRUE (cliquerSur (elements[indice]->getComponent()));
            }
            return ecran;
        }

        // The dialog a menu item opened, read once it has settled, then closed.
        static Ecran lireDialogue (const juce::Array<juce::Component*>& avant)
        {
            const auto trouver = [&] { return nouvelleFenetre<juce::ResizableWindow> (avant); };
            EXPECT_TRUE (essai::attendreQue ([&] { return trouver() != nullptr; }, 10000));
            essai::laisserTourner (200);

            auto* dialogue = trouver();
            if (dialogue == nullptr)
                return {};

            const auto ecran = lireEcran (*dialogue);
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
            essai::laisserTourner (100);
            return ecran;
        }
    };
}

TEST_F (TextesJuce, TheStandaloneWindowItsMenuItsSettingsAndItsFileDialogShowNoEnglish)
{
    if (! ecranDisponible())
        GTEST_SKIP() << "no display to open the standalone window on (the test command gives one)";

    // Built as the standalone program builds it, its processor made by the plug-in's entry point.
    juce::StandaloneFilterWindow fenetreAutonome ("Vorlane", juce::Colours::black, nullptr, false);
    fenetreAutonome.getDeviceManager().addAudioDeviceType (std::make_unique<TypeEssai>());
    fenetreAutonome.getDeviceManager().setCurrentAudioDeviceType ("Essai", true);
    fenetreAutonome.setVisible (true);
    essai::laisserTourner (200);

    // The window, with the bar that says the input is muted.
    const auto fenetre = lireEcran (fenetreAutonome);
    EXPECT_GE (fenetre.etiquettes, 1) << "the muted input's bar: " << fenetre.textes.joinIntoString (" | ");
    EXPECT_EQ (textesAnglaisDe (fenetre), juce::String()) << "shown: " << fenetre.textes.joinIntoString (" | ");

    auto* options = fenetre::enfants<juce::TextButton> (fenetreAutonome).at (0);

    // Options, then its first item: the audio settings.
    auto avant = fenetresOuvertes();
    const auto menu = choisirDansMenu (*options, 0);
    EXPECT_EQ (menu.textes.size(), 4) << menu.textes.joinIntoString (" | ");
    EXPECT_EQ (textesAnglaisDe (menu), juce::String()) << "shown: " << menu.textes.joinIntoString (" | ");

    const auto reglages = lireDialogue (avant);
    EXPECT_GE (reglages.etiquettes, 6) << "device type, output, input, rate, block size, MIDI: "
                                       << reglages.textes.joinIntoString (" | ");
    EXPECT_EQ (textesAnglaisDe (reglages), juce::String()) << "shown: " << reglages.textes.joinIntoString (" | ");

    // Options, "save the state": JUCE's own file dialog, where the desktop has none of its own.
    if (juce::FileChooser::isPlatformDialogAvailable())
        return;

    avant = fenetresOuvertes();
    choisirDansMenu (*options, 1);
    const auto fichier = lireDialogue (avant);
    EXPECT_GE (fichier.etiquettes, 1) << fichier.textes.joinIntoString (" | ");
    EXPECT_EQ (textesAnglaisDe (fichier), juce::String()) << "shown: " << fichier.textes.joinIntoString (" | ");
}

TEST_F (TextesJuce, TheValueFieldsMenuInThePluginsWindowShowsNoEnglish)
{
    if (! ecranDisponible())
        GTEST_SKIP() << "no display to open the menu on (the test command gives one)";

    // The processor as every format makes it.
    std::unique_ptr<juce::AudioProcessor> processeur (createPluginFilter());
    std::unique_ptr<juce::AudioProcessorEditor> editeur (processeur->createEditor());
    fenetre::Bureau bureau (*editeur);
    auto& curseur = *fenetre::enfants<VorlaneEditor::Curseur> (*editeur).at (0);

    curseur.grabKeyboardFocus();
    ASSERT_TRUE (bureau.touche (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_NE (curseur.saisie(), nullptr);

    const auto avant = fenetresOuvertes();
    auto& champ = *curseur.saisie();
    bureau.cliquer (champ, champ.getLocalBounds().getCentre().toFloat(), juce::ModifierKeys::rightButtonModifier);

    juce::Component* menu = nullptr;
    ASSERT_TRUE (essai::attendreQue ([&] { return (menu = nouvelleFenetre (avant)) != nullptr; }, 10000));
    const auto ecran = lireEcran (*menu);
    EXPECT_GE (elementsMenu (*menu).size(), 5u) << "cut, copy, paste, delete, select all: " << ecran.textes.joinIntoString (" | ");
    EXPECT_EQ (textesAnglaisDe (ecran), juce::String()) << "shown: " << ecran.textes.joinIntoString (" | ");
}
