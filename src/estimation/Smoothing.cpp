/*
 * Prepares a raw binned curve for the table: optional Savitzky-Golay smoothing with least-squares
 * coefficients, a Catmull-Rom half-sample shift, then scaling to a peak magnitude of 1. The
 * smoother reads past both ends through mirrored indices. fractionalAdvance reuses the same
 * interpolation to move a curve by a fraction of a sample towards lower indices.
 */
#include "estimation/Smoothing.h"

#include <algorithm>
#include <cmath>

namespace
{
/** Catmull-Rom interpolation between p1 and p2 at fraction t, in the classic polynomial form. */
double catmullRom (double p0, double p1, double p2, double p3, double t) noexcept
{
    // Cubic with tangents (p2 - p0)/2 and (p3 - p1)/2. t = 0 gives p1 and t = 1 gives p2, and t =
    // 0.5 gives (-p0 + 9 p1 + 9 p2 - p3) / 16.
    return 0.5 * (2.0 * p1 + (p2 - p0) * t + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t * t +
                  (-p0 + 3.0 * p1 - 3.0 * p2 + p3) * t * t * t);
}

/** Index of v to read for position m, mirroring about the first and the last sample. */
int mirrorIndex (int m, int n) noexcept
{
    // A single reflection that does not repeat the end sample, valid while m stays within n - 1 of
    // the range: with n = 5, m = -2 reads index 2 and m = 6 reads 2 * 4 - 6 = 2.
    if (m < 0)
        return -m;
    if (m >= n)
        return 2 * (n - 1) - m;
    return m;
}

/** Window 3 ... 99, odd, from the 1 ... 100 smoothing parameter (values <= 1 mean no smoothing). */
int smoothingWindow (int smoothing) noexcept
{
    // Smoothing 4 gives 5, 2 gives 3, and 100 is clamped to 99 before the odd check, so the result
    // always stays odd within 3 ... 99.
    const int w = std::clamp (smoothing, 3, 99);
    return (w % 2 == 0) ? w + 1 : w;
}
} // namespace

std::vector<double> smoothBins (const std::vector<double>& raw, int smoothing)
{
    if (raw.empty())
        return {};

    // Smoothing of 1 or less skips the smoother but still applies the half-sample shift.
    auto v = smoothing > 1 ? halfSampleShift (savitzkyGolaySmooth (raw, smoothingWindow (smoothing)))
                           : halfSampleShift (raw);

    double peak = 0.0;
    for (double value : v)
        peak = std::max (peak, std::abs (value));

    // An all-zero curve keeps a peak of 0 and is returned unscaled instead of divided by zero.
    if (peak > 0.0)
        for (double& value : v)
            value /= peak;
    return v;
}

std::vector<double> savitzkyGolaySmooth (const std::vector<double>& v, int window)
{
    const int n = (int) v.size();
    // The window is forced odd and at least 3, then shrunk to the largest odd length not above n.
    // For example, n = 6 with window 9 gives 5, and n = 2 gives 1, which returns the input
    // unchanged.
    int w = std::max (3, window);
    if (w % 2 == 0)
        ++w;
    if (n < w)
        w = (n % 2 == 1) ? n : n - 1;

    // A window of 3 cannot hold a cubic, so it gets order 2.
    const int order = w < 4 ? std::max (1, w - 1) : 3;
    if (w < 3 || n < 3)
        return v;

    const auto c = savitzkyGolayCoefficients (w, order);
    if (c.empty())
        return v;

    const int h = w / 2;
    std::vector<double> out ((std::size_t) n, 0.0);

    // Because w <= n, h <= (n - 1) / 2, so every edge offset needs at most one reflection.
    auto mirroredSum = [&] (int i)
    {
        double sum = 0.0;
        for (int j = -h; j <= h; ++j)
            sum += v[(std::size_t) mirrorIndex (i + j, n)] * c[(std::size_t) (j + h)];
        return sum;
    };

    for (int i = 0; i < h; ++i)
        out[(std::size_t) i] = mirroredSum (i);

    // Interior: a plain convolution without index checks.
    const double* coeffs = c.data();
    for (int i = h; i < n - h; ++i)
    {
        const double* src = v.data() + (i - h);
        double sum = 0.0;
        for (int j = 0; j < w; ++j)
            sum += src[j] * coeffs[j];
        out[(std::size_t) i] = sum;
    }

    // Starts at n - h, which exceeds h whenever w <= n, so the three loops write each index once.
    for (int i = std::max (h, n - h); i < n; ++i)
        out[(std::size_t) i] = mirroredSum (i);
    return out;
}

