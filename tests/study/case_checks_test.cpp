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

int Count(const Result& r, const std::string& word) {
    int n = 0;
    for (const std::string& w : r.warnings) n += w.find(word) != std::string::npos;
    return n;
}

// A blade 1 mm long rising 0.3 um over it (a fixed tilt), water-thin, slow.
Case Thin(double exit_gap) {
    Case c;
    c.blade.length = 1e-3;
    c.blade.exit_gap = exit_gap;
    c.blade.inlet_gap = exit_gap + 0.3e-6;
    c.liquid.viscosity = 1e-3;
    c.process.speed = 0.1;
    return c;
}

// An exit gap below the envelope's 0.5 um is warned about once, on every
// path: the rigid blade by gap and by load, a bevel whose film comes from a
// nested solve, a soft roll; the envelope's end itself is not.
TEST(CaseChecks, AnExitGapBelowTheNarrowestTestedFilmIsWarned) {
    const char* kWarning = "The exit gap is ";
    // The load that the film at 0.12 um carries (gap mode), asked for from
    // a start at 1 um: the load mode must come down to 0.12 um and warn.
    const double carried = Solve(Thin(0.12e-6)).load;
    Case loaded = Thin(1e-6);
    loaded.process.mode = Mode::Load;
    loaded.process.load = carried;
    Case bevel;
    bevel.blade.mounting = Mounting::Bevel;
    bevel.blade.thickness = 0.6e-3;  // stiff: the bevel stays at about 2 degrees to the web
    bevel.blade.free_length = 5e-3;
    bevel.blade.length = 0.5e-3;
    bevel.blade.exit_gap = 20e-6;
    bevel.liquid.viscosity = 0.05;
    bevel.process.speed = 1.0;
    bevel.process.mode = Mode::Load;
    bevel.process.load = 600.0;
    Case roll = Thin(0.3e-6);
    roll.roll.cover_thickness = 1e-3;
    roll.roll.cover_modulus = 1e10;
    struct Row {
        const char* what;
        Case c;
        bool warned;
    } rows[] = {
        {"gap 0.3 um", Thin(0.3e-6), true},
        {"gap 0.5 um, the envelope's end", Thin(0.5e-6), false},
        {"gap 0.6 um", Thin(0.6e-6), false},
        {"load to 0.12 um", loaded, true},
        {"bevel by load", bevel, true},
        {"Winkler roll, gap 0.3 um", roll, true},
    };
    for (const Row& row : rows) {
        const Result r = Solve(row.c);
        EXPECT_EQ(Count(r, kWarning), row.warned ? 1 : 0) << row.what << ": exit gap " << r.exit_gap;
        EXPECT_EQ(r.exit_gap < 0.5e-6, row.warned) << row.what << ": exit gap " << r.exit_gap;
    }
    const Result r = Solve(loaded);
    EXPECT_NEAR(r.exit_gap, 0.12e-6, 1e-6 * 0.12e-6);
    EXPECT_TRUE(Mentions(r, "The exit gap is 0.12 µm, below 0.5 µm"));
}

}  // namespace
}  // namespace velmora::study
