#pragma once

#include <vector>

/** Whether a device passes the signal's polarity through or turns it over. */
enum class Polarity
{
    unknown, // to be told by the correlation
    normal,
    inverted,
};

/** The delay of a device's output behind its input, from their cross-correlation. */
struct LatencyEstimate
{
    /** Samples by which the output lags the input; negative when the input lags. */
    double delay = 0.0;

    /** The normalised correlation at the peak, 0...1: near 1 when the output is a delayed copy of the
        input, lower for a strongly nonlinear device or unrelated signals. */
    double confidence = 0.0;

    bool valid = false;

    /** The correlation at the delay is negative: the output is the input turned over (an inverting
        unit, or a swapped cable). */
    bool inverted = false;

    /** The lags of every correlation peak nearly as high as the best one (at least 90 % of it), the
        chosen one included. More than one means the delay is ambiguous: a periodic signal correlates
        equally well at the delay plus any whole number of periods. */
    std::vector<int> nearEqualPeaks;

    bool isAmbiguous() const { return nearEqualPeaks.size() > 1; }
};

/** Searches lags -maxLag...maxLag and refines the best one to a fraction of a sample by fitting a
    parabola through the correlation at the peak and its two neighbours.

    An inverting device correlates negatively at its delay: the search goes by the correlation's
    magnitude. A periodic signal leaves the polarity open, since a sine turned over is the sine half a
    period later: then the normal polarity is taken unless the negative peaks stand clearly higher, or
    polarity says which one holds (as a broadband lead-in tells it).

    The output is Hann-windowed, which keeps the window's edges from biasing the fractional part.
    A periodic test signal correlates equally well at the delay plus any whole number of periods;
    of such equal peaks the one nearest to expectedDelay is taken. With nothing known, the one
    nearest to zero aligns the signals just as well for a static device; a delay found from a
    broadband signal picks the right one.
*/
LatencyEstimate detectLatency (const std::vector<float>& input, const std::vector<float>& output, int maxLag,
                               double expectedDelay = 0.0, Polarity polarity = Polarity::unknown);