std::vector<double> savitzkyGolayCoefficients (int window, int order)
{
    if (window < 3 || window % 2 == 0 || window <= order || order < 0)
        return {};

    const int h = window / 2;
    const int cols = order + 1;

    // A[r][j] = (r - h)^j
    std::vector<std::vector<double>> a ((std::size_t) window, std::vector<double> ((std::size_t) cols));
    // Rows are the offsets -h ... h from the centre and columns are their powers 0 ... order. For
    // window 5, row 0 is 1, -2, 4, -8.
    for (int r = 0; r < window; ++r)
    {
        double power = 1.0;
        for (int j = 0; j < cols; ++j)
        {
            a[(std::size_t) r][(std::size_t) j] = power;
            power *= (r - h);
        }
    }

    // [M | I] with M = A^T A, inverted by Gauss-Jordan elimination with partial pivoting.
    std::vector<std::vector<double>> m ((std::size_t) cols,
                                        std::vector<double> ((std::size_t) (2 * cols), 0.0));
    for (int i = 0; i < cols; ++i)
    {
        for (int j = 0; j < cols; ++j)
            for (int r = 0; r < window; ++r)
                m[(std::size_t) i][(std::size_t) j] +=
                    a[(std::size_t) r][(std::size_t) i] * a[(std::size_t) r][(std::size_t) j];
        m[(std::size_t) i][(std::size_t) (cols + i)] = 1.0;
    }

    // After this loop the left half is the identity and the right half holds M^-1. Pivoting on the
    // largest magnitude limits rounding.
    for (int col = 0; col < cols; ++col)
    {
        int pivotRow = col;
        for (int r = col + 1; r < cols; ++r)
            if (std::abs (m[(std::size_t) r][(std::size_t) col]) >
                std::abs (m[(std::size_t) pivotRow][(std::size_t) col]))
                pivotRow = r;
        std::swap (m[(std::size_t) col], m[(std::size_t) pivotRow]);

        const double pivot = m[(std::size_t) col][(std::size_t) col];
        if (std::abs (pivot) < 1e-12)
            return {};
        for (double& value : m[(std::size_t) col])
            value /= pivot;

        for (int r = 0; r < cols; ++r)
        {
            if (r == col)
                continue;
            const double factor = m[(std::size_t) r][(std::size_t) col];
            for (int j = 0; j < 2 * cols; ++j)
                m[(std::size_t) r][(std::size_t) j] -= factor * m[(std::size_t) col][(std::size_t) j];
        }
    }

    // First row of M^-1 A^T.
    std::vector<double> c ((std::size_t) window, 0.0);
    // Coefficient r is the fitted polynomial's centre value for a unit sample at row r. Window 5
    // with order 3 gives (-3, 12, 17, 12, -3) / 35, which sums to 1, so constants pass unchanged.
    for (int r = 0; r < window; ++r)
        for (int j = 0; j < cols; ++j)
            c[(std::size_t) r] += m[0][(std::size_t) (cols + j)] * a[(std::size_t) r][(std::size_t) j];
    return c;
}

std::vector<double> halfSampleShift (const std::vector<double>& v)
{
    const int n = (int) v.size();
    std::vector<double> out (v);
    // Output i takes the value halfway between v[i-1] and v[i]. Reading v[i-2] and v[i+1] confines
    // the loop, so the two first and last samples stay copied.
    for (int i = 2; i <= n - 3; ++i)
        out[(std::size_t) i] = catmullRom (v[(std::size_t) i - 2], v[(std::size_t) i - 1], v[(std::size_t) i],
                                           v[(std::size_t) i + 1], 0.5);
    return out;
}

void fractionalAdvance (std::vector<double>& v, double t)
{
    // Written as not-greater so that a NaN t also leaves v untouched.
    if (! (t > 1e-9))
        return;

    const int n = (int) v.size();
    std::vector<double> out (v);
    // Output i takes the value at i + t between v[i] and v[i+1]. Reading v[i+2] limits the loop to
    // i <= n - 3.
    for (int i = 2; i <= n - 3; ++i)
        out[(std::size_t) i] = catmullRom (v[(std::size_t) i - 1], v[(std::size_t) i], v[(std::size_t) i + 1],
                                           v[(std::size_t) i + 2], t);
    v = std::move (out);
}
