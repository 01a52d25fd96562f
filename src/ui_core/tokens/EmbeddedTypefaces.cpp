/*
 * Turns each EmbeddedFace into a JUCE typeface built from font bytes compiled into the binary.
 * dataFor maps an enumerator to its data pointer and size, and LoadedTypefaces keeps one slot per
 * enumerator, filling it on the first request and returning the same pointer afterwards. The
 * singleton does no locking.
 */
#include "ui_core/tokens/EmbeddedTypefaces.h"

#include "QuenmarkBinaryData.h"

#include <array>

namespace ui_core
{
namespace
{
    struct FaceData
    {
        const char* data;
        int size;
    };

    FaceData dataFor (EmbeddedFace face)
    {
        using namespace QuenmarkBinaryData;

        switch (face)
        {
            case EmbeddedFace::interRegular:
                return {Inter_400Regular_ttf, Inter_400Regular_ttfSize};
            case EmbeddedFace::interMedium:
                return {Inter_500Medium_ttf, Inter_500Medium_ttfSize};
            case EmbeddedFace::interSemiBold:
                return {Inter_600SemiBold_ttf, Inter_600SemiBold_ttfSize};
            case EmbeddedFace::interBold:
                return {Inter_700Bold_ttf, Inter_700Bold_ttfSize};
            case EmbeddedFace::nunitoRegular:
                return {Nunito_400Regular_ttf, Nunito_400Regular_ttfSize};
            case EmbeddedFace::nunitoMedium:
                return {Nunito_500Medium_ttf, Nunito_500Medium_ttfSize};
            case EmbeddedFace::nunitoSemiBold:
                return {Nunito_600SemiBold_ttf, Nunito_600SemiBold_ttfSize};
            case EmbeddedFace::nunitoBold:
                return {Nunito_700Bold_ttf, Nunito_700Bold_ttfSize};
            case EmbeddedFace::spaceMonoRegular:
                return {SpaceMono_400Regular_ttf, SpaceMono_400Regular_ttfSize};
            case EmbeddedFace::spaceMonoBold:
                return {SpaceMono_700Bold_ttf, SpaceMono_700Bold_ttfSize};
        }

        // Reached only for a value outside the enumerators, which falls back to Inter Regular.
        return {Inter_400Regular_ttf, Inter_400Regular_ttfSize};
    }

    // The slot count comes from the last enumerator, so a face added after spaceMonoBold must
    // update this or its index runs past the array.
    constexpr size_t faceCount = (size_t) EmbeddedFace::spaceMonoBold + 1;

    /** Holds the loaded typefaces until JUCE shuts down, so that none outlives the font engine. */
    class LoadedTypefaces : private juce::DeletedAtShutdown
    {
    public:
        // Clearing the instance on deletion lets a later getInstance build a fresh object rather
        // than return the deleted one.
        ~LoadedTypefaces() override { clearSingletonInstance(); }

        juce::Typeface::Ptr get (EmbeddedFace face)
        {
            auto& typeface = typefaces[(size_t) face];

            // A null result from createSystemTypefaceFor leaves the slot empty, so the next
            // request tries again.
            if (typeface == nullptr)
            {
                const auto [data, size] = dataFor (face);
                typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
            }

            return typeface;
        }

        JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (LoadedTypefaces)

    private:
        std::array<juce::Typeface::Ptr, faceCount> typefaces;
    };

    JUCE_IMPLEMENT_SINGLETON (LoadedTypefaces)
} // namespace

juce::Typeface::Ptr embeddedTypeface (EmbeddedFace face)
{
    return LoadedTypefaces::getInstance()->get (face);
}
} // namespace ui_core
