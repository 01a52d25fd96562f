// A LADSPA plug-in with a known curve and latency, for measuring through the tool's LADSPA hosting.
#include "TestShaperCurve.h"

#include <ladspa.h>

namespace
{
// Port numbers are what the host passes to connectPort, and they index portDescriptors, portNames
// and portHints in this same order; portCount sizes those arrays, so a new port must go before it.
enum Port : unsigned long
{
    gainPort,
    latencyPort, // an output control, as LADSPA plug-ins report their latency
    inputPort,
    outputPort,
    portCount
};

// One instance's state. The pointers are the host's port buffers, set by connectPort. Delay,
// faults and sign are built with each instance, so the fault and invert environment variables are
// read when the host instantiates the plug-in.
struct Shaper
{
    const LADSPA_Data* gain = nullptr;
    LADSPA_Data* latency = nullptr;
    const LADSPA_Data* input = nullptr;
    LADSPA_Data* output = nullptr;
    test_shaper::Delay delay;
    test_shaper::Faults faults;
    float sign = test_shaper::outputSign();
};

LADSPA_Handle instantiate (const LADSPA_Descriptor*, unsigned long)
{
    return new Shaper();
}

void connectPort (LADSPA_Handle handle, unsigned long port, LADSPA_Data* data)
{
    auto& shaper = *static_cast<Shaper*> (handle);

    switch (port)
    {
        case gainPort:
            shaper.gain = data;
            break;
        case latencyPort:
            shaper.latency = data;
            break;
        case inputPort:
            shaper.input = data;
            break;
        case outputPort:
            shaper.output = data;
            break;
        default:
            break;
    }
}

void activate (LADSPA_Handle handle)
{
    // Clearing the delay line on activate makes each run start from silence, so the first
    // latencySamples outputs are the curve of zero.
    static_cast<Shaper*> (handle)->delay.clear();
}

// The host may pass the same buffer as input and output: each sample is read before it is written.
void run (LADSPA_Handle handle, unsigned long sampleCount)
{
    auto& shaper = *static_cast<Shaper*> (handle);

    // The latency port is written only when the host connected a buffer to it, and it is rewritten
    // on every block.
    if (shaper.latency != nullptr)
        *shaper.latency = (LADSPA_Data) test_shaper::latencySamples;

    // Faults are checked once per block, at that block's gain. A crash or stall therefore comes
    // before any output is written, and a silent setting zeroes the whole block.
    const auto audible = shaper.faults.audibleAt (*shaper.gain);

    // Each input passes through the delay first, so output n is curve(input n - 7). For example,
    // at gain 0 dB k is 3, and an input of 0.1 seven samples earlier gives tanh(0.3), about 0.291.
    for (unsigned long i = 0; i < sampleCount; ++i)
        shaper.output[i] = audible ? shaper.sign * (LADSPA_Data) test_shaper::curve (
                                                       test_shaper::Shape::soft,
                                                       shaper.delay.push (shaper.input[i]), *shaper.gain)
                                   : 0.0f;
}

void cleanup (LADSPA_Handle handle)
{
    delete static_cast<Shaper*> (handle);
}

const LADSPA_PortDescriptor portDescriptors[portCount]{
    LADSPA_PORT_INPUT | LADSPA_PORT_CONTROL,
    LADSPA_PORT_OUTPUT | LADSPA_PORT_CONTROL,
    LADSPA_PORT_INPUT | LADSPA_PORT_AUDIO,
    LADSPA_PORT_OUTPUT | LADSPA_PORT_AUDIO,
};

const char* const portNames[portCount]{"Gain", "latency", "Input", "Output"};

// Only the gain has a range, from minGainDb to maxGainDb. Its default is the middle of that range,
// (-10 + 10) / 2 = 0 dB, which matches defaultGainDb.
const LADSPA_PortRangeHint portHints[portCount]{
    {LADSPA_HINT_BOUNDED_BELOW | LADSPA_HINT_BOUNDED_ABOVE | LADSPA_HINT_DEFAULT_MIDDLE,
     test_shaper::minGainDb, test_shaper::maxGainDb},
    {0, 0.0f, 0.0f},
    {0, 0.0f, 0.0f},
    {0, 0.0f, 0.0f},
};

const LADSPA_Descriptor descriptor{
    .UniqueID = 4242,
    .Label = "quenmark_test_shaper",
    .Properties = LADSPA_PROPERTY_HARD_RT_CAPABLE,
    .Name = "Quenmark Test Shaper",
    .Maker = "Vantorel Test",
    .Copyright = "None",
    .PortCount = portCount,
    .PortDescriptors = portDescriptors,
    .PortNames = portNames,
    .PortRangeHints = portHints,
    .ImplementationData = nullptr,
    .instantiate = instantiate,
    .connect_port = connectPort,
    .activate = activate,
    .run = run,
    .run_adding = nullptr,
    .set_run_adding_gain = nullptr,
    .deactivate = nullptr,
    .cleanup = cleanup,
};
} // namespace

// The host asks for descriptors by index until it gets null; this library holds one, at index 0.
extern "C" __attribute__ ((visibility ("default"))) const LADSPA_Descriptor*
ladspa_descriptor (unsigned long index)
{
    return index == 0 ? &descriptor : nullptr;
}
