/*
 * Checks three things: the editor's visualizer context menu, its Ctrl+S key handling, and that the
 * processor builds this editor. contentsOf walks a built menu into item names and tick states
 * keyed by item id. tickedItems reduces that to the ticked ids, so each test compares plain maps
 * and vectors. The menu tests feed results to handleVisualizerMenuResult on one EditorHarness.
 * They then read both the plot and a freshly built menu, so every choice must reach the plot and
 * the next build alike.
 */
#include "EditorHarness.h"

#include <gtest/gtest.h>

#include <map>

using editor_test::EditorHarness;

namespace
{
/** Item id -> ticked, for every item of the menu's sub-menus, and the sub-menu names in order. */
struct MenuContents
{
    // Holds the text of every top-level item, whether or not it has a sub-menu.
    juce::StringArray subMenus;
    std::map<int, juce::String> names;
    std::map<int, bool> ticked;
};

MenuContents contentsOf (const juce::PopupMenu& menu)
{
    MenuContents contents;

    for (juce::PopupMenu::MenuItemIterator top (menu); top.next();)
    {
        const auto& item = top.getItem();
        contents.subMenus.add (item.text);

        // Top-level items without a sub-menu add only their text. An id used twice keeps the text
        // and tick of the last item seen.
        if (item.subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
            {
                contents.names[sub.getItem().itemID] = sub.getItem().text;
                contents.ticked[sub.getItem().itemID] = sub.getItem().isTicked;
            }
    }

    return contents;
}

std::vector<int> tickedItems (PluginProcessorEditor& editor)
{
    std::vector<int> ids;
    // std::map walks its keys in ascending order, so the ids come out sorted: with Faint and
    // Segments ticked the result is {101, 201}, whatever order the menu lists them in.
    for (const auto& [id, ticked] : contentsOf (editor.buildVisualizerContextMenu()).ticked)
        if (ticked)
            ids.push_back (id);

    return ids;
}
} // namespace

TEST (VisualizerContextMenu, ANewEditorTicksFaintAndSegments)
{
    EditorHarness harness;
    const auto contents = contentsOf (harness.editor->buildVisualizerContextMenu());

    EXPECT_EQ (contents.subMenus, juce::StringArray ({"Grid Strength", "Display Mode"}));
    EXPECT_EQ (contents.names,
               (std::map<int, juce::String>{
                   {101, "Faint"}, {102, "Medium"}, {103, "Strong"}, {201, "Segments"}, {202, "Scatter"}}));
    // Exactly one tick per sub-menu, on the first item of each.
    EXPECT_EQ (tickedItems (*harness.editor), (std::vector<int>{101, 201}));

    const auto& plot = harness.part<ui_core::WaveformVisualizer> ("plot");
    // Faint corresponds to a grid strength of 1.0.
    EXPECT_EQ (plot.getGridStrength(), 1.0f);
    EXPECT_FALSE (plot.isScatter());
}

TEST (VisualizerContextMenu, EachResultSetsThePlotAndTheTicks)
{
    struct Case
    {
        int result;
        float gridStrength;
        bool scatter;
        std::vector<int> ticked;
    };
    // Applied one after the other on one editor.
    const Case cases[] = {
        {102, 3.0f, false, {102, 201}}, {103, 6.0f, false, {103, 201}}, {202, 6.0f, true, {103, 202}},
        {101, 1.0f, true, {101, 202}},  {201, 1.0f, false, {101, 201}},
    };

    EditorHarness harness;
    const auto& plot = harness.part<ui_core::WaveformVisualizer> ("plot");

    // The cases share one editor, so each expects what earlier ones left. After 103 sets 6.0,
    // choosing 202 keeps 6.0 and only turns on scatter. Choosing 101 then keeps scatter from 202.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.result);
        harness.editor->handleVisualizerMenuResult (c.result);
        EXPECT_EQ (plot.getGridStrength(), c.gridStrength);
        EXPECT_EQ (plot.isScatter(), c.scatter);
        EXPECT_EQ (tickedItems (*harness.editor), c.ticked);
    }
}

TEST (VisualizerContextMenu, DismissalAndUnknownResultsChangeNothing)
{
    EditorHarness harness;
    harness.editor->handleVisualizerMenuResult (102);
    harness.editor->handleVisualizerMenuResult (202);

    const auto& plot = harness.part<ui_core::WaveformVisualizer> ("plot");

    // 0 and -1 stand for a dismissed menu. 100, 104, 200 and 203 sit just outside the valid id
    // ranges. Each must leave the Medium and Scatter state from the two choices above untouched.
    for (const int result : {0, -1, 100, 104, 200, 203, 999})
    {
        SCOPED_TRACE (result);
        harness.editor->handleVisualizerMenuResult (result);
        EXPECT_EQ (plot.getGridStrength(), 3.0f);
        EXPECT_TRUE (plot.isScatter());
        EXPECT_EQ (tickedItems (*harness.editor), (std::vector<int>{102, 202}));
    }
}

TEST (EditorKeys, CtrlSIsAlwaysConsumedAndNothingElseIs)
{
    struct Case
    {
        juce::KeyPress key;
        bool consumed;
    };
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const Case cases[] = {
        {juce::KeyPress ('s', ctrl, 's'), true},
        {juce::KeyPress ('S', ctrl, 0), true},
        {juce::KeyPress ('s', ctrl, 0x13), true}, // X11 reports Ctrl+S with a control character
        {juce::KeyPress ('s', {}, 's'), false},
        {juce::KeyPress ('a', ctrl, 'a'), false},
        {juce::KeyPress ('s', juce::ModifierKeys::altModifier, 's'), false},
        {juce::KeyPress (juce::KeyPress::spaceKey), false},
    };

    // Keys arrive as the window's peer delivers them from the system: to the focused component and on up.
    // Frozen, the fit is held back, so that Ctrl+S asks for nothing that would take the keys.
    EditorHarness harness;
    // Fills the capture ring so the freeze click has a full capture. Holding the fits keeps a fit
    // from finishing during the frozen pass.
    harness.play (CaptureRing::capacity);
    harness.fits.held = true;
    // Going through the peer routes each key to the focused component and then to its parents. A
    // key taken by any of them counts as consumed.
    auto& peer = *harness.editor->getPeer();

    // The same table runs first streaming, then frozen, and every answer must be the same in both
    // states.
    for (const bool frozen : {false, true})
    {
        if (frozen)
            harness.click ("freeze");

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.key.getTextDescription() + (frozen ? " frozen" : " streaming"));
            EXPECT_EQ (peer.handleKeyPress (c.key), c.consumed);
        }
    }
}

TEST (EditorFactory, TheProcessorOpensThisWindow)
{
    PluginAudioProcessor processor;
    // The unique_ptr owns the editor that createEditor returns and deletes it when the test ends.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    EXPECT_NE (dynamic_cast<PluginProcessorEditor*> (editor.get()), nullptr);
}
