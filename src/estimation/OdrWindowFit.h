#pragma once

#include "estimation/EstimationTypes.h"

/** The tricube-weighted local line fits of the ODR estimator, one per grid point.

    The pairs are bucketed once into cells of one grid step. A pass takes a weight factor per pair
    (1, or 1 / (1 + slope^2) in the refinement) and fits a line in the window of every grid point.
    Internal to the estimation; odrEstimate, localLinearFit and refineOrthogonal are the interface.
*/
class OdrWindowFit
{
public:
    /** Grid x_k = 2k / (gridSize - 1) - 1, or k * step - 1 when stepGrid is true (as the refinement
        computes it). gridSize >= 2, bandwidth > 0. */
    OdrWindowFit (const SamplePairs& pairs, int gridSize, double bandwidth, bool stepGrid);

    /** Outcome of one grid point's window. */
    struct Fit
    {
        double value = 0.0;
        bool defined = false; // enough weighted samples for a line (or a mean)
        int count = 0;        // samples whose weight exceeds 1e-10
    };

    /** Fits every grid point with the current per-pair weight factors. */
    std::vector<Fit> fitAll() const;

    /** Sets each pair's weight factor to 1 / (1 + s^2), s the clamped slope of curve at the pair's x. */
    void setSlopeFactors (const std::vector<double>& curve);

    bool empty() const noexcept { return xs.empty(); }

private:
    struct Sums
    {
        double w = 0.0, x = 0.0, xx = 0.0, y = 0.0, xy = 0.0; // x measured from the grid point
        int count = 0;
    };

    double gridX (int k) const noexcept;
    void addExact (Sums& sums, int cellBegin, int cellEnd, double xk) const noexcept;
    static Fit lineValue (const Sums& sums) noexcept;

    int gridSize;
    double h, step;
    bool stepGrid;
    int pad; // cells kept beyond each end of the grid

    // Pairs ordered by cell (cell c = floor((x + 1) / step) + pad), with their weight factors.
    std::vector<double> xs, ys, factors;
    std::vector<int> cellStart; // pairs of cell c: cellStart[c] ... cellStart[c + 1] - 1
};
