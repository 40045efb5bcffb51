// A sweep's JSON lines and CSV rows, written straight from a result's
// fields, against the same texts made the long way: the result's JSON value
// (nlohmann's serializer) and its flattened row (FlatRow, Aligned, CsvLine).
// Results are drawn (fixed seed) with every kind of field: numbers of every
// size, signed zeros, values that are not finite, missing optionals,
// backflow, a gap table, a bent blade, a soft roll, warnings with quotes,
// commas, control characters, UTF-8 and bytes that are not UTF-8.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "cases/case_file.h"
#include "cases/result_json.h"
#include "cases/result_table.h"
#include "cases/sweep_text.h"

namespace velmora::cases {
namespace {

std::string LongWay(const study::SweepPlan& plan, const study::SweepItem& item, bool csv) {
    const std::vector<std::string> keys = study::VariedKeys(plan);
    Json j{{"index", item.index}, {"cases", study::SweepCaseCount(plan)}};
    if (item.result) {
        j.update(ResultJson(*item.result));
    } else {
        study::Case c = plan.base;
        for (std::size_t k = 0; k < keys.size(); ++k) study::SetQuantity(c, keys[k], item.varied[k]);
        j.update(FailedCaseJson(c, item.error));
    }
    if (!csv) return JsonLine(j) + '\n';
    j.erase("index");
    j.erase("cases");
    return CsvLine(Aligned(FlatRow(j, keys), SweepColumns(plan)));
}

class Draw {
public:
    explicit Draw(unsigned seed) : rng_(seed) {}
    double Number() {
        static const double odd[] = {0.0, -0.0, 4.0, -1.0, 1e-300, 5e-324, 1.7976931348623157e308, 0.1 + 0.2,
                                     1e21, 1e-7, 123456789012345678.0,
                                     std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
        if (Below(4) == 0) return odd[Below(std::size(odd))];
        return (Below(2) ? -1 : 1) * std::ldexp(std::uniform_real_distribution<double>(1, 2)(rng_),
                                                static_cast<int>(Below(200)) - 100);
    }
    std::optional<double> Maybe() { return Below(3) ? std::optional<double>(Number()) : std::nullopt; }
    std::string Text() {
        static const char* pool[] = {"The gap slope is 0.25, above 0.1.", "a \"quoted\" word", "a, b and c",
                                     "back\\slash", "line\nbreak", "tab\there", "\x01 and \x1f and \x7f",
                                     "H0 = 20 µm, τ ≥ 3 Pa", "carriage\rreturn", "🙂 four bytes", ""};
        return pool[Below(std::size(pool))];
    }
    std::vector<double> Numbers(std::size_t n) {
        std::vector<double> v(n);
        for (double& x : v) x = Number();
        return v;
    }
    std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
private:
    std::mt19937_64 rng_;
};

study::Result Drawn(const study::SweepPlan& plan, std::size_t index, Draw& d) {
    study::Result r;
    r.inputs = plan.base;
    std::vector<double> varied;
    study::VariedValues(plan, index, varied);
    const std::vector<std::string> keys = study::VariedKeys(plan);
    for (std::size_t k = 0; k < keys.size(); ++k) study::SetQuantity(r.inputs, keys[k], varied[k]);
    for (double* f : {&r.flow_rate, &r.wet_thickness, &r.load, &r.centre_of_pressure, &r.max_pressure,
                      &r.max_pressure_at, &r.web_shear_force, &r.blade_shear_force, &r.blade_force, &r.exit_gap,
                      &r.min_shear_rate, &r.max_shear_rate, &r.min_viscosity, &r.max_viscosity, &r.error_estimate})
        *f = d.Number();
    r.wet_coat_weight = d.Maybe();
    r.dry_coat_weight = d.Maybe();
    for (std::size_t i = d.Below(4); i-- > 0;) r.backflow.emplace_back(d.Number(), d.Number());
    for (std::size_t i = d.Below(4); i-- > 0;) r.warnings.push_back(d.Text());
    if (plan.base.blade.mounting != study::Mounting::Rigid) {
        study::BladeBending& b = r.bending.emplace();
        for (double* f : {&b.stiffness, &b.tip_deflection, &b.tip_rotation, &b.holder_force, &b.holder_moment,
                          &b.engagement, &b.film_angle, &b.wetted_length, &b.min_gap, &b.errors.tip_deflection,
                          &b.errors.min_gap, &b.errors.exit_gap})
            *f = d.Number();
        const std::size_t n = d.Below(6);
        b.s = d.Numbers(n);
        b.w = d.Numbers(n + d.Below(2));  // a longer list is cut to the shorter
    }
    if (plan.base.roll.cover_thickness > 0) {
        study::CoverDeflection& c = r.cover.emplace();
        c.max_deflection = d.Number();
        c.max_strain = d.Number();
        c.error = d.Number();
        c.x = d.Numbers(d.Below(5));
        c.deflection = d.Numbers(c.x.size());
    }
    return r;
}

struct Plan {
    const char* name;
    study::SweepPlan plan;
};

std::vector<Plan> Plans() {
    const study::Case plain = DefaultCase().base;
    std::vector<Plan> plans;
    const auto add = [&](const char* name, study::Case base, std::vector<study::SweepAxis> axes) {
        study::SweepPlan p;
        p.base = std::move(base);
        p.axes = std::move(axes);
        plans.push_back({name, std::move(p)});
    };
    add("plane, two axes", plain,
        {study::LogAxis("process.speed", 0.01, 2.0, 7), study::LogAxis("liquid.viscosity", 0.05, 50.0, 5)});
    study::Case dense = plain;
    dense.liquid.density = 1200.0;
    dense.liquid.solids = 0.5;
    add("density and solids, a varied optional", dense, {study::LinearAxis("liquid.density", 900.0, 1500.0, 30)});
    study::Case table = plain;
    table.blade.shape = study::GapShape::Table;
    table.blade.table_x = {0.0, 0.01, 0.02, 0.04};
    table.blade.table_h = {5e-3, 3e-3, 2e-3, 1e-3};
    add("gap table", table, {study::LinearAxis("process.speed", 0.01, 1.0, 30)});
    study::Case bevel = plain;
    bevel.blade.mounting = study::Mounting::Bevel;
    add("bevel mounting", bevel, {study::LinearAxis("process.speed", 0.01, 1.0, 30)});
    study::Case soft = plain;
    soft.roll.cover_thickness = 0.01;
    soft.roll.cover_modulus = 3e7;
    add("soft roll", soft, {study::LinearAxis("blade.exit_gap", 1e-4, 1e-3, 30)});
    study::SweepPlan sample;
    sample.base = plain;
    sample.sample = study::SampleDesign{40, 3, study::SampleMethod::LatinHypercube,
                                        {{"process.speed", study::Distribution::Uniform, 0.01, 1.0},
                                         {"blade.exit_gap", study::Distribution::LogNormal, 1e-3, 0.1}}};
    plans.push_back({"sample", sample});
    return plans;
}

TEST(SweepText, SolvedCasesAsTheJsonValueWritesThem) {
    Draw d(20261220);
    for (const Plan& p : Plans()) {
        SCOPED_TRACE(p.name);
        const SweepText text(p.plan);
        const std::size_t n = study::SweepCaseCount(p.plan);
        study::SweepItem item;  // reused, as a sweep's worker reuses it
        for (int round = 0; round < 8; ++round) {
            for (std::size_t i = 0; i < n; ++i) {
                item.index = i;
                item.result = Drawn(p.plan, i, d);
                study::VariedValues(p.plan, i, item.varied);
                text.Prepare(item, true, true);
                ASSERT_EQ(item.texts.size(), 2u);
                ASSERT_EQ(item.texts[0], LongWay(p.plan, item, false)) << "case " << i;
                ASSERT_EQ(item.texts[1], LongWay(p.plan, item, true)) << "case " << i;
            }
        }
    }
}

TEST(SweepText, OnlyTheTextsAskedFor) {
    const Plan p = Plans().front();
    const SweepText text(p.plan);
    Draw d(5);
    study::SweepItem item;
    item.result = Drawn(p.plan, 3, d);
    item.index = 3;
    text.Prepare(item, true, false);
    EXPECT_EQ(item.texts[0], LongWay(p.plan, item, false));
    EXPECT_EQ(item.texts[1], "");
    text.Prepare(item, false, true);
    EXPECT_EQ(item.texts[0], "");
    EXPECT_EQ(item.texts[1], LongWay(p.plan, item, true));
}

// The cases the direct way does not write, each as the long way writes it.
TEST(SweepText, FailedCasesTextThatIsNotUtf8AndOtherColumns) {
    const Plan p = Plans().front();
    const SweepText text(p.plan);
    Draw d(11);
    struct Odd {
        const char* what;
        void (*change)(study::SweepItem&);
    };
    const Odd odd[] = {
        {"a failed case", [](study::SweepItem& i) {
             i.result.reset();
             i.error = "No speed gives a wet coat weight of 1e+06 g/m², \"so\"";
         }},
        {"a warning that is not UTF-8", [](study::SweepItem& i) { i.result->warnings = {"bad \xff\xfe byte", "ok"}; }},
        {"a lone continuation byte", [](study::SweepItem& i) { i.result->warnings = {"\x80"}; }},
        {"an overlong slash", [](study::SweepItem& i) { i.result->warnings = {"\xc0\xaf"}; }},
        {"a surrogate", [](study::SweepItem& i) { i.result->warnings = {"\xed\xa0\x80"}; }},
        {"a sequence cut short", [](study::SweepItem& i) { i.result->warnings = {"µ\xe2\x82"}; }},
        // The inputs write a key the sweep's base does not: not a column of it.
        {"a key beyond the columns", [](study::SweepItem& i) { i.result->inputs.liquid.density = 1000.0; }},
    };
    for (const Odd& o : odd) {
        SCOPED_TRACE(o.what);
        study::SweepItem item;
        item.index = 5;
        item.result = Drawn(p.plan, 5, d);
        study::VariedValues(p.plan, 5, item.varied);
        o.change(item);
        text.Prepare(item, true, true);
        EXPECT_EQ(item.texts[0], LongWay(p.plan, item, false));
        EXPECT_EQ(item.texts[1], LongWay(p.plan, item, true));
    }
}

}  // namespace
}  // namespace velmora::cases
