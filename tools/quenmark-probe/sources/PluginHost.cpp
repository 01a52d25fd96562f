/*
 * Loads and runs a plug-in for offline measurement. loadPlugin turns a path, an LV2 bundle folder
 * or an LV2 URI into an identifier and tries each default JUCE format in turn; for LV2 it also
 * reads the enumerated parameters with lilv. preparePlugin then sets the bus layout and calls
 * prepareToPlay, and processThroughPreparedPlugin feeds a mono signal through in blocks and
 * releases the plug-in at the end, so the three calls must come in that order.
 */
#include "sources/PluginHost.h"

#include "sources/Lv2Bundles.h"
#include "output/Progress.h"

namespace
{
/** The folders of LV2_PATH (colon-separated), which JUCE's LV2 hosting does not read by itself. */
juce::FileSearchPath lv2PathFolders()
{
    juce::FileSearchPath folders;

    // Relative entries resolve against the working directory and empty ones are skipped:
    // "/usr/lib/lv2::extra" gives /usr/lib/lv2 and ./extra.
    for (const auto& folder :
         juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("LV2_PATH", {}), ":", {}))
        if (folder.isNotEmpty())
            folders.addIfNotAlreadyThere (juce::File::getCurrentWorkingDirectory().getChildFile (folder));

    return folders;
}

/** The plug-ins a format finds for identifier; an LV2 URI that JUCE's standard folders do not hold
    is looked up once more after loading the extra folders. */
void findTypes (juce::AudioPluginFormat& format, const juce::String& identifier,
                const juce::FileSearchPath& extraLv2Folders, juce::OwnedArray<juce::PluginDescription>& found)
{
    format.findAllTypesForFile (found, identifier);

    // Only LV2 gets a second search, and only when there are extra folders; searchPathsForPlugins
    // scans them without recursing, and then the URI is asked for again.
    if (found.isEmpty() && format.getName() == "LV2" && extraLv2Folders.getNumPaths() > 0)
    {
        format.searchPathsForPlugins (extraLv2Folders, false, false);
        format.findAllTypesForFile (found, identifier);
    }
}

/** Replaces a bundle folder by the URI of the one plug-in it declares. */
juce::Result resolveLv2Bundle (const juce::String& path, const juce::File& bundle, juce::String& uri)
{
    juce::StringArray uris;

    if (auto r = findPluginsInLv2Bundle (bundle, uris); r.failed())
        return r;

    if (uris.isEmpty())
        return juce::Result::fail ("the LV2 bundle " + path + " declares no plug-in");

    // A bundle with several plug-ins is refused, and the message lists their URIs, since nothing
    // here chooses among them.
    if (uris.size() > 1)
        return juce::Result::fail ("the LV2 bundle " + path + " holds " + juce::String (uris.size()) +
                                   " plug-ins; choose one with --plugin URI: " + uris.joinIntoString (", "));

    uri = uris[0];
    return juce::Result::ok();
}
} // namespace

