/*
 * Renames a preset in place. It reads the file, sets the name property on the tree's metadata
 * child, serialises the whole tree again and replaces the file's content through
 * replaceFileContentSafely.
 */
#include "output/PresetNaming.h"

#include "output/OutputFiles.h"

#include "presets/PresetDecoder.h"
#include "presets/PresetFormat.h"
#include "presets/SafeFileWrite.h"

juce::Result namePresetFile (const juce::File& file, const juce::String& name)
{
    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes))
        return juce::Result::fail ("cannot read " + displayPath (file));

    const auto tree = readPresetTree (bytes.getData(), bytes.getSize());
    auto metadata = tree.getChildWithName (preset_format::metadataType);

    // A tree without a metadata child fails here, before anything is written back.
    if (! metadata.isValid())
        return juce::Result::fail (displayPath (file) + " is not a preset with metadata");

    metadata.setProperty (preset_format::name, name, nullptr);

    juce::MemoryBlock named;
    juce::MemoryOutputStream stream (named, false);
    tree.writeToStream (stream);
    stream.flush();

    // The file is left as it was unless the new content could be written.
    if (! replaceFileContentSafely (file, named))
        return juce::Result::fail ("cannot write " + displayPath (file));

    return juce::Result::ok();
}
