#include "exit_gradient_search.h"

#include <cmath>
#include <cstring>

#include "errors.h"
#include "fpu.h"
#include "gap_model.h"
#include "inlet_pressure_estimate.h"
#include "runge_kutta_gill.h"
#include "specialised_sweep.h"

namespace velmora {

using fpu::Store;

namespace {

struct TSearchState {
    double PosResidual = -1.0;  // last inlet pressure above zero; starts with the opposite sign
    double PosGradient = 0.0;
    double NegResidual = +1.0;  // last inlet pressure below zero; starts with the opposite sign
    double NegGradient = 0.0;
    int PosSecants = 0;
    int NegSecants = 0;
    bool SearchDone = false;
    // A pass decided from its signs alone: the residual of its side holds
    // just the sign (+1 or -1) until the pass is swept for its value.
    bool Pending = false;
    bool PendingPositive = false;
};

// Flow, thickness and ratio for the exit gradient G.
void SetFlow(TSolverState& s, double G) {
    const TOperatingCondition& c = s.Condition;
    const long double h0 = c.H0;
    s.Result.Q = Store((h0 * c.U) / 2.0L - ((h0 * h0 * h0) * G) / (12.0L * c.Mu));
    s.Result.Hp = Store(static_cast<long double>(s.Result.Q) / c.U);
    s.Result.HpRatio = Store(static_cast<long double>(s.Result.Hp) / c.H0);
}

// One sweep from the exit (P[N] = 0) to the inlet end of the grid.
void Sweep(TSolverState& s) {
    const TOperatingCondition& c = s.Condition;
    TSolutionTables& tab = s.Tables;
    const std::int32_t n = tab.N;
    tab.P[n] = 0.0;
    for (std::int32_t t = 0; t <= n; ++t) {
        const std::int32_t i = n - t;
        tab.X[i] = GridPoint(c.L, n, i);
        tab.H[i] = GapAt(tab.X[i], c.L, c.H0, c.H1);
        if (i >= 1) {
            s.CurrentGap = tab.H[i];
            TRkgVector y{};
            y[0] = tab.P[i];
            RungeKuttaGillStep(s, 1, y, tab.X[i], IntegrationStep);
            tab.P[i - 1] = y[0];
        }
    }
}

// Zero of the line through (PosGradient, PosResidual) and (NegGradient, NegResidual).
double SecantGradient(const TSearchState& st) {
    const double slope = Store((static_cast<long double>(st.NegResidual) - st.PosResidual) /
                               (static_cast<long double>(st.NegGradient) - st.PosGradient));
    const double c = Store(st.NegResidual - static_cast<long double>(slope) * st.NegGradient);
    return Store(-static_cast<long double>(c) / slope);
}

bool ResidualsSameSign(const TSearchState& st) {
    return static_cast<long double>(st.PosResidual) * st.NegResidual > 0;
}

// Decision on the inlet pressures P[0] and P[1]; returns the next G.
double Decide(TSolverState& s, TSearchState& st, double G) {
    const double p0 = s.Tables.P[0];
    const double p1 = s.Tables.P[1];
    if (p0 <= 0 && p1 > 0) {
        st.SearchDone = true;
        return G;
    }
    if (p0 > 0) {
        st.PosResidual = p0;
        st.PosGradient = G;
        if (ResidualsSameSign(st)) return Store(static_cast<long double>(G) + s.GradientStep);
        G = SecantGradient(st);
        if (++st.PosSecants > MaxSecantsPerSide) st.SearchDone = true;
        return G;
    }
    if (p0 == 0) {
        st.SearchDone = true;
        return G;
    }
    st.NegResidual = p0;
    st.NegGradient = G;
    if (ResidualsSameSign(st)) return Store(static_cast<long double>(G) - s.GradientStep);
    G = SecantGradient(st);
    if (++st.NegSecants > MaxSecantsPerSide) st.SearchDone = true;
    return G;
}

// Gradients this large are never stepped without a sweep, so that the step
// cannot overflow on a pass that was not swept.
constexpr double kLargestSkippedGradient = 0x1p1000;

// The passes of one search: swept by the specialised loop where it can,
// otherwise by the general one, or decided from the inlet estimate.
class TPasses {
public:
    TPasses(TSolverState& s, TSpecialisedSweep& fast, TInletPressureEstimate& estimate, TKernel kernel,
            TPassSkipping skipping)
        : s_(s), fast_(fast), estimate_(estimate) {
        useFast_ = fast.Prepare(s, kernel);
        useEstimate_ = useFast_ && fast.GapsNonZero() && skipping == TPassSkipping::DecidedPasses;
        if (useEstimate_) estimate.Prepare(fast.Gaps(), s.Tables.N, fast.GradientFactor(), IntegrationStep);
    }

