#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

/** Asks the user where to save a preset, without blocking: the answer arrives later on the message
    thread, so no modal loop runs inside the host. Tests put a stand-in in place of the platform's
    dialog. */
class PresetFileChooser
{
public:
    using Callback = std::function<void (std::optional<juce::File> chosen)>;

    virtual ~PresetFileChooser() = default;

    /** Shows the save dialog starting in `startFolder`, listing files with the extension (given without
        a dot). `onChosen` gets the chosen file, or nothing when the user cancelled; it is not called
        once the chooser has been destroyed. */
    virtual void chooseFileToSave (const juce::File& startFolder, const juce::String& extension,
                                   Callback onChosen) = 0;
};

/** The platform's native save dialog, titled "Save Transfer Function", which asks before overwriting. A
    request while the dialog is already open is ignored. */
class NativePresetFileChooser final : public PresetFileChooser
{
public:
    void chooseFileToSave (const juce::File& startFolder, const juce::String& extension,
                           Callback onChosen) override;

private:
    std::unique_ptr<juce::FileChooser> chooser;
    bool dialogOpen = false;
};
