#pragma once

#include "editor/dialogs/PresetFileChooser.h"
#include "presets/PresetDecoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace dialog_test
{
/** The descendant of `parent` with the given component name and type; fails the test when there is none. */
template <typename ComponentType = juce::Component>
ComponentType& find (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* typed = dynamic_cast<ComponentType*> (child); typed != nullptr && child->getName() == name)
            return *typed;

        try
        {
            return find<ComponentType> (*child, name);
        }
        catch (const std::out_of_range&)
        {
        }
    }

    throw std::out_of_range (("no component " + name).toStdString());
}

/** Names of the visible children of a component, in child order. */
inline juce::StringArray visibleChildNames (juce::Component& parent)
{
    juce::StringArray names;
    for (auto* child : parent.getChildren())
        if (child->isVisible())
            names.add (child->getName());
    return names;
}

/** The artist written into a preset file, or nothing when the file is missing or not a readable preset. */
inline std::optional<juce::String> presetArtist (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return std::nullopt;

    const auto tree = readPresetTree (bytes.getData(), bytes.getSize());
    if (! decodeTransferFunctionPreset (tree).ok)
        return std::nullopt;

    return tree.getChildWithName ("metadata")["artist"].toString();
}

/** Stands in for the platform's save dialog: records each request and answers when the test says so. */
class FakeFileChooser : public PresetFileChooser
{
public:
    void chooseFileToSave (const juce::File& folder, const juce::String& fileExtension,
                           Callback onChosen) override
    {
        ++requests;
        startFolder = folder;
        extension = fileExtension;
        pending = std::move (onChosen);
    }

    /** The user picks a file (or cancels, with nothing). */
    void answer (std::optional<juce::File> chosen)
    {
        ASSERT_NE (pending, nullptr) << "the chooser was not opened";
        auto callback = std::exchange (pending, nullptr);
        callback (chosen);
    }

    int requests = 0;
    juce::File startFolder;
    juce::String extension;
    Callback pending;
};
} // namespace dialog_test
