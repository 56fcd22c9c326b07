#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// Waiting as the tests wait: the message loop runs meanwhile, where members, hosted plug-ins
// and windows do their work.
namespace essai
{
    inline juce::uint32 maintenant()   { return juce::Time::getMillisecondCounter(); }

    // Runs the message loop until the condition holds or delaiMs has passed.
    inline bool attendreQue (const std::function<bool()>& condition, int delaiMs)
    {
        const auto limite = maintenant() + (juce::uint32) delaiMs;

        while (! condition())
        {
            if (maintenant() >= limite)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        return true;
    }

    inline void laisserTourner (int ms)   { attendreQue ([] { return false; }, ms); }
}
