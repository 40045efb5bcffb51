// The exit-gradient search as the programs run it (the specialised sweep,
// decided passes skipped) against the general search, on conditions decoded
// from the input. Both must end the same way, with the same passes, results
// and tables to the last bit, including the entries a failing pass left.
//
// Input: five groups of four bytes, one per condition (L, H0, H1, U, mu).
// The first byte of a group picks the kind of value and its sign, the other
// three a fraction f in [0, 1). Widths stay within MaxFuzzWidth so that the
// general search (up to 1000 passes) keeps each input quick.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include "solver/exit_gradient_search.h"
#include "solver/gap_model.h"
#include "solver/specialised_sweep.h"

namespace {

constexpr double MaxFuzzWidth = 0.1;  // cm: 100 intervals
constexpr std::size_t GroupSize = 4;

struct TRange {
    double lo, hi;  // magnitudes of the usual values, drawn log-uniformly
};

double Decode(const std::uint8_t* p, TRange range, bool width) {
    const double f = (p[1] | (p[2] << 8) | (p[3] << 16)) / 16777216.0;
    double v;
    switch (p[0] & 0x0F) {
    case 0: v = 0.0; break;
    case 1: v = width ? range.lo * f : 4.9e-324 * (1 + std::floor(f * 1000)); break;  // subnormal
    case 2: v = width ? range.hi * f : 1e300 * (1 + f); break;                       // near overflow
    case 3: v = width ? range.lo : 1e-300 * (1 + f); break;                          // tiny
    case 4: v = width ? range.hi : std::ldexp(1 + f, static_cast<int>(f * 2000) - 1000); break;  // any binade
    default: v = range.lo * std::pow(range.hi / range.lo, f); break;
    }
    return (p[0] & 0x80) ? -v : v;
}

struct TOutcome {
    velmora::TSolverState state;
    std::string error;
};

TOutcome Search(const velmora::TOperatingCondition& c, velmora::TKernel kernel) {
    TOutcome out;
    out.state.Condition = c;
    try {
        velmora::SetGridCount(out.state);
        velmora::SearchExitGradient(out.state, velmora::TSearchOptions{kernel, velmora::TPassSkipping::DecidedPasses});
    } catch (const std::exception& e) {
        out.error = std::string(typeid(e).name()) + ": " + e.what();
    }
    return out;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameTable(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

[[noreturn]] void Fail(const char* what, const velmora::TOperatingCondition& c) {
    std::fprintf(stderr, "search: %s differs for L %.17g H0 %.17g H1 %.17g U %.17g mu %.17g\n", what, c.L, c.H0, c.H1,
                 c.U, c.Mu);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5 * GroupSize) return 0;
    const velmora::TOperatingCondition c{
        Decode(data, {0.001, MaxFuzzWidth}, true),
        Decode(data + GroupSize, {1e-5, 10.0}, false),
        Decode(data + 2 * GroupSize, {1e-5, 10.0}, false),
        Decode(data + 3 * GroupSize, {1e-3, 1e4}, false),
        Decode(data + 4 * GroupSize, {1e-4, 1e5}, false),
    };
    const TOutcome general = Search(c, velmora::TKernel::General);
    const TOutcome fast = Search(c, velmora::BestKernel());
    const velmora::TSolverState& g = general.state;
    const velmora::TSolverState& f = fast.state;
    if (general.error != fast.error) Fail("the error", c);
    if (g.SearchPasses != f.SearchPasses) Fail("the number of passes", c);
    if (!SameBits(g.Result.Q, f.Result.Q) || !SameBits(g.Result.Hp, f.Result.Hp) ||
        !SameBits(g.Result.HpRatio, f.Result.HpRatio)) {
        Fail("the flow", c);
    }
    if (!SameBits(g.CurrentGap, f.CurrentGap) || !SameBits(g.GradientStep, f.GradientStep)) Fail("the step state", c);
    if (!SameTable(g.Tables.X, f.Tables.X) || !SameTable(g.Tables.H, f.Tables.H)) Fail("the grid", c);
    if (!SameTable(g.Tables.P, f.Tables.P)) Fail("the pressure table", c);
    if (!SameTable(g.Tables.DPdx, f.Tables.DPdx)) Fail("the gradient table", c);
    return 0;
}
