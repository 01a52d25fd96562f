/*
 * Writes the outputs a measurement asked for, in a fixed order: the preset, then the PNG plot,
 * then the table's CSV. Each is produced only when its setting differs from a default File. The
 * first failure returns at once, so later files are not attempted while earlier ones remain
 * written. The display path of each file written is appended to written, for the caller's
 * messages.
 */
#include "output/MeasurementFiles.h"

#include "measure/TableFunctions.h"
#include "output/CurvePlot.h"
#include "output/OutputFiles.h"

#include "presets/PresetEncoder.h"
#include "presets/TransferFunctionLibrary.h"
#include "processor/PluginAudioProcessor.h"

namespace
{
juce::Result savePresetFile (PluginAudioProcessor& processor, const MeasureSettings& s,
                             const std::vector<double>& table, juce::File& writtenTo)
{
    // The preset's folder is created first; if that fails, its Result is returned unchanged.
    if (auto folder = s.presetFile.getParentDirectory().createDirectory(); folder.failed())
        return folder;

    auto& library = *processor.presetLibrary;
    // writtenTo is set before saving, so both the caller's list and the failure message name the
    // library's target.
    writtenTo = library.getSaveTarget (s.presetFile);

    bool saved = false;

    if (s.hasArtist)
    {
        // The stored artist setting is what the processor writes; an explicit artist goes through a
        // library of its own with the same folders.
        TransferFunctionLibrary withArtist (
            library.factoryFolder, library.userFolder, library.fileExtension,
            [&] (juce::MemoryBlock& out)
            {
                // Encodes the given table with s.artist. If encoding fails, the library is handed
                // an empty block.
                auto encoded = encodeTransferFunctionPreset (table, s.artist);
                out = encoded.ok ? encoded.data : juce::MemoryBlock();
            },
            [] (const juce::String&) {});
        saved = withArtist.savePreset (s.presetFile);
    }
    else
    {
        // Without an artist, the processor's own library saves; table is not passed to it on this
        // path.
        saved = library.savePreset (s.presetFile);
    }

    return saved ? juce::Result::ok()
                 : juce::Result::fail ("cannot write the preset " + displayPath (writtenTo));
}

} // namespace

juce::Result writeMeasurementFiles (PluginAudioProcessor& processor, const MeasureSettings& s,
                                    const Recording& recording, const std::vector<double>& table,
                                    const MeasurementFiles& files, juce::StringArray& written)
{
    if (s.presetFile != juce::File())
    {
        juce::File target;

        if (auto r = savePresetFile (processor, s, table, target); r.failed())
            return r;

        written.add (displayPath (target));
    }

    if (s.pngFile != juce::File())
    {
        // The title is the device; the subtitle joins the fit description and the signal with ";
        // ". The pairs are copied into the float vectors the plot takes.
        CurvePlotContent plot{recording.device,
                              files.fitDescription + "; " + recording.signal,
                              table,
                              {files.pairs.x.begin(), files.pairs.x.end()},
                              {files.pairs.y.begin(), files.pairs.y.end()}};

        if (auto r = writeCurvePlotPng (s.pngFile, plot); r.failed())
            return r;

        written.add (displayPath (s.pngFile));
    }

    if (s.csvFile != juce::File())
    {
        const auto csv = tableToCsv (table);

        if (auto r = writeFileAtomically (s.csvFile,
                                          [&] (const juce::File& f) { return f.replaceWithText (csv); });
            r.failed())
            return r;

        written.add (displayPath (s.csvFile));
    }

    return juce::Result::ok();
}
