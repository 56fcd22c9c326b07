#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// How one of our parts reads to a screen reader: a role, the component's title, and for help
// the tooltip a mouse user sees (JUCE would read the component's help text, which we never set).
class AccesPartie : public juce::AccessibilityHandler
{
public:
    AccesPartie (juce::Component& partie, juce::AccessibilityRole sorte, juce::AccessibilityActions gestes = {},
                 Interfaces facettes = {})
        : juce::AccessibilityHandler (partie, sorte, std::move (gestes), std::move (facettes)),
          bulle (dynamic_cast<juce::TooltipClient*> (&partie))
    {
    }

    juce::String getHelp() const override   { return bulle != nullptr ? bulle->getTooltip() : juce::String(); }

private:
    juce::TooltipClient* const bulle;
};
