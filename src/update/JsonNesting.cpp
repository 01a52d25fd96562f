#include "update/JsonNesting.h"

bool isNestedDeeperThan (const juce::String& json, int maxDepth)
{
    // Brackets, quotes and the backslash are single bytes in UTF-8 and never part of a longer character,
    // so the bytes can be scanned directly.
    int depth = 0;
    char quote = 0; // the quote of the string being read, 0 outside strings
    bool escaped = false;

    for (auto* p = json.toRawUTF8(); *p != 0; ++p)
    {
        const char c = *p;

        if (quote != 0)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return true;
        }
        else if ((c == ']' || c == '}') && depth > 0)
        {
            --depth;
        }
    }

    return false;
}
