#pragma once

#include "estimation/EstimationTypes.h"

/** The tricube-weighted local line fits of the ODR estimator, one per grid point.

    The pairs are bucketed once into cells of one grid step. A pass takes a weight factor per pair
    (1, or 1 / (1 + slope^2) in the refinement) and fits a line in the window of every grid point.

    Visiting every pair of every window is slow (a window holds about 5 % of the pairs), so the
    window sums come from moments instead. On each side of the grid point the tricube weight is a
    polynomial of degree 9 in u = (x - x_k) / h, so every sum is a combination of the power sums of
    the pairs' positions. Each cell keeps the power sums of its pairs' offsets inside the cell (a cell
    is 1/410 of a window wide, so powers beyond the 7th vanish below double precision); a tile of
    grid points re-expresses the cells around it about its centre and sums them up cumulatively, and
    each grid point reads the sums of the cells inside its window as two differences. The pairs in
    the outermost cells, where the window edge passes and weights fall below 1e-10, are added one by
    one exactly as the plain algorithm does; so are whole windows that hold only a few pairs.
    Internal to the estimation; odrEstimate, localLinearFit and refineOrthogonal are the interface.
*/
class OdrWindowFit
{
public:
    /** Grid x_k = 2k / (gridSize - 1) - 1, or k * step - 1 when stepGrid is true (as the refinement
        computes it). gridSize >= 2, bandwidth > 0. */
    OdrWindowFit (const SamplePairs& pairs, int gridSize, double bandwidth, bool stepGrid);
    ~OdrWindowFit();

    /** Switches the grid formula for the following passes. */
    void setStepGrid (bool useStepGrid) noexcept { stepGrid = useStepGrid; }

    /** Outcome of one grid point's window. */
    struct Fit
    {
        double value = 0.0;
        bool defined = false; // enough weighted samples for a line (or a mean)
        int count = 0;        // samples whose weight exceeds 1e-10
    };

    /** Fits every grid point with the current per-pair weight factors. */
    std::vector<Fit> fitAll();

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

    std::vector<Fit> fitByVisitingPairs() const;
    std::vector<Fit> fitFromMoments();
    void updateCellMoments();

    struct SideKernel;

    int gridSize;
    double h, step;
    bool stepGrid;
    int pad;            // cells kept beyond each end of the grid
    int reach;          // cells on each side of a grid point that can hold pairs of its window
    int core;           // cells on each side whose pairs all lie well inside the window
    bool momentsUsable; // cells narrow enough against the window for truncated moments
    int tileSize = 1;   // grid points sharing one expansion centre

    // Pairs ordered by cell (cell c = floor((x + 1) / step) + pad), with their weight factors.
    std::vector<double> xs, ys, factors;
    std::vector<int> cellStart; // pairs of cell c: cellStart[c] ... cellStart[c + 1] - 1

    // Moment machinery, set up once and reused by every pass.
    std::vector<SideKernel> rightKernels, leftKernels; // per grid point of a tile
    std::vector<double> moments, prefix;
};