juce::Result loadPlugin (const juce::String& path, double sampleRate, int blockSize, LoadedPlugin& plugin)
{
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (path));
    // When nothing exists at the path, the argument passes on unchanged, so an LV2 URI reaches the
    // formats as it was typed.
    auto identifier = file.exists() ? file.getFullPathName() : path; // LV2 plug-ins are named by URI
    auto lv2Folders = lv2PathFolders();

    if (looksLikeLv2Bundle (file))
    {
        if (auto r = resolveLv2Bundle (path, file, identifier); r.failed())
            return juce::Result::fail ("cannot load the plug-in " + path + ": " + r.getErrorMessage());

        // The bundle's parent folder joins the search folders, so both the LV2 lookup and the
        // reading of choices see the bundle.
        lv2Folders.addIfNotAlreadyThere (file.getParentDirectory());
    }

    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();
    juce::String lastError = "no plug-in format recognises it";

    for (auto* format : formats.getFormats())
    {
        if (! format->fileMightContainThisPluginType (identifier))
            continue;

        juce::OwnedArray<juce::PluginDescription> found;
        findTypes (*format, identifier, lv2Folders, found);

        if (found.isEmpty())
        {
            lastError = format->getName() == "LV2"
                            ? "no LV2 plug-in with this URI in LV2_PATH or the standard LV2 folders"
                            : "it is not a loadable " + format->getName() + " plug-in";
            continue;
        }

        juce::String error;
        // Only the first description a format finds is instantiated.
        plugin.instance = formats.createPluginInstance (*found[0], sampleRate, blockSize, error);

        if (plugin.instance != nullptr)
        {
            if (format->getName() == "LV2")
            {
                // The choices are read from the same folders JUCE searched: its defaults plus
                // LV2_PATH and any bundle's parent.
                auto folders = format->getDefaultLocationsToSearch();
                folders.addPath (lv2Folders);
                plugin.lv2Choices = readLv2ChoiceParameters (found[0]->fileOrIdentifier, folders);
            }

            return juce::Result::ok();
        }

        lastError = error.isNotEmpty() ? error : "the " + format->getName() + " plug-in failed to start";
    }

    // With nothing on disk and no colon, the argument is taken as a mistyped file rather than a
    // URI: "foo.vst3" gives "no such file", while "urn:x" keeps the format's reason.
    if (! file.exists() && ! path.contains (":"))
        lastError = "no such file";

    return juce::Result::fail ("cannot load the plug-in " + path + ": " + lastError);
}

juce::Result preparePlugin (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize)
{
    // Offer the plug-in mono or stereo on its main buses if it takes them; otherwise keep its default.
    for (const auto& set : {juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo()})
    {
        // Mono is tried before stereo on bus 0 of each side. The first layout the plug-in accepts
        // ends the loop; if both are refused, the plug-in keeps the layout it had.
        auto layout = plugin.getBusesLayout();

        if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
            break;

        layout.inputBuses.getReference (0) = set;
        layout.outputBuses.getReference (0) = set;

        if (plugin.setBusesLayout (layout))
            break;
    }

    if (plugin.getBusCount (true) == 0 || plugin.getChannelCountOfBus (true, 0) == 0)
        return juce::Result::fail ("the plug-in " + plugin.getName() + " has no audio input");

    if (plugin.getBusCount (false) == 0 || plugin.getChannelCountOfBus (false, 0) == 0)
        return juce::Result::fail ("the plug-in " + plugin.getName() + " has no audio output");

    plugin.setNonRealtime (true);
    plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin.prepareToPlay (sampleRate, blockSize);
    return juce::Result::ok();
}

void processThroughPreparedPlugin (juce::AudioPluginInstance& plugin, const std::vector<float>& input,
                                   int blockSize, std::vector<float>& output)
{
    // The buffer holds the larger of the input and output channel counts, since processBlock uses
    // one buffer for both.
    const auto numChannels = std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    const auto mainInputs = plugin.getChannelCountOfBus (true, 0);
    const auto outputChannel = plugin.getChannelIndexInProcessBlockBuffer (false, 0, 0);
    const auto total = (int) input.size();

    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    output.assign (input.size(), 0.0f);
    Progress progress ("processing through " + plugin.getName());

    for (int position = 0; position < total; position += blockSize)
    {
        progress.tick ((double) position / total);
        // The last block may be shorter: 1000 samples in blocks of 256 go as 256, 256, 256 and
        // 232.
        const auto n = std::min (blockSize, total - position);
        // avoidReallocating keeps the memory when the last block shrinks the buffer, and clear
        // zeroes every channel the input does not fill.
        buffer.setSize (numChannels, n, false, false, true);
        buffer.clear();

        // The mono signal is copied into every channel of the main input bus.
        for (int c = 0; c < mainInputs; ++c)
            buffer.copyFrom (plugin.getChannelIndexInProcessBlockBuffer (true, 0, c), 0,
                             input.data() + position, n);

        midi.clear();
        plugin.processBlock (buffer, midi);
        // Only the first channel of the main output bus is kept.
        std::copy_n (buffer.getReadPointer (outputChannel), n, output.data() + position);
    }

    // The plug-in is released here, so it must be prepared again before any further processing.
    plugin.releaseResources();
}
