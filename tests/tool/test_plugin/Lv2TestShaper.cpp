// LV2 plug-ins with known curves and latency, for measuring through the tool's LV2 hosting. One
// binary serves both test bundles: each bundle's manifest declares the plug-ins it holds.
#include "TestShaperCurve.h"

#include <lv2/core/lv2.h>

#include <cstring>

namespace
{
// These are the indices the host passes to connectPort. The drive port is connected only for the
// plug-in that has one, so Shaper::drive may stay null.
enum Port : uint32_t
{
    gainPort,
    inputPort,
    outputPort,
    drivePort // the choice plug-in's only
};

// The shape is set once from the descriptor at instantiate and never changes. The port pointers
// come from connectPort, and faults and sign read the environment when the instance is built.
struct Shaper
{
    test_shaper::Shape shape;
    const float* gain = nullptr;
    const float* drive = nullptr;
    const float* input = nullptr;
    float* output = nullptr;
    test_shaper::Delay delay;
    test_shaper::Faults faults;
    float sign = test_shaper::outputSign();
};

// Declared ahead because instantiate uses it, while its definition refers to the descriptors
// table, which itself refers to instantiate.
test_shaper::Shape shapeOf (const LV2_Descriptor* descriptor);

// Aggregate initialisation sets shape from the braces and leaves every other member at its
// default.
LV2_Handle instantiate (const LV2_Descriptor* descriptor, double, const char*, const LV2_Feature* const*)
{
    return new Shaper{shapeOf (descriptor)};
}

void connectPort (LV2_Handle handle, uint32_t port, void* data)
{
    auto& shaper = *static_cast<Shaper*> (handle);

    switch (port)
    {
        case gainPort:
            shaper.gain = static_cast<const float*> (data);
            break;
        case inputPort:
            shaper.input = static_cast<const float*> (data);
            break;
        case outputPort:
            shaper.output = static_cast<float*> (data);
            break;
        case drivePort:
            shaper.drive = static_cast<const float*> (data);
            break;
        default:
            break;
    }
}

void activate (LV2_Handle handle)
{
    static_cast<Shaper*> (handle)->delay.clear();
}

// In-place processing: each sample is read before it is written.
void run (LV2_Handle handle, uint32_t sampleCount)
{
    auto& shaper = *static_cast<Shaper*> (handle);

    // Without a connected drive port the drive is 1, the same as curve's default, so for plug-ins
    // without one k depends on the gain alone.
    const auto drive = shaper.drive != nullptr ? *shaper.drive : 1.0f;
    // As with the LADSPA plug-in, faults are checked once per block before any sample is written.
    const auto audible = shaper.faults.audibleAt (*shaper.gain);

    // Output n is sign times the chosen shape of the input latencySamples earlier. For example,
    // the hard shape at gain 0 dB and drive 1 with a delayed input of 0.5 gives k x = 1.5, which
    // is clipped to 1.
    for (uint32_t i = 0; i < sampleCount; ++i)
        shaper.output[i] =
            audible
                ? shaper.sign * (float) test_shaper::curve (shaper.shape, shaper.delay.push (shaper.input[i]),
                                                            *shaper.gain, drive)
                : 0.0f;
}

void cleanup (LV2_Handle handle)
{
    delete static_cast<Shaper*> (handle);
}

constexpr LV2_Descriptor describe (const char* uri)
{
    // The fields follow LV2_Descriptor's order: URI, instantiate, connect_port, activate, run, no
    // deactivate, cleanup, no extension_data.
    return {uri, instantiate, connectPort, activate, run, nullptr, cleanup, nullptr};
}

// The URIs the bundles' manifests declare (QUENMARK_TEST_LV2_URI_BASE comes from the build).
const LV2_Descriptor descriptors[]{
    describe (QUENMARK_TEST_LV2_URI_BASE "shaper"),
    describe (QUENMARK_TEST_LV2_URI_BASE "pair-soft"),
    describe (QUENMARK_TEST_LV2_URI_BASE "pair-hard"),
    describe (QUENMARK_TEST_LV2_URI_BASE "choices"),
};

// Only the pair-hard URI gets the hard clip; every other URI, the choices plug-in included, gets
// the soft curve. The URIs are compared by content, not by pointer.
test_shaper::Shape shapeOf (const LV2_Descriptor* descriptor)
{
    return std::strcmp (descriptor->URI, QUENMARK_TEST_LV2_URI_BASE "pair-hard") == 0
               ? test_shaper::Shape::hard
               : test_shaper::Shape::soft;
}
} // namespace

// Indices follow the order of descriptors; past the end the host gets null, which ends its
// enumeration.
extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    return index < std::size (descriptors) ? &descriptors[index] : nullptr;
}
