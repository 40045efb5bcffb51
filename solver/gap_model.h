#pragma once
// The linear gap law and the grid along the blade.
#include <cstdint>

#include "solver_state.h"

namespace velmora {

// The formulas of GridPoint and GapAt in extended precision, before they are
// stored: for the loops that check the flags once for many points.
inline long double GapSlope(double L, double H0, double H1) { return (static_cast<long double>(H1) - H0) / L; }
inline long double GapValue(double x, double H1, long double slope) { return H1 - slope * x; }
inline long double GridPointValue(double L, std::int32_t N, std::int32_t i) { return L - (N - i) * GridStep; }

// Gap height at x: H1 - ((H1 - H0) / L) * x, evaluated in this order in
// extended precision and rounded to double.
double GapAt(double x, double L, double H0, double H1);

// Number of grid intervals for blade width L: L / GridStep rounded to the
// nearest integer, halfway cases to even. Throws EGridSizeError when the grid
// would have more than MaxGridIntervals intervals or a negative count.
std::int32_t GridCount(double L);

// Sets Tables.N from the blade width and makes sure the tables can hold it.
void SetGridCount(TSolverState& state);

// X[i] = L - (N - i) * GridStep, anchored at the exit edge.
double GridPoint(double L, std::int32_t N, std::int32_t i);

}  // namespace velmora
