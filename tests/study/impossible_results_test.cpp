// Results that cannot be: refused, or warned about; every figure finite or a
// plain error naming it; the blade's whole force against the pressure and
// shear integrated from the profiles; nearly parallel and parallel gaps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "study_cases.h"

namespace velmora::study {
namespace {

using testing::DefaultCase;
using testing::Relative;

// The default case (mu 50 Pa s, U 40 mm/s, L 40 mm, H0 1 mm, H1 5 mm) has
// Q = (6 mu U I2 + p_in) / (12 mu I3) with I2 = L/(H0 H1) = 8000 m^-1: the
// flow stops at p_in = -6 mu U I2 = -96 kPa.
constexpr double kStallingPond = -6.0 * 50.0 * 0.04 * 8000.0;

struct PondCase {
    double pressure;
    bool solves;
    StudyError::Kind kind;  // when it does not
    const char* words;      // in the message
};

TEST(ImpossibleResults, PondPressureBelowVacuumOrSuckingHarderThanTheDrag) {
    const PondCase cases[] = {
        {-200e3, false, StudyError::Kind::InvalidInput, "below -101325 Pa"},
        {-101325.5, false, StudyError::Kind::InvalidInput, "below -101325 Pa"},
        {-97e3, false, StudyError::Kind::NotConverged, "suction"},
        {kStallingPond - 1.0, false, StudyError::Kind::NotConverged, "suction"},
        {kStallingPond + 500.0, true, {}, ""},
        {-101325.0, false, StudyError::Kind::NotConverged, "suction"},
        {-50e3, true, {}, ""},
    };
    for (const PondCase& pc : cases) {
        Case c = DefaultCase();
        c.liquid.density = 1000.0;
        c.process.inlet_pressure = pc.pressure;
        try {
            const Result r = Solve(c);
            EXPECT_TRUE(pc.solves) << pc.pressure << " solved";
            EXPECT_GT(r.flow_rate, 0.0) << pc.pressure;
            EXPECT_GT(*r.wet_coat_weight, 0.0) << pc.pressure;
        } catch (const StudyError& e) {
            EXPECT_FALSE(pc.solves) << pc.pressure << ": " << e.what();
            EXPECT_EQ(e.kind(), pc.kind) << pc.pressure;
            EXPECT_EQ(e.key(), "process.inlet_pressure") << pc.pressure;
            EXPECT_NE(std::string(e.what()).find(pc.words), std::string::npos) << e.what();
        }
    }
}

bool Warns(const Result& r, const char* words) {
    for (const std::string& w : r.warnings)
        if (w.find(words) != std::string::npos) return true;
    return false;
}

TEST(ImpossibleResults, AWideningGapBelowAmbientWarnsOfAFilmSplit) {
    struct Shape {
        double h0, h1, pond;
        bool split;
    };
    // Diverging gaps without a pond draw the pressure below ambient; a
    // converging one, or a pond strong enough to keep it above, does not.
    const Shape shapes[] = {{5e-3, 1e-3, 0.0, true}, {2e-3, 1.5e-3, 0.0, true}, {1e-3, 5e-3, 0.0, false},
                            {5e-3, 4e-3, 5e3, false}};
    for (const Shape& s : shapes) {
        Case c = DefaultCase();
        c.blade.exit_gap = s.h0;
        c.blade.inlet_gap = s.h1;
        c.process.inlet_pressure = s.pond;
        const Result r = Solve(c);
        EXPECT_EQ(Warns(r, "film may split"), s.split) << s.h0 << " " << s.h1 << " min " << r.min_pressure;
        EXPECT_EQ(s.split, r.min_pressure < 0.0) << s.h0 << " " << s.h1;
    }
}

TEST(ImpossibleResults, BladeForceIsThePressureOnItsFaceAndTheShear) {
    // The liquid's force on the blade along the web: -integral of p h' dx
    // (the pressure on the inclined face) plus the blade shear, by the
    // trapezoidal rule on the profiles; against p_in H1 - web shear.
    for (const double pond : {0.0, 3e3}) {
        for (const LiquidModel model : {LiquidModel::Newtonian, LiquidModel::PowerLaw}) {
            Case c = DefaultCase();
            c.process.inlet_pressure = pond;
            c.liquid.model = model;
            c.liquid.consistency = 30.0;
            c.liquid.index = 0.6;
            const Result r = Solve(c);
            const Profiles p = ComputeProfiles(r, 4001, 2);
            double face = 0.0;
            for (std::size_t i = 0; i + 1 < p.x.size(); ++i)
                face -= 0.5 * (p.p[i] + p.p[i + 1]) * (p.h[i + 1] - p.h[i]);
            EXPECT_NEAR(Relative(r.blade_force, face + r.blade_shear_force), 0, 1e-5) << pond;
            EXPECT_NEAR(Relative(r.blade_force, pond * r.inlet_gap - r.web_shear_force), 0, 1e-12) << pond;
            EXPECT_GT(r.errors.blade_force, 0.0);
        }
    }
}

TEST(ImpossibleResults, EveryFigureFiniteOrTheQuantityNamed) {
    struct Extreme {
        const char* key;
        double value;
    };
    // Inputs whose figures overflow a double: each case ends with a plain
    // error naming the figure, never a result holding inf or NaN.
    const Extreme extremes[] = {{"process.speed", 1e300}, {"liquid.viscosity", 1e300}, {"blade.length", 1e300},
                                {"blade.exit_gap", 1e-19}};
    for (const Extreme& x : extremes) {
        Case c = DefaultCase();
        SetQuantity(c, x.key, x.value);
        try {
            const Result r = Solve(c);
            for (double v : {r.flow_rate, r.load, r.max_pressure, r.web_shear_force, r.blade_force,
                             r.centre_of_pressure, r.error_estimate})
                EXPECT_TRUE(std::isfinite(v)) << x.key;
        } catch (const StudyError& e) {
            EXPECT_EQ(e.kind(), StudyError::Kind::NotConverged) << x.key;
            EXPECT_NE(std::string(e.what()).find("beyond the range of double-precision numbers"), std::string::npos)
                << x.key << ": " << e.what();
        }
    }
}

TEST(ImpossibleResults, ErrorEstimatesAreNeverZero) {
    for (const LiquidModel model : {LiquidModel::Newtonian, LiquidModel::PowerLaw, LiquidModel::CarreauYasuda}) {
        Case c = DefaultCase();
        c.liquid.model = model;
        c.liquid.consistency = 30.0;
        c.liquid.index = 0.6;
        c.liquid.zero_shear_viscosity = 50.0;
        c.liquid.infinite_shear_viscosity = 0.1;
        c.liquid.time_constant = 0.5;
        const Result r = Solve(c);
        const ResultErrors& e = r.errors;
        for (double v : {e.flow_rate, e.wet_thickness, e.load, e.centre_of_pressure, e.max_pressure,
                         e.web_shear_force, e.blade_shear_force, e.blade_force})
            EXPECT_GT(v, 0.0) << static_cast<int>(model);
        EXPECT_GT(r.error_estimate, 0.0);
    }
}

// ln(a) - 2(a - 1)/(a + 1) with a = 1 + e, by its series (the closed form
// cancels to nothing for a gap this close to parallel): ln(1 + e) and
// 2e/(2 + e) = sum of (-1)^(n+1) e^n / 2^(n-1) agree up to e^2, leaving
// sum over n >= 3 of (-1)^(n+1) (1/n - 2^(1-n)) e^n.
long double LoadSeries(long double e) {
    long double sum = 0, power = e * e * e, half = 0.25L;
    for (int n = 3; n < 40; ++n, power *= -e, half *= 0.5L) sum += power * (1.0L / n - half);
    return sum;
}

TEST(NearlyParallelGaps, SolveForEveryLiquidAndMatchTheSeriesForNewtonian) {
    // W = 6 mu U L^2 / (H0^2 e^2) (ln a - 2 e/(a + 1)), Q = U H0 H1/(H0 + H1).
    for (const double e : {1e-9, 1e-7, 1e-6, 3e-6, 1e-5, 1e-4}) {
        Case c = DefaultCase();
        c.blade.inlet_gap = c.blade.exit_gap * (1.0 + e);
        // H1/H0 - 1 as the two doubles give it (their difference is exact).
        const long double rise = (static_cast<long double>(c.blade.inlet_gap) - c.blade.exit_gap) / c.blade.exit_gap;
        const Result r = Solve(c);
        const long double w = 6.0L * 50 * 0.04 * 0.04 * 0.04 / (1e-6L * rise * rise) * LoadSeries(rise);
        EXPECT_LE(std::abs(r.load - static_cast<double>(w)), r.errors.load) << e;
        EXPECT_LT(r.errors.load, 1e-3 * std::abs(r.load)) << e;
        const double q = 0.04 * c.blade.exit_gap * c.blade.inlet_gap / (c.blade.exit_gap + c.blade.inlet_gap);
        EXPECT_NEAR(Relative(r.flow_rate, q), 0, 1e-13) << e;
        EXPECT_NEAR(r.centre_of_pressure / 0.04, 0.5, 1e-3) << e;
        for (const LiquidModel model : {LiquidModel::PowerLaw, LiquidModel::CarreauYasuda}) {
            Case n = c;
            n.liquid.model = model;
            n.liquid.consistency = 30.0;
            n.liquid.index = 0.6;
            n.liquid.zero_shear_viscosity = 50.0;
            n.liquid.infinite_shear_viscosity = 0.1;
            n.liquid.time_constant = 0.5;
            const Result s = Solve(n);
            EXPECT_GT(s.load, 0.0) << e;
            EXPECT_NEAR(Relative(s.flow_rate, q), 0, 10 * static_cast<double>(rise)) << e;  // drag, to first order in e
        }
    }
}

TEST(NearlyParallelGaps, AParallelGapHasItsCentreOfPressureWhereThePressureIs) {
    // Parallel with a pond: p falls linearly from p_in, W = p_in L/2 and the
    // centre lies at L/3. Without a pond there is no pressure: the centre is
    // the middle (the limit of a vanishing tilt), with a warning.
    for (const double pond : {0.0, 2e3}) {
        Case c = DefaultCase();
        c.blade.angle = 0.0;
        c.process.inlet_pressure = pond;
        const Result r = Solve(c);
        EXPECT_TRUE(std::isfinite(r.centre_of_pressure));
        if (pond > 0) {
            EXPECT_NEAR(Relative(r.load, pond * 0.04 / 2), 0, 1e-12);
            EXPECT_NEAR(Relative(r.centre_of_pressure, 0.04 / 3), 0, 1e-12);
        } else {
            EXPECT_EQ(r.centre_of_pressure, 0.02);
            EXPECT_TRUE(Warns(r, "zero within its error"));
        }
    }
}

}  // namespace
}  // namespace velmora::study
