// Cases the engine refuses, and the warnings it attaches to results.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "study_cases.h"

namespace velmora::study {
namespace {

using testing::DefaultCase;

struct Refusal {
    const char* key;
    std::function<void(Case&)> edit;
};

TEST(CaseChecks, RefusedCasesNameTheQuantity) {
    const Refusal refusals[] = {
        {"blade.length", [](Case& c) { c.blade.length = 0; }},
        {"blade.exit_gap", [](Case& c) { c.blade.exit_gap = -1e-4; }},
        {"blade.inlet_gap", [](Case& c) { c.blade.inlet_gap = 0; }},
        {"blade.angle", [](Case& c) { c.blade.angle = -0.2; }},  // closes before the inlet
        {"blade.table", [](Case& c) {
             c.blade.shape = GapShape::Table;
             c.blade.table_x = {0, 0.02, 0.04};
             c.blade.table_h = {5e-3, -1e-4, 1e-3};
         }},
        {"blade.table", [](Case& c) {
             c.blade.shape = GapShape::Table;
             c.blade.table_x = {0, 0.03, 0.02, 0.04};
             c.blade.table_h = {5e-3, 3e-3, 2e-3, 1e-3};
         }},
        {"blade.table", [](Case& c) {
             c.blade.shape = GapShape::Table;
             c.blade.table_x = {0, 0.03};
             c.blade.table_h = {5e-3, 1e-3};
         }},
        {"process.speed", [](Case& c) { c.process.speed = 0; }},
        {"process.speed", [](Case& c) { c.process.speed = -0.1; }},
        {"liquid.viscosity", [](Case& c) { c.liquid.viscosity = 0; }},
        {"liquid.consistency", [](Case& c) {
             c.liquid.model = LiquidModel::PowerLaw;
             c.liquid.consistency = -2;
         }},
        {"liquid.index", [](Case& c) {
             c.liquid.model = LiquidModel::PowerLaw;
             c.liquid.index = 0.1;
         }},
        {"liquid.index", [](Case& c) {
             c.liquid.model = LiquidModel::CarreauYasuda;
             c.liquid.index = 2.5;
         }},
        {"liquid.zero_shear_viscosity", [](Case& c) {
             c.liquid.model = LiquidModel::CarreauYasuda;
             c.liquid.zero_shear_viscosity = 0;
         }},
        {"liquid.density", [](Case& c) { c.liquid.density = 0.0; }},
        {"liquid.solids", [](Case& c) { c.liquid.solids = 1.5; }},
        {"process.load", [](Case& c) { c.process.mode = Mode::Load; }},
        {"liquid.density", [](Case& c) {
             c.process.mode = Mode::Target;
             c.process.target_coat_weight = 100;
         }},
    };
    for (const Refusal& r : refusals) {
        Case c = DefaultCase();
        r.edit(c);
        try {
            Solve(c);
            ADD_FAILURE() << r.key << ": solved";
        } catch (const StudyError& e) {
            EXPECT_EQ(e.kind(), StudyError::Kind::InvalidInput) << r.key;
            EXPECT_EQ(e.key(), r.key);
            // A plain sentence.
            const std::string m = e.what();
            EXPECT_TRUE(!m.empty() && std::isupper(static_cast<unsigned char>(m[0])) && m.back() == '.') << m;
        }
    }
}

bool Mentions(const Result& r, const std::string& word) {
    for (const std::string& w : r.warnings)
        if (w.find(word) != std::string::npos) return true;
    return false;
}

TEST(CaseChecks, WarningsAtTheModelsLimits) {
    // The default case is inside every limit (its slope is exactly 0.1).
    Case c = DefaultCase();
    c.liquid.density = 1000.0;
    Result r = Solve(c);
    EXPECT_TRUE(r.warnings.empty());
    EXPECT_NEAR(*r.reduced_reynolds, 1000 * 0.04 * 1e-6 / (50 * 0.04), 1e-20);

    // Water at 10 m/s through a 0.1 mm gap: rho U H0^2/(mu L) = 10.
    Case fast = DefaultCase();
    fast.liquid.viscosity = 1e-3;
    fast.liquid.density = 1000.0;
    fast.process.speed = 10.0;
    fast.blade.length = 0.01;
    fast.blade.exit_gap = 1e-4;
    fast.blade.inlet_gap = 2e-4;
    r = Solve(fast);
    EXPECT_NEAR(*r.reduced_reynolds, 10.0, 1e-12);
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_TRUE(Mentions(r, "Reynolds number is 10,"));

    Case steep = DefaultCase();
    steep.blade.length = 0.02;  // slope 0.2
    r = Solve(steep);
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_TRUE(Mentions(r, "slope is 0.2,"));

    // A widening gap sucks: the pressure falls below vacuum.
    Case widening = DefaultCase();
    widening.blade.exit_gap = 5e-3;
    widening.blade.inlet_gap = 1e-3;
    widening.process.speed = 1.0;
    r = Solve(widening);
    EXPECT_LT(r.min_pressure, -101325.0);
    EXPECT_EQ(r.max_pressure, 0.0);
    ASSERT_EQ(r.warnings.size(), 2u);  // its slope is 0.1 in size: no slope warning
    EXPECT_TRUE(Mentions(r, "below -101325 Pa"));
    EXPECT_TRUE(Mentions(r, "The gap widens towards the exit"));
}

// A gap that opens towards the exit is warned about as soon as the pressure
// falls below ambient, also far above vacuum; a closing or parallel gap is not.
TEST(CaseChecks, AWideningGapIsWarned) {
    struct Row {
        double exit_gap, inlet_gap, speed;
        bool widening_warned;
    };
    // With ambient pressure at both ends, the pressure under a plane gap
    // has the sign of H1 - H0 (its closed form), so the widening cases all
    // fall below ambient.
    const Row rows[] = {
        {1.2e-3, 1e-3, 0.001, true},  // a few hundred pascals below ambient
        {5e-3, 1e-3, 1.0, true},      // below vacuum as well
        {1e-3, 5e-3, 0.04, false},    // the default, closing
        {1e-3, 1e-3, 0.04, false},    // parallel: no pressure at all
    };
    for (const Row& row : rows) {
        Case c = DefaultCase();
        c.blade.exit_gap = row.exit_gap;
        c.blade.inlet_gap = row.inlet_gap;
        c.process.speed = row.speed;
        const Result r = Solve(c);
        EXPECT_EQ(Mentions(r, "The gap widens towards the exit"), row.widening_warned) << row.exit_gap;
        if (row.widening_warned) {
            EXPECT_LT(r.min_pressure, 0.0);
        }
    }
}

}  // namespace
}  // namespace velmora::study
