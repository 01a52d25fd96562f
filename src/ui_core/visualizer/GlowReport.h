#pragma once

#include <array>
#include <iosfwd>
#include <string>

namespace ui_core
{
/** Where the glow pipeline's time goes: milliseconds per phase added up over frames and written out as
    an average per frame every `framesPerReport` frames.

    The process has one report (instance()), written to standard output and touched by the message
    thread only; other instances write elsewhere, for tests and tools.
*/
class GlowReport
{
public:
    enum Phase
    {
        decay,
        traceRender,
        accumulate,
        blur,
        composite,
        tailBlur,
        tailComposite,
        innerBloom,
        numPhases
    };

    static constexpr int framesPerReport = 120;

    explicit GlowReport (std::ostream& output);

    /** The process-wide report, written to standard output. */
    static GlowReport& instance();

    /** Sends later reports to another stream, which must outlive this report or the next call. */
    void setOutput (std::ostream& newOutput) noexcept { output = &newOutput; }

    void add (Phase phase, double milliseconds) noexcept { totals[(size_t) phase] += milliseconds; }

    /** Counts a frame; the report is written and everything reset when the count reaches framesPerReport. */
    void frameCompleted();

    int framesCounted() const noexcept { return frames; }
    double total (Phase phase) const noexcept { return totals[(size_t) phase]; }

    /** The report for the current totals, as frameCompleted writes it. */
    std::string format() const;

    static const char* phaseName (Phase phase) noexcept;

private:
    std::ostream* output;
    std::array<double, numPhases> totals{};
    int frames = 0;
};
} // namespace ui_core
