#include "ui_core/visualizer/TracePaths.h"

#include "ui_core/visualizer/PlotGeometry.h"

namespace ui_core
{
namespace
{
    /** Values further out than this are drawn as if they were there: far outside the plot either way, and
        small enough that the rasteriser's fixed-point coordinates cannot overflow. */
    constexpr double farOutside = 1.0e3;

    /** Adds points to a path, starting it at the first one and joining the others by lines. */
    struct PolylineBuilder
    {
        juce::Path& path;
        bool started = false;

        void add (float x, float y)
        {
            if (started)
                path.lineTo (x, y);
            else
                path.startNewSubPath (x, y);

            started = true;
        }
    };
} // namespace

void buildTransferPath (juce::Path& path, const std::vector<juce::Point<double>>& points,
                        juce::Rectangle<float> plot, bool scatter)
{
    path.clear();

    if (points.size() < 2)
        return;

    PolylineBuilder line{path};

    for (const auto& point : points)
    {
        if (! std::isfinite (point.x) || ! std::isfinite (point.y))
            continue;

        const auto mapped = mapToPlot (plot, juce::jlimit (-farOutside, farOutside, point.x),
                                       juce::jlimit (-farOutside, farOutside, point.y))
                                .toFloat();
        if (scatter)
        {
            path.startNewSubPath (mapped);
            path.lineTo (mapped.x + 0.01f, mapped.y);
        }
        else
        {
            line.add (mapped.x, mapped.y);
        }
    }
}

int scopeDecimationStep (int numValues, float plotWidth) noexcept
{
    const auto pixels = plotWidth > 0.0f ? juce::jmin (plotWidth, 1.0e6f) : 0.0f;
    const auto divisor = juce::jmax (2, (int) (pixels * 4.0f));
    return juce::jmax (1, numValues / divisor);
}

void buildScopePath (juce::Path& path, const std::vector<float>& values, juce::Rectangle<float> plot)
{
    path.clear();

    const auto n = (int) values.size();
    if (n < 2)
        return;

    const auto step = scopeDecimationStep (n, plot.getWidth());
    const auto halfHeight = plot.getHeight() / 2.0f;
    const auto centre = plot.getY() + halfHeight;
    PolylineBuilder line{path};

    const auto addSample = [&] (int i, float x)
    {
        const auto v = values[(size_t) i];
        if (! std::isnan (v))
            line.add (x, centre - juce::jlimit (-1.0f, 1.0f, v) * halfHeight);
    };

    for (int i = 0; i < n; i += step)
        addSample (i, plot.getX() + ((float) i / (float) (n - 1)) * plot.getWidth());

    if ((n - 1) % step != 0)
        addSample (n - 1, plot.getRight());
}
} // namespace ui_core
