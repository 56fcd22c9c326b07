// Vorlane Chef: the leader of the instance network in a window, beside the DAW.

#include "FenetreChef.h"

#include "processeur/Utf8.h"
#include "reseau/Messages.h"

namespace
{
    class Fenetre : public juce::DocumentWindow
    {
    public:
        explicit Fenetre (std::unique_ptr<FenetreChef> contenu)
            : juce::DocumentWindow ("Vorlane Chef", quenmor::theme::paletteSombre.fond, allButtons), vue (*contenu)
        {
            setUsingNativeTitleBar (true);
            setResizable (true, true);
            contenu->surTitre = [this] (const juce::String& titre) { setName (titre); };
            setContentOwned (contenu.release(), true);

            // Never larger than the screen, so that every part can be reached.
            const auto ecran = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
            const auto zone = ecran != nullptr ? ecran->userArea : juce::Rectangle<int> (getWidth(), getHeight());
            centreWithSize (juce::jmin (getWidth(), zone.getWidth()), juce::jmin (getHeight(), zone.getHeight()));
            setVisible (true);
        }

        void closeButtonPressed() override   { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }

        // The system gives the keyboard to the window itself when nothing inside held it yet, as
        // when it first opens (often after the list asked for it): the list takes it.
        void focusGained (FocusChangeType) override   { vue.focusInitial(); }

    private:
        FenetreChef& vue;
    };

    // "--port N" when given, with N a port number; 0 otherwise, -1 when the command line is wrong.
    int portDemande (const juce::StringArray& arguments)
    {
        if (arguments.isEmpty())
            return 0;

        const auto& n = arguments[1];
        const bool bon = arguments.size() == 2 && arguments[0] == "--port" && n.containsOnly ("0123456789")
                         && n.length() <= 5 && juce::isPositiveAndBelow (n.getIntValue(), 65536) && n.getIntValue() > 0;
        return bon ? n.getIntValue() : -1;
    }
}

class ApplicationChef : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override      { return "Vorlane Chef"; }
    const juce::String getApplicationVersion() override   { return VORLANE_VERSION; }
    bool moreThanOneInstanceAllowed() override            { return true; }

    void initialise (const juce::String& ligne) override
    {
        const int port = portDemande (juce::StringArray::fromTokens (ligne, true));

        if (port < 0)
        {
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Vorlane Chef",
                                                    "Usage : vorlane-chef-fenetre [--port N]");
            quit();
            return;
        }

        // One leader per range of ports: a second copy says so and takes nothing.
        verrou = std::make_unique<juce::InterProcessLock> ("vorlane-chef-" + juce::String (quenmor::reseau::portReseau()));
        const bool autreChef = ! verrou->enter (0);

        chef = std::make_unique<quenmor::reseau::Chef>();
        auto contenu = std::make_unique<FenetreChef> (*chef, port, autreChef);
        auto* vue = contenu.get();
        fenetre = std::make_unique<Fenetre> (std::move (contenu));
        vue->focusInitial();
    }

    void shutdown() override
    {
        fenetre.reset();
        chef.reset();
        verrou.reset();
    }

    void systemRequestedQuit() override   { quit(); }

private:
    std::unique_ptr<juce::InterProcessLock> verrou;
    std::unique_ptr<quenmor::reseau::Chef> chef;
    std::unique_ptr<Fenetre> fenetre;
};

START_JUCE_APPLICATION (ApplicationChef)
