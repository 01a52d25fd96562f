/*
 * Tests UpdateCheckDialog's layout and behaviour. They cover its fixed 380-pixel width, how its
 * height adds up from the title, the message and the change lines, and the cap on listed changes
 * with a closing "more" line. They also cover where the buttons sit on the bottom row, that
 * changes are painted, the callbacks to its owner, and that it keeps its layout when squeezed.
 * bodyHeight measures text the same way the expectations need it, so each expected height is
 * computed rather than hard-coded.
 */
#include "DialogTestSupport.h"
#include "ThemeFixture.h"
#include "UserInput.h"

#include "editor/dialogs/DialogCard.h"
#include "editor/dialogs/UpdateCheckDialog.h"
#include "update/UpdateCheckOutcome.h"

#include <cmath>

namespace
{
using dialog_test::find;
using Rect = juce::Rectangle<int>;

/** The height of text laid out in the dialog's body font at the dialog's text width, rounded up. */
int bodyHeight (const juce::String& text, float lineSpacing)
{
    juce::AttributedString s;
    s.setLineSpacing (lineSpacing);
    s.append (text, dialog_card::bodyFont());
    juce::TextLayout layout;
    // 332 pixels is the text width the expectations assume, 48 less than the dialog's width.
    layout.createLayout (s, 332.0f);
    // Rounding up counts a fractional layout height as a whole pixel, so 40.2 becomes 41.
    return (int) std::ceil (layout.getHeight());
}

class UpdateCheckDialogTest : public DefaultTheme
{
protected:
    UpdateCheckDialog dialog;
    ui_core::TextButton& closeButton() { return find<ui_core::TextButton> (dialog, "closeBtn"); }
    ui_core::TextButton& downloadButton() { return find<ui_core::TextButton> (dialog, "downloadBtn"); }
};
} // namespace

TEST_F (UpdateCheckDialogTest, StartsWithItsTitleAndOnlyClose)
{
    EXPECT_EQ (dialog.getWidth(), 380);
    EXPECT_EQ (dialog.getHeight(), 160);
    EXPECT_EQ (dialog.getTitleText(), "Update Check");
    EXPECT_EQ (closeButton().getText(), "Close");
    EXPECT_EQ (downloadButton().getText(), "Download");
    EXPECT_EQ (closeButton().getStyle(), ui_core::makeDialogButtonStyle());
    // The Download button exists with its text but stays hidden until there is an address to
    // offer.
    EXPECT_EQ (dialog_test::visibleChildNames (dialog), juce::StringArray ("closeBtn"));
}

TEST_F (UpdateCheckDialogTest, HeightFollowsTitleMessageAndChanges)
{
    const int title = dialog_card::titleHeight ("Update Available");
    const juce::String message = "A new version is available: v1.2.0\nYou have: v1.1.3";
    const juce::String bullet = juce::String::fromUTF8 ("\xe2\x80\xa2 ");
    const juce::String longChange =
        "A change long enough to wrap onto a second line of the dialog because it "
        "goes on and on about the details";

    dialog.setTopLeftPosition (7, 9);
    dialog.setTitle ("Update Available");
    // With no message the height is the title plus a fixed 92, so a 30-pixel title gives 122.
    EXPECT_EQ (dialog.getHeight(), title + 92) << "no message";

    dialog.setMessage (message);
    // The message is measured with 1.2 line spacing, while change lines below use none.
    const int withMessage = title + bodyHeight (message, 1.2f) + 92;
    EXPECT_EQ (dialog.getHeight(), withMessage);

    dialog.setChanges ({"Faster ODR fit.", longChange});
    // setChanges alone leaves the size untouched; updateSize must be called to take the change
    // lines into account.
    EXPECT_EQ (dialog.getHeight(), withMessage) << "changes show only after updateSize";

    dialog.updateSize();
    // Each change line carries the bullet prefix and a 2-pixel gap, and 4 pixels are added once
    // above the list: two 15-pixel lines add 4 + 17 + 17 = 38.
    EXPECT_EQ (dialog.getHeight(), withMessage + 4 + bodyHeight (bullet + "Faster ODR fit.", 0.0f) + 2 +
                                       bodyHeight (bullet + longChange, 0.0f) + 2);
    EXPECT_GT (bodyHeight (bullet + longChange, 0.0f), bodyHeight (bullet + "Faster ODR fit.", 0.0f));
    EXPECT_EQ (dialog.getWidth(), 380);
    EXPECT_EQ (dialog.getPosition(), juce::Point<int> (7, 9));
}

