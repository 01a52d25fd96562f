/*
 * Hosts the theme overlay over the plug-in window and keeps the theme it started from. Each
 * preview sets the global theme and re-styles the window without storing anything. OK stores the
 * chosen values, then applies them. Cancel applies the snapshot again. Both then close the overlay
 * through deferred deletion, because they are called from the overlay's own handlers.
 */
#include "editor/dialogs/ThemeOverlayHost.h"

#include "editor/dialogs/DeferredDeletion.h"
#include "settings/ThemeSettingsFile.h"

ThemeOverlayHost::ThemeOverlayHost (juce::Component& pluginWindow, std::function<void()> refresh,
                                    juce::File folder)
    : window (pluginWindow)
    , refreshStyles (std::move (refresh))
    , settingsFolder (std::move (folder))
{
}

ThemeOverlayHost::~ThemeOverlayHost() = default;

void ThemeOverlayHost::showThemeOverlay()
{
    // The snapshot is the theme Cancel restores. It is taken from the live theme, so it includes
    // any preview still applied by an overlay that is being replaced.
    themeSnapshot = ui_core::ThemeSettings::get().values();

    closeOverlay();
    themeOverlay = std::make_unique<ui_core::ThemeOverlayPanel>();
    themeOverlay->setStyle (ui_core::makeThemeOverlayStyle());

    const auto& v = themeSnapshot;
    themeOverlay->setValues (v.primaryHue, v.secondaryHue, v.primarySaturationScale,
                             v.secondarySaturationScale, v.glowEnabled, v.glowIntensity);

    // Previews only set the theme; nothing is written to the settings folder until OK.
    themeOverlay->onPreview = [this] (float h1, float h2, float s1, float s2, bool glow, float intensity) {
        applyTheme ({h1, h2, s1, s2, glow, intensity});
    };

    themeOverlay->onApply = [this] (float h1, float h2, float s1, float s2, bool glow, float intensity)
    {
        const ui_core::ThemeSettings::Values chosen{h1, h2, s1, s2, glow, intensity};
        // The values are stored before they are applied. The overlay is closed last, because the
        // handler still belongs to it.
        saveThemeSettings (chosen, settingsFolder);
        applyTheme (chosen);
        closeOverlay();
    };

    themeOverlay->onCancel = [this]
    {
        applyTheme (themeSnapshot);
        closeOverlay();
    };

    themeOverlay->setVisible (true);
    window.addChildComponent (*themeOverlay);
    themeOverlay->setBounds (window.getLocalBounds());
    // Kept on top so later children of the window do not cover the overlay.
    themeOverlay->setAlwaysOnTop (true);
}

void ThemeOverlayHost::applyTheme (const ui_core::ThemeSettings::Values& values)
{
    ui_core::ThemeSettings::get().set (values);

    if (refreshStyles != nullptr)
        refreshStyles();
}

void ThemeOverlayHost::refreshOverlayStyle()
{
    if (themeOverlay != nullptr)
        themeOverlay->setStyle (ui_core::makeThemeOverlayStyle());
}

void ThemeOverlayHost::windowResized()
{
    if (themeOverlay != nullptr)
        themeOverlay->setBounds (window.getLocalBounds());
}

void ThemeOverlayHost::closeOverlay()
{
    // The overlay's own button handler is still running when it asks to close.
    removeAndDeleteLater (themeOverlay);
}
