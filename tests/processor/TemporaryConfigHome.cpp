// Every processor creates the per-user preset folder; tests keep it in a temporary folder instead of
// the real user's configuration folder.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

namespace
{
class TemporaryConfigHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        folder.createDirectory();
        setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override { folder.deleteRecursively(); }

private:
    const juce::File folder = juce::File::createTempFile ("quenmark-config");
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new TemporaryConfigHome);
} // namespace
