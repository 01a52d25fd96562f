// The LV2 format of the host tests: where JUCE's LV2 hosting finds the bundle and how it names and
// stores what the plug-in hands it.
#include "HostedProbe.h"

#include "TemporaryFolder.h"

#include <cstdlib>

namespace hosted_probe
{
namespace
{
    // Parameters are LV2 properties named by the plug-in's URI and their IDs.
    juce::String lv2IdOf (const juce::String& parameterId)
    {
        return juce::String ("des:") + QUENMARK_LV2_URI + ":" + parameterId;
    }

    // The LV2 host state is a Turtle document; the wrapper stores the plug-in's state, unchanged, as
    // a Base64 string under its URI's "StateString" key.
    juce::Range<int> lv2StateStringIn (const juce::String& document)
    {
        const auto key = document.indexOf (juce::String ("<") + QUENMARK_LV2_URI + ":StateString>");
        const auto start = key < 0 ? -1 : document.indexOfChar (key, '"') + 1;
        const auto end = start <= 0 ? -1 : document.indexOfChar (start, '"');
        return end < 0 ? juce::Range<int>() : juce::Range<int> (start, end);
    }

    juce::MemoryBlock lv2PluginStateOf (const juce::MemoryBlock& hostState)
    {
        const auto document = hostState.toString();
        juce::MemoryBlock state;
        state.fromBase64Encoding (document.substring (lv2StateStringIn (document).getStart(),
                                                      lv2StateStringIn (document).getEnd()));
        return state;
    }

    juce::MemoryBlock lv2WithPluginState (const juce::MemoryBlock& hostState,
                                          const juce::MemoryBlock& pluginState)
    {
        const auto document = hostState.toString();
        const auto range = lv2StateStringIn (document);
        const auto replaced =
            document.replaceSection (range.getStart(), range.getLength(), pluginState.toBase64Encoding());
        return {replaced.toRawUTF8(), replaced.getNumBytesAsUTF8()};
    }

    // JUCE's LV2 hosting reads the standard LV2 folders once, when it is created. It finds the build's
    // bundle there through a home folder of the test's own whose ~/.lv2 is the build's LV2 folder; a
    // copy installed into the user's ~/.lv2 stays out of sight (the first bundle found with a URI is the
    // one used). The folder lives as long as the hosting, which reads the bundle's files when asked.
    class Lv2Hosting
    {
    public:
        Lv2Hosting()
        {
            home.createDirectory();
            juce::File (QUENMARK_LV2_BUNDLE)
                .getParentDirectory()
                .createSymbolicLink (home.getChildFile (".lv2"), false);

            const juce::String userHome = std::getenv ("HOME");
            setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
            format = std::make_unique<juce::LV2PluginFormat>();
            setenv ("HOME", userHome.toRawUTF8(), 1);
        }

        ~Lv2Hosting()
        {
            format.reset();
            home.deleteRecursively();
        }

        Lv2Hosting (const Lv2Hosting&) = delete;
        Lv2Hosting& operator= (const Lv2Hosting&) = delete;

        juce::AudioPluginFormat& get() { return *format; }

    private:
        const juce::File home = uniqueTemporaryFolder ("quenmark-lv2-home");
        std::unique_ptr<juce::LV2PluginFormat> format;
    };

    juce::AudioPluginFormat& lv2Hosting()
    {
        static Lv2Hosting hosting;
        return hosting.get();
    }
} // namespace

const Format& lv2()
{
    static const Format format{.name = "LV2",
                               .identifier = QUENMARK_LV2_URI,
                               .hosting = lv2Hosting,
                               .carriesDoublePrecision = false,
                               .hasFixedPorts = true,
                               .keepsParameterOrder = false,
                               .asksThePluginForValueTexts = false,
                               .hostIdOf = lv2IdOf,
                               .pluginStateOf = lv2PluginStateOf,
                               .withPluginState = lv2WithPluginState};
    return format;
}
} // namespace hosted_probe
