#include "result_analysis.h"

#include "report/unit_factors.h"

#include <cmath>
#include <limits>

namespace velmora {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Report lengths and speeds in mm and mm/s become cm and cm/s.
double Centimetres(double value, LengthUnit unit) { return value / static_cast<double>(LengthFactor(unit)); }

bool HasCurve(const TOperatingCondition& c) {
    return std::isfinite(c.L) && std::isfinite(c.H0) && std::isfinite(c.H1) && std::isfinite(c.U) &&
           std::isfinite(c.Mu) && c.L > 0 && c.H0 > 0 && c.H1 > 0 && c.H1 != c.H0;
}

double ClosedFormHp(const TOperatingCondition& c) {
    const double sum = c.H0 + c.H1;
    return sum == 0 ? NaN : c.H0 * c.H1 / sum;
}

// p(h) = (6·μ·U·L/(H1 − H0))·[(1/h − 1/H1) − Hp·(1/h² − 1/H1²)]
double PressureAtGap(const TOperatingCondition& c, double hp, double h) {
    const double scale = 6.0 * c.Mu * c.U * c.L / (c.H1 - c.H0);
    return scale * ((1.0 / h - 1.0 / c.H1) - hp * (1.0 / (h * h) - 1.0 / (c.H1 * c.H1)));
}

std::optional<double> RelativeDifference(double value, double reference) {
    if (!std::isfinite(value) || !std::isfinite(reference) || reference == 0) return std::nullopt;
    return (value - reference) / reference;
}

}  // namespace

TPressureTable TableOf(const TResultReport& report) {
    const LengthUnit u = report.Unit;
    TPressureTable t;
    const TReportConditions& c = report.Conditions;
    t.Condition = {Centimetres(c.L.Value, u), Centimetres(c.H0.Value, u), Centimetres(c.H1.Value, u),
                   Centimetres(c.U.Value, u), c.Mu.Value};
    t.X.reserve(report.Rows.size());
    t.P.reserve(report.Rows.size());
    t.V.reserve(report.Rows.size());
    for (const TReportRow& row : report.Rows) {
        t.X.push_back(Centimetres(row.X().Value, u));
        t.P.push_back(row.P().Value);
        TVelocityProfile v{};
        for (int k = 0; k < ProfilePoints; ++k) v[k] = Centimetres(row.V(k).Value, u);
        t.V.push_back(v);
    }
    t.Hp = Centimetres(report.Summary.Hp.Value, u);
    t.Pmax = report.Summary.Pmax.Value;
    return t;
}

TPressureTable TableOf(const TSolverState& solver) {
    TPressureTable t;
    t.Condition = solver.Condition;
    const TSolutionTables& s = solver.Tables;
    const std::size_t points = s.N < 0 ? 0 : static_cast<std::size_t>(s.N) + 1;
    t.X.assign(s.X.begin(), s.X.begin() + points);
    t.P.assign(s.P.begin(), s.P.begin() + points);
    t.V.assign(s.V.begin(), s.V.begin() + points);
    t.Hp = solver.Result.Hp;
    t.Pmax = solver.Result.Pmax;
    return t;
}

