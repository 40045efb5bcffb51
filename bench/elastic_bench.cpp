// The elastic blade and the soft roll against the rigid engine: each mounted
// case beside the rigid case of the same liquid, gap and mode, as the
// shortest of many runs, and their ratio (the cost in rigid cases).
//   velmora_elastic_bench [WORDS]: the rows whose name contains WORDS;
//   velmora_elastic_bench --count N [WORDS]: N solves of each such row's
//   mounted case (in RunMounted) and of its rigid case (in RunRigid), no
//   timing: for an instruction counter (valgrind --tool=callgrind, each
//   function's inclusive count over N).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "study/study.h"

namespace velmora::study {
namespace {

constexpr double kDeg = M_PI / 180.0;

double Shortest(const Case& c) {
    double best = HUGE_VAL;
    for (int run = 0; run < 5; ++run) {
        int count = 0;
        const auto t0 = std::chrono::steady_clock::now();
        double elapsed = 0;
        do {
            volatile double q = Solve(c).flow_rate;
            (void)q;
            ++count;
            elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        } while (elapsed < 0.02);
        best = std::min(best, elapsed / count);
    }
    return best;
}

[[gnu::noipa]] double RunMounted(const Case& c, int n) {
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += Solve(c).flow_rate;
    return sum;
}

[[gnu::noipa]] double RunRigid(const Case& c, int n) {
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += Solve(c).flow_rate;
    return sum;
}

// The paper coater of examples/bevel_coater.toml, Newtonian or Carreau-Yasuda.
Case Bevel(Mode mode, bool carreau) {
    Case c;
    c.blade.mounting = Mounting::Bevel;
    c.blade.length = 0.5e-3;
    c.blade.exit_gap = 20e-6;
    c.blade.engagement = 5e-6;
    c.liquid.viscosity = 0.05;
    if (carreau) {
        c.liquid.model = LiquidModel::CarreauYasuda;
        c.liquid.zero_shear_viscosity = 1.5;
        c.liquid.infinite_shear_viscosity = 0.02;
        c.liquid.time_constant = 0.005;
        c.liquid.index = 0.35;
    }
    c.process.speed = 1000.0 / 60.0;
    c.process.mode = mode;
    c.process.load = 200.0;
    return c;
}

Case RigidOf(Case c) {
    c.blade.mounting = Mounting::Rigid;
    c.blade.angle = c.blade.holder_angle - c.blade.bevel_angle;
    if (c.process.mode == Mode::Gap) c.blade.exit_gap = 15e-6;
    return c;
}

Case OnSoftRoll(Mode mode, bool carreau, double modulus) {
    Case c = RigidOf(Bevel(mode, carreau));
    c.roll.cover_thickness = 10e-3;
    c.roll.cover_modulus = modulus;
    return c;
}

Case WithLoad(Case c, double load) {
    c.process.load = load;
    return c;
}

Case HalfSpace(Case c) {
    c.roll.compliance = Compliance::HalfSpace;
    return c;
}

}  // namespace
}  // namespace velmora::study

int main(int argc, char** argv) {
    using namespace velmora::study;
    int count = 0;
    std::string words;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--count") == 0 && i + 1 < argc)
            count = std::atoi(argv[++i]);
        else
            words = argv[i];
    }
    struct Row {
        const char* name;
        Case mounted;
    } rows[] = {
        {"bevel, by position, Newtonian", Bevel(Mode::Gap, false)},
        {"bevel, by load, Newtonian", Bevel(Mode::Load, false)},
        {"bevel, by position, Carreau-Yasuda", Bevel(Mode::Gap, true)},
        {"bevel, by load, Carreau-Yasuda", Bevel(Mode::Load, true)},
        {"soft roll 30 MPa, gap, Newtonian", OnSoftRoll(Mode::Gap, false, 30e6)},
        {"soft roll 30 MPa, load, Newtonian", OnSoftRoll(Mode::Load, false, 30e6)},
        {"soft roll 30 MPa, gap, Carreau-Yasuda", OnSoftRoll(Mode::Gap, true, 30e6)},
        {"soft roll 30 MPa, load, Carreau-Yasuda", OnSoftRoll(Mode::Load, true, 30e6)},
        {"soft roll 300 MPa, load 100 N/m, Newtonian", WithLoad(OnSoftRoll(Mode::Load, false, 300e6), 100)},
        {"soft roll 300 MPa, load 100 N/m, Carreau-Yasuda", WithLoad(OnSoftRoll(Mode::Load, true, 300e6), 100)},
        {"half-space roll 30 MPa, gap, Newtonian", HalfSpace(OnSoftRoll(Mode::Gap, false, 30e6))},
        {"half-space roll 30 MPa, gap, Carreau-Yasuda", HalfSpace(OnSoftRoll(Mode::Gap, true, 30e6))},
    };
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("%-48s %12s %12s %8s\n", "case", "mounted", "rigid", "ratio");
    for (const auto& row : rows) {
        if (std::string(row.name).find(words) == std::string::npos) continue;
        Case rigid = row.mounted;
        rigid.roll.cover_thickness = 0;
        if (rigid.blade.mounting == Mounting::Bevel) rigid = RigidOf(rigid);
        try {
            if (count > 0) {
                const double m = RunMounted(row.mounted, count), r = RunRigid(rigid, count);
                std::printf("%-48s %d solves each (flow rates %.6g, %.6g)\n", row.name, count, m / count, r / count);
                continue;
            }
            const double m = Shortest(row.mounted), r = Shortest(rigid);
            std::printf("%-48s %10.1f us %10.1f us %8.1f\n", row.name, m * 1e6, r * 1e6, m / r);
        } catch (const StudyError& e) {
            std::printf("%-48s failed: %s\n", row.name, e.what());
        }
    }
}
