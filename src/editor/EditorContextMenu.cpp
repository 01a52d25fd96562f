/*
 * Builds and answers the plot's right-click menu, which has a grid-strength submenu and a
 * display-mode submenu whose ticks follow the editor's stored choices. The menu opens
 * asynchronously, and its callback clears contextMenuOpen before passing the chosen ID to
 * handleVisualizerMenuResult, which stores the choice and applies it to the plot.
 */
#include "editor/PluginProcessorEditor.h"

#include "ui_core/widgets/PopupMenuStyle.h"

namespace
{
// Item IDs start above zero because the menu reports 0 when it is dismissed. The grid IDs are
// consecutive, so result - gridFaint gives an index: for example, 103 - 101 = 2 picks strong.
enum MenuResult
{
    gridFaint = 101,
    gridMedium = 102,
    gridStrong = 103,
    modeSegments = 201,
    modeScatter = 202
};

// Indexed by result - gridFaint, so this order has to follow the grid IDs.
constexpr float gridStrengths[] = {ui_core::gridStrength::faint, ui_core::gridStrength::medium,
                                   ui_core::gridStrength::strong};
} // namespace

juce::PopupMenu PluginProcessorEditor::buildVisualizerContextMenu() const
{
    juce::PopupMenu grid;
    grid.addItem (gridFaint, "Faint", true, gridStrengthChoice == faint);
    grid.addItem (gridMedium, "Medium", true, gridStrengthChoice == medium);
    grid.addItem (gridStrong, "Strong", true, gridStrengthChoice == strong);

    juce::PopupMenu mode;
    mode.addItem (modeSegments, "Segments", true, displayModeChoice == segments);
    mode.addItem (modeScatter, "Scatter", true, displayModeChoice == scatter);

    juce::PopupMenu menu;
    menu.addSubMenu ("Grid Strength", grid);
    menu.addSubMenu ("Display Mode", mode);
    return menu;
}

void PluginProcessorEditor::showVisualizerContextMenu()
{
    // The style is rebuilt on every opening, so the menu always uses the current theme.
    popupLookAndFeel.setStyle (ui_core::makeMenuStyle());

    auto menu = buildVisualizerContextMenu();
    menu.setLookAndFeel (&popupLookAndFeel);

    contextMenuOpen = true;
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (plot.get()).withMousePosition(),
                        [safeThis = juce::Component::SafePointer<PluginProcessorEditor> (this)] (int result)
                        {
                            // The editor can be deleted while the menu is still open; the
                            // SafePointer then reads null and the result is dropped.
                            if (safeThis == nullptr)
                                return;

                            safeThis->contextMenuOpen = false;
                            safeThis->handleVisualizerMenuResult (result);
                        });
}

void PluginProcessorEditor::handleVisualizerMenuResult (int result)
{
    switch (result)
    {
        case gridFaint:
        case gridMedium:
        case gridStrong:
            gridStrengthChoice = result - gridFaint;
            plot->setGridStrength (gridStrengths[gridStrengthChoice]);
            break;
        case modeSegments:
            setDisplayMode (segments);
            break;
        case modeScatter:
            setDisplayMode (scatter);
            break;
        default:
            break; // dismissed, or not one of ours
    }
}

// Keeps the stored choice and the plot's scatter flag in step, so the ticks shown the next time
// the menu opens are correct.
void PluginProcessorEditor::setDisplayMode (int mode)
{
    displayModeChoice = mode;
    plot->setScatter (mode == scatter);
}
