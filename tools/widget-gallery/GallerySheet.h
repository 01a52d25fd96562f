#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace gallery
{
enum class WidgetState
{
    normal,
    hover,
    pressed,
    toggled,
    disabled,
    editing,
    active
};

inline constexpr WidgetState allStates[] = {WidgetState::normal,  WidgetState::hover,    WidgetState::pressed,
                                            WidgetState::toggled, WidgetState::disabled, WidgetState::editing,
                                            WidgetState::active};

juce::String stateName (WidgetState state);

/** Makes a widget of the given size in the given state, or nothing when the widget has no such state. */
using StateFactory = std::function<std::unique_ptr<juce::Component> (WidgetState)>;

/** One labelled picture of a larger widget. */
struct Showcase
{
    juce::String caption;
    std::function<std::unique_ptr<juce::Component>()> make;
};

/** Collects rendered widgets into a labelled sheet. Widgets are rendered when they are added, so the
    rows of a section show the theme that was current while it was added.
*/
class GallerySheet
{
public:
    GallerySheet();

    /** Starts a section; `withStateNames` heads it with the state columns of addStateRow. */
    void addSection (const juce::String& title, juce::Colour background, bool withStateNames = true);
    void addStateRow (const juce::String& widgetName, StateFactory make);
    void addShowcaseRow (std::vector<Showcase> items);

    juce::Image render() const;

private:
    struct Block
    {
        juce::Image image;
        int height = 0;
    };

    juce::Image newBlock (int height, juce::Colour background) const;
    void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                    juce::Justification justification, juce::Colour colour) const;

    std::vector<Block> blocks;
    juce::Colour sectionBackground;
    juce::Font labelFont, titleFont;
};
} // namespace gallery
