#pragma once

#include "ui_core/tokens/ThemeSettings.h"

#include <cstdint>

namespace ui_core
{
/** The process-wide instance of a token set, rebuilt whenever the theme has changed since its last use.

    Each set remembers the theme generation it was built from, so sets refresh independently on their
    next use and an unchanged theme costs one integer comparison. Message thread only.
*/
template <typename TokenSet, TokenSet (*build)()>
const TokenSet& lazyTokenSet()
{
    static TokenSet stored = build();
    static int32_t builtForGeneration = -1;

    if (const auto generation = ThemeSettings::get().generation(); generation != builtForGeneration)
    {
        const TokenSet fresh = build();
        stored = fresh;
        builtForGeneration = generation;
    }

    return stored;
}
} // namespace ui_core
