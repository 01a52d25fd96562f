#pragma once

#include "estimation/EstimationTypes.h"

/** Fits the transfer function y = f(x) from aligned sample pairs. Non-finite pairs are left out; an
    empty, silent or mismatched input gives a result that is not valid. */
FitResult estimateTransferFunction (const std::vector<double>& x, const std::vector<double>& y, int smoothing,
                                    Estimator choice);
