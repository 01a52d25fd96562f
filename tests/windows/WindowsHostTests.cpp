// The built Windows bundle in a Windows host: JUCE's VST3 hosting, built for Windows (under Wine in the test
// command). The plug-in keeps its preset folder in the user's roaming application data, opens its window at
// 700 x 550 and paints it, and a click on its freeze button fits the device that the host plays through it
// while the audio passes through unchanged.
#include "HostedProbe.h"
#include "MessageLoop.h"
#include "NativeWindows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <optional>
#include <set>
#include <thread>

using namespace hosted_probe;

namespace
{
const auto& format = vst3();

// The host's audio thread playing an inverting device: the sidechain gets a sine (what went into the
// device), the main input the sine upside down (what came out). Blocks go through under the instance's
// callback lock at about the pace of a real device, and each must come out as its main input went in.
class InvertingDevice
{
public:
    explicit InvertingDevice (juce::AudioPluginInstance& instanceIn)
        : instance (instanceIn)
    {
    }

    ~InvertingDevice() { stop(); }

    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> blocksDone{0}, blocksChanged{0};

private:
    static constexpr int blockSize = 512, period = 480; // 100 Hz at 48 kHz

    static juce::AudioBuffer<float> makeSignal()
    {
        // Whole periods, so that the blocks repeat it without a seam.
        juce::AudioBuffer<float> signal (4, period * blockSize / 32);

        for (int i = 0; i < signal.getNumSamples(); ++i)
        {
            const auto x = (float) (0.8 * std::sin (juce::MathConstants<double>::twoPi * i / period));
            signal.setSample (0, i, -x);
            signal.setSample (1, i, -x);
            signal.setSample (2, i, x);
            signal.setSample (3, i, x);
        }

        return signal;
    }

    void run()
    {
        juce::AudioBuffer<float> block;
        const auto blocksInSignal = signal.getNumSamples() / blockSize;

        for (int b = 0; running; ++b)
        {
            if (! processesBitExactly (instance, signal, (b % blocksInSignal) * blockSize, blockSize, block))
                ++blocksChanged;

            ++blocksDone;
            std::this_thread::sleep_for (std::chrono::milliseconds (4));
        }
    }

    juce::AudioPluginInstance& instance;
    const juce::AudioBuffer<float> signal = makeSignal();
    std::atomic<bool> running{true};
    std::thread thread{[this] { run(); }};
};

float brightness (juce::Colour c)
{
    return (float) (c.getRed() + c.getGreen() + c.getBlue());
}

// How far the curve in the plot (the window above the 68-pixel control bar) falls from its left to its right
// side, as a share of the plot's height: the mean height of what is drawn clearly brighter than the plot's
// background in a band near the right side less that in a band near the left side. A curve from corner to
// corner reads about 0.65 falling and -0.65 rising, a level line 0; nothing when a band shows no curve.
std::optional<float> fallOf (const juce::Image& window, float scale)
{
    const auto plot = window.getBounds().withTrimmedBottom (juce::roundToInt (68.0f * scale));
    std::vector<float> levels;

    for (int y = 0; y < plot.getHeight(); y += 2)
        for (int x = 0; x < plot.getWidth(); x += 2)
            levels.push_back (brightness (window.getPixelAt (x, y)));

    std::nth_element (levels.begin(), levels.begin() + (long) levels.size() / 2, levels.end());
    const auto background = levels[levels.size() / 2];

    const auto meanHeightOfInk = [&] (float from, float to) -> std::optional<float>
    {
        double sum = 0.0, count = 0.0;

        for (auto x = (int) ((float) plot.getWidth() * from); x < (int) ((float) plot.getWidth() * to); ++x)
            for (int y = 0; y < plot.getHeight(); ++y)
                if (brightness (window.getPixelAt (x, y)) > background + 90.0f)
                {
                    sum += y;
                    ++count;
                }

        return count > 0.0 ? std::optional<float> ((float) (sum / count)) : std::nullopt;
    };

    const auto left = meanHeightOfInk (0.1f, 0.25f), right = meanHeightOfInk (0.75f, 0.9f);

    if (! left.has_value() || ! right.has_value())
        return std::nullopt;

    return (*right - *left) / (float) plot.getHeight();
}

int coloursIn (const juce::Image& image)
{
    std::set<juce::uint32> colours;

    for (int y = 0; y < image.getHeight(); y += 4)
        for (int x = 0; x < image.getWidth(); x += 4)
            colours.insert (image.getPixelAt (x, y).getARGB());

    return (int) colours.size();
}
} // namespace

