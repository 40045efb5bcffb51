// The error estimates bound the real error: each figure of the ordinary
// solve against the reference path (the flow curve integrated across every
// gap, integrals to 1e-13, outer solves to 1e-14), on drawn cases of every
// liquid and mode, the solved unknowns included. The worst error and the
// largest error-to-estimate ratio per liquid are printed for docs/physics.md.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "study/study.h"

namespace velmora::study {
namespace {

// 240 cases a kind, at least 200 of them well posed; VELMORA_ESTIMATE_CASES
// sets another count (the sanitizer run takes fewer), with the same share
// of well-posed ones required.
int CasesPerKind() {
    const char* env = std::getenv("VELMORA_ESTIMATE_CASES");
    if (env && *env) return std::max(1, std::atoi(env));
    return 240;
}

double LogUniform(std::mt19937_64& rng, double lo, double hi) {
    return lo * std::pow(hi / lo, std::uniform_real_distribution<double>(0.0, 1.0)(rng));
}
double Uniform(std::mt19937_64& rng, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}

// A case of typical coating conditions inside the envelope (the reference
// path is slow at its far ends): every shape, the liquid and mode given.
Case Draw(std::mt19937_64& rng, LiquidModel model, int mode) {
    Case c;
    c.blade.shape = static_cast<GapShape>(rng() % 3);
    c.blade.length = LogUniform(rng, 3e-4, 0.05);
    c.blade.exit_gap = LogUniform(rng, 3e-6, 1e-3);
    c.blade.inlet_gap = c.blade.exit_gap * LogUniform(rng, 1.2, 30.0);
    if (c.blade.shape == GapShape::Table) {
        for (int k = 0; k <= 4; ++k) {
            const double s = k / 4.0;
            c.blade.table_x.push_back(c.blade.length * s);
            c.blade.table_h.push_back(c.blade.exit_gap + (c.blade.inlet_gap - c.blade.exit_gap) * (1 - s) * (1 - s));
        }
    }
    c.process.speed = LogUniform(rng, 0.01, 30.0);
    // A target speed needs a coat weight that moves with the speed: a pond.
    c.process.inlet_pressure = mode == 2 ? Uniform(rng, 1e3, 2e5) : rng() % 2 ? 0.0 : Uniform(rng, 0.0, 2e5);
    c.liquid.model = model;
    c.liquid.density = 1200.0;
    const double eta = LogUniform(rng, 1e-3, 10.0);
    c.liquid.viscosity = eta;
    c.liquid.index = Uniform(rng, 0.3, 1.6);
    c.liquid.consistency = eta * std::pow(c.process.speed / c.blade.exit_gap, 1.0 - c.liquid.index);
    c.liquid.zero_shear_viscosity = eta;
    c.liquid.infinite_shear_viscosity = eta / LogUniform(rng, 1.0, 1e4);
    c.liquid.time_constant = LogUniform(rng, 1e-5, 1.0);
    c.liquid.a = rng() % 2 ? 2.0 : Uniform(rng, 0.5, 4.0);
    if (mode == 0) return c;
    // Loads and coat weights that the drawn blade gives, so each solves.
    Case g = c;
    if (c.blade.shape != GapShape::Table)
        c.blade.angle = g.blade.angle = std::atan((c.blade.inlet_gap - c.blade.exit_gap) / c.blade.length);
    const Result r = Solve(g);
    if (mode == 1) {
        c.process.mode = Mode::Load;
        c.process.load = r.load;
        c.blade.exit_gap *= 1.5;
        return c;
    }
    if (mode == 2) {
        // A coat weight that (nearly) does not change with the speed (a
        // power law, or a Carreau-Yasuda plateau, without a pond) leaves the
        // speed undetermined: such a case is not drawn.
        Case up = g, down = g;
        up.process.speed *= 1.01;
        down.process.speed /= 1.01;
        if (std::abs(std::log(Solve(up).wet_thickness / Solve(down).wet_thickness)) < 2e-6) return Case{};
    }
    c.process.mode = Mode::Target;
    c.process.target_coat_weight = *r.wet_coat_weight;
    c.process.target_unknown = mode == 2 ? TargetUnknown::Speed : TargetUnknown::Load;
    if (mode == 2) c.process.speed *= 1.7;
    else c.blade.exit_gap *= 1.5;
    return c;
}

std::string Text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", v);
    return buf;
}

struct Figure {
    const char* name;
    double ordinary, ordinary_error, reference, reference_error;
};

std::vector<Figure> Figures(const Result& o, const Result& r) {
    return {{"flow rate", o.flow_rate, o.errors.flow_rate, r.flow_rate, r.errors.flow_rate},
            {"wet thickness", o.wet_thickness, o.errors.wet_thickness, r.wet_thickness, r.errors.wet_thickness},
            {"load", o.load, o.errors.load, r.load, r.errors.load},
            {"centre of pressure", o.centre_of_pressure, o.errors.centre_of_pressure, r.centre_of_pressure,
             r.errors.centre_of_pressure},
            {"highest pressure", o.max_pressure, o.errors.max_pressure, r.max_pressure, r.errors.max_pressure},
            {"lowest pressure", o.min_pressure, o.errors.min_pressure, r.min_pressure, r.errors.min_pressure},
            {"web shear", o.web_shear_force, o.errors.web_shear_force, r.web_shear_force, r.errors.web_shear_force},
            {"blade shear", o.blade_shear_force, o.errors.blade_shear_force, r.blade_shear_force,
             r.errors.blade_shear_force},
            {"blade force", o.blade_force, o.errors.blade_force, r.blade_force, r.errors.blade_force},
            {"exit gap", o.exit_gap, o.errors.exit_gap, r.exit_gap, r.errors.exit_gap},
            {"speed", o.inputs.process.speed, o.errors.speed, r.inputs.process.speed, r.errors.speed}};
}

TEST(ErrorEstimates, BoundTheErrorAgainstTheReferencePath) {
    const LiquidModel liquids[] = {LiquidModel::Newtonian, LiquidModel::PowerLaw, LiquidModel::CarreauYasuda};
    const char* liquid_names[] = {"Newtonian", "power law", "Carreau-Yasuda"};
    const char* mode_names[] = {"gap", "load", "target speed", "target load"};
    struct Worst {
        double error = 0, ratio = 0;
    } worst[3];
    std::mutex lock;
    std::vector<std::string> failures;
    int skipped[3][4] = {};
    std::atomic<int> next{0};
    const int per_kind = CasesPerKind();
    const int total = 3 * 4 * per_kind;
    auto work = [&] {
        for (int i; (i = next++) < total;) {
            const int liquid = i % 3, mode = (i / 3) % 4;
            std::mt19937_64 rng(7919u * static_cast<unsigned>(i) + 17u);
            std::string failure;
            double case_error = 0, case_ratio = 0;
            try {
                const Case c = Draw(rng, liquids[liquid], mode);
                if (c.process.speed == Case{}.process.speed && c.blade.length == Case{}.blade.length) {
                    std::lock_guard<std::mutex> g(lock);
                    ++skipped[liquid][mode];
                    continue;
                }
                const Result o = Solve(c);
                const Result r = Solve(c, SolveSettings{true});
                for (const Figure& f : Figures(o, r)) {
                    const double error = std::abs(f.ordinary - f.reference);
                    const double bound = f.ordinary_error + f.reference_error;
                    const double scale = std::abs(f.reference) > 0 ? std::abs(f.reference) : 1.0;
                    case_error = std::max(case_error, error / scale);
                    if (bound > 0) case_ratio = std::max(case_ratio, error / bound);
                    if (!(error <= bound))
                        failure += std::string(f.name) + ": error " + Text(error / scale) + " relative, estimate " +
                                   Text(f.ordinary_error / scale) + "; ";
                }
            } catch (const StudyError& e) {
                failure = std::string("not solved: ") + e.what();
            }
            std::lock_guard<std::mutex> g(lock);
            worst[liquid].error = std::max(worst[liquid].error, case_error);
            worst[liquid].ratio = std::max(worst[liquid].ratio, case_ratio);
            if (!failure.empty())
                failures.push_back(std::string(liquid_names[liquid]) + ", " + mode_names[mode] + ", case " +
                                   std::to_string(i) + ": " + failure);
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t) threads.emplace_back(work);
    for (auto& t : threads) t.join();
    for (int l = 0; l < 3; ++l)
        std::printf("%s: worst relative error %.3g, largest error/estimate %.3g\n", liquid_names[l], worst[l].error,
                    worst[l].ratio);
    for (int l = 0; l < 3; ++l)
        for (int m = 0; m < 4; ++m) EXPECT_GE(6 * (per_kind - skipped[l][m]), 5 * per_kind) << liquid_names[l] << ", " << mode_names[m];
    for (std::size_t k = 0; k < failures.size() && k < 30; ++k) ADD_FAILURE() << failures[k];
    EXPECT_TRUE(failures.empty()) << failures.size() << " cases with an estimate below the error";
}

}  // namespace
}  // namespace velmora::study
