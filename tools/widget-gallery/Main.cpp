// widget-gallery: renders the toolkit's widgets in all their states, and the plug-in window's dialogs, with
// the default theme and with a changed one, into one PNG sheet.
//
//   widget-gallery <output.png>
//
// It opens no window and renders in software, so it needs no display; the PNG path is printed on
// success, and the exit code is 1 when the file cannot be written, 2 on wrong usage.

#include "DialogCatalogue.h"
#include "GallerySheet.h"
#include "ParameterHost.h"
#include "PlotCatalogue.h"
#include "SingleArgument.h"
#include "WidgetCatalogue.h"

#include "processor/Parameters.h"
#include "ui_core/tokens/ThemeSettings.h"

#include <iostream>

namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}
} // namespace

int main (int argc, char** argv)
{
    const auto argument = readSingleArgument (argc, argv, "widget-gallery <output.png>");

    if (! argument.name.has_value())
        return argument.exitCode;

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (*argument.name));

    // The plug-in's own parameters, so the value displays show real parameter values.
    ParameterHost host{params::createParameterLayout()};
    host.setValue (params::scaleX, -6.0f);
    host.setValue (params::scaleY, 12.0f);
    host.setValue (params::smoothing, 64.0f);

    gallery::GallerySheet sheet;
    auto& theme = ui_core::ThemeSettings::get();

    theme.set (ui_core::ThemeSettings::Values{});
    gallery::addWidgetSection (sheet, "Default theme", host.state);
    gallery::addPlotSection (sheet, "Plot: a 100 Hz sine through tanh (drive 3), default theme");
    gallery::addDialogSection (sheet, "Dialogs, default theme");

    theme.set (0.55f, 0.80f, 1.4f, 0.6f, false, 0.4f);
    gallery::addWidgetSection (sheet, "Changed theme: hues 0.55 / 0.80, saturation x1.4 / x0.6", host.state);
    gallery::addDialogSection (sheet, "Dialogs, changed theme");

    if (! writePng (sheet.render(), output))
    {
        std::cerr << "widget-gallery: cannot write " << output.getFullPathName() << "\n";
        return 1;
    }

    std::cout << output.getFullPathName() << "\n";
    return 0;
}
