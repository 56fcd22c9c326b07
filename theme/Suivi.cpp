/*
 * Keeps the dark-mode state read at construction, without reporting it, and calls back only when a
 * later reading differs.
 */
#include "theme/Suivi.h"

namespace quenmor::theme
{
    Suivi::Suivi (std::function<void (bool)> r)
        : rappel (std::move (r)),
          modeSombre (juce::Desktop::getInstance().isDarkModeActive())
    {
        juce::Desktop::getInstance().addDarkModeSettingListener (this);
    }

    Suivi::~Suivi()
    {
        juce::Desktop::getInstance().removeDarkModeSettingListener (this);
    }

    void Suivi::verifie()
    {
        const bool sombre = juce::Desktop::getInstance().isDarkModeActive();

        if (sombre == modeSombre)
            return;

        // Stored before the call, so a nested check from the callback compares with the new state.
        modeSombre = sombre;

        if (rappel)
            rappel (sombre);
    }
}
