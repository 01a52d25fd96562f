/*
 * Builds the gallery's dialog section. Each factory below creates one dialog or the logo menu in a
 * fixed state to display, and addDialogSection hands them to the sheet as captioned showcases in
 * two rows. The sheet calls each factory once as its row is added and keeps only a snapshot.
 */
#include "DialogCatalogue.h"

#include "editor/dialogs/ArtistNameDialog.h"
#include "editor/dialogs/MenuPanel.h"
#include "editor/dialogs/UpdateCheckDialog.h"
#include "ui_core/tokens/DesignTokens.h"
#include "update/UpdateCheckOutcome.h"

namespace gallery
{
namespace
{
    using ComponentPtr = std::unique_ptr<juce::Component>;

    // fromSave picks the button set shown for a save; storedName is set as the artist name the
    // dialog shows.
    ComponentPtr artistNameDialog (bool fromSave, const juce::String& storedName)
    {
        auto dialog = std::make_unique<ArtistNameDialog>();
        dialog->showButtonsForSave (fromSave);
        dialog->setArtistName (storedName);
        return dialog;
    }

    /** The logo menu with its middle item under the mouse. */
    ComponentPtr logoMenu()
    {
        auto menu = createLogoMenu ({});
        // getItem (1) is the second item; the button's over state draws it as hovered with no
        // mouse present.
        menu->getItem (1).setState (juce::Button::buttonOver);
        return menu;
    }

    ComponentPtr updateDialogChecking()
    {
        auto dialog = std::make_unique<UpdateCheckDialog>();
        dialog->setTitle ("Update Check");
        dialog->setMessage ("Checking for updates...");
        return dialog;
    }

    ComponentPtr updateDialogAvailable()
    {
        auto dialog = std::make_unique<UpdateCheckDialog>();
        // Passes a sample response naming a version newer than the installed one through
        // evaluateUpdateResponse, so the dialog shows an outcome as the update check itself would
        // produce it.
        dialog->showOutcome (evaluateUpdateResponse (
            R"({"version": "1.2.0", "downloadWindows": "https://www.vantorel.com/downloads/quenmark-probe-1.2.0.zip",
                "changes": ["ODR fits long captures twice as fast.",
                            "The glow keeps its brightness when the window is scaled."]})",
            "1.1.3"));
        return dialog;
    }
} // namespace

void addDialogSection (GallerySheet& sheet, const juce::String& title)
{
    // false: these rows are showcases, not one column per state, so the header shows no state
    // names.
    sheet.addSection (title, ui_core::palette().backgroundDeep, false);

    sheet.addShowcaseRow (
        {{"ArtistNameDialog, before a save", [] { return artistNameDialog (true, {}); }},
         {"ArtistNameDialog, from the logo menu", [] { return artistNameDialog (false, "Vantorel Labs"); }},
         {"Logo menu, one item hovered", logoMenu}});
    sheet.addShowcaseRow ({{"UpdateCheckDialog, checking", updateDialogChecking},
                           {"UpdateCheckDialog, update available", updateDialogAvailable}});
}
} // namespace gallery
