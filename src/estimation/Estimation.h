#pragma once

// The transfer-function estimation: pure functions on std::vector<double>, safe to call from any thread.
#include "estimation/CurveCompletion.h"
#include "estimation/EstimationTypes.h"
#include "estimation/MeanEstimator.h"
#include "estimation/OdrEstimator.h"
#include "estimation/Smoothing.h"
#include "estimation/TransferFunctionEstimate.h"