// Windows names the folder: %APPDATA%, as the shell has it, then "Vantorel\Transfer Functions". The plug-in
// creates it when it loads.
TEST (WindowsHost, ThePluginKeepsItsPresetFolderInTheRoamingApplicationData)
{
    const juce::File appData (juce::SystemStats::getEnvironmentVariable ("APPDATA", {}));
    ASSERT_TRUE (appData.isDirectory()) << appData.getFullPathName();
    const auto presets = appData.getChildFile ("Vantorel").getChildFile ("Transfer Functions");
    ASSERT_TRUE (presets.deleteRecursively()); // the account's folders are the tests' (see TestMain.cpp)

    auto instance = createInstance (format);
    ASSERT_NE (instance, nullptr);
    EXPECT_TRUE (presets.isDirectory()) << presets.getFullPathName();
}

// A DPI-aware host tells the plug-in the display's scale (VST3's content scale factor): 100 % and 150 %.
class WindowsHostWindow : public testing::TestWithParam<float>
{
};

TEST_P (WindowsHostWindow, OpensPaintedAndShowsTheFitOfTheDevicePlayedThroughIt)
{
    auto instance = createInstance (format);
    ASSERT_NE (instance, nullptr);

    // The live plot scales Y down to a level line; the fit ignores the display gains.
    auto* scaleY = parameterWithId (format, *instance, "scaleY");
    ASSERT_NE (scaleY, nullptr);
    scaleY->setValueNotifyingHost (0.0f);
    InvertingDevice device (*instance);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setScaleFactor (GetParam());
    editor->setTopLeftPosition (40, 40);
    editor->addToDesktop (0);
    editor->setVisible (true);

    // The plug-in's view, 700 x 550 at the scale in physical pixels, with its drawing in it.
    void* view = nullptr;
    const auto scale = GetParam() * (float) editor->getPeer()->getPlatformScaleFactor();
    const auto physical = (juce::Rectangle<float> (700.0f, 550.0f) * scale).toNearestInt();
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            view = native_windows::pluginViewIn (editor->getPeer()->getNativeHandle());
            return native_windows::boundsOnScreen (view).getWidth() == physical.getWidth() &&
                   native_windows::boundsOnScreen (view).getHeight() == physical.getHeight();
        }))
        << "no plug-in view of " << physical.getWidth() << " x " << physical.getHeight() << " in the window";

    // Painted: the live plot shows the device's output scaled down to a level line.
    juce::Image picture;
    EXPECT_TRUE (pumpUntil (
        [&]
        {
            picture = native_windows::screenPixels (view);
            const auto fall = fallOf (picture, scale);
            return coloursIn (picture) > 16 && fall.has_value() && std::abs (*fall) < 0.1f;
        }))
        << "the window shows " << coloursIn (picture) << " colours and a live curve that falls by "
        << fallOf (picture, scale).value_or (NAN) << " (a level line: 0)";

    // The freeze button: after the 68-pixel logo and a 24-pixel gap, the play and the freeze button, 43
    // pixels square and 4 apart, in the bar's upper 50-pixel row.
    const juce::Point<float> freeze (68 + 24 + 43 + 4 + 43 / 2.0f, 550 - 68 + 25.0f);
    ASSERT_TRUE (native_windows::postClick (view, (freeze * scale).toInt()));

    EXPECT_TRUE (pumpUntil (
        [&]
        {
            picture = native_windows::screenPixels (view);
            return fallOf (picture, scale).value_or (0.0f) > 0.5f;
        }))
        << "the fitted curve falls by " << fallOf (picture, scale).value_or (NAN) << " instead of about 0.65";

    device.stop();
    editor.reset();
    EXPECT_GT (device.blocksDone.load(), 0);
    EXPECT_EQ (device.blocksChanged.load(), 0) << "of " << device.blocksDone.load() << " blocks";
}

INSTANTIATE_TEST_SUITE_P (Scales, WindowsHostWindow, testing::Values (1.0f, 1.5f),
                          [] (const auto& scale)
                          { return "Percent" + std::to_string ((int) (scale.param * 100)); });