    // Sweeps the grid with the current Hp.
    void Sweep() {
        // A pass depends on nothing but Hp: when the tables already hold the
        // pass of this Hp (bit for bit), they are that pass. Conditions whose
        // flow rounds to few values (subnormal speeds) repeat Hp for many
        // passes.
        const double hp = s_.Result.Hp;
        if (useFast_ && gridWritten_ && std::memcmp(&hp, &tablesHp_, sizeof hp) == 0) return;
        ++s_.SweptPasses;
        // The fast sweep declines (writing nothing) where it cannot vouch
        // for the result; the general sweep then makes the pass.
        if (!useFast_ || !fast_.Run(s_, !gridWritten_)) velmora::Sweep(s_);
        gridWritten_ = true;
        tablesHp_ = hp;
    }

    // Decides the pass with exit gradient G without sweeping it, when the
    // signs of its inlet pressures settle the decision and the search only
    // steps on: stores the next gradient in `next` and returns true.
    bool DecideWithoutSweep(TSearchState& st, double G, double& next) {
        if (!useEstimate_) return false;
        if (!(std::fabs(G) <= kLargestSkippedGradient && std::fabs(s_.GradientStep) <= kLargestSkippedGradient)) {
            return false;
        }
        const TInletSigns signs = estimate_.Signs(s_.Result.Hp);
        // Inlet pressure above zero and no pass below it yet: one step up.
        if (signs.P0 == TSign::Positive && st.NegResidual > 0) {
            st.PosResidual = +1.0;
            st.PosGradient = G;
            MarkPending(st, true);
            next = Store(static_cast<long double>(G) + s_.GradientStep);
            return true;
        }
        // Both below zero (the search goes on) and no pass above zero yet:
        // one step down.
        if (signs.P0 == TSign::Negative && signs.P1 == TSign::Negative && st.PosResidual < 0) {
            st.NegResidual = -1.0;
            st.NegGradient = G;
            MarkPending(st, false);
            next = Store(static_cast<long double>(G) - s_.GradientStep);
            return true;
        }
        return false;
    }

    // Sweeps a pending pass for the value of its inlet pressure, then
    // restores the flow of the pass with exit gradient G.
    void Resolve(TSearchState& st, double G) {
        if (!st.Pending) return;
        st.Pending = false;
        const double pendingGradient = st.PendingPositive ? st.PosGradient : st.NegGradient;
        SetFlow(s_, pendingGradient);
        Sweep();
        (st.PendingPositive ? st.PosResidual : st.NegResidual) = s_.Tables.P[0];
        SetFlow(s_, G);
    }

private:
    TSolverState& s_;
    TSpecialisedSweep& fast_;
    TInletPressureEstimate& estimate_;
    bool useFast_ = false;
    bool useEstimate_ = false;
    bool gridWritten_ = false;
    double tablesHp_ = 0;  // Hp of the pass the tables hold, once gridWritten_

    static void MarkPending(TSearchState& st, bool positive) {
        st.Pending = true;
        st.PendingPositive = positive;
    }
};

TSpecialisedSweep& ThreadScratch() {
    thread_local TSpecialisedSweep scratch;
    return scratch;
}

}  // namespace

std::size_t RetainedSearchScratchBytes() { return ThreadScratch().ScratchBytes(); }

void SearchExitGradient(TSolverState& s, const TPassObserver& observer) {
    SearchExitGradient(s, TSearchOptions{ActiveKernel(), TPassSkipping::DecidedPasses, observer});
}

void SearchExitGradient(TSolverState& s, const TSearchOptions& options) {
    const fpu::TFloatingPointGuard fpGuard;
    fpu::ClearFlags();
    const TOperatingCondition& c = s.Condition;
    TSolutionTables& tab = s.Tables;
    const std::int32_t n = tab.N;
    // The tables hold index 1 even when N = 0: the decision reads P[1].
    tab.EnsureCapacity(static_cast<std::size_t>(n) + 2);

    const long double h0 = c.H0;
    s.GradientStep = Store(((6.0L * c.Mu * c.U) / (h0 * h0)) * 0.01L);
    tab.DPdx[n] = 0.0;

    // Scratch of the specialised sweep, kept for later searches up to the
    // tables' initial size and released after a larger grid.
    TSpecialisedSweep& fast = ThreadScratch();
    struct TRelease {
        TSpecialisedSweep& fast;
        ~TRelease() { fast.ReleaseBeyond(MaxGridPoints); }
    } release{fast};
    TInletPressureEstimate estimate;
    s.SweptPasses = 0;
    TPasses passes(s, fast, estimate, options.Kernel, options.Skipping);

    TSearchState st;
    bool lastSwept = true;
    s.SearchPasses = 0;
    while (!st.SearchDone) {
        if (s.SearchPasses >= MaxSearchPasses) {
            // The tables are left as the last pass wrote them.
            if (!lastSwept) passes.Sweep();
            throw ENotConverged();
        }
        ++s.SearchPasses;
        const double G = tab.DPdx[n];
        SetFlow(s, G);
        double next = 0.0;
        lastSwept = !passes.DecideWithoutSweep(st, G, next);
        if (lastSwept) {
            passes.Resolve(st, G);
            passes.Sweep();
            next = Decide(s, st, G);
        }
        tab.DPdx[n] = next;
        if (!st.SearchDone && options.Observer && !options.Observer(s.SearchPasses)) throw ECancelled();
    }
}

}  // namespace velmora
