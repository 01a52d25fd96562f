#pragma once

#include <juce_core/juce_core.h>

#include <iostream>

/** Progress on standard error for work that takes a while: a line after the first second of a stage
    and then one per second, so short runs stay quiet. */
class Progress
{
public:
    explicit Progress (juce::String stageToReport)
        : stage (std::move (stageToReport))
    {
    }

    /** Called often while the stage runs; fraction is 0...1, or negative when unknown. */
    void tick (double fraction = -1.0)
    {
        const auto elapsed = juce::Time::getMillisecondCounter() - start;

        if (elapsed < nextReportMs)
            return;

        nextReportMs = elapsed + 1000;
        std::cerr << stage << "... " << juce::String (elapsed / 1000.0, 1) << " s";

        if (fraction >= 0.0)
            std::cerr << " (" << juce::roundToInt (fraction * 100.0) << " %)";

        std::cerr << std::endl;
    }

private:
    juce::String stage;
    juce::uint32 start = juce::Time::getMillisecondCounter();
    juce::uint32 nextReportMs = 1000;
};
