/*
 * Builds the popup menu look from the current design tokens: each call reads the palette, input,
 * opacity, radius and spacing tokens and overwrites every field of a default PopupMenuStyle.
 */
#include "ui_core/widgets/PopupMenuStyle.h"

#include "ui_core/tokens/DesignTokens.h"
#include "ui_core/tokens/Typography.h"

namespace ui_core
{
PopupMenuStyle makeMenuStyle()
{
    const auto& colours = palette();
    const auto& inputs = inputTokens();
    const auto& menuLevels = opacities().menuLevels;

    PopupMenuStyle style;
    style.font = makeTextStyle (bodyStyle).font;
    style.backgroundColour = colours.overlay;
    style.outlineColour = inputs.fieldOutline;
    style.textColour = colours.text;
    style.highlightedTextColour = colours.accent;
    style.pressedTextColour = buttonVariants().secondary.textHover;
    style.disabledTextColour = colours.border;
    // Highlighted and pressed rows share the field background colour and differ only by the
    // menu-level alpha taken for each.
    style.highlightedBackgroundColour = inputs.fieldBackground.withAlpha (menuLevels[1]);
    style.pressedBackgroundColour = inputs.fieldBackground.withAlpha (menuLevels[2]);
    style.cornerRadius = radii()[3];
    style.paddingX = spacing()[1];
    style.paddingY = spacing()[2];
    return style;
}
} // namespace ui_core
