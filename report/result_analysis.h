#pragma once
// What a pressure table implies: the blade load per unit width, the centre
// of pressure, the backflow zone, and the closed-form pressure of
// lubrication theory for the linear gap to hold it against. Everything is in
// centimetre–second units (cm, cm/s, Pa, Pa.s) unless a name says otherwise.
#include <optional>
#include <vector>

#include "report/result_reader.h"
#include "solver/operating_condition.h"
#include "solver/solver_state.h"

namespace velmora {

// The load is integrated in Pa·cm; 1 Pa·cm = 1 N/m² × 0.01 m = 0.01 N/m.
inline constexpr double NewtonPerMetreFromPaCm = 0.01;
inline constexpr const char* BladeLoadUnit = "N/m";

// One pressure table with what the analysis needs, one entry per grid point.
struct TPressureTable {
    TOperatingCondition Condition;    // cm, cm/s, Pa.s
    std::vector<double> X;            // cm from the inlet edge
    std::vector<double> P;            // Pa
    std::vector<TVelocityProfile> V;  // cm/s at y = k·H/10
    double Hp = 0.0;                  // cm, coating thickness of the run
    double Pmax = 0.0;                // Pa
};

// The rows of a parsed report, millimetre values scaled to centimetres.
TPressureTable TableOf(const TResultReport& report);
// Points 0 to N of a finished run, at full precision.
TPressureTable TableOf(const TSolverState& solver);

// Where the flow reverses: the rows at which any of V1..V9 is negative.
struct TBackflowZone {
    int FirstRow = 0, LastRow = 0;  // indices of the first and last such row
    double XFrom = 0.0, XTo = 0.0;  // cm, their positions
    int Rows = 0;                   // rows with backflow; LastRow - FirstRow + 1 when the zone is unbroken
};

struct TClosedFormPeak {
    double P = 0.0;  // Pa
    double X = 0.0;  // cm from the inlet edge
    double H = 0.0;  // cm, the gap there: 2·Hp
};

// The slider-bearing solution for the linear gap from H1 at x = 0 to H0 at
// x = L, with zero pressure at both edges.
struct TClosedForm {
    double Hp = 0.0;        // cm, H0·H1/(H0 + H1); NaN when H0 + H1 = 0
    bool HasCurve = false;  // L > 0, H0 > 0, H1 > 0, H1 ≠ H0, all finite; a uniform gap has none
    std::optional<TClosedFormPeak> Peak;  // a converging gap (H1 > H0) only
    double Load = 0.0;                    // Pa·cm, ∫p dx over the blade; NaN without a curve
    double CentreOfPressure = 0.0;        // cm, ∫x·p dx / ∫p dx; NaN without a curve
};

TClosedForm ClosedFormSolution(const TOperatingCondition& c);

// The closed-form pressure (Pa) at x (cm); NaN when there is no curve.
double ClosedFormPressure(const TOperatingCondition& c, double x);

struct TTableAnalysis {
    double Load = 0.0;      // Pa·cm, trapezoid rule of P over the rows
    double LoadNPerM = 0.0;  // the same in N/m (per metre of blade width)
    std::optional<double> CentreOfPressure;  // cm; none when the load is zero or not finite
    std::optional<TBackflowZone> Backflow;   // none when no row has a negative V1..V9
    int PeakRow = -1;                        // first row with the largest pressure; -1 without rows
    TClosedForm ClosedForm;
    // Relative differences (table − closed form) / closed form, where the
    // closed form gives a non-zero value.
    std::optional<double> HpDifference;
    std::optional<double> PmaxDifference;  // with a closed-form peak only
};

TTableAnalysis AnalyseTable(const TPressureTable& table);

// The grid point of the pressure peak: the row nearest to the position the
// summary gives (the solver's peak at full precision; the printed pressures
// are too coarse to single it out), or the first row of the largest printed
// pressure when that position is not a finite number.
int PeakRowOf(const TResultReport& report, const TTableAnalysis& analysis);

// AnalyseTable(TableOf(report)).
TTableAnalysis AnalyseReport(const TResultReport& report);

}  // namespace velmora