TEST_F (UpdateCheckDialogTest, ALongListOfChangesShowsItsFirstLinesAndSaysHowManyMore)
{
    const juce::String bullet = juce::String::fromUTF8 ("\xe2\x80\xa2 ");
    const int shown = UpdateCheckDialog::maxShownChanges;

    struct Case
    {
        int changes;
        const char* lastLine; // nullptr: the last change itself
    };

    // The three cases are exactly the cap (no summary line), one over (singular "change") and
    // 30000. The expected 29985 is 30000 minus maxShownChanges, so the texts take the cap to be
    // 15.
    for (const auto& c : {Case{shown, nullptr}, Case{shown + 1, "...and 1 more change."},
                          Case{30000, "...and 29985 more changes."}})
    {
        juce::StringArray changes;
        for (int i = 1; i <= c.changes; ++i)
            changes.add ("Change " + juce::String (i));

        UpdateCheckDialog d;
        d.showOutcome (
            {"Update Available", "A new version is available: v1.2.0\nYou have: v1.1.3", changes, {}, true});

        const auto& lines = d.getChangeLines();
        // getChanges keeps the full list; only getChangeLines is capped.
        EXPECT_EQ (d.getChanges(), changes) << c.changes;
        ASSERT_EQ (lines.size(), c.lastLine != nullptr ? shown + 1 : shown) << c.changes;
        EXPECT_EQ (lines[0], bullet + "Change 1") << c.changes;
        EXPECT_EQ (lines[shown - 1], bullet + "Change " + juce::String (shown)) << c.changes;
        if (c.lastLine != nullptr)
        {
            EXPECT_EQ (lines[shown], c.lastLine) << c.changes;
        }

        // The expected height counts only the shown lines, so hidden changes never grow the dialog
        // past 550.
        int height =
            dialog_card::titleHeight ("Update Available") + bodyHeight (d.getMessage(), 1.2f) + 92 + 4;
        for (const auto& line : lines)
            height += bodyHeight (line, 0.0f) + 2;
        EXPECT_EQ (d.getHeight(), height) << c.changes;
        EXPECT_LE (d.getHeight(), 550) << c.changes << ": fits the window at its usual size";
    }
}

TEST_F (UpdateCheckDialogTest, ButtonsSitAtTheRightOfTheBottomRow)
{
    struct Case
    {
        const char* name;
        juce::String downloadAddress;
        Rect close, download; // download empty: hidden
    };

    // With no download, Close ends at 286 + 70 = 356, which is 24 from the right edge. With a
    // download, the 110-wide Download fills 246 to 356 and Close moves to 172 to 242, leaving a
    // 4-pixel gap. The row top is 24 above the bottom, less the 28-pixel button height.
    for (const auto& c :
         {Case{"no download", {}, {286, 0, 70, 28}, {}},
          Case{"with download", "https://example.com/qmp.zip", {172, 0, 70, 28}, {246, 0, 110, 28}}})
    {
        UpdateCheckDialog d;
        UpdateCheckOutcome outcome{"Update Available",
                                   "A new version is available: v1.2.0\nYou have: v1.1.3",
                                   {},
                                   c.downloadAddress,
                                   true};
        d.showOutcome (outcome);
        const int rowTop = d.getHeight() - 24 - 28;

        EXPECT_EQ (find (d, "closeBtn").getBounds(), c.close.withY (rowTop)) << c.name;
        EXPECT_EQ (find (d, "downloadBtn").isVisible(), ! c.download.isEmpty()) << c.name;
        if (! c.download.isEmpty())
        {
            EXPECT_EQ (find (d, "downloadBtn").getBounds(), c.download.withY (rowTop)) << c.name;
        }
    }
}

TEST_F (UpdateCheckDialogTest, ShowsEachOutcomeAsEvaluated)
{
    struct Case
    {
        const char* name;
        UpdateCheckOutcome outcome;
        juce::StringArray changesShown;
    };

    // The up-to-date case still offers Download because its address is not empty.
    for (const auto& c : std::initializer_list<Case>{
             {"update with two changes", {"Update Available", "m", {"One", "Two"}, {}, true}, {"One", "Two"}},
             {"up to date", {"You're Up to Date", "m", {}, "https://example.com/x", true}, {}},
             {"unreadable",
              {"Update Check", "Unable to parse update information from server.", {}, {}, false},
              {}},
         })
    {
        UpdateCheckDialog d;
        d.showOutcome (c.outcome);

        EXPECT_EQ (d.getTitleText(), c.outcome.title) << c.name;
        // getTitle is the component's accessible title, which must match the visible one.
        EXPECT_EQ (d.getTitle(), c.outcome.title) << c.name << ": accessible title";
        EXPECT_EQ (d.getMessage(), c.outcome.message) << c.name;
        EXPECT_EQ (d.getChanges(), c.changesShown) << c.name;
        EXPECT_EQ (d.getDownloadAddress(), c.outcome.downloadAddress) << c.name;
        EXPECT_EQ (find (d, "downloadBtn").isVisible(), c.outcome.downloadAddress.isNotEmpty()) << c.name;
    }
}

