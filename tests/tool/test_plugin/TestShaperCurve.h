#pragma once

#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <thread>

/** The known behaviour of the LADSPA and LV2 test plug-ins: y[n] = f (x[n - latency]) with a gain in
    dB whose range does not start at 0, so that a value typed in the plug-in's units and the
    normalised value it stands for differ. */
namespace test_shaper
{
inline constexpr float minGainDb = -10.0f;
inline constexpr float maxGainDb = 10.0f;
inline constexpr float defaultGainDb = 0.0f;
inline constexpr int latencySamples = 7;

enum class Shape
{
    soft, // tanh (k x)
    hard  // k x clipped to -1...1
};

/** The curve at gain g: k = 3 * 10^(g / 20), times the drive of the choice plug-in. */
inline double curve (Shape shape, double x, double gainDb, double drive = 1.0)
{
    const auto k = 3.0 * std::pow (10.0, gainDb / 20.0) * drive;
    return shape == Shape::soft ? std::tanh (k * x) : std::fmax (-1.0, std::fmin (1.0, k * x));
}

/** The drives the choice plug-in offers, as its description names them (in UTF-8): unevenly spaced and
    labelled beyond ASCII. */
struct NamedDrive
{
    const char* label;
    float drive;
};

inline constexpr NamedDrive namedDrives[]{
    {"a – ½ ♩", 0.1f},          {"b – ♪", 0.2f},        {"c – ♬", 0.4f}, {"d – Ω (neutre)", 1.0f},
    {"e – très chaud ♨", 3.2f}, {"f – 𝄞 saturé", 10.0f}};

/** Set in the environment (to anything), this turns the output over: an inverting unit. */
inline constexpr const char* invertVariable = "QUENMARK_TEST_SHAPER_INVERT";

/** 1, or -1 where the plug-in inverts. */
inline float outputSign()
{
    return std::getenv (invertVariable) != nullptr ? -1.0f : 1.0f;
}

/** Set in the environment to a gain in dB, these give the plug-in the faults a real one can have at
    some of its settings: from that gain on it crashes while processing, its output is silent, or its
    first block takes slowBlockSeconds. */
inline constexpr const char* crashFromGainVariable = "QUENMARK_TEST_SHAPER_CRASH_FROM_DB";
inline constexpr const char* silentFromGainVariable = "QUENMARK_TEST_SHAPER_SILENT_FROM_DB";
inline constexpr const char* slowFromGainVariable = "QUENMARK_TEST_SHAPER_SLOW_FROM_DB";
inline constexpr double slowBlockSeconds = 2.0;

class Faults
{
public:
    /** Crashes the process at a gain that crashes; false where the output is silent. */
    bool audibleAt (float gainDb)
    {
        if (gainDb >= crashFromDb)
            std::raise (SIGSEGV);

        if (gainDb >= slowFromDb && ! sleptOnce)
            std::this_thread::sleep_for (std::chrono::duration<double> (slowBlockSeconds));

        sleptOnce = true;
        return gainDb < silentFromDb;
    }

private:
    static float fromEnvironment (const char* variable)
    {
        const auto* value = std::getenv (variable);
        return value != nullptr ? std::strtof (value, nullptr) : std::numeric_limits<float>::infinity();
    }

    float crashFromDb = fromEnvironment (crashFromGainVariable);
    float silentFromDb = fromEnvironment (silentFromGainVariable);
    float slowFromDb = fromEnvironment (slowFromGainVariable);
    bool sleptOnce = false;
};

/** A whole-sample delay of latencySamples. */
class Delay
{
public:
    float push (float x)
    {
        const auto delayed = past[position];
        past[position] = x;
        position = (position + 1) % past.size();
        return delayed;
    }

    void clear() { past = {}; }

private:
    std::array<float, latencySamples> past{};
    size_t position = 0;
};
} // namespace test_shaper
