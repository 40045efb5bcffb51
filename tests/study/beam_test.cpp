// The cantilever against the textbook closed forms of each load case, worked
// out by hand from D w'''' = q with w(0) = w'(0) = 0, M(l) = M0, V(l) = F.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "study/beam.h"

namespace velmora::study {
namespace {

struct LoadCase {
    const char* name;
    BeamLoad load;
    std::function<double(double s, double l, double d)> w, slope;
};

TEST(Cantilever, EachLoadAlongTheLengthMatchesItsClosedForm) {
    const double d = 1.7, l = 0.013;
    const double f = 230.0, m = 0.9, q = 4.0e4;
    const LoadCase cases[] = {
        {"tip force", {f, 0, 0, 0},
         [=](double s, double l, double d) { return f * s * s * (3 * l - s) / (6 * d); },
         [=](double s, double l, double d) { return f * s * (2 * l - s) / (2 * d); }},
        {"tip moment", {0, m, 0, 0},
         [=](double s, double, double d) { return m * s * s / (2 * d); },
         [=](double s, double, double d) { return m * s / d; }},
        {"uniform", {0, 0, q, 0},
         [=](double s, double l, double d) { return q * s * s * (6 * l * l - 4 * l * s + s * s) / (24 * d); },
         [=](double s, double l, double d) { return q * s * (3 * l * l - 3 * l * s + s * s) / (6 * d); }},
        {"linear, largest at the tip", {0, 0, 0, q},
         [=](double s, double l, double d) {
             return q * s * s * (20 * l * l * l - 10 * l * l * s + s * s * s) / (120 * l * d);
         },
         [=](double s, double l, double d) {
             return q * s * (8 * l * l * l - 6 * l * l * s + s * s * s) / (24 * l * d);
         }},
    };
    const Cantilever beam(d, l);
    for (const auto& c : cases) {
        for (int k = 0; k <= 10; ++k) {
            const double s = l * k / 10.0;
            const double w = c.w(s, l, d), slope = c.slope(s, l, d);
            EXPECT_NEAR(beam.Deflection(c.load, s), w, 1e-13 * std::abs(c.w(l, l, d))) << c.name << " s=" << s;
            EXPECT_NEAR(beam.Rotation(c.load, s), slope, 1e-13 * std::abs(c.slope(l, l, d))) << c.name << " s=" << s;
        }
    }
}

TEST(Cantilever, LoadsSuperposeAndTheClampHoldsThem) {
    const double d = 0.8, l = 0.02;
    const BeamLoad all{120.0, -0.4, 3e3, -5e3};
    const Cantilever beam(d, l);
    const double s = 0.37 * l;
    const double sum = beam.Deflection({120.0, 0, 0, 0}, s) + beam.Deflection({0, -0.4, 0, 0}, s) +
                       beam.Deflection({0, 0, 3e3, 0}, s) + beam.Deflection({0, 0, 0, -5e3}, s);
    EXPECT_NEAR(beam.Deflection(all, s), sum, 1e-15);
    // Statics by hand: total load and its moment about the clamp.
    EXPECT_NEAR(beam.ClampForce(all), -(120.0 + 3e3 * l - 0.5 * 5e3 * l), 1e-12);
    EXPECT_NEAR(beam.ClampMoment(all), 120.0 * l - 0.4 + 3e3 * l * l / 2 - 5e3 * l * l / 3, 1e-12);
}

// A 0.4 mm steel strip with 10 mm free under 200 N/m at the tip: the figures
// quoted for coating blades (0.54 degrees, 62 um) are those of a beam of
// E = 200 GPa without the plate's 1/(1 - nu^2); with nu = 0.3 the strip is
// 10 % stiffer.
TEST(Cantilever, SteelBladeFiguresByHand) {
    struct Row {
        double poisson, stiffness, tip_um, tip_deg;
    } rows[] = {
        {0.0, 200e9 * 6.4e-11 / 12, 62.5, 0.5371479},
        {0.3, 200e9 * 6.4e-11 / 10.92, 56.875, 0.4888046},
    };
    for (const auto& r : rows) {
        const double d = PlateStiffness(200e9, 0.4e-3, r.poisson);
        EXPECT_NEAR(d, r.stiffness, 1e-12 * r.stiffness);
        const Cantilever beam(d, 0.01);
        EXPECT_NEAR(beam.Deflection({200.0}, 0.01) * 1e6, r.tip_um, 1e-9);
        EXPECT_NEAR(beam.Rotation({200.0}, 0.01) * 180 / M_PI, r.tip_deg, 1e-6);
    }
}

}  // namespace
}  // namespace velmora::study
