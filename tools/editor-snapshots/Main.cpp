// editor-snapshots: opens the plug-in window on a real processor, plays a 100 Hz sine through the
// built-in tanh device and writes what a user sees as PNG files into the given folder:
//
//   editor-snapshots <output folder>
//
//   streaming-tanh.png     streaming the live X/Y plot at the initial 700 x 550
//   time-mode.png          the time scope of both inputs
//   frozen-fit.png         frozen, with the fitted curve
//   sidechain-warning.png  streaming with the sidechain disconnected
//   artist-name.png        the artist name dialog that the first save opens
//   logo-menu.png          the logo menu, open above the logo
//   theme-overlay.png      the colour customisation after a change of the primary hue
//   update-available.png   the update dialog with a newer release and two changes (a canned answer:
//                          nothing is fetched)
//   size-600x400.png       the smallest window
//   size-1600x1000.png     a large window
//
// The window is painted in software, so no display is needed. The plug-in's per-user folders and
// settings live in a temporary configuration folder, so the pictures show the default theme and the
// user's own files are left alone. Exit code 1 when a picture cannot be made, 2 on wrong usage.

#include "LiveSession.h"
#include "SingleArgument.h"

#include "processor/Parameters.h"
#include "update/AppVersion.h"

#include <cstdlib>
#include <iostream>

namespace
{
constexpr int settleMs = 1500;

// The first frames of a new window build its caches and are slow, which switches the plot to its reduced
// glow; about two seconds of fast frames bring the full glow back, as on screen.
constexpr int warmUpMs = 3000;
constexpr int preRollSamples = 2 * 65536;

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream) &&
           (stream.flush(), stream.getStatus().wasOk());
}

class Snapshots
{
public:
    explicit Snapshots (juce::File folderToUse)
        : folder (std::move (folderToUse))
    {
    }

    void save (LiveSession& session, const char* name)
    {
        const auto file = folder.getChildFile (name);

        if (writePng (session.paintFrame(), file))
            std::cout << file.getFullPathName() << "\n";
        else
            fail (juce::String ("cannot write ") + file.getFullPathName());
    }

    void fail (const juce::String& message)
    {
        std::cerr << "editor-snapshots: " << message << "\n";
        failed = true;
    }

    bool ok() const noexcept { return ! failed; }

private:
    juce::File folder;
    bool failed = false;
};

/** What opens over the frozen window; each is closed again after its picture. */
void windowDialogs (LiveSession& session, Snapshots& snapshots)
{
    auto& editor = session.getEditor();

    // No name is stored yet, so a save asks for one first.
    editor.requestSave();
    snapshots.save (session, "artist-name.png");
    editor.dismissArtistNameDialog();

    // Painted at once: the window's timer closes the menu while the pointer is elsewhere.
    editor.showLogoMenu();
    snapshots.save (session, "logo-menu.png");
    editor.hideLogoMenu();

    editor.showThemeOverlay();
    if (auto* overlay = editor.getThemeOverlay())
    {
        // As a drag of the primary hue slider does: the slider shows the hue, the window previews it.
        auto changed = ui_core::ThemeSettings::get().values();
        changed.primaryHue = 0.55f;
        const auto& v = changed;
        overlay->setValues (v.primaryHue, v.secondaryHue, v.primarySaturationScale,
                            v.secondarySaturationScale, v.glowEnabled, v.glowIntensity);
        overlay->onPreview (v.primaryHue, v.secondaryHue, v.primarySaturationScale,
                            v.secondarySaturationScale, v.glowEnabled, v.glowIntensity);

        session.run (settleMs);
        snapshots.save (session, "theme-overlay.png");
        overlay->onCancel();
        session.run (settleMs); // the glow of the previewed colours fades
    }

    editor.showUpdateOverlay();
    editor.handleUpdateCheckResult (
        R"({"version": "1.2.0", "downloadWindows": "https://www.vantorel.com/downloads/quenmark-probe-1.2.0.zip",
            "changes": ["ODR fits long captures twice as fast.",
                        "The glow keeps its brightness when the window is scaled."]})",
        appVersion);
    snapshots.save (session, "update-available.png");
    editor.dismissUpdateOverlay();
}

void connectedSidechain (Snapshots& snapshots)
{
    LiveSession session ("tanh", true);
    session.preRoll (preRollSamples);

    session.run (warmUpMs);
    snapshots.save (session, "streaming-tanh.png");

    session.setSize (600, 400);
    session.run (settleMs);
    snapshots.save (session, "size-600x400.png");

    session.setSize (1600, 1000);
    session.run (settleMs);
    snapshots.save (session, "size-1600x1000.png");

    session.setSize (700, 550);
    session.setParameter (params::visualizationMode, 1.0f);
    session.run (settleMs);
    snapshots.save (session, "time-mode.png");

    session.setParameter (params::visualizationMode, 0.0f);
    session.run (settleMs);
    session.click ("freeze");

    auto& processor = session.getProcessor();
    if (! session.runUntil ([&processor] { return processor.hasRawBins && ! processor.isRefitBusy(); }))
        snapshots.fail ("the fit did not finish");

    session.run (settleMs);
    snapshots.save (session, "frozen-fit.png");

    windowDialogs (session, snapshots);
}

void disconnectedSidechain (Snapshots& snapshots)
{
    LiveSession session ("tanh", false);
    session.preRoll (preRollSamples);
    session.run (settleMs);
    snapshots.save (session, "sidechain-warning.png");
}
} // namespace

int main (int argc, char** argv)
{
    const auto argument = readSingleArgument (argc, argv, "editor-snapshots <output folder>");

    if (! argument.name.has_value())
        return argument.exitCode;

    const auto configHome = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("editor-snapshots-config-" + juce::Uuid().toString());
    configHome.createDirectory();
    setenv ("XDG_CONFIG_HOME", configHome.getFullPathName().toRawUTF8(), 1);

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (*argument.name));
    bool ok = folder.createDirectory().wasOk();

    if (ok)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        Snapshots snapshots (folder);
        connectedSidechain (snapshots);
        disconnectedSidechain (snapshots);
        ok = snapshots.ok();
    }
    else
    {
        std::cerr << "editor-snapshots: cannot create " << folder.getFullPathName() << "\n";
    }

    configHome.deleteRecursively();
    return ok ? 0 : 1;
}
