// Where the save flow and the logo menu connect to the window. The save button, Ctrl+S while frozen,
// the pointer entering the logo and the timer's first step all arrive here.

#include "editor/PluginProcessorEditor.h"

namespace
{
bool containsPointer (const juce::Component& component)
{
    return component.getLocalBounds().contains (component.getMouseXYRelative());
}
} // namespace

void PluginProcessorEditor::requestSave()
{
    // The save flow (artist name, file chooser, preset library) connects here. Until it does, a
    // save request does nothing and the window says nothing about saving.
}

void PluginProcessorEditor::mouseEnter (const juce::MouseEvent& event)
{
    if (event.eventComponent == logoButton.get() && themeOverlay == nullptr && logoMenu == nullptr)
        showLogoMenu();
}

void PluginProcessorEditor::showLogoMenu()
{
    // The logo menu (artist name, colours, update check) connects here: it is created into logoMenu,
    // added always on top and placed by resized(). Until it does, hovering the logo opens nothing.
}

void PluginProcessorEditor::hideLogoMenu()
{
    logoMenu.reset();
}

void PluginProcessorEditor::closeLogoMenuIfPointerLeft()
{
    if (logoMenu != nullptr && ! containsPointer (*logoButton) && ! containsPointer (*logoMenu))
        hideLogoMenu();
}
