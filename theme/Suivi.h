#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quenmor::theme
{
    // Watches the system's dark-mode setting and reports each change once. The desktop's
    // notifications call `verifie`; the owner may also call it to catch a missed one.
    class Suivi : public juce::DarkModeSettingListener
    {
    public:
        explicit Suivi (std::function<void (bool)> rappel);
        ~Suivi() override;

        void darkModeSettingChanged() override   { verifie(); }

        // Calls `rappel` with the new state when it differs from the one last reported.
        void verifie();

        std::function<void (bool)> rappel;
        bool modeSombre;

    private:
        JUCE_DECLARE_NON_COPYABLE (Suivi)
    };
}
