// FindRoot against plain bisection to the last bit, on a table of monotone
// functions (steep, flat, far from the start, with and without a slope, with
// noise), and its statuses where no root lies in the range.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>

#include "study/monotone_root.h"

namespace velmora::study {
namespace {

// The reference: bisection on [lo, hi] until the interval cannot shrink.
double Bisect(const std::function<double(double)>& f, double lo, double hi) {
    const bool rising = f(hi) > f(lo);
    for (int i = 0; i < 2000; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (mid <= lo || mid >= hi) break;
        ((f(mid) > 0) == rising ? hi : lo) = mid;
    }
    return 0.5 * (lo + hi);
}

struct Problem {
    const char* name;
    std::function<double(double)> f, slope;  // slope empty: not given
    double start, step, lo, hi;              // hi, lo: the bracket the reference bisects
    int direction;
};

TEST(FindRoot, AgreesWithBisectionOnMonotoneFunctions) {
    const Problem problems[] = {
        {"exp", [](double t) { return std::exp(t) - 7.0; }, [](double t) { return std::exp(t); }, 0, 0.5, -5, 5, 0},
        {"far cubic", [](double t) { return t * t * t - 1e6; }, {}, 0, 0.1, 0, 1000, 1},
        {"steep tanh", [](double t) { return std::tanh(1e4 * (t - 0.3)); }, {}, -2, 0.5, -2, 2, 1},
        {"flat ninth power", [](double t) { return std::pow(t - 1.5, 9); }, {}, 10, 1, -20, 20, 0},
        {"falling log", [](double t) { return -std::log(t); }, [](double t) { return -1 / t; }, 50, 1, 0.01, 100, -1},
        {"atan far away", [](double t) { return std::atan(t - 250.0); }, {}, 0, 0.25, -10, 1000, 0},
        {"kinked", [](double t) { return t < 1 ? t - 1 : 1e3 * (t - 1); }, {}, -3, 0.2, -3, 3, 1},
    };
    for (const Problem& p : problems) {
        const double want = Bisect(p.f, p.lo, p.hi);
        RootSearch s;
        s.start = p.start;
        s.step = p.step;
        s.direction = p.direction;
        s.lower = p.lo;  // the functions' domains
        s.upper = p.hi;
        s.rel_tol = 1e-14;
        s.abs_tol = 1e-15;
        int calls = 0;
        const Root r = FindRoot(
            [&](double t, double) {
                ++calls;
                return RootSample{p.f(t), p.slope ? p.slope(t) : NAN, 0.0};
            },
            s);
        ASSERT_EQ(r.status, RootStatus::Solved) << p.name;
        EXPECT_LE(std::abs(r.t - want), std::fmax(1e-12 * std::abs(want), 1e-12)) << p.name;
        EXPECT_LE(std::abs(r.t - want), r.error + 1e-15 * std::abs(want) + 1e-15) << p.name << ": estimate";
        EXPECT_LT(calls, 200) << p.name;  // a bracket that halves every three steps, at worst
    }
}

TEST(FindRoot, NoisyValuesNeverBuildTheBracketOnNoise) {
    // f = t - 0.37 with a noise of the size the accuracy asked: the error
    // reported is that size, so the root is found to the finest accuracy.
    RootSearch s;
    s.start = 3.0;
    s.step = 0.5;
    s.direction = 1;
    s.coarsest = 1e-2;
    s.finest = 1e-12;
    s.rel_tol = 1e-10;
    const Root r = FindRoot(
        [](double t, double accuracy) {
            return RootSample{t - 0.37 + accuracy * std::sin(1e5 * t), 1.0, accuracy};
        },
        s);
    ASSERT_EQ(r.status, RootStatus::Solved);
    EXPECT_NEAR(r.t, 0.37, 1e-9);
    EXPECT_LE(std::abs(r.t - 0.37), r.error + 1e-12);
}

TEST(FindRoot, SaysWhichSideARootOutOfReachLies) {
    struct OutOfReach {
        std::function<double(double)> f;
        int direction;
        RootStatus status;
        double end;  // where the search stops
    };
    const OutOfReach cases[] = {
        {[](double t) { return t - 20.0; }, 1, RootStatus::NoRootAbove, 10.0},
        {[](double t) { return t + 20.0; }, 1, RootStatus::NoRootBelow, -10.0},
        {[](double t) { return 15.0 - t; }, 0, RootStatus::NoRootAbove, 10.0},
        {[](double t) { return 1.0 + t * t; }, 0, RootStatus::NoRootAbove, 10.0},  // never zero; both ends searched
    };
    for (const OutOfReach& c : cases) {
        RootSearch s;
        s.start = 0.0;
        s.step = 0.5;
        s.lower = -10.0;
        s.upper = 10.0;
        s.direction = c.direction;
        s.scan = 20;
        const Root r = FindRoot(c.f, s);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.t, c.end);
        EXPECT_EQ(r.at_end.value, c.f(c.end));
    }
    // A sample that is not a number fails the solve, it does not loop.
    RootSearch s;
    s.start = 1.0;
    s.step = 1.0;
    const Root r = FindRoot([](double t) { return t > 2.0 ? NAN : t - 5.0; }, s);
    EXPECT_EQ(r.status, RootStatus::Failed);
}

TEST(FindRoot, FindsBothRootsOfAFunctionThatTurns) {
    // (t - 1)(t - 4) from either side, and from between the roots; the grid
    // finds a dip that the doubling steps would step over.
    for (const double start : {-5.0, 2.5, 9.0}) {
        RootSearch s;
        s.start = start;
        s.step = 0.5;
        s.lower = -10.0;
        s.upper = 10.0;
        s.scan = 40;
        const Root r = FindRoot([](double t) { return (t - 1.0) * (t - 4.0); }, s);
        ASSERT_EQ(r.status, RootStatus::Solved) << start;
        EXPECT_TRUE(std::abs(r.t - 1.0) < 1e-9 || std::abs(r.t - 4.0) < 1e-9) << start << " " << r.t;
    }
    RootSearch s;
    s.start = -9.0;
    s.step = 2.0;
    s.lower = -10.0;
    s.upper = 10.0;
    s.scan = 200;
    const Root narrow = FindRoot([](double t) { return std::abs(t - 3.0) - 0.05; }, s);
    ASSERT_EQ(narrow.status, RootStatus::Solved);
    EXPECT_NEAR(std::abs(narrow.t - 3.0), 0.05, 1e-9);
}

TEST(FindRoot, FindsADipBetweenGridPointsAtItsTurn) {
    // (t - 0.33)^2 - 1e-6 on a grid of 0.25: every grid point is positive,
    // the dip below zero is 0.002 wide about t = 0.33 (roots 0.329 and
    // 0.331); of the two, the one on the side of the start.
    const auto dip = [](double t) { return (t - 0.33) * (t - 0.33) - 1e-6; };
    for (const auto& [start, root] : {std::pair{9.0, 0.331}, std::pair{-9.0, 0.329}}) {
        RootSearch s;
        s.start = start;
        s.step = 0.5;
        s.lower = -10.0;
        s.upper = 10.0;
        s.scan = 80;
        s.abs_tol = 1e-13;
        const Root r = FindRoot(dip, s);
        ASSERT_EQ(r.status, RootStatus::Solved) << start;
        EXPECT_NEAR(r.t, root, 1e-9) << start;
    }
    // A turn that stays above zero is no root: the search says so.
    RootSearch s;
    s.start = 9.0;
    s.step = 0.5;
    s.lower = -10.0;
    s.upper = 10.0;
    s.scan = 80;
    const Root none = FindRoot([](double t) { return (t - 0.33) * (t - 0.33) + 1e-6; }, s);
    EXPECT_NE(none.status, RootStatus::Solved);
}

// Following the function's own slope: plain Newton steps however short,
// the limit taken at once where the slope puts the root beyond it, and the
// bracket's steps again where a slope misleads.
TEST(FindRoot, FollowsTheSlopeAndStillBrackets) {
    struct Traced {
        std::function<double(double)> f, slope;
        double start, lo, hi;
        int direction;
        bool true_slope = true;
    };
    // ln W against ln(H0 - floor) as a load balance sees it (W ~ (floor +
    // e^t)^-2, a flat pond share added), an exponential, and a slope ten
    // times too steep (Newton creeps: the bracket's steps take over).
    const Traced problems[] = {
        {[](double t) { return std::log(1e-3 + std::pow(1e-4 + std::exp(t), -2.0)) - 10.0; },
         [](double t) {
             const double h = 1e-4 + std::exp(t), w = std::pow(h, -2.0);
             return -2.0 * w / h * std::exp(t) / (1e-3 + w);
         },
         -3.0, -20.0, 2.0, -1},
        {[](double t) { return std::exp(t) - 7.0; }, [](double t) { return std::exp(t); }, 4.0, -5.0, 5.0, 1},
        {[](double t) { return t - 5.0; }, [](double) { return 10.0; }, -4.0, -10.0, 10.0, 1, false},
    };
    for (const Traced& p : problems) {
        const double want = Bisect(p.f, p.lo, p.hi);
        RootSearch s;
        s.start = p.start;
        s.step = 0.5;
        s.lower = p.lo;
        s.upper = p.hi;
        s.direction = p.direction;
        s.overshoot = 1.0;
        s.follow_slope = true;
        s.rel_tol = 0.0;
        s.abs_tol = 1e-13;
        s.f_tol = 1e-13;
        double last = NAN;
        const Root r = FindRoot(
            [&](double t, double) {
                last = t;
                return RootSample{p.f(t), p.slope(t), 0.0};
            },
            s);
        ASSERT_EQ(r.status, RootStatus::Solved) << p.start;
        EXPECT_LE(std::abs(r.t - want), 1e-11 * std::fmax(1.0, std::abs(want))) << p.start;
        if (p.true_slope) {  // an estimate is only as good as the slope it is given
            EXPECT_LE(std::abs(r.t - want), r.error + 1e-14 * std::fmax(1.0, std::abs(want))) << p.start << ": estimate";
        }
        EXPECT_EQ(r.t, last) << p.start << ": the root is the last sample taken";
        EXPECT_LT(r.evaluations, 200) << p.start;
    }
    // From a start a millionth from the root, exact slope: no sample strays
    // a tenth of a step away (the bracket's shortest step), and the second
    // or third lands on the root.
    {
        RootSearch s;
        s.start = 2.0 + 1e-6;
        s.step = 0.5;
        s.direction = 1;
        s.overshoot = 1.0;
        s.follow_slope = true;
        s.abs_tol = 1e-14;
        s.rel_tol = 0.0;
        s.finest = s.coarsest;  // one accuracy: a zero is not taken again
        double farthest = 0.0;
        const Root r = FindRoot(
            [&](double t, double) {
                farthest = std::fmax(farthest, std::abs(t - 2.0));
                return RootSample{t * t * t - 8.0, 3.0 * t * t, 0.0};
            },
            s);
        ASSERT_EQ(r.status, RootStatus::Solved);
        EXPECT_NEAR(r.t, 2.0, 1e-13);
        EXPECT_LE(farthest, 1e-6 * (1 + 1e-9));
        EXPECT_LE(r.evaluations, 3);
    }
    // A root that the slope puts beyond the limit: the limit's sample shows
    // it out of reach, next to the start's.
    for (const auto& [offset, status, end] : {std::tuple{40.0, RootStatus::NoRootBelow, -10.0},
                                              std::tuple{-40.0, RootStatus::NoRootAbove, 10.0}}) {
        RootSearch s;
        s.start = 0.0;
        s.step = 0.5;
        s.lower = -10.0;
        s.upper = 10.0;
        s.direction = -1;
        s.follow_slope = true;
        const Root r = FindRoot([&](double t, double) { return RootSample{-2.0 * t - offset, -2.0, 0.0}; }, s);
        EXPECT_EQ(r.status, status) << offset;
        EXPECT_EQ(r.t, end) << offset;
        EXPECT_EQ(r.evaluations, 2) << offset;
    }
}

}  // namespace
}  // namespace velmora::study