TEST_F (UpdateCheckDialogTest, ChangesArePaintedBelowTheMessage)
{
    dialog.setMessage ("m");
    const auto withoutChanges = user_input::render (dialog);
    // The change list starts below the content inset, the title, an 8-pixel gap and the one-line
    // message.
    const int top =
        dialog_card::contentInset + dialog_card::titleHeight ("Update Check") + 8 + bodyHeight ("m", 1.2f);

    dialog.setChanges ({"One change", "Another change"});
    dialog.updateSize();
    const auto withChanges = user_input::render (dialog);

    // Counts pixels in a 40-row band that differ from the colour sampled at (30, top + 2).
    auto inkBelow = [top] (const juce::Image& image)
    {
        int ink = 0;
        const auto fill = image.getPixelAt (30, top + 2);
        for (int y = top; y < top + 40; ++y)
            for (int x = 24; x < 200; ++x)
                ink += image.getPixelAt (x, y) != fill ? 1 : 0;
        return ink;
    };

    EXPECT_GT (inkBelow (withChanges), 50);
    EXPECT_EQ (inkBelow (withoutChanges), 0);
}

TEST_F (UpdateCheckDialogTest, CloseDownloadAndAClickBesideReportToTheOwner)
{
    UpdateCheckOverlay overlay;
    auto& d = overlay.getDialog();
    d.showOutcome ({"Update Available", "m", {}, "https://example.com/qmp.zip", true});
    overlay.setSize (700, 550);
    user_input::TestWindow window (overlay);

    juce::StringArray reports;
    d.onClose = [&] { reports.add ("close"); };
    d.onDownload = [&] (const juce::String& address) { reports.add ("download " + address); };

    user_input::clickCentre (find (d, "downloadBtn"));
    user_input::clickCentre (find (d, "closeBtn"));
    // A click outside the card reports close, while the click on the card at (5, 40) adds nothing,
    // which is why "close" appears only twice.
    user_input::click (overlay, {5, 5});
    user_input::click (d, {5, 40}); // on the card, between its parts

    EXPECT_EQ (reports, juce::StringArray ("download https://example.com/qmp.zip", "close", "close"));
    // Centred in the 700x550 overlay: x is (700 - 380) / 2 = 160 and y is half the leftover
    // height.
    EXPECT_EQ (d.getBounds(), Rect (160, (550 - d.getHeight()) / 2, 380, d.getHeight()));
}

TEST_F (UpdateCheckDialogTest, GivenLessHeightItKeepsItsTextsAboveTheButtons)
{
    juce::StringArray changes;
    for (int i = 0; i < UpdateCheckDialog::maxShownChanges; ++i)
        changes.add (juce::String::repeatedString ("word ", 32));

    dialog.showOutcome (
        {"Update Available", "A new version is available: v1.2.0\nYou have: v1.1.3", changes, {}, true});
    // The content asks for more than 600 pixels, then the dialog is forced down to 300.
    ASSERT_GT (dialog.getHeight(), 600);
    dialog.setSize (380, 300);
    const auto image = user_input::render (dialog);

    const auto close = find (dialog, "closeBtn").getBounds();
    // The buttons stay anchored to the bottom, at y 300 - 24 - 28 = 248.
    EXPECT_EQ (close, Rect (286, 300 - 24 - 28, 70, 28));

    // From the gap above the buttons down to the content's bottom, beside the buttons: only the card.
    const auto card = image.getPixelAt (5, 150);
    int ink = 0;
    // The band runs from 8 rows above Close to its bottom, between the content inset and Close's
    // left edge, and must be all card colour, so no clipped text spills over the buttons.
    for (int y = close.getY() - 8; y < close.getBottom(); ++y)
        for (int x = dialog_card::contentInset; x < close.getX(); ++x)
            ink += image.getPixelAt (x, y) != card ? 1 : 0;
    EXPECT_EQ (ink, 0);
}
