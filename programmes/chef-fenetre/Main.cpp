// Vorlane Chef: the leader of the instance network in a window, beside the DAW.

#include "FenetreChef.h"

#include "editeur/TextesJuce.h"
#include "processeur/Utf8.h"
#include "programmes/commun/LigneDeCommande.h"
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

    const char* const utilisation =
        "Utilisation : vorlane-chef-fenetre [--port N]\n"
        "              vorlane-chef-fenetre --version | --aide\n"
        "Vorlane Chef, le chef du r\xc3\xa9seau des instances Vorlane dans une fen\xc3\xaatre, \xc3\xa0 c\xc3\xb4t\xc3\xa9 du DAW.\n"
        "  --port N : \xc3\xa9" "coute sur le port N (de 1 \xc3\xa0 65535) plut\xc3\xb4t que sur le premier port libre\n"
        "             du r\xc3\xa9seau";
}

class ApplicationChef : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override      { return "Vorlane Chef"; }
    const juce::String getApplicationVersion() override   { return VORLANE_VERSION; }
    bool moreThanOneInstanceAllowed() override            { return true; }

    void initialise (const juce::String& ligne) override
    {
        installerTextesJuce();
        const auto arguments = juce::StringArray::fromTokens (ligne, true);
        const int port = portDemande (arguments);

        if (repondreAvantFenetre ("vorlane-chef-fenetre", utf8 (utilisation), arguments, port >= 0))
            return;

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
