#pragma once

#include "measure/MeasureSettings.h"
#include "measure/Recording.h"

#include "processor/FitAlignment.h"

/** What the fit tells about the measurement: how well the curve models the device, and whether the
    recording suits the estimator. */
struct FitReport
{
    AlignedPairs pairs; // normalised, as fitted
    double staticModelErrorDb = 0.0;
    bool polarityInverted = false;
};

/** What a measurement gave, for its summary. */
struct MeasurementResult
{
    Recording recording;
    std::vector<double> table;
    FitReport report;
    double fitSeconds = 0.0;
    juce::StringArray written; // the files written, as messages show them
};

/** The measurement every source goes through: records the source the settings name (a built-in
    device, a recording pair, a plug-in or an audio interface), checks that it can be fitted, finds the
    delay where asked, plays the pair through the plug-in's processor as a host would, fits, assesses
    the fit and writes the files asked for. Fails, having written nothing, with the reason. */
juce::Result runMeasurement (MeasureSettings& settings, MeasurementResult& result);

/** "Mean, 64k, smoothing 50, latency X 0.00 / Y 0.00". */
juce::String settingsText (const MeasureSettings& settings);

/** "static-model error -62.3 dB", with "; polarity inverted" for a falling curve. */
juce::String errorText (const FitReport& report);
