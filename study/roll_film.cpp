#include "study/roll_film.h"

#include <algorithm>
#include <cmath>

#include "study/study.h"

namespace velmora::study {

namespace {

// The gap's smooth pieces, the last one cut into pieces that shrink by 4
// towards the exit: there the pressure falls to zero over a few exit gaps
// once the cover gives way (the gap is narrowest where the cover's give
// ends), and short pieces resolve that fall with few nodes.
std::vector<ChebyshevPiece> MakePieces(const Gap& gap, int n, const std::vector<double>& cuts, double width) {
    std::vector<ChebyshevPiece> out;
    std::vector<double> br(gap.Breaks().begin(), gap.Breaks().end());
    const double len = gap.Length();
    for (double x : cuts) {
        bool near = false;
        for (double b : br) near = near || std::abs(x - b) < 1e-6 * len;
        if (!near && x > 0.0 && x < len) br.push_back(x);
    }
    std::sort(br.begin(), br.end());
    for (std::size_t k = 0; k + 2 < br.size(); ++k) out.emplace_back(br[k], br[k + 1], n);
    const double a = br[br.size() - 2], b = br.back();
    const double ratio = (b - a) / (width > 0.0 ? width : gap.ExitGap());
    const int grades = std::clamp(static_cast<int>(std::ceil(std::log(ratio) / std::log(4.0))), 0, 9);
    double from = a;
    for (int k = 1; k <= grades; ++k) {
        const double to = b - (b - a) * std::pow(0.25, k);
        out.emplace_back(from, to, n);
        from = to;
    }
    out.emplace_back(from, b, n);
    return out;
}

}  // namespace

RollFilm::RollFilm(const Case& c, int degree, const std::vector<double>& cuts, double exit_width)
    : gap_(c.blade, c.blade.exit_gap, false), rheology_(c.liquid), law_(rheology_, c.process.speed),
      p_in_(c.process.inlet_pressure), u_(c.process.speed), mu_(rheology_.PlainViscosity()), n_(degree),
      m_(0), pieces_(MakePieces(gap_, degree, cuts, exit_width)), blade_(c.blade),
      load_(c.process.mode == Mode::Load ? c.process.load : 0.0), cover_(c.roll, pieces_) {
    // The flow curve table out to the stresses of the rigid gap (a softer
    // roll only widens the gap); beyond them the law integrates across it.
    law_.Cover(2.0 * law_.StressScale(gap_.MinGap()) + std::abs(p_in_) * gap_.MaxGap() / gap_.Length());
    m_ = static_cast<int>(pieces_.size()) * n_ + 1;
    x_.resize(m_);
    weights_.assign(m_, 0.0);
    for (std::size_t k = 0; k < pieces_.size(); ++k)
        for (int j = 0; j <= n_; ++j) {
            x_[k * n_ + j] = pieces_[k].Nodes()[j];
            weights_[k * n_ + j] += pieces_[k].Weights()[j];
        }
    hr_.resize(m_);
    dhr_.resize(m_);
    RigidAt(gap_.ExitGap());
    warm_.assign(m_, {});
}

void RollFilm::RigidAt(double h0) const {
    if (h0 == hr_at_) return;
    const Gap g(blade_, h0, false);
    for (int i = 0; i < m_; ++i) hr_[i] = g(x_[i]);
    if (Loaded()) {
        const double dh = 1e-7 * h0;
        const Gap up(blade_, h0 + dh, false);
        for (int i = 0; i < m_; ++i) dhr_[i] = (up(x_[i]) - hr_[i]) / dh;
    }
    hr_at_ = h0;
}

double RollFilm::Eval::Merit() const {
    double s = load_f * load_f;
    for (double v : f) s += v * v;
    return s;
}

int RollFilm::PieceOf(double x) const {
    int k = 0;
    while (k + 1 < static_cast<int>(pieces_.size()) && x > pieces_[k].B()) ++k;
    return k;
}

RollState RollFilm::Start() const {
    RollState s;
    s.p.resize(m_);
    const double len = gap_.Length();
    for (int i = 0; i < m_; ++i) s.p[i] = p_in_ * (1.0 - x_[i] / len);
    s.p.back() = 0.0;
    const double h0 = gap_.ExitGap(), h1 = gap_.InletGap();
    s.q = u_ * h0 * h1 / (h0 + h1);
    s.h0 = h0;
    return s;
}

RollState RollFilm::Interpolated(const RollFilm& other, const RollState& s) const {
    RollState out;
    out.q = s.q;
    out.h0 = s.h0;
    out.p.resize(m_);
    for (int i = 0; i < m_; ++i) out.p[i] = other.Pressure(s, x_[i]);
    out.p.front() = p_in_;
    out.p.back() = 0.0;
    return out;
}

double RollFilm::Pressure(const RollState& s, double x) const {
    const int k = PieceOf(x);
    return pieces_[k].Interpolate(&s.p[k * n_], std::clamp(x, pieces_[k].A(), pieces_[k].B()));
}

double RollFilm::GapAt(const RollState& s, double x) const {
    return (s.h0 == gap_.ExitGap() ? gap_(x) : Gap(blade_, s.h0, false)(x)) + cover_.At(x, s.p);
}

std::vector<double> RollFilm::Deflection(const RollState& s) const {
    std::vector<double> d;
    cover_.Deflect(s.p, 1.0, d);
    return d;
}

std::vector<LocalFlow> RollFilm::Flows(const RollState& s) const {
    Eval e;
    Evaluate(s, 1.0, e, false);
    return e.flow;
}

bool RollFilm::Evaluate(const RollState& s, double scale, Eval& e, bool slopes) const {
    std::vector<double> d;
    cover_.Deflect(s.p, scale, d);
    RigidAt(s.h0);
    e.h.resize(m_);
    e.g.resize(m_);
    e.gq.resize(m_);
    e.gh.resize(m_);
    e.flow.resize(m_);
    try {
        for (int i = 0; i < m_; ++i) {
            const double h = hr_[i] + d[i];
            if (!(h > 0.0) || !std::isfinite(h)) {
                e.closed = true;
                return false;
            }
            e.h[i] = h;
            const LocalFlow f = law_.Invert(s.q, h, &warm_[i]);
            e.flow[i] = f;
            e.g[i] = f.gradient;
            e.gq[i] = f.dgradient_dq;
            e.gh[i] = 0.0;
            if (!std::isfinite(e.g[i])) return false;
        }
    } catch (const StudyError&) {
        return false;
    }
    if (slopes && !Slopes(s, e)) return false;
    e.f.assign(m_ - 1, 0.0);
    for (int i = 1; i < m_; ++i) {
        const int k = (i - 1) / n_, j = i - k * n_;
        double dp = 0;
        for (int l = 0; l <= n_; ++l) dp += pieces_[k].D(j, l) * s.p[k * n_ + l];
        e.f[i - 1] = dp - e.g[i];
    }
    if (Loaded()) {
        double w = 0;
        for (int i = 0; i < m_; ++i) w += weights_[i] * s.p[i];
        const double len = gap_.Length();
        e.load_f = (w - load_) / (len * len);
    }
    return true;
}

bool RollFilm::Slopes(const RollState& s, Eval& e) const {
    try {
        for (int i = 0; i < m_; ++i) {
            const double h = e.h[i];
            if (mu_ > 0.0) {
                // Newtonian: G = 6 mu U / h^2 - 12 mu Q / h^3.
                e.gh[i] = (-12.0 * mu_ * u_ + 36.0 * mu_ * s.q / h) / (h * h * h);
            } else {
                const double dh = 1e-7 * h;
                LocalFlowLaw::Warm w = warm_[i];
                e.gh[i] = (law_.Invert(s.q, h + dh, &w).gradient - e.g[i]) / dh;
            }
            if (!std::isfinite(e.gh[i])) return false;
        }
    } catch (const StudyError&) {
        return false;
    }
    return true;
}

double RollFilm::ExitWidth(const RollState& s) const {
    const std::vector<LocalFlow> flow = Flows(s);
    double peak = 0;
    for (double p : s.p) peak = std::max(peak, std::abs(p));
    const double slope = std::abs(flow.back().gradient);
    return slope > 0.0 ? peak / slope : gap_.Length();
}

std::vector<double> RollFilm::StressReversals(const RollState& s) const {
    const std::vector<LocalFlow> flow = Flows(s);
    std::vector<double> out;
    for (int wall = 0; wall < 2; ++wall) {
        auto tau = [&](const LocalFlow& f) { return wall == 0 ? f.tau_web : f.tau_blade; };
        auto at = [&](double x) { return tau(law_.Invert(s.q, GapAt(s, x))); };
        for (int i = 1; i < m_; ++i) {
            if ((tau(flow[i - 1]) > 0.0) == (tau(flow[i]) > 0.0)) continue;
            double a = x_[i - 1], b = x_[i];
            const bool up = tau(flow[i - 1]) > 0.0;
            for (int k = 0; k < 60 && b - a > 1e-15 * gap_.Length(); ++k) {
                const double m = 0.5 * (a + b);
                ((at(m) > 0.0) == up ? a : b) = m;
            }
            out.push_back(0.5 * (a + b));
        }
    }
    return out;
}

RollFilm::Integrals RollFilm::Integrate(const RollState& s) const {
    const std::vector<LocalFlow> flow = Flows(s);
    Integrals out;
    for (std::size_t k = 0; k < pieces_.size(); ++k) {
        const auto& w = pieces_[k].Weights();
        for (int j = 0; j <= n_; ++j) {
            const int i = static_cast<int>(k) * n_ + j;
            out.load += w[j] * s.p[i];
            out.moment += w[j] * x_[i] * s.p[i];
            out.web_shear += w[j] * flow[i].tau_web;
            out.blade_shear -= w[j] * flow[i].tau_blade;
        }
    }
    return out;
}

}  // namespace velmora::study
