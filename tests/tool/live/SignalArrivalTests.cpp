#include "live/LiveSignal.h"
#include "live/SignalArrival.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

namespace
{
constexpr int searched = 12000;

struct ArrivalCase
{
    const char* name;
    int delay;
    int echoDelay; // 0: none
    double gain;   // of the return against the burst
    SignalArrival::Outcome outcome;
};

std::ostream& operator<< (std::ostream& os, const ArrivalCase& c)
{
    return os << c.name;
}

class SignalArrivalSearch : public testing::TestWithParam<ArrivalCase>
{
};

// The lead-in is found at its delay wherever it lies in the range, however quiet the return, also where
// it only begins to arrive at the start of the range (a delay as long as the lead-in) and where the unit
// turns it over; an echo makes it ambiguous, and a delay beyond the range is not found. The signal is the one
// played live.
TEST_P (SignalArrivalSearch, FindsTheLeadInOnlyWhereItIs)
{
    const auto& c = GetParam();
    MeasureSettings settings;
    settings.levelDb = -12.0;
    settings.seconds = 1.0;
    const auto live = generateLiveSignal (settings);
    const std::vector<float> sent (live.samples.begin() + live.silenceLength,
                                   live.samples.begin() + live.soundLength);
    const std::vector<float> burst (sent.begin(), sent.begin() + broadbandLeadInLength);

    std::vector<float> recording (sent.size() + 40000, 0.0f);

    for (size_t i = 0; i < sent.size(); ++i)
    {
        recording[i + (size_t) c.delay] += (float) c.gain * sent[i];

        if (c.echoDelay > 0)
            recording[i + (size_t) c.echoDelay] += (float) c.gain * sent[i];
    }

    const auto arrival = findSignalArrival (burst, recording, 0, searched);
    EXPECT_EQ ((int) arrival.outcome, (int) c.outcome);

    if (c.outcome == SignalArrival::Outcome::found)
    {
        EXPECT_EQ (arrival.delay, c.delay);
        EXPECT_GT (arrival.confidence, 0.99);
        EXPECT_EQ (arrival.inverted, c.gain < 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Delays, SignalArrivalSearch,
    testing::Values (ArrivalCase{"none", 0, 0, 1.0, SignalArrival::Outcome::found},
                     ArrivalCase{"short", 300, 0, 1.0, SignalArrival::Outcome::found},
                     ArrivalCase{"as_long_as_the_lead_in", broadbandLeadInLength, 0, 1.0,
                                 SignalArrival::Outcome::found},
                     ArrivalCase{"quiet_and_long", 11000, 0, 0.001, SignalArrival::Outcome::found},
                     ArrivalCase{"inverted", 300, 0, -1.0, SignalArrival::Outcome::found},
                     ArrivalCase{"inverted_and_quiet", 11000, 0, -0.001, SignalArrival::Outcome::found},
                     ArrivalCase{"echo", 300, 400, 0.5, SignalArrival::Outcome::ambiguous},
                     ArrivalCase{"beyond_the_range", 20000, 0, 1.0, SignalArrival::Outcome::notFound}),
    [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace
