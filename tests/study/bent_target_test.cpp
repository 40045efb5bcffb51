// Target mode with a bent blade: the speed or the load that gives a wanted
// coat, against a sweep of the forward bent solve that brackets the coat and
// bisects it; and the named error where no setting reaches it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "study/study.h"

namespace velmora::study {
namespace {

constexpr double kDeg = M_PI / 180.0;

// A 0.4 mm steel blade, 20 mm free at 5 degrees; Newtonian 0.1 Pa s at 10 m/s.
Case Bent() {
    Case c;
    c.blade.mounting = Mounting::Bent;
    c.blade.thickness = 0.4e-3;
    c.blade.free_length = 0.02;
    c.blade.holder_angle = 5 * kDeg;
    c.liquid.viscosity = 0.1;
    c.liquid.density = 1200.0;
    c.process.speed = 10.0;
    return c;
}

Case Carreau(Case c) {
    c.liquid.model = LiquidModel::CarreauYasuda;
    c.liquid.zero_shear_viscosity = 1.0;
    c.liquid.infinite_shear_viscosity = 0.01;
    c.liquid.time_constant = 0.005;
    c.liquid.index = 0.4;
    return c;
}

// The root of coat(t) = wanted in ln(setting) by a sweep over [lo, hi] and
// bisection of the first bracket (to 1e-12 in ln).
double Bisected(const std::function<double(double)>& coat, double wanted, double lo, double hi) {
    const int points = 12;
    double a = std::log(lo), fa = coat(lo) - wanted;
    for (int k = 1; k <= points; ++k) {
        const double b = std::log(lo) + (std::log(hi) - std::log(lo)) * k / points, fb = coat(std::exp(b)) - wanted;
        if ((fa > 0) != (fb > 0)) {
            double l = a, r = b, fl = fa;
            while (r - l > 1e-12) {
                const double m = 0.5 * (l + r), fm = coat(std::exp(m)) - wanted;
                if ((fm > 0) == (fl > 0)) l = m, fl = fm;
                else r = m;
            }
            return std::exp(0.5 * (l + r));
        }
        a = b;
        fa = fb;
    }
    ADD_FAILURE() << "the sweep found no bracket";
    return NAN;
}

TEST(BentTarget, FindsTheSettingTheSweepBrackets) {
    struct Row {
        const char* name;
        Case c;
        TargetUnknown unknown;
        double coat;      // g/m^2 wet
        double lo, hi;    // the sweep's range of the unknown
    };
    auto at = [](Case c, Mode mode, double setting) {
        c.process.mode = mode;
        if (mode == Mode::Gap) c.blade.engagement = setting;
        else c.process.load = setting;
        return c;
    };
    const Row rows[] = {
        {"load, newtonian", at(Bent(), Mode::Load, 500.0), TargetUnknown::Load, 200.0, 100.0, 3000.0},
        {"load, carreau-yasuda", at(Carreau(Bent()), Mode::Load, 500.0), TargetUnknown::Load, 100.0, 100.0, 3000.0},
        {"speed at an engagement, newtonian", at(Bent(), Mode::Gap, -0.4e-3), TargetUnknown::Speed, 150.0, 1.0, 30.0},
        {"speed at a load, newtonian", at(Bent(), Mode::Load, 800.0), TargetUnknown::Speed, 150.0, 1.0, 30.0},
        {"load over a Winkler cover, newtonian", [&] {
             Case c = at(Bent(), Mode::Load, 500.0);
             c.roll.cover_thickness = 2e-3;
             c.roll.cover_modulus = 2e7;
             return c;
         }(), TargetUnknown::Load, 200.0, 100.0, 3000.0},
        {"speed at an engagement, carreau-yasuda", at(Carreau(Bent()), Mode::Gap, -0.4e-3), TargetUnknown::Speed, 150.0,
         1.0, 30.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Case forward = row.c;
        const bool by_load = row.unknown == TargetUnknown::Load;
        auto coat = [&](double setting) {
            Case f = forward;
            (by_load ? f.process.load : f.process.speed) = setting;
            return *Solve(f).wet_coat_weight;
        };
        const double want = Bisected(coat, row.coat, row.lo, row.hi);
        Case t = row.c;
        t.process.mode = Mode::Target;
        t.process.target_unknown = row.unknown;
        t.process.target_coat_weight = row.coat;
        if (by_load) t.process.load = 0.0;  // the search starts from the holder's load
        const Result r = Solve(t);
        const double found = by_load ? r.inputs.process.load : r.inputs.process.speed;
        EXPECT_NEAR(found, want, 1e-8 * want);
        EXPECT_NEAR(*r.wet_coat_weight, row.coat, 1e-9 * row.coat);
        // The unknown's estimate is positive and bounds the difference.
        const double error = by_load ? r.errors.load : r.errors.speed;
        EXPECT_GT(error, 0.0);
        EXPECT_LE(std::abs(found - want), error + 1e-10 * want);
        ASSERT_TRUE(r.bending.has_value());
        EXPECT_EQ(r.inputs.process.mode, Mode::Target);
    }
}

TEST(BentTarget, SaysWhenNoSettingGivesTheCoat) {
    struct Row {
        const char* name;
        Case c;
        const char* words;
    };
    // At a fixed engagement the film only opens as the speed grows: a coat
    // below the rigid blade's (the slow limit) is out of reach.
    Case slow = Bent();
    slow.blade.engagement = 20e-6;
    slow.process.mode = Mode::Target;
    slow.process.target_unknown = TargetUnknown::Speed;
    slow.process.target_coat_weight = 1.0;
    // No load presses a coat this thin out of a blade this stiff and short
    // before its film reaches contact.
    Case thin = Bent();
    thin.blade.free_length = 0.01;
    thin.process.mode = Mode::Target;
    thin.process.target_unknown = TargetUnknown::Load;
    thin.process.target_coat_weight = 1e-3;
    // The slow limit is the rigid plane gap's coat, h0 k / (1 + k) with
    // k = h1 / h0, h1 = h0 + L tan(theta), L = l cos(theta); the message names it.
    const double run = slow.blade.free_length * std::cos(slow.blade.holder_angle);
    const double k = (20e-6 + run * std::tan(slow.blade.holder_angle)) / 20e-6;
    char limit[160];
    std::snprintf(limit, sizeof limit, "No speed gives a wet coat weight of 1 g/m² at this holder: it approaches %.3g g/m² as the speed falls",
                  1000.0 * *slow.liquid.density * 20e-6 * k / (1 + k));
    const Row rows[] = {{"a coat below the slow limit", slow, limit},
                        {"a coat thinner than contact allows", thin, "No blade load gives"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            const Result r = Solve(row.c);
            ADD_FAILURE() << "solved: " << *r.wet_coat_weight << " g/m²";
        } catch (const StudyError& e) {
            EXPECT_EQ(e.kind(), StudyError::Kind::NotConverged);
            EXPECT_EQ(e.key(), "process.target_coat_weight");
            EXPECT_NE(std::string(e.what()).find(row.words), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace velmora::study
