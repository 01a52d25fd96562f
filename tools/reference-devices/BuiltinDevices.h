#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** A reference device built into the tool, with an exactly known static curve.

    process() runs the device sample by sample (a device may keep state, as the hysteresis does);
    staticCurve() is the curve a fit should find: the device's transfer function, or for the
    hysteresis the curve midway between its rising and falling branches.
*/
class BuiltinDevice
{
public:
    virtual ~BuiltinDevice() = default;

    virtual double process (double x) = 0;
    virtual double staticCurve (double x) const = 0;

    /** The device as it appears in titles and summaries, e.g. "builtin:tanh (drive 3)". */
    virtual juce::String describe() const = 0;
};

/** The names accepted after "builtin:". */
juce::StringArray builtinDeviceNames();

/** The device of that name, or nullptr when there is none. drive applies to "tanh" only. */
std::unique_ptr<BuiltinDevice> createBuiltinDevice (const juce::String& name, double drive);

/** The default --drive of the tanh device. */
inline constexpr double defaultTanhDrive = 3.0;
