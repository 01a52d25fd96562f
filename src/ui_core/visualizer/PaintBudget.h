#pragma once

namespace ui_core
{
/** Watches how long the plot takes to paint and switches the glow to a degraded mode when frames get
    slow: a running average of the frame times above 6 ms for five frames in a row enters it, below
    3.5 ms for 120 frames in a row leaves it. In degraded mode the glow only fades (no new trace is
    written into it), so it costs almost nothing while the data stay current.

    The mode last reached is shared: a budget created later starts in it. Message thread only.
*/
class PaintBudget
{
public:
    static constexpr double frameBudgetMs = 10.0; // glow work past this point in a frame is skipped
    static constexpr double slowAverageMs = 6.0;
    static constexpr double fastAverageMs = 3.5;
    static constexpr int slowFramesToDegrade = 5;
    static constexpr int fastFramesToRecover = 120;

    /** Starts in the mode last reached by any budget in the process. */
    PaintBudget();

    /** Takes the time of a finished frame; frames of 100 ms or more (a stall, not the plot) are ignored. */
    void frameFinished (double frameMs);

    /** Starts over in the given mode with no frame history, leaving the shared default alone: for a host
        that knows its frames will change cost, and for measurements of the full pipeline. */
    void restart (bool startDegraded) noexcept;

    bool isDegraded() const noexcept { return degraded; }
    double averageMs() const noexcept { return average; }

    /** The mode a new budget starts in. */
    static bool sharedDefault() noexcept;
    static void setSharedDefault (bool degradedByDefault) noexcept;

private:
    bool degraded;
    double average = 0.0;
    int slowFrames = 0, fastFrames = 0;
};
} // namespace ui_core
