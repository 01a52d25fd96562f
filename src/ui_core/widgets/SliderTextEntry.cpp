/*
 * Runs one inline edit of a slider's value. tryStart builds an editor holding the current value,
 * adds it to the slider, selects it and routes its keys to finish; finish writes the typed value
 * back when committing and then destroys the watcher and the editor. The active flag stops a
 * second start and a second finish.
 */
#include "ui_core/widgets/SliderTextEntry.h"

#include "ui_core/widgets/InlineValueEditor.h"

namespace ui_core
{
SliderTextEntry::SliderTextEntry (juce::Slider& s)
    : slider (s)
{
}

SliderTextEntry::~SliderTextEntry() = default;

bool SliderTextEntry::tryStart()
{
    if (active)
        return false;

    active = true;

    const auto wholeNumbers = hasWholeNumberInterval (slider);
    editor = makeInlineValueEditor (style.font, style.textColour, style.caretColour);
    // Whole-number sliders allow 6 characters, others 8, and only digits, minus and point.
    editor->setInputRestrictions (wholeNumbers ? 6 : 8, "-0123456789.");
    // Example: 3.14159 shows as "3.14"; on a whole-number slider 2.6 shows as "3".
    editor->setText (wholeNumbers ? juce::String (juce::roundToInt (slider.getValue()))
                                  : juce::String (slider.getValue(), 2),
                     false);
    hostedEditor = std::make_unique<HostedTextField> (*editor);
    routeInlineValueEditorKeys (*editor, *hostedEditor, [this] (bool commit) { finish (commit); });

    slider.addAndMakeVisible (*editor);
    updateBounds();
    editor->grabKeyboardFocus();
    editor->selectAll();
    hostedEditor->watch();
    slider.repaint();
    return true;
}

void SliderTextEntry::updateBounds()
{
    // A field that has been moved out of the slider keeps its own bounds.
    if (editor == nullptr || editor->getParentComponent() != &slider) // not while it floats
        return;

    editor->setBounds (getFieldBounds());
}

juce::Rectangle<int> SliderTextEntry::getFieldBounds() const
{
    const auto w = slider.getWidth(), h = slider.getHeight();
    // At least 50 x 24, centred: a 40 x 40 knob gives {-5, 0, 50, 40}, overhanging both sides.
    const auto ew = juce::jmax (w, 50), eh = juce::jmax (h, 24);
    return {(w - ew) / 2, (h - eh) / 2, ew, eh};
}

void SliderTextEntry::finish (bool commit)
{
    if (! active || editor == nullptr)
        return;

    if (commit)
    {
        // One gesture, so a host records the typed value as a single automation change.
        const juce::Slider::ScopedDragNotification gesture (slider);
        slider.setValue (valueFromTypedText (slider, editor->getText()), juce::sendNotificationSync);
    }

    // The watcher goes before the editor it refers to.
    hostedEditor.reset();
    editor.reset();
    active = false;
    slider.repaint();
}
} // namespace ui_core