TClosedForm ClosedFormSolution(const TOperatingCondition& c) {
    TClosedForm f;
    f.Hp = ClosedFormHp(c);
    f.HasCurve = HasCurve(c);
    if (!f.HasCurve) {
        f.Load = NaN;
        f.CentreOfPressure = NaN;
        return f;
    }
    const double k = c.H1 - c.H0;
    const double hp = f.Hp;
    const double ln = std::log(c.H1 / c.H0);

    // W = (6·μ·U·L²/(H1 − H0)²)·[ln(H1/H0) − 2·(H1 − H0)/(H1 + H0)]
    f.Load = 6.0 * c.Mu * c.U * c.L * c.L / (k * k) * (ln - 2.0 * k / (c.H1 + c.H0));

    // With h = H1 − k·x/L, dx = −(L/k)·dh, so the centre of pressure is
    // (L/k)·(H1 − ∫h·p dh / ∫p dh) over h from H0 to H1. Both integrals of
    // the bracket of p(h), without its common factor:
    //   ∫p dh   ∝ ln(H1/H0) − k/H1 − Hp·(k/(H0·H1) − k/H1²)
    //   ∫h·p dh ∝ k − (H1² − H0²)/(2·H1) − Hp·(ln(H1/H0) − (H1² − H0²)/(2·H1²))
    const double squares = c.H1 * c.H1 - c.H0 * c.H0;
    const double i0 = ln - k / c.H1 - hp * (k / (c.H0 * c.H1) - k / (c.H1 * c.H1));
    const double i1 = k - squares / (2.0 * c.H1) - hp * (ln - squares / (2.0 * c.H1 * c.H1));
    f.CentreOfPressure = c.L / k * (c.H1 - i1 / i0);

    // dp/dh vanishes at h = 2·Hp, which lies between H0 and H1; it is a
    // maximum where the gap converges along the film.
    if (c.H1 > c.H0) {
        const double h = 2.0 * hp;
        f.Peak = TClosedFormPeak{PressureAtGap(c, hp, h), (c.H1 - h) * c.L / k, h};
    }
    return f;
}

double ClosedFormPressure(const TOperatingCondition& c, double x) {
    if (!HasCurve(c)) return NaN;
    const double h = c.H1 - (c.H1 - c.H0) / c.L * x;
    return PressureAtGap(c, ClosedFormHp(c), h);
}

TTableAnalysis AnalyseTable(const TPressureTable& t) {
    TTableAnalysis a;
    const std::size_t n = t.X.size();

    double load = 0.0;
    double moment = 0.0;
    for (std::size_t i = 1; i < n; ++i) {
        const double dx = t.X[i] - t.X[i - 1];
        load += 0.5 * dx * (t.P[i - 1] + t.P[i]);
        moment += 0.5 * dx * (t.X[i - 1] * t.P[i - 1] + t.X[i] * t.P[i]);
    }
    a.Load = load;
    a.LoadNPerM = load * NewtonPerMetreFromPaCm;
    if (load != 0 && std::isfinite(load) && std::isfinite(moment)) a.CentreOfPressure = moment / load;

    for (std::size_t i = 0; i < n; ++i) {
        if (a.PeakRow < 0 || t.P[i] > t.P[static_cast<std::size_t>(a.PeakRow)]) a.PeakRow = static_cast<int>(i);
        bool reversed = false;
        for (int k = 1; k <= 9; ++k) reversed = reversed || t.V[i][k] < 0;
        if (!reversed) continue;
        if (!a.Backflow) a.Backflow = TBackflowZone{static_cast<int>(i), 0, t.X[i], 0.0, 0};
        a.Backflow->LastRow = static_cast<int>(i);
        a.Backflow->XTo = t.X[i];
        ++a.Backflow->Rows;
    }

    a.ClosedForm = ClosedFormSolution(t.Condition);
    a.HpDifference = RelativeDifference(t.Hp, a.ClosedForm.Hp);
    if (a.ClosedForm.Peak) a.PmaxDifference = RelativeDifference(t.Pmax, a.ClosedForm.Peak->P);
    return a;
}

TTableAnalysis AnalyseReport(const TResultReport& report) { return AnalyseTable(TableOf(report)); }

int PeakRowOf(const TResultReport& report, const TTableAnalysis& analysis) {
    const double at = report.Summary.XPmax.Value;
    if (!std::isfinite(at) || report.Rows.empty()) return analysis.PeakRow;
    int nearest = 0;
    double nearestDistance = std::abs(report.Rows[0].X().Value - at);
    for (std::size_t i = 1; i < report.Rows.size(); ++i) {
        const double distance = std::abs(report.Rows[i].X().Value - at);
        if (distance < nearestDistance) {
            nearest = static_cast<int>(i);
            nearestDistance = distance;
        }
    }
    return nearest;
}

}  // namespace velmora
