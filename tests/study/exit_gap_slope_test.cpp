// The film's slopes of every figure in the exit gap, as a load mode moves it
// (the blade's tilt held): against central differences of two films solved
// at exit gaps a little apart, for every liquid and shape, with and without
// a pond.
#include <gtest/gtest.h>

#include <cmath>

#include "study/film.h"
#include "study/gap.h"
#include "study_cases.h"

namespace velmora::study {
namespace {

using testing::DefaultCase;

Liquid Thinning(LiquidModel model) {
    Liquid l;
    l.model = model;
    l.viscosity = 2.0;
    l.consistency = 3.0;
    l.index = 0.6;
    l.zero_shear_viscosity = 5.0;
    l.infinite_shear_viscosity = 0.01;
    l.time_constant = 0.05;
    l.a = 1.7;
    return l;
}

Blade Tilted(GapShape shape) {
    Blade b = DefaultCase().blade;
    b.shape = shape;
    b.angle = std::atan((b.inlet_gap - b.exit_gap) / b.length);
    if (shape == GapShape::Table) {
        b.table_x = {0.0, 0.01, 0.02, 0.03, 0.04};
        b.table_h = {5e-3, 3.4e-3, 2.2e-3, 1.4e-3, 1e-3};
    }
    return b;
}

FilmSolution SolvedAt(const Blade& b, double h0, const Liquid& l, double pond) {
    Film film(Gap(b, h0, true), l, 0.3, pond);
    film.FindExitGapSlopes();
    return film.Solve();
}

TEST(ExitGapSlopes, AgreeWithDifferencesOfTwoFilms) {
    for (LiquidModel model : {LiquidModel::Newtonian, LiquidModel::PowerLaw, LiquidModel::CarreauYasuda})
        for (GapShape shape : {GapShape::Plane, GapShape::Exponential, GapShape::Table})
            for (double pond : {0.0, 2e4}) {
                const Blade b = Tilted(shape);
                const Liquid l = Thinning(model);
                const double h0 = 1e-3, dh = 1e-5 * h0;
                const FilmSolution s = SolvedAt(b, h0, l, pond);
                const FilmSolution up = SolvedAt(b, h0 + dh, l, pond), down = SolvedAt(b, h0 - dh, l, pond);
                const auto& d = s.exit_gap_slope;
                struct Row {
                    const char* name;
                    double slope, above, below;
                };
                const Row rows[] = {
                    {"flow rate", d.flow_rate, up.flow_rate.value, down.flow_rate.value},
                    {"load", d.load, up.load.value, down.load.value},
                    {"centre of pressure", d.centre_of_pressure, up.centre_of_pressure.value,
                     down.centre_of_pressure.value},
                    {"highest pressure", d.max_pressure, up.max_pressure.value, down.max_pressure.value},
                    {"lowest pressure", d.min_pressure, up.min_pressure.value, down.min_pressure.value},
                    {"web shear", d.web_shear_force, up.web_shear_force.value, down.web_shear_force.value},
                    {"blade shear", d.blade_shear_force, up.blade_shear_force.value, down.blade_shear_force.value},
                    {"blade force", d.blade_force, up.blade_force.value, down.blade_force.value}};
                for (const Row& r : rows) {
                    const double difference = (r.above - r.below) / (2 * dh);
                    // Slopes to a thousandth; the difference to O(dh^2).
                    const double scale = std::fmax(std::abs(difference), std::abs(r.above) / h0 * 1e-3);
                    EXPECT_NEAR(r.slope, difference, 3e-3 * scale)
                        << r.name << " liquid " << static_cast<int>(model) << " shape " << static_cast<int>(shape)
                        << " pond " << pond;
                }
            }
}

}  // namespace
}  // namespace velmora::study
