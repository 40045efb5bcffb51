// Bent mounting: the coupled plate and film against their own grids'
// refinement, a second discretisation, the balance of the holder with the
// film's pressure, the rigid engine in the stiff limit, and drawn cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <tuple>
#include <string>

#include "study/bent_blade.h"
#include "study/study.h"

namespace velmora::study {
namespace {

constexpr double kDeg = M_PI / 180.0;

// A 0.4 mm steel blade, 20 mm free at 5 degrees; Newtonian 0.1 Pa s at 10 m/s.
Case Bent(Mode mode, double engagement_or_load) {
    Case c;
    c.blade.mounting = Mounting::Bent;
    c.blade.thickness = 0.4e-3;
    c.blade.free_length = 0.02;
    c.blade.holder_angle = 5 * kDeg;
    c.liquid.viscosity = 0.1;
    c.process.speed = 10.0;
    c.process.mode = mode;
    if (mode == Mode::Gap) c.blade.engagement = engagement_or_load;
    else c.process.load = engagement_or_load;
    return c;
}

// Pressed harder, the face lifts off before the tip: the film splits upstream.
Case Split() {
    Case c = Bent(Mode::Load, 3000.0);
    c.liquid.viscosity = 0.05;
    c.process.speed = 20.0;
    return c;
}

Case CarreauOf(Case c) {
    c.liquid.model = LiquidModel::CarreauYasuda;
    c.liquid.zero_shear_viscosity = 1.0;
    c.liquid.infinite_shear_viscosity = 0.01;
    c.liquid.time_constant = 0.005;
    c.liquid.index = 0.4;
    return c;
}

double Rel(double a, double b) { return std::abs(a - b) / std::abs(b); }

TEST(BentBlade, SplitCaseLiftsOffBeforeTheTip) {
    const BentFigures f = SolveBentOnGrid(Split(), BentScheme::Simpson, 64);
    EXPECT_TRUE(f.split);
    EXPECT_LT(f.wetted_length, 0.02 * std::cos(5 * kDeg) * 0.95);
    // Reynolds' exit: the gap there is twice the coat's thickness (no gradient).
    EXPECT_NEAR(f.exit_gap, 2.0 * f.flow_rate / 20.0, 1e-9 * f.exit_gap);
    EXPECT_NEAR(f.p.back(), 0.0, 1e-9 * f.max_pressure);
}

TEST(BentBlade, ConvergesAtTheSchemesOrders) {
    const struct {
        const char* name;
        Case c;
    } cases[] = {{"tip exit", Bent(Mode::Gap, -0.5e-3)}, {"split exit", Split()}};
    for (const auto& [name, c] : cases) {
        const BentFigures ref = SolveBentOnGrid(c, BentScheme::Simpson, 1024);
        for (const auto& [scheme, order, n0] :
             {std::tuple{BentScheme::Simpson, 4.0, 24}, std::tuple{BentScheme::Trapezoid, 2.0, 48}}) {
            double prev_q = 0, prev_w = 0;
            for (int n = n0; n <= 4 * n0; n *= 2) {
                const BentFigures f = SolveBentOnGrid(c, scheme, n);
                // By load the load is exact: the engagement that carries it instead.
                const bool by_load = c.process.mode == Mode::Load;
                const double eq = Rel(f.flow_rate, ref.flow_rate);
                const double ew = by_load ? Rel(f.engagement, ref.engagement) : Rel(f.load, ref.load);
                if (n > n0) {
                    SCOPED_TRACE(std::string(name) + " n " + std::to_string(n) + " order " + std::to_string(order));
                    EXPECT_NEAR(std::log2(prev_q / eq), order, 0.6);
                    EXPECT_NEAR(std::log2(prev_w / ew), order, 0.6);
                }
                prev_q = eq;
                prev_w = ew;
            }
        }
    }
}

TEST(BentBlade, TwoDiscretisationsAgree) {
    for (const Case& c : {Bent(Mode::Gap, -0.5e-3), Split(), CarreauOf(Bent(Mode::Gap, -0.5e-3))}) {
        const Result r = Solve(c);
        const BentFigures a = SolveBentOnGrid(c, BentScheme::Trapezoid, 512);
        const BentFigures b = SolveBentOnGrid(c, BentScheme::Trapezoid, 1024);
        auto ex = [](double coarse, double fine) { return fine + (fine - coarse) / 3.0; };
        EXPECT_LT(Rel(r.flow_rate, ex(a.flow_rate, b.flow_rate)), 1e-6);
        EXPECT_LT(Rel(r.load, ex(a.load, b.load)), 1e-6);
        EXPECT_LT(Rel(r.bending->tip_deflection, ex(a.tip_deflection, b.tip_deflection)), 1e-6);
        EXPECT_LT(Rel(r.bending->tip_rotation, ex(a.tip_rotation, b.tip_rotation)), 1e-6);
        EXPECT_LT(Rel(r.bending->wetted_length, ex(a.wetted_length, b.wetted_length)), 1e-6);
        EXPECT_LT(Rel(r.bending->engagement, ex(a.engagement, b.engagement)), 1e-6);
    }
}

// The holder's reaction (the clamp's shear and moment, from the plate's own
// equations) against the pressure's force and moment, integrated here over
// the cubic through the stations' pressures and gradients (three-point
// Gauss: exact for it and for x times it).
TEST(BentBlade, HolderCarriesThePressure) {
    for (const Case& c : {Bent(Mode::Gap, -0.5e-3), Split(), CarreauOf(Split())}) {
        const BentFigures f = SolveBentOnGrid(c, BentScheme::Simpson, 64);
        const double gx[3] = {-std::sqrt(0.6), 0.0, std::sqrt(0.6)}, gw[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
        double force = 0, moment = 0;
        for (std::size_t i = 0; i + 1 < f.x.size(); ++i) {
            const double dx = f.x[i + 1] - f.x[i];
            for (int k = 0; k < 3; ++k) {
                const double t = 0.5 * (1 + gx[k]);
                const double p = (1 + 2 * t) * (1 - t) * (1 - t) * f.p[i] + t * (1 - t) * (1 - t) * dx * f.g[i] +
                                 t * t * (3 - 2 * t) * f.p[i + 1] + t * t * (t - 1) * dx * f.g[i + 1];
                force += 0.5 * dx * gw[k] * p;
                moment += 0.5 * dx * gw[k] * p * (f.x[i] + t * dx);
            }
        }
        EXPECT_NEAR(f.load, force, 1e-10 * std::abs(force));
        EXPECT_NEAR(f.moment, moment, 1e-10 * std::abs(moment));
        const Result r = Solve(c);
        EXPECT_NEAR(r.bending->holder_force, -r.load * std::cos(c.blade.holder_angle), 1e-12 * r.load);
        EXPECT_NEAR(r.bending->holder_moment, r.load * r.centre_of_pressure, 1e-12 * r.bending->holder_moment);
    }
}

// D -> infinity: the plane gap of the rigid engine from H0 = e, at the holder
// angle, over the free length's run along the web (by load: the gap that
// carries the load), to 1e-10 in every figure, for each liquid and with a
// pond.
TEST(BentBlade, StiffLimitIsTheRigidPlaneGap) {
    struct Row {
        const char* name;
        Case c;
    };
    auto power = [](Case c) {
        c.liquid.model = LiquidModel::PowerLaw;
        c.liquid.consistency = 2.0;
        c.liquid.index = 0.6;
        return c;
    };
    auto pond = [](Case c) {
        c.process.inlet_pressure = 8e3;
        c.blade.holder_angle = 8 * kDeg;
        return c;
    };
    const Row rows[] = {
        {"newtonian gap", Bent(Mode::Gap, 30e-6)},
        {"newtonian load", Bent(Mode::Load, 400.0)},
        {"newtonian gap, pond at 8 deg", pond(Bent(Mode::Gap, 20e-6))},
        {"newtonian load, pond at 8 deg", pond(Bent(Mode::Load, 300.0))},
        {"carreau-yasuda gap", CarreauOf(Bent(Mode::Gap, 30e-6))},
        {"carreau-yasuda load", CarreauOf(Bent(Mode::Load, 400.0))},
        {"carreau-yasuda load, pond", pond(CarreauOf(Bent(Mode::Load, 300.0)))},
        {"power law gap", power(Bent(Mode::Gap, 30e-6))},
        {"power law load, pond", pond(power(Bent(Mode::Load, 300.0)))},
    };
    for (const auto& [name, bent] : rows) {
        SCOPED_TRACE(name);
        Case c = bent;
        c.blade.modulus = 1e40;
        const Result r = Solve(c);
        Case g;
        g.blade.length = c.blade.free_length * std::cos(c.blade.holder_angle);
        g.blade.exit_gap = c.process.mode == Mode::Gap ? c.blade.engagement : 30e-6;
        g.blade.angle = c.blade.holder_angle;
        g.liquid = c.liquid;
        g.process = c.process;
        const Result rigid = Solve(g);
        EXPECT_LT(Rel(r.flow_rate, rigid.flow_rate), 1e-10);
        EXPECT_LT(Rel(r.load, rigid.load), 1e-10);
        EXPECT_LT(Rel(r.centre_of_pressure, rigid.centre_of_pressure), 1e-10);
        EXPECT_LT(Rel(r.max_pressure, rigid.max_pressure), 1e-10);
        EXPECT_LT(Rel(r.web_shear_force, rigid.web_shear_force), 1e-10);
        EXPECT_LT(Rel(r.blade_shear_force, rigid.blade_shear_force), 1e-10);
        EXPECT_LT(Rel(r.exit_gap, rigid.exit_gap), 1e-10);
        EXPECT_LT(Rel(r.inlet_gap, rigid.inlet_gap), 1e-10);
        EXPECT_LT(Rel(r.bending->engagement, rigid.exit_gap), 1e-10);
        EXPECT_LT(Rel(r.bending->wetted_length, g.blade.length), 1e-14);
        EXPECT_LT(std::abs(r.bending->tip_deflection), 1e-20);
        // The estimates bound the difference.
        EXPECT_LE(std::abs(r.flow_rate - rigid.flow_rate), r.errors.flow_rate + rigid.errors.flow_rate);
        EXPECT_LE(std::abs(r.load - rigid.load), r.errors.load + rigid.errors.load + 1e-12 * r.load);
    }
}

// A stiff blade that bends a little (its deflection 1e-6 to 1e-1 of the
// gap): the figures, the rigid film's plus the bending's share, against the
// bending film alone on fine grids (1024 and 2048 intervals, extrapolated)
// within their estimates.
TEST(BentBlade, StiffBladeIsTheRigidFilmAndItsBending) {
    for (const double modulus : {1e15, 1e16, 1e17}) {
        for (const Case& bent : {Bent(Mode::Gap, 30e-6), Bent(Mode::Load, 400.0), CarreauOf(Bent(Mode::Load, 400.0))}) {
            Case c = bent;
            c.blade.modulus = modulus;
            SCOPED_TRACE("E " + std::to_string(modulus) + (c.process.mode == Mode::Gap ? " gap" : " load"));
            const Result r = Solve(c);
            const BentFigures a = SolveBentOnGrid(c, BentScheme::Simpson, 1024);
            const BentFigures b = SolveBentOnGrid(c, BentScheme::Simpson, 2048);
            auto ex = [](double coarse, double fine) { return fine + (fine - coarse) / 15.0; };
            EXPECT_GT(r.bending->tip_deflection, 1e-6 * r.bending->min_gap);
            EXPECT_LT(r.bending->tip_deflection, 0.1 * r.bending->min_gap);
            EXPECT_LE(std::abs(r.flow_rate - ex(a.flow_rate, b.flow_rate)), r.errors.flow_rate + 1e-13 * r.flow_rate);
            EXPECT_LE(std::abs(r.load - ex(a.load, b.load)), r.errors.load + 1e-13 * r.load);
            EXPECT_LE(std::abs(r.bending->tip_deflection - ex(a.tip_deflection, b.tip_deflection)),
                      r.bending->errors.tip_deflection + 1e-13 * r.bending->tip_deflection);
            EXPECT_LE(std::abs(r.bending->engagement - ex(a.engagement, b.engagement)),
                      r.bending->errors.engagement + 1e-13 * std::abs(r.bending->engagement));
        }
    }
}

TEST(BentBlade, RefusesWhatItCannotCarry) {
    auto kind_key = [](const Case& c) {
        try {
            Solve(c);
        } catch (const StudyError& e) {
            return std::pair{e.kind(), e.key()};
        }
        return std::pair{StudyError::Kind::NotConverged, std::string("solved")};
    };
    Case holder_in_web = Bent(Mode::Gap, -0.02 * std::sin(5 * kDeg) - 1e-6);
    EXPECT_EQ(kind_key(holder_in_web), std::pair(StudyError::Kind::InvalidInput, std::string("blade.engagement")));
    Case soft = Bent(Mode::Gap, 0.0);
    soft.roll.cover_thickness = 1e-3;
    soft.roll.compliance = Compliance::HalfSpace;
    EXPECT_EQ(kind_key(soft), std::pair(StudyError::Kind::InvalidInput, std::string("roll.compliance")));
}

// Drawn across the stated envelope (fixed seed): each case solves, with every
// figure finite, its estimate positive and bounding the error against a fine
// grid, the load or engagement asked for, and the tip as the deflected
// shape's last station; or it is refused for its reason: a load at or below
// the pond's share, a blade floating off (where the rigid blade carries the
// load), or contact.
TEST(BentBlade, DrawnCasesSolveOrSayWhy) {
    std::mt19937_64 rng(26);
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto logu = [&](double a, double b) { return std::exp(uni(std::log(a), std::log(b))); };
    // VELMORA_BENT_CASES draws another count (the sanitizer run takes fewer).
    const char* count_text = std::getenv("VELMORA_BENT_CASES");
    const int count = count_text ? std::atoi(count_text) : 120;
    int solved = 0, pond = 0;
    for (int k = 0; k < count; ++k) {
        Case c;
        c.blade.mounting = Mounting::Bent;
        c.blade.thickness = uni(0.25e-3, 0.6e-3);
        c.blade.free_length = uni(0.01, 0.04);
        c.blade.holder_angle = uni(2, 8) * kDeg;
        c.blade.modulus = uni(70e9, 210e9);
        c.liquid.viscosity = logu(0.01, 1.0);
        if (k % 3 == 2) c = CarreauOf(c);
        c.process.speed = logu(1.0, 25.0);
        if (k % 3 == 1) {
            // A power law of the viscosity drawn, at the shear rate U / 100 µm.
            c.liquid.model = LiquidModel::PowerLaw;
            c.liquid.index = uni(0.3, 1.5);
            c.liquid.consistency = c.liquid.viscosity * std::pow(c.process.speed / 100e-6, 1.0 - c.liquid.index);
        }
        c.process.inlet_pressure = k % 2 ? uni(0, 20e3) : 0.0;
        const double rise = c.blade.free_length * std::sin(c.blade.holder_angle);
        if (k % 2) {
            // Loads that turn a tip-loaded cantilever by at most 0.3 rad.
            const double d = c.blade.modulus * std::pow(c.blade.thickness, 3) / (12 * (1 - 0.09));
            c.process.mode = Mode::Load;
            c.process.load = logu(50, std::min(3000.0, 0.6 * d / std::pow(c.blade.free_length, 2)));
        } else {
            c.blade.engagement = uni(-0.6, 0.2) * rise;
        }
        SCOPED_TRACE("case " + std::to_string(k));
        try {
            const Result r = Solve(c);
            ++solved;
            const BladeBending& b = *r.bending;
            for (double v : {r.flow_rate, r.load, r.centre_of_pressure, r.max_pressure, b.tip_deflection, b.tip_rotation,
                             b.wetted_length, b.min_gap}) EXPECT_TRUE(std::isfinite(v));
            EXPECT_GT(r.errors.flow_rate, 0.0);
            EXPECT_GT(r.errors.load, 0.0);
            EXPECT_LT(r.errors.flow_rate / r.flow_rate, 1e-6);
            EXPECT_LT(r.errors.load / r.load, 1e-6);
            EXPECT_GT(b.min_gap, 0.0);
            // The shape is the finer grid's, the tip its extrapolation.
            EXPECT_NEAR(b.w.back(), b.tip_deflection, 1e-7 * std::abs(b.tip_deflection) + 1e-15);
            if (c.process.mode == Mode::Load) EXPECT_NEAR(r.load, c.process.load, 1e-9 * c.process.load);
            else EXPECT_EQ(b.engagement, c.blade.engagement);
            // The estimates bound the error against a grid of 1024 intervals
            // (whose own error, with the local flow law's, is below 1e-10 of
            // the figures here).
            const BentFigures ref = SolveBentOnGrid(c, BentScheme::Simpson, 1024);
            EXPECT_LE(std::abs(r.flow_rate - ref.flow_rate), r.errors.flow_rate + 1e-10 * ref.flow_rate);
            EXPECT_LE(std::abs(r.load - ref.load), r.errors.load + 1e-10 * ref.load);
            EXPECT_LE(std::abs(b.tip_deflection - ref.tip_deflection),
                      b.errors.tip_deflection + 1e-10 * std::abs(ref.tip_deflection));
            EXPECT_LE(std::abs(b.wetted_length - ref.wetted_length), b.errors.wetted_length + 1e-10 * ref.wetted_length);
        } catch (const StudyError& e) {
            // The pond alone presses harder than the load asked for.
            const double share = 0.5 * c.process.inlet_pressure * c.blade.free_length * std::cos(c.blade.holder_angle);
            // A light load on a strong film: the blade floats off, its gap no
            // longer thin. The rigid blade at the holder angle, its exit a
            // tenth of the length off the web, carries (about) the load or
            // more there.
            if (c.process.mode == Mode::Load && std::string(e.what()).find("floats off") != std::string::npos) {
                Case g;
                g.blade.length = c.blade.free_length * std::cos(c.blade.holder_angle);
                g.blade.exit_gap = 0.1 * g.blade.length;
                g.blade.angle = c.blade.holder_angle;
                g.liquid = c.liquid;
                g.process = c.process;
                g.process.mode = Mode::Gap;
                EXPECT_GT(Solve(g).load, 0.5 * c.process.load) << e.what();
                ++pond;
                continue;
            }
            if (c.process.mode == Mode::Load && c.process.load <= share) {
                EXPECT_NE(std::string(e.what()).find("pond pressure's share"), std::string::npos) << e.what();
                ++pond;
                continue;
            }
            EXPECT_NE(std::string(e.what()).find("contact"), std::string::npos)
                << e.what() << " t " << c.blade.thickness << " l " << c.blade.free_length << " theta "
                << c.blade.holder_angle / kDeg << " E " << c.blade.modulus << " mu " << c.liquid.viscosity << " U "
                << c.process.speed << " p_in " << c.process.inlet_pressure << " F " << c.process.load << " e "
                << c.blade.engagement;
        }
    }
    // The rest: contact, in the words above.
    EXPECT_GE(solved + pond, count - count / 12);
}

}  // namespace
}  // namespace velmora::study
