/*
 * Collects per-phase paint timings in a fixed array of totals. After every framesPerReport-th call
 * to frameCompleted, it writes an average-per-frame table to the report's stream and zeroes the
 * totals and the frame count. Callers add milliseconds for each phase during a frame and then
 * count the frame. format can also be called at any time to read the current totals.
 */
#include "ui_core/visualizer/GlowReport.h"

#include <cstdio>
#include <iostream>
#include <numeric>

namespace ui_core
{
namespace
{
    /** value with the given decimals, padded on the left with spaces to at least `width` characters. */
    std::string fixed (double value, int width, int decimals)
    {
        char text[64];
        // The asterisks take width and decimals from the arguments; a wider value grows the field
        // rather than being cut, and snprintf truncates anything past 63 characters.
        std::snprintf (text, sizeof (text), "%*.*f", width, decimals, value);
        return text;
    }
} // namespace

GlowReport::GlowReport (std::ostream& outputStream)
    : output (&outputStream)
{
}

GlowReport& GlowReport::instance()
{
    // The function-local static is constructed on the first call only.
    static GlowReport report (std::cout);
    return report;
}

const char* GlowReport::phaseName (Phase phase) noexcept
{
    switch (phase)
    {
        case decay:
            return "decay";
        case traceRender:
            return "trace render";
        case accumulate:
            return "accumulate";
        case blur:
            return "stackblur (phosphor)";
        case composite:
            return "composite phosphor";
        case tailBlur:
            return "stackblur (tail)";
        case tailComposite:
            return "composite tail";
        case innerBloom:
            return "inner bloom (12-pass)";
        case numPhases:
            break;
    }

    // Reached for numPhases or any value outside the enum, giving an empty name.
    return "";
}

void GlowReport::frameCompleted()
{
    // The count is incremented before the test, so calls 1 to 119 only count and the 120th writes
    // the report.
    if (++frames < framesPerReport)
        return;

    *output << format() << std::flush;
    totals.fill (0.0);
    frames = 0;
}

std::string GlowReport::format() const
{
    // Shares are taken of the sum over all phases, printing 0.0 when it is 0. For example, 60 ms
    // of decay and 180 ms of blur over 120 frames print 0.500 ms 25.0% and 1.500 ms 75.0%.
    const auto sum = std::accumulate (totals.begin(), totals.end(), 0.0);
    std::string text = "=== Glow paint phase breakdown (avg/frame over " + std::to_string (framesPerReport) +
                       " frames) ===\n";

    for (int phase = 0; phase < numPhases; ++phase)
    {
        const auto total = totals[(size_t) phase];
        text += "  " + fixed (total / framesPerReport, 7, 3) + " ms  " +
                fixed (sum > 0.0 ? total * 100.0 / sum : 0.0, 5, 1) + "%  " + phaseName ((Phase) phase) +
                "\n";
    }

    text += "  ------- total " + fixed (sum / framesPerReport, 0, 3) + " ms/frame\n";
    return text;
}
} // namespace ui_core
