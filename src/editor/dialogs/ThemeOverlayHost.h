#pragma once

#include "settings/SettingsFiles.h"
#include "ui_core/overlays/ThemeOverlayPanel.h"

#include <functional>
#include <memory>

/** The colour customisation over the plug-in window. Every change in the overlay becomes the theme at
    once (and the window re-styles itself); "OK" keeps the new theme and stores it, "Cancel" or a click
    beside the card puts back the theme of the moment the overlay opened and stores nothing. Message
    thread only. */
class ThemeOverlayHost
{
public:
    /** `refreshStyles` re-styles the window (and, through refreshOverlayStyle, the overlay) after the
        theme changed. */
    ThemeOverlayHost (juce::Component& window, std::function<void()> refreshStyles,
                      juce::File settingsFolder = defaultSettingsFolder());
    ~ThemeOverlayHost();

    /** Opens the overlay showing the current theme, replacing one that is open. */
    void showThemeOverlay();

    /** Gives an open overlay the style of the current theme; part of the window's re-styling. */
    void refreshOverlayStyle();

    /** Keeps the overlay as large as the window; call from the window's resized(). */
    void windowResized();

    ui_core::ThemeOverlayPanel* getThemeOverlay() const noexcept { return themeOverlay.get(); }

private:
    void applyTheme (const ui_core::ThemeSettings::Values& values);
    void closeOverlay();

    juce::Component& window;
    const std::function<void()> refreshStyles;
    const juce::File settingsFolder;
    ui_core::ThemeSettings::Values themeSnapshot;
    std::unique_ptr<ui_core::ThemeOverlayPanel> themeOverlay;

    JUCE_DECLARE_NON_COPYABLE (ThemeOverlayHost)
};
