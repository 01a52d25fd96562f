#pragma once

/** The known behaviour of the VST3 test plug-in: y[n] = tanh (drive * x(n - delay)), with the input
    delayed by a fractional number of samples through linear interpolation. */
namespace test_curve
{
inline constexpr float defaultDelay = 3.37f;
inline constexpr float maxDelay = 512.0f;
inline constexpr float defaultDrive = 2.0f;
inline constexpr float minDrive = 0.5f;
inline constexpr float maxDrive = 10.0f;

/** Set in the environment, this makes the plug-in a generator without audio input. */
inline constexpr const char* noInputVariable = "QUENMARK_TEST_CURVE_NO_INPUT";
} // namespace test_curve
