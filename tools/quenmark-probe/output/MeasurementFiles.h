#pragma once

#include "measure/MeasureSettings.h"
#include "measure/Recording.h"

#include "processor/FitAlignment.h"

class PluginAudioProcessor;

/** What the plot of a measurement shows besides the curve and the device. */
struct MeasurementFiles
{
    juce::String fitDescription; // the fit's settings and figures, for the plot's subtitle
    const AlignedPairs& pairs;   // the normalised pairs fitted, drawn under the curve
};

/** Writes the files a measurement was asked for: the preset (through the processor's library, with
    the artist given or the stored one), the plot and the table's CSV, each complete or not at all.
    Adds each file written to written, as messages show it. */
juce::Result writeMeasurementFiles (PluginAudioProcessor& processor, const MeasureSettings& settings,
                                    const Recording& recording, const std::vector<double>& table,
                                    const MeasurementFiles& files, juce::StringArray& written);
