/*
 * Hosts an audio plug-in offline: loadPlugin asks each of JUCE's default formats to recognise the
 * path and instantiates the first description found, setPluginParameters sets parameters from
 * NAME=VALUE texts through the plug-in's own text parser, and processThroughPlugin pushes a mono
 * signal through it block by block. processThroughPlugin works on an instance that loadPlugin
 * handed back through its unique_ptr argument; it chooses the bus layout, prepares the plug-in
 * itself and releases its resources when it is done.
 */
#include "PluginHost.h"

#include "Progress.h"

juce::Result loadPlugin (const juce::String& path, double sampleRate, int blockSize,
                         std::unique_ptr<juce::AudioPluginInstance>& plugin)
{
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (path));
    // When no file exists at the resolved path, the text goes to the formats unchanged, so a name
    // that is not a file path still reaches them.
    const auto identifier = file.exists() ? file.getFullPathName() : path; // LV2 plug-ins are named by URI

    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();
    // This message survives only if no format claims the identifier; each format that tries
    // replaces it with its own reason.
    juce::String lastError = "no plug-in format recognises it";

    for (auto* format : formats.getFormats())
    {
        if (! format->fileMightContainThisPluginType (identifier))
            continue;

        juce::OwnedArray<juce::PluginDescription> found;
        format->findAllTypesForFile (found, identifier);

        if (found.isEmpty())
        {
            lastError = "it is not a loadable " + format->getName() + " plug-in";
            continue;
        }

        juce::String error;
        // Only the first description is instantiated, even when the file holds several plug-in
        // types.
        plugin = formats.createPluginInstance (*found[0], sampleRate, blockSize, error);

        if (plugin != nullptr)
            return juce::Result::ok();

        // The loop goes on to the next format, so a later format can still succeed; otherwise the
        // last format's reason is the one reported.
        lastError = error.isNotEmpty() ? error : "the " + format->getName() + " plug-in failed to start";
    }

    // A missing file whose text has no colon cannot be a URI, so "no such file" replaces whatever
    // the formats said, e.g. "cannot load the plug-in fx/x.vst3: no such file".
    if (! file.exists() && ! path.contains (":"))
        lastError = "no such file";

    return juce::Result::fail ("cannot load the plug-in " + path + ": " + lastError);
}

juce::Result setPluginParameters (juce::AudioPluginInstance& plugin, const juce::StringArray& settings,
                                  juce::String& log)
{
    for (const auto& setting : settings)
    {
        const auto name = setting.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto value = setting.fromFirstOccurrenceOf ("=", false, false).trim();

        // Without '=' the name is the whole text and the value is empty, hence the separate check;
        // "Gain = 6 dB" gives name "Gain" and value "6 dB", while "Gain=" fails.
        if (! setting.containsChar ('=') || name.isEmpty() || value.isEmpty())
            return juce::Result::fail ("--param expects NAME=VALUE, got \"" + setting + "\"");

        juce::AudioProcessorParameter* match = nullptr;
        juce::StringArray available;

        // Every parameter is scanned, so when several match, the last one wins; the name is
        // compared case-insensitively, the ID exactly.
        for (auto* parameter : plugin.getParameters())
        {
            const auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
            const auto id = hosted != nullptr ? hosted->getParameterID() : juce::String();
            // Each parameter's name is collected for the error message, so a wrong name lists what
            // the plug-in offers.
            available.add (parameter->getName (64));

            if (parameter->getName (256).equalsIgnoreCase (name) || id == name)
                match = parameter;
        }

        if (match == nullptr)
            return juce::Result::fail ("the plug-in has no parameter \"" + name +
                                       "\" (it has: " + available.joinIntoString (", ") + ")");

        match->setValueNotifyingHost (match->getValueForText (value));
        // The log shows the value as the plug-in reads it back, which can differ from the text
        // that was asked for.
        log << "parameter " << match->getName (64) << " = " << match->getCurrentValueAsText() << "\n";
    }

    return juce::Result::ok();
}

juce::Result processThroughPlugin (juce::AudioPluginInstance& plugin, const std::vector<float>& input,
                                   double sampleRate, int blockSize, std::vector<float>& output)
{
    // Offer the plug-in mono or stereo on its main buses if it takes them; otherwise keep its default.
    for (const auto& set : {juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo()})
    {
        // A fresh layout is taken on each attempt, so a refused mono layout does not carry over
        // into the stereo attempt.
        auto layout = plugin.getBusesLayout();

        if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
            break;

        layout.inputBuses.getReference (0) = set;
        layout.outputBuses.getReference (0) = set;

        if (plugin.setBusesLayout (layout))
            break;
    }

    // These checks run on whatever layout the loop left, including the plug-in's default when both
    // offers were refused.
    if (plugin.getBusCount (true) == 0 || plugin.getChannelCountOfBus (true, 0) == 0)
        return juce::Result::fail ("the plug-in " + plugin.getName() + " has no audio input");

    if (plugin.getBusCount (false) == 0 || plugin.getChannelCountOfBus (false, 0) == 0)
        return juce::Result::fail ("the plug-in " + plugin.getName() + " has no audio output");

    plugin.setNonRealtime (true);
    plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin.prepareToPlay (sampleRate, blockSize);

    // processBlock uses one buffer for both directions, so it must be as wide as the larger of the
    // two channel totals.
    const auto numChannels = std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    const auto mainInputs = plugin.getChannelCountOfBus (true, 0);
    const auto outputChannel = plugin.getChannelIndexInProcessBlockBuffer (false, 0, 0);
    const auto total = (int) input.size();

    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    output.assign (input.size(), 0.0f);
    Progress progress ("processing through " + plugin.getName());

    // With 1000 samples and blockSize 256, blocks start at 0, 256, 512 and 768, and the last block
    // has n = 232.
    for (int position = 0; position < total; position += blockSize)
    {
        progress.tick ((double) position / total);
        const auto n = std::min (blockSize, total - position);
        // Shrinks the buffer for a short last block without reallocating; the following clear
        // silences every channel not fed below.
        buffer.setSize (numChannels, n, false, false, true);
        buffer.clear();

        // The same mono input is copied into every channel of the main input bus.
        for (int c = 0; c < mainInputs; ++c)
            buffer.copyFrom (plugin.getChannelIndexInProcessBlockBuffer (true, 0, c), 0,
                             input.data() + position, n);

        midi.clear();
        plugin.processBlock (buffer, midi);
        // Only main output channel 0 is kept; every other output channel is discarded.
        std::copy_n (buffer.getReadPointer (outputChannel), n, output.data() + position);
    }

    plugin.releaseResources();
    return juce::Result::ok();
}
