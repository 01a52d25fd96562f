#include "ui_core/visualizer/TracePaths.h"

#include "ui_core/visualizer/PlotGeometry.h"

#include <limits>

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

    /** Follows one sub-path and keeps only the points where it leaves the sleeve of directions that pass
        within the tolerance of every point since the last kept one (Zhao and Saalfeld's sleeve fitting),
        or where it turns back. Linear in the number of points. */
    class SleeveSimplifier
    {
    public:
        SleeveSimplifier (juce::Path& outputPath, float toleranceToUse)
            : output (outputPath)
            , tolerance (toleranceToUse)
        {
        }

        void start (juce::Point<float> p)
        {
            output.startNewSubPath (p);
            restartAt (p);
        }

        void add (juce::Point<float> p)
        {
            if (! follows (p))
            {
                // Keep the farthest point reached (where the path turned back) or the last one in the sleeve.
                const auto corner = farthestDistance > distanceOfLast + tolerance ? farthest : last;
                output.lineTo (corner);
                restartAt (corner);
                follows (p);
            }

            last = p;
        }

        void finish()
        {
            if (last != anchor)
                output.lineTo (last);
        }

    private:
        static float cross (juce::Point<float> a, juce::Point<float> b) noexcept
        {
            return a.x * b.y - a.y * b.x;
        }

        void restartAt (juce::Point<float> p)
        {
            anchor = last = farthest = p;
            hasSleeve = false;
            farthestDistance = distanceOfLast = 0.0f;
        }

        /** Whether a chord from the anchor can still pass within the tolerance of p and of every point
            since the anchor without the path turning back; narrows the sleeve to p's cone if so. */
        bool follows (juce::Point<float> p)
        {
            const auto v = p - anchor;
            const auto distance = std::sqrt (v.x * v.x + v.y * v.y);

            if (distance < farthestDistance - tolerance)
                return false; // turning back

            if (distance > tolerance)
            {
                // The cone of directions from the anchor whose line passes within the tolerance of p.
                const auto u = v / distance;
                const auto s = tolerance / distance, c = std::sqrt (1.0f - s * s);
                const juce::Point<float> left{u.x * c - u.y * s, u.x * s + u.y * c};
                const juce::Point<float> right{u.x * c + u.y * s, u.y * c - u.x * s};

                if (! hasSleeve)
                {
                    sleeveLeft = left;
                    sleeveRight = right;
                    hasSleeve = true;
                }
                else if (cross (sleeveRight, u) < 0.0f || cross (u, sleeveLeft) < 0.0f)
                {
                    return false;
                }
                else
                {
                    if (cross (left, sleeveLeft) > 0.0f)
                        sleeveLeft = left;
                    if (cross (sleeveRight, right) > 0.0f)
                        sleeveRight = right;
                }
            }

            if (distance > farthestDistance)
            {
                farthestDistance = distance;
                farthest = p;
            }

            distanceOfLast = distance;
            return true;
        }

        juce::Path& output;
        const float tolerance;
        juce::Point<float> anchor, last, farthest, sleeveLeft, sleeveRight;
        float farthestDistance = 0.0f, distanceOfLast = 0.0f;
        bool hasSleeve = false;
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

void simplifyForStroke (const juce::Path& path, juce::Path& simplified, float tolerance, float dotTolerance)
{
    simplified.clear();

    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType != juce::Path::Iterator::startNewSubPath &&
            it.elementType != juce::Path::Iterator::lineTo)
        {
            simplified = path; // curves are not simplified
            return;
        }

    thread_local std::vector<juce::Point<float>> subPath;
    subPath.clear();
    auto lastDot = juce::Point<float> (std::numeric_limits<float>::max(), 0.0f);

    const auto flush = [&]
    {
        if (subPath.empty())
            return;

        const auto bounds =
            juce::Rectangle<float>::findAreaContainingPoints (subPath.data(), (int) subPath.size());

        if (subPath.size() > 1 && bounds.getWidth() < dotTolerance && bounds.getHeight() < dotTolerance)
        {
            if (subPath.front().getDistanceFrom (lastDot) >= dotTolerance)
            {
                simplified.startNewSubPath (subPath.front());
                simplified.lineTo (subPath.back());
                lastDot = subPath.front();
            }
        }
        else
        {
            SleeveSimplifier sleeve (simplified, tolerance);
            sleeve.start (subPath.front());
            for (size_t i = 1; i < subPath.size(); ++i)
                sleeve.add (subPath[i]);
            sleeve.finish();
        }

        subPath.clear();
    };

    for (juce::Path::Iterator it (path); it.next();)
    {
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            flush();

        if (it.elementType == juce::Path::Iterator::startNewSubPath ||
            it.elementType == juce::Path::Iterator::lineTo)
            subPath.push_back ({it.x1, it.y1});
    }

    flush();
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
void strokeTrace (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width)
{
    const auto pixelsPerUnit = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto tolerance = 0.25f / juce::jmax (pixelsPerUnit, 0.01f);

    thread_local juce::Path simplified;
    simplifyForStroke (path, simplified, tolerance, juce::jmax (tolerance, 0.25f * width));

    g.setColour (colour);
    g.strokePath (simplified,
                  juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace ui_core
