#include "BuiltinDevices.h"

#include <cmath>
#include <functional>

namespace
{
/** A memoryless device: output = curve (input). */
class StaticDevice final : public BuiltinDevice
{
public:
    StaticDevice (juce::String descriptionToUse, std::function<double (double)> curveToUse)
        : description (std::move (descriptionToUse))
        , curve (std::move (curveToUse))
    {
    }

    double process (double x) override { return curve (x); }
    double staticCurve (double x) const override { return curve (x); }
    juce::String describe() const override { return description; }

private:
    juce::String description;
    std::function<double (double)> curve;
};

/** Two branches that meet at x = +-1: rising y = x - w (1 - x^2), falling y = x + w (1 - x^2).

    The direction is that of the last change of the input; both branches stay within -1...1 on
    -1...1, so the peak of a full-scale sine's output is exactly 1 and the midway curve is y = x.
*/
class HysteresisDevice final : public BuiltinDevice
{
public:
    double process (double x) override
    {
        if (x > previous)
            rising = true;
        else if (x < previous)
            rising = false;

        previous = x;
        const auto offset = width * (1.0 - x * x);
        return rising ? x - offset : x + offset;
    }

    double staticCurve (double x) const override { return x; }
    juce::String describe() const override { return "builtin:hysteresis (width 0.25)"; }

private:
    static constexpr double width = 0.25;
    double previous = 0.0;
    bool rising = true;
};
} // namespace

juce::StringArray builtinDeviceNames()
{
    return {"identity", "tanh", "hardclip", "diode", "fold", "hysteresis"};
}

std::unique_ptr<BuiltinDevice> createBuiltinDevice (const juce::String& name, double drive)
{
    if (name == "identity")
        return std::make_unique<StaticDevice> ("builtin:identity", [] (double x) { return x; });

    if (name == "tanh")
        return std::make_unique<StaticDevice> ("builtin:tanh (drive " + juce::String (drive) + ")",
                                               [drive] (double x) { return std::tanh (drive * x); });

    if (name == "hardclip")
        return std::make_unique<StaticDevice> ("builtin:hardclip (threshold 0.5)",
                                               [] (double x) { return juce::jlimit (-0.5, 0.5, x); });

    // A diode conducts exponentially one way and saturates the other: y = e^(2x) - 1.
    if (name == "diode")
        return std::make_unique<StaticDevice> ("builtin:diode (e^2x - 1)",
                                               [] (double x) { return std::expm1 (2.0 * x); });

    // A sine folder driven past its first fold: the output turns back twice on -1...1.
    if (name == "fold")
        return std::make_unique<StaticDevice> (
            "builtin:fold (sin 1.5 pi x)",
            [] (double x) { return std::sin (1.5 * juce::MathConstants<double>::pi * x); });

    if (name == "hysteresis")
        return std::make_unique<HysteresisDevice>();

    return nullptr;
}
