#include "presets/PresetDecoder.h"
#include "presets/PresetFormat.h"

#include <cstddef>
#include <cstdint>

// Any bytes must give either a full table or an error message, and nothing else.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto result = decodeTransferFunctionPreset (readPresetTree (data, size));

    const auto clean =
        result.ok ? result.values.size() == (size_t) preset_format::tableSize && result.errorMessage.isEmpty()
                  : result.values.empty() && result.errorMessage.isNotEmpty();
    if (! clean)
        __builtin_trap();

    return 0;
}
