// The Newtonian film's fast path (NewtonianFilm: series or quadrature of the
// gap's integrals) against the plain reference path (Film with reference
// tolerances: the flow rate's root and every figure integrated from the
// local flow law) on drawn cases of every shape across the envelope: each
// figure within the sum of the two estimates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <tuple>

#include "study/film.h"
#include "study/newtonian_film.h"
#include "study/study.h"

namespace velmora::study {
namespace {

double LogUniform(std::mt19937_64& rng, double lo, double hi) {
    return lo * std::pow(hi / lo, std::uniform_real_distribution<double>(0.0, 1.0)(rng));
}

// Blade 0.1-100 mm, exit gap 0.5 um - 5 mm, H1/H0 1.0001-100, widening
// (0.2-0.9999) or within 1e-12 - 0.1 of parallel either way, speed 1e-4 - 50 m/s, viscosity 1e-4 - 1e4 Pa s, a pond of up
// to the drag's own pressure scale (or none), tables of five knots, monotone
// or turning.
struct Drawn {
    Blade blade;
    double mu, speed, pond;
};

Drawn Draw(std::mt19937_64& rng, GapShape shape) {
    Drawn d;
    Blade& b = d.blade;
    b.shape = shape;
    b.length = LogUniform(rng, 1e-4, 0.1);
    b.exit_gap = LogUniform(rng, 0.5e-6, 5e-3);
    const unsigned kind = rng() % 5;
    const double tilt = LogUniform(rng, 1e-12, 0.1) * (rng() % 2 ? 1.0 : -1.0);  // nearly parallel
    const double ratio = kind == 0 ? LogUniform(rng, 0.2, 0.9999) : kind == 1 ? 1.0 + tilt : LogUniform(rng, 1.0001, 100.0);
    b.inlet_gap = b.exit_gap * ratio;
    if (shape == GapShape::Table) {
        const bool turning = rng() % 3 == 0;
        for (int k = 0; k <= 4; ++k) {
            const double s = k / 4.0;
            b.table_x.push_back(b.length * s);
            double h = b.exit_gap + (b.inlet_gap - b.exit_gap) * (1 - s) * (1 - s);
            if (turning && k == 2) h = b.exit_gap * LogUniform(rng, 0.5, 2.0);
            b.table_h.push_back(h);
        }
    }
    d.mu = LogUniform(rng, 1e-4, 1e4);
    d.speed = LogUniform(rng, 1e-4, 50.0);
    const double scale = 6.0 * d.mu * d.speed * b.length / (b.exit_gap * b.exit_gap);
    d.pond = rng() % 2 ? 0.0 : std::uniform_real_distribution<double>(-0.05, 1.0)(rng) * scale;
    return d;
}

TEST(NewtonianFilm, FastPathAgreesWithTheReferencePathOnDrawnCases) {
    std::mt19937_64 rng(20261220);
    double worst = 0.0, ratio = 0.0;
    int series = 0, quadrature = 0;
    for (const GapShape shape : {GapShape::Plane, GapShape::Exponential, GapShape::Table})
        for (int i = 0; i < 700; ++i) {
            const Drawn d = Draw(rng, shape);
            const Gap gap(d.blade, d.blade.exit_gap, false);
            if (!(gap.MinGap() > 0.0)) continue;
            Liquid liquid;
            liquid.viscosity = d.mu;
            NewtonianIntegrals used;
            const FilmSolution fast = NewtonianFilm(gap, d.mu, d.speed, d.pond, false, &used);
            (used == NewtonianIntegrals::Series ? series : quadrature)++;
            Film film(gap, liquid, d.speed, d.pond, false);
            film.UseReferenceTolerances();
            const FilmSolution ref = film.Solve();
            const std::string where = "shape " + std::to_string(int(shape)) + " case " + std::to_string(i);
            const std::pair<const char*, Estimate FilmSolution::*> figures[] = {
                {"flow rate", &FilmSolution::flow_rate},
                {"load", &FilmSolution::load},
                {"centre of pressure", &FilmSolution::centre_of_pressure},
                {"highest pressure", &FilmSolution::max_pressure},
                {"lowest pressure", &FilmSolution::min_pressure},
                {"web shear", &FilmSolution::web_shear_force},
                {"blade shear", &FilmSolution::blade_shear_force},
                {"blade force", &FilmSolution::blade_force}};
            for (const auto& [name, member] : figures) {
                const Estimate a = fast.*member, b = ref.*member;
                if (name == std::string("centre of pressure") && (fast.pressure_vanishes || ref.pressure_vanishes))
                    continue;
                const double error = std::abs(a.value - b.value);
                const double bound = a.error + b.error + 1e-300;
                EXPECT_LE(error, bound) << name << ", " << where << ": " << a.value << " vs " << b.value;
                EXPECT_TRUE(std::isfinite(a.error)) << name << ", " << where;
                ratio = std::fmax(ratio, error / bound);
                if (b.value != 0.0) worst = std::fmax(worst, error / std::abs(b.value));
            }
            EXPECT_EQ(fast.backflow.size(), ref.backflow.size()) << where;
        }
    EXPECT_GT(series, 150);
    EXPECT_GT(quadrature, 1000);
    std::printf("fast against reference: worst relative difference %.3g, largest difference/estimates %.3g\n",
                worst, ratio);
}

// The slopes in H0 at the tilt held (a load mode's) against a central
// difference of two films a relative 1e-5 either side: the difference's own
// truncation and the films' errors through the step are far below the
// thousandth that the slopes are for. The series (nearly parallel gaps)
// gives none; every other slope is a number, except a pressure extreme's at
// a stationary point.
TEST(NewtonianFilm, SlopesInTheExitGapMatchADifferenceOfTwoFilms) {
    std::mt19937_64 rng(20261221);
    int checked = 0;
    for (const GapShape shape : {GapShape::Plane, GapShape::Exponential, GapShape::Table})
        for (int i = 0; i < 300; ++i) {
            Drawn d = Draw(rng, shape);
            Blade& b = d.blade;
            if (shape != GapShape::Table) b.angle = std::atan((b.inlet_gap - b.exit_gap) / b.length);
            const double h0 = b.exit_gap, step = 1e-5 * h0;
            const Gap gap(b, h0, true), up(b, h0 + step, true), down(b, h0 - step, true);
            if (!(down.MinGap() > 0.0)) continue;
            NewtonianIntegrals used;
            const FilmSolution at = NewtonianFilm(gap, d.mu, d.speed, d.pond, true, &used);
            const FilmSolution hi = NewtonianFilm(up, d.mu, d.speed, d.pond);
            const FilmSolution lo = NewtonianFilm(down, d.mu, d.speed, d.pond);
            const std::string where = "shape " + std::to_string(int(shape)) + " case " + std::to_string(i);
            using S = FilmSolution::ExitGapSlopes;
            const std::tuple<const char*, Estimate FilmSolution::*, double S::*> figures[] = {
                {"flow rate", &FilmSolution::flow_rate, &S::flow_rate},
                {"load", &FilmSolution::load, &S::load},
                {"centre of pressure", &FilmSolution::centre_of_pressure, &S::centre_of_pressure},
                {"highest pressure", &FilmSolution::max_pressure, &S::max_pressure},
                {"lowest pressure", &FilmSolution::min_pressure, &S::min_pressure},
                {"web shear", &FilmSolution::web_shear_force, &S::web_shear_force},
                {"blade shear", &FilmSolution::blade_shear_force, &S::blade_shear_force},
                {"blade force", &FilmSolution::blade_force, &S::blade_force}};
            for (const auto& [name, figure, slope] : figures) {
                const double given = at.exit_gap_slope.*slope;
                const std::string what = std::string(name) + ", " + where;
                if (used == NewtonianIntegrals::Series) {
                    EXPECT_TRUE(std::isnan(given)) << what;
                    continue;
                }
                const bool pressure = figure == &FilmSolution::max_pressure || figure == &FilmSolution::min_pressure;
                const bool cop = figure == &FilmSolution::centre_of_pressure;
                if (cop && (at.pressure_vanishes || hi.pressure_vanishes || lo.pressure_vanishes)) continue;
                if (pressure) {
                    const double x = figure == &FilmSolution::max_pressure ? at.max_pressure_at : at.min_pressure_at;
                    if (x != 0.0 && x != b.length) {
                        EXPECT_TRUE(std::isnan(given)) << what;
                        continue;
                    }
                    // The extreme may move from an end to a stationary point within the step.
                    if ((hi.*figure).value != (at.*figure).value || (lo.*figure).value != (at.*figure).value) continue;
                }
                ASSERT_TRUE(std::isfinite(given)) << what;
                const Estimate a = hi.*figure, c = lo.*figure;
                const double difference = (a.value - c.value) / (2.0 * step);
                const double noise = (a.error + c.error) / (2.0 * step);
                const double scale = std::abs(difference) + std::abs((at.*figure).value) / h0;
                EXPECT_LE(std::abs(given - difference), 1e-4 * scale + noise)
                    << what << ": " << given << " vs " << difference;
                ++checked;
            }
        }
    EXPECT_GT(checked, 3000);
}

}  // namespace
}  // namespace velmora::study
