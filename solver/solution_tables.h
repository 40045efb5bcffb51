#pragma once
// The grid and the per-point solution, and the scalar results of one run.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

// Grid spacing, held at extended precision like every non-integer constant
// of the solver.
inline constexpr long double GridStep = 0.001L;  // cm

// Initial capacity of every per-point table: points 0 to 6000.
inline constexpr int MaxGridPoints = 6001;

// Widest grid the solver accepts: 1,000,000 intervals, a 10 m blade.
inline constexpr int MaxGridIntervals = 1000000;

// Heights of the velocity profile: y = k * H / 10 for k = 0 to 10.
inline constexpr int ProfilePoints = 11;

using TVelocityProfile = std::array<double, ProfilePoints>;

// Per-point tables. They start with MaxGridPoints entries, grow when a run
// needs more, are reused by every run and never shrink; entries above N keep
// whatever an earlier run left there.
struct TSolutionTables {
    std::int32_t N = 0;          // number of grid intervals; points 0 to N
    std::vector<double> X;       // cm
    std::vector<double> H;       // cm
    std::vector<double> P;       // Pa
    std::vector<double> DPdx;    // Pa/cm; DPdx[N] holds the trial exit gradient during the search
    std::vector<double> PRatio;  // P / Pmax
    std::vector<TVelocityProfile> V;  // cm/s at y = k * H / 10

    TSolutionTables();

    // Number of points every table holds.
    std::size_t Capacity() const { return X.size(); }

    // Grows every table so that it holds at least `points` entries.
    void EnsureCapacity(std::size_t points);
};

struct TSolveResult {
    double Q = 0.0;        // flow rate per unit width, cm²/s
    double Hp = 0.0;       // coating thickness of the product, cm
    double HpRatio = 0.0;  // Hp / H0
    double Pmax = 0.0;     // largest pressure on the grid, Pa
    double XPmax = 0.0;    // j * GridStep of the peak, cm
};

}  // namespace velmora
