/*
 * Turns two captured sample histories into display data. SignalAlignment::from converts latencies
 * and dB scales into integer offsets, interpolation fractions and linear gains. The builders then
 * read both vectors through alignedSample at those offsets, scale each value and clamp it to [-1,
 * 1]. The transfer builder takes the newest pairs. The scope builder first searches X for a rising
 * zero crossing, so the window starts at a steady phase.
 */
#include "ui_core/visualizer/PlotData.h"

namespace ui_core
{
namespace
{
    constexpr double maxLatency = 1 << 20;
    constexpr double maxScaleDb = 400.0;

    double sanitised (double value, double low, double high) noexcept
    {
        // NaN and infinities become 0 rather than the nearest limit, so an infinite latency reads
        // as no delay.
        return std::isfinite (value) ? juce::jlimit (low, high, value) : 0.0;
    }

    /** v[j], or with a fractional delay the mix of v[j] and v[j + 1] (v[j] again at the end). */
    double alignedSample (const std::vector<double>& v, int j, double fraction) noexcept
    {
        const auto value = v[(size_t) j];

        if (fraction <= 0.0)
            return value;

        const auto next = j + 1 < (int) v.size() ? v[(size_t) j + 1] : value;
        // Linear interpolation: fraction 0.25 between values 0.2 and 0.6 gives 0.25 * 0.6 + 0.75 *
        // 0.2 = 0.3.
        return fraction * next + (1.0 - fraction) * value;
    }

    double scaled (double value, double gain) noexcept
    {
        return juce::jlimit (-1.0, 1.0, value * gain);
    }
} // namespace

SignalAlignment SignalAlignment::from (double latencyX, double latencyY, double scaleXDb, double scaleYDb)
{
    const auto lx = sanitised (latencyX, 0.0, maxLatency), ly = sanitised (latencyY, 0.0, maxLatency);

    SignalAlignment a;
    // Example: latencyX 2.5 and latencyY 1 give lead 3. shiftX is 0.5 (offsetX 0, fractionX 0.5)
    // and shiftY is 2 (offsetY 2, fractionY 0), so Y is read two samples later than X.
    a.lead = (int) std::ceil (juce::jmax (lx, ly));
    const auto shiftX = a.lead - lx, shiftY = a.lead - ly;
    a.offsetX = (int) std::floor (shiftX);
    a.offsetY = (int) std::floor (shiftY);
    a.fractionX = shiftX - a.offsetX;
    a.fractionY = shiftY - a.offsetY;
    // Converts dB to amplitude: -20 dB gives 0.1 and +6 dB about 1.995.
    a.gainX = std::pow (10.0, sanitised (scaleXDb, -maxScaleDb, maxScaleDb) / 20.0);
    a.gainY = std::pow (10.0, sanitised (scaleYDb, -maxScaleDb, maxScaleDb) / 20.0);
    return a;
}

TransferPoints buildLiveTransferPoints (const std::vector<double>& x, const std::vector<double>& y,
                                        const SignalAlignment& alignment)
{
    const auto total = (int) x.size();
    // The newest lead samples serve only as delayed reads, so available counts the pairs that can
    // be shown.
    const auto available = total - alignment.lead;

    if ((int) y.size() != total || available <= 0)
        return {};

    const auto count = juce::jmin (liveTransferPointCount, available);
    // The last index read is available + offsetX - 1, at most total - 1 because offsetX never
    // exceeds lead. For total 5000, lead 3 and offsetX 0, available is 4997, count is 2048 and
    // firstX is 2949.
    const auto firstX = available + alignment.offsetX - count;
    const auto firstY = available + alignment.offsetY - count;
    TransferPoints points ((size_t) count);

    for (int i = 0; i < count; ++i)
        points[(size_t) i] = {scaled (alignedSample (x, firstX + i, alignment.fractionX), alignment.gainX),
                              scaled (alignedSample (y, firstY + i, alignment.fractionY), alignment.gainY)};

    return points;
}

int findScopeTrigger (const std::vector<double>& x, int offset, double fraction, int n, int length)
{
    // Scanning back from the newest start that leaves room finds the last crossing after about one
    // period of the signal; only a signal without crossings is read whole.
    auto next = alignedSample (x, offset + n - length, fraction);

    // k stops at 1 so that previous never reads below offset. A crossing at k means sample k - 1
    // is at or below 0 and sample k is above it.
    for (int k = n - length; k >= 1; --k)
    {
        const auto previous = alignedSample (x, offset + k - 1, fraction);

        if (previous <= 0.0 && next > 0.0)
            return k;

        next = previous;
    }

    // Without a crossing, the newest full window is used.
    return n - length;
}

TimeTraces buildTimeTraces (const std::vector<double>& x, const std::vector<double>& y,
                            const SignalAlignment& alignment, int windowLength)
{
    const auto total = (int) x.size();
    const auto available = total - alignment.lead;

    if ((int) y.size() != total || available < 2)
        return {};

    // The cap at available - 1 lets the trigger scan start at n - length >= 1, but the length
    // never drops below 2. With available 2, the window is 2 samples, the scan's loop never runs
    // and the trigger returns 0.
    const auto length = windowLength < 2 ? 2 : juce::jmin (windowLength, juce::jmax (available - 1, 2));
    const auto start = findScopeTrigger (x, alignment.offsetX, alignment.fractionX, available, length);

    TimeTraces traces{std::vector<float> ((size_t) length), std::vector<float> ((size_t) length)};

    for (int j = 0; j < length; ++j)
    {
        const auto k = start + j;
        traces.x[(size_t) j] =
            (float) scaled (alignedSample (x, alignment.offsetX + k, alignment.fractionX), alignment.gainX);
        traces.y[(size_t) j] =
            (float) scaled (alignedSample (y, alignment.offsetY + k, alignment.fractionY), alignment.gainY);
    }

    return traces;
}
} // namespace ui_core
