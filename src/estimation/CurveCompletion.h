#pragma once

#include <utility>
#include <vector>

/** Scales v to a peak absolute value of 1; empty when v is empty or all zeros. */
std::vector<double> normalisePeak (const std::vector<double>& v);

/** First and last index holding a non-NaN value; both -1 when there is none. */
std::pair<int, int> finiteRange (const std::vector<double>& curve);

/** Copy with every NaN between the first and the last finite value interpolated linearly in the index. */
std::vector<double> fillInteriorGaps (const std::vector<double>& curve);

/** Copy with the values outside first ... last continued linearly with the slope of the edge steps. */
std::vector<double> extendEnds (const std::vector<double>& curve, int first, int last);

/** Turns a partial curve (NaN = no estimate) into a complete one of finite values. */
std::vector<double> finishCurve (const std::vector<double>& curve);
