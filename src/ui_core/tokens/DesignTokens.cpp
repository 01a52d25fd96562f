/*
 * Builds each token set from the tone ramps at the current theme and hands it out through
 * lazyTokenSet, which calls the builder again once the theme generation has moved. Only the
 * colours depend on the theme, through primaryTone, secondaryTone and neutralTone; metrics, radii,
 * spacing and strokes are constants that are simply rebuilt alongside.
 */
#include "ui_core/tokens/DesignTokens.h"

#include "ui_core/tokens/TokenSetCache.h"
#include "ui_core/tokens/ToneRamps.h"

namespace ui_core
{
namespace
{
    Palette buildPalette()
    {
        // Several roles share one tone: accent, highlight and iconHover are all primaryTone(6), so
        // they always change together with the theme.
        Palette p;
        p.surface = neutralTone (2);
        p.background = neutralTone (1);
        p.surfaceRaised = neutralTone (3);
        p.control = neutralTone (4);
        p.overlay = neutralTone (1);
        p.backgroundDeep = neutralTone (0);
        p.accent = primaryTone (6);
        p.text = neutralTone (8);
        p.accentText = primaryTone (9);
        p.textMuted = neutralTone (5);
        p.border = neutralTone (4);
        p.outline = neutralTone (3);
        p.divider = neutralTone (2);
        p.outlineStrong = neutralTone (4);
        p.accentPressed = primaryTone (5);
        p.highlight = primaryTone (6);
        p.caret = secondaryTone (6);
        p.iconNormal = neutralTone (8);
        p.iconHover = primaryTone (6);
        p.iconPressed = neutralTone (1);
        p.iconDisabled = neutralTone (4);
        return p;
    }

    Opacities buildOpacities()
    {
        // Value-initialised, so every alpha is the default written in the Opacities declaration
        // and the theme has no effect on it.
        return {};
    }

    ButtonVariants buildButtonVariants()
    {
        ButtonVariants v;

        auto& primary = v.primary;
        primary.background = primaryTone (6);
        primary.backgroundHover = primaryTone (7);
        primary.backgroundDown = primaryTone (5);
        primary.text = primary.textHover = primary.textDown = neutralTone (0);
        primary.backgroundAlpha = 0.1f;
        primary.backgroundHoverAlpha = 0.2f;
        primary.backgroundDownAlpha = 0.3f;
        primary.toggledAlpha = 0.1f;
        primary.toggledHoverAlpha = 0.2f;
        primary.toggledDownAlpha = 0.25f;

        auto& secondary = v.secondary;
        secondary.background = secondary.backgroundHover = secondary.backgroundDown = neutralTone (4);
        secondary.text = secondary.textHover = neutralTone (8);
        secondary.textDown = neutralTone (1);
        secondary.backgroundAlpha = secondary.toggledAlpha = 0.4f;
        secondary.backgroundHoverAlpha = secondary.toggledHoverAlpha = 0.6f;
        secondary.backgroundDownAlpha = secondary.toggledDownAlpha = 0.6f;

        // Both variants get the same corner radius, padding and preferred size; only their colours
        // and alphas differ.
        for (auto* variant : {&primary, &secondary})
        {
            variant->cornerRadius = 8.0f;
            variant->paddingX = 16;
            variant->paddingY = 8;
            variant->preferredHeight = 32;
            variant->preferredWidth = 72;
        }

        return v;
    }

    IconButtonTokens buildIconButtonTokens()
    {
        // Positional aggregate initialisation: the order must match IconButtonTokens' fields, so
        // the six colours come first, then smallIconSize 14, iconSize 24, buttonSize 26, padding 6
        // and cornerRadius 8.
        return {primaryTone (6),
                neutralTone (8),
                primaryTone (7),
                neutralTone (4),
                neutralTone (1),
                primaryTone (6),
                14,
                24,
                26,
                6,
                8.0f};
    }

    InputTokens buildInputTokens()
    {
        // Also positional, in field order: background, text, secondary text, outline, focus
        // outline, selection, shadow.
        return {neutralTone (0), neutralTone (9), neutralTone (6), neutralTone (3),
                primaryTone (5), primaryTone (8), neutralTone (0)};
    }

    Radii buildRadii()
    {
        // Double braces: the outer pair initialises the struct, the inner one its std::array, so
        // the values land at steps 0..7 in order.
        return {{0.0f, 2.0f, 4.0f, 6.0f, 8.0f, 8.0f, 10.0f, 12.0f}};
    }
    Spacing buildSpacing()
    {
        // Entries are looked up by position, not by size: entry 0 is 6 px and entry 3 is 0 px.
        return {{6, 16, 8, 0, 2, 3, 4, 8, 12}};
    }
    Strokes buildStrokes()
    {
        return {{4.0f, 1.0f, 1.5f, 2.0f, 2.5f}};
    }
} // namespace

const Palette& palette()
{
    // The reference points at a static inside lazyTokenSet whose contents are overwritten in place
    // after a theme change, so values copied out earlier do not update.
    return lazyTokenSet<Palette, buildPalette>();
}
const Opacities& opacities()
{
    return lazyTokenSet<Opacities, buildOpacities>();
}
const ButtonVariants& buttonVariants()
{
    return lazyTokenSet<ButtonVariants, buildButtonVariants>();
}
const IconButtonTokens& iconButtonTokens()
{
    return lazyTokenSet<IconButtonTokens, buildIconButtonTokens>();
}
const InputTokens& inputTokens()
{
    return lazyTokenSet<InputTokens, buildInputTokens>();
}
const Radii& radii()
{
    return lazyTokenSet<Radii, buildRadii>();
}
const Spacing& spacing()
{
    return lazyTokenSet<Spacing, buildSpacing>();
}
const Strokes& strokes()
{
    return lazyTokenSet<Strokes, buildStrokes>();
}
} // namespace ui_core
