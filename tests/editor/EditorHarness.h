#pragma once

#include "editor/PluginProcessorEditor.h"

#include "DialogTestSupport.h"
#include "UserInput.h"

#include <atomic>
#include <functional>
#include <memory>

namespace editor_test
{
/** Stands in for the estimation: counts the fits and, while held, keeps the fit thread busy. Like the
    estimation, it fits no curve to a silent sidechain. */
struct FitCounter
{
    FitFunction function();

    std::atomic<int> started{0}, finished{0};
    std::atomic<bool> held{false};
};

/** A processor fed with a sine through tanh (sidechain = the sine, main input = its tanh), with its
    window open on the screen. The window's timer is stopped: tests step it with tick(), so every tick
    is one they asked for. The save dialog is a stand-in (`chooser`), and the update check asks the
    given address (by default none, so a check fails at once and nothing leaves the machine).
*/
class EditorHarness
{
public:
    explicit EditorHarness (bool sidechainConnected = true, const juce::String& updateEndpoint = {});
    ~EditorHarness();

    /** Processes this many sample pairs in blocks of 512, as the host's audio thread would. */
    void play (int numPairs);

    /** The same with nothing on the sidechain (a device whose input was unplugged). */
    void playWithSilentSidechain (int numPairs);

    /** One step of the window's timer, then the posted work it caused. */
    void tick();

    void setParameter (const char* id, float value);

    /** The window's part with this component ID (see PluginProcessorEditor). */
    template <typename Part = juce::Component>
    Part& part (const juce::String& componentID)
    {
        auto* found = dynamic_cast<Part*> (editor->findChildWithID (componentID));
        jassert (found != nullptr);
        return *found;
    }

    juce::Rectangle<int> boundsOf (const juce::String& componentID) { return part (componentID).getBounds(); }

    /** Fills the ring, freezes and waits until the first fit has delivered its table. */
    bool freezeAndFit();

    /** Presses a transport button as a click would. */
    void click (const juce::String& componentID);

    /** Runs the message loop until the condition holds; false after a minute without it. */
    static bool waitFor (const std::function<bool()>& condition);

    /** Closes the window: the editor is deleted as a host deletes it. */
    void closeEditor();

    FitCounter fits; // before the processor: its fit thread calls the counter until the processor is gone
    PluginAudioProcessor processor;
    dialog_test::FakeFileChooser* chooser = nullptr; // owned by the editor
    std::unique_ptr<PluginProcessorEditor> editor;

private:
    void play (int numPairs, float sidechainGain);

    bool sidechain;
    double phase = 0.0;
    std::unique_ptr<user_input::TestWindow> window;
};
} // namespace editor_test
