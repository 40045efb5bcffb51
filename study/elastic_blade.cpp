#include "study/elastic_blade.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "study/beam.h"
#include "study/bracket_root.h"
#include "study/bevel_film_model.h"
#include "study/study.h"

namespace velmora::study {

namespace {

double Stiffness(const Blade& b) { return PlateStiffness(b.modulus, b.thickness, b.poisson); }

BeamLoad LoadOf(const Blade& b, double load, double cop) {
    BeamLoad out;
    out.tip_force = load * std::cos(b.holder_angle);
    out.tip_moment = load * (cop - 0.5 * b.length);
    return out;
}

std::string Degrees(double rad) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2g", rad * 180.0 / M_PI);
    return buf;
}

// The state of one iterate: the film at (H0, phi) and the residuals.
struct State {
    double t = 0, phi = 0;  // t = ln H0
    Result film;
    std::array<double, 2> r{};
    double Merit() const { return r[0] * r[0] + r[1] * r[1]; }
};

[[noreturn]] void Flat() {
    throw StudyError(StudyError::Kind::NotConverged, "process.load",
                     "The blade bends flat under this load: its tip would turn by more than the "
                     "bevel's angle to the web, and the bevel no longer forms a converging gap.");
}

}  // namespace

BevelBending BendBevel(const Blade& b, double load, double cop) {
    const Cantilever beam(Stiffness(b), b.free_length);
    const BeamLoad l = LoadOf(b, load, cop);
    return {beam.Deflection(l, b.free_length), beam.Rotation(l, b.free_length)};
}

Result SolveBevel(const Case& c, const BevelFilm& film, const LoadedBevelFilm& loaded) {
    const Blade& b = c.blade;
    const bool by_load = c.process.mode == Mode::Load;
    const double alpha0 = b.holder_angle - b.bevel_angle;
    const double cos_t = std::cos(b.holder_angle);
    const double phi_scale = std::max(std::abs(alpha0), 1e-2);
    const double target = c.process.load;

    // Residuals: the beam's rotation, and the holder's position or load. The
    // position's residual over H0 + |e| rises with H0 whatever the sign of e
    // (the deflection falls as the gap opens).
    auto balance = [&](double t, double phi, double load, double cop, std::array<double, 2>& r) {
        const double h0 = std::exp(t);
        const BevelBending bend = BendBevel(b, load, cop);
        r[0] = by_load ? std::log(load / target)
                       : (h0 - b.engagement - bend.w * cos_t - 0.5 * phi * b.length) / (h0 + std::abs(b.engagement));
        r[1] = (phi - bend.phi) / phi_scale;
        return std::isfinite(r[0]) && std::isfinite(r[1]);
    };
    auto residuals = [&](State& s) { return balance(s.t, s.phi, s.film.load, s.film.centre_of_pressure, s.r); };
    auto evaluate = [&](double t, double phi, State& s) {
        s.t = t;
        s.phi = phi;
        s.film = film(std::exp(t), alpha0 - phi);
        return residuals(s);
    };
    std::string film_failure;  // the last trial film's failure, for the message
    auto tries = [&](double t, double phi, State& s) {
        // A trial gap that closes, or whose film fails, is a step too far.
        try {
            return evaluate(t, phi, s);
        } catch (const StudyError& e) {
            film_failure = e.what();
            return false;
        }
    };

    // The quasi-Newton iteration: fast from a fair start; on failure the
    // nested bracketed solve below, which cannot miss a balance that exists.
    State cur;
    double last_dt = 0, last_dp = 0;
    auto newton = [&]() -> bool {
    const double start = !by_load && b.engagement > 0.0 ? b.engagement : b.exit_gap;
    // The Jacobian of (r0, r1) over (t, phi / phi_scale).
    std::array<std::array<double, 2>, 2> jac{};
    auto differences = [&](const State& s) {
        const double dt = 1e-6, dp = 1e-6;
        State a;
        if (!tries(s.t + dt, s.phi, a) && !tries(s.t - dt, s.phi, a)) return false;
        const double st = a.t - s.t;
        State q;
        if (!tries(s.t, s.phi + dp * phi_scale, q) && !tries(s.t, s.phi - dp * phi_scale, q)) return false;
        const double sp = (q.phi - s.phi) / phi_scale;
        for (int i = 0; i < 2; ++i) {
            jac[i][0] = (a.r[i] - s.r[i]) / st;
            jac[i][1] = (q.r[i] - s.r[i]) / sp;
        }
        return true;
    };
    // The model's residuals and slopes (into jac); no film solves.
    BevelFilmModel model(c, start);
    auto r_of = [&](double t, double phi, std::array<double, 2>& r) {
        double w, xc;
        return model.Figures(std::exp(t), alpha0 - phi, w, xc) && balance(t, phi, w, xc, r);
    };
    auto slopes = [&](double t, double phi, const std::array<double, 2>& r0) {
        const double h = 1e-6;
        std::array<double, 2> rt, rp;
        if (!r_of(t + h, phi, rt) || !r_of(t, phi + h * phi_scale, rp)) return false;
        for (int i = 0; i < 2; ++i) {
            jac[i][0] = (rt[i] - r0[i]) / h;
            jac[i][1] = (rp[i] - r0[i]) / h;
        }
        return true;
    };
    // The model's balance by damped Newton steps from (t, phi), in place;
    // false where the model has none there.
    auto model_balance = [&](double& t, double& phi) -> bool {
        std::array<double, 2> r;
        if (!r_of(t, phi, r)) return false;
        for (int it = 0; it < 40; ++it) {
            if (!slopes(t, phi, r)) return false;
            const double det = jac[0][0] * jac[1][1] - jac[0][1] * jac[1][0];
            if (!(std::abs(det) > 0.0) || !std::isfinite(det)) return false;
            double dt = -(jac[1][1] * r[0] - jac[0][1] * r[1]) / det;
            double dp = -(-jac[1][0] * r[0] + jac[0][0] * r[1]) / det;
            const double cut = std::max({1.0, std::abs(dt) / 2.0, std::abs(dp) / 0.5});
            dt /= cut;
            dp /= cut;
            // A step at rounding's level is the balance (a line search
            // there finds no descent).
            if (std::abs(dt) < 1e-13 && std::abs(dp) < 1e-13) {
                t += dt;
                phi += dp * phi_scale;
                break;
            }
            double lambda = 1.0;
            std::array<double, 2> rn;
            bool ok = false;
            for (int k = 0; k < 30 && !ok; ++k, lambda *= 0.5)
                ok = r_of(t + lambda * dt, phi + lambda * dp * phi_scale, rn) &&
                     rn[0] * rn[0] + rn[1] * rn[1] < r[0] * r[0] + r[1] * r[1];
            if (!ok) break;
            lambda *= 2.0;
            t += lambda * dt;
            phi += lambda * dp * phi_scale;
            r = rn;
            if (std::abs(lambda * dt) < 1e-12 && std::abs(lambda * dp) < 1e-12) break;
        }
        return true;
    };
    // The first film where the model, uncalibrated, balances (a Newtonian
    // plane bevel's model is its film to the film's own error); failing
    // that, at the start.
    double t0 = std::log(start), phi0 = 0.0;
    if (!model_balance(t0, phi0) || !tries(t0, phi0, cur))
        if (!tries(std::log(start), 0.0, cur)) return false;
    // The model matched to the film: its balance, a film there, and the
    // model's slopes where the film now is as the first Jacobian.
    auto model_start = [&]() -> bool {
        if (!model.Calibrate(std::exp(cur.t), alpha0 - cur.phi, cur.film)) return false;
        std::array<double, 2> r;
        if (cur.Merit() < 1e-26) return r_of(cur.t, cur.phi, r) && slopes(cur.t, cur.phi, r);
        double t = cur.t, phi = cur.phi;
        if (!model_balance(t, phi)) return false;
        State next;
        if (!tries(t, phi, next) || !(next.Merit() < cur.Merit())) return false;
        cur = next;
        if (!model.Calibrate(std::exp(cur.t), alpha0 - cur.phi, cur.film) || !r_of(cur.t, cur.phi, r)) return false;
        return slopes(cur.t, cur.phi, r);
    };
    if (!model_start() && !differences(cur)) return false;

    bool fresh = true, done = cur.Merit() < 1e-26;
    for (int it = 0; it < 25 && !done; ++it) {
        const double det = jac[0][0] * jac[1][1] - jac[0][1] * jac[1][0];
        if (!(std::abs(det) > 0.0) || !std::isfinite(det)) {
            if (fresh) break;
            differences(cur);
            fresh = true;
            continue;
        }
        double dt = -(jac[1][1] * cur.r[0] - jac[0][1] * cur.r[1]) / det;
        double dp = -(-jac[1][0] * cur.r[0] + jac[0][0] * cur.r[1]) / det;
        // Steps of H0 by more than a factor e^2 and of phi beyond the face
        // angle are cut back: the film law changes too much over them.
        const double cut = std::max({1.0, std::abs(dt) / 2.0, std::abs(dp) / 0.5});
        dt /= cut;
        dp /= cut;
        State next;
        double lambda = 1.0;
        bool accepted = false;
        for (int k = 0; k < 40; ++k, lambda *= 0.5) {
            if (tries(cur.t + lambda * dt, cur.phi + lambda * dp * phi_scale, next) &&
                next.Merit() < (1.0 - 1e-4 * lambda) * cur.Merit()) {
                accepted = true;
                break;
            }
            if (lambda * (std::abs(dt) + std::abs(dp)) < 1e-15) break;
        }
        if (!accepted) {
            // At the level of the film's own error: stop; otherwise a fresh
            // Jacobian once, then give up.
            if (cur.Merit() < 1e-24) {
                done = true;
                break;
            }
            if (fresh) break;
            differences(cur);
            fresh = true;
            continue;
        }
        // Broyden's update along the step taken.
        const double st = next.t - cur.t, sp = (next.phi - cur.phi) / phi_scale;
        const double ss = st * st + sp * sp;
        for (int i = 0; i < 2; ++i) {
            const double y = next.r[i] - cur.r[i] - (jac[i][0] * st + jac[i][1] * sp);
            jac[i][0] += y * st / ss;
            jac[i][1] += y * sp / ss;
        }
        fresh = false;
        cur = next;
        last_dt = std::abs(st);
        last_dp = std::abs(sp) * phi_scale;
        done = (last_dt < 1e-13 && last_dp < 1e-13 * phi_scale) || cur.Merit() < 1e-26;
    }
    // The step still to go, by the last Jacobian, is the balance's error
    // (the last step taken overstates it once the iteration has converged).
    if (done) {
        const double det = jac[0][0] * jac[1][1] - jac[0][1] * jac[1][0];
        if (std::abs(det) > 0.0 && std::isfinite(det)) {
            last_dt = std::abs((jac[1][1] * cur.r[0] - jac[0][1] * cur.r[1]) / det) + 1e-15;
            last_dp = std::abs((-jac[1][0] * cur.r[0] + jac[0][0] * cur.r[1]) / det) * phi_scale + 1e-16 * phi_scale;
        }
    }
    return done;
    };

    // Nested: phi = alpha0 (1 - e^-s) keeps the bevel converging; for each
    // phi the exit gap that meets the holder's position or load (a bracketed
    // root in ln H0; the residual is monotone in it), then s where the beam's
    // rotation balances (a bracketed root; phi - phi_beam rises with phi).
    auto nested = [&]() {
        const double sign = by_load ? -1.0 : 1.0;  // r0 rises with H0 by position, falls by load
        double t_last = std::log(!by_load && b.engagement > 0.0 ? b.engagement : b.exit_gap);
        auto inner = [&](double phi, State& s) {
            if (by_load) {
                // The engine's own load mode finds the exit gap.
                s.phi = phi;
                s.film = loaded(alpha0 - phi, std::exp(t_last));
                // The blade's exit gap, not the film's (a half-space cover widens that).
                s.t = std::log(s.film.inputs.blade.exit_gap);
                residuals(s);
                t_last = s.t;
                return s.r[1];
            }
            auto g = [&](double t) { return tries(t, phi, s) ? s.r[0] : -sign * HUGE_VAL; };
            const double t = BracketRoot(g, t_last, 0.5, 1e-13, "No exit gap balances the bevel's holder.");
            if (!(s.t == t && s.phi == phi) && !tries(t, phi, s))
                throw StudyError(StudyError::Kind::NotConverged, "", "The bevel's film failed at its balance.");
            t_last = t;
            return s.r[1];
        };
        auto phi_of = [&](double sv) { return alpha0 - alpha0 * std::exp(-sv); };
        auto outer = [&](double sv) { return inner(phi_of(sv), cur); };
        double a = 0.0, fa = outer(a);
        double bb = fa < 0.0 ? 1.0 : -1.0, fb = outer(bb);
        while ((fa < 0.0) == (fb < 0.0)) {
            if (std::abs(bb) > 20.0) Flat();
            a = bb;
            fa = fb;
            bb *= 2.0;
            fb = outer(bb);
        }
        const double sv = IllinoisRoot(outer, a, fa, bb, fb, 1e-14, "The bevel's balance could not be found.");
        if (cur.phi != phi_of(sv)) outer(sv);
        last_dp = alpha0 * std::exp(-sv) * 1e-14;
        last_dt = 1e-13;
    };
    try {
        if (!newton()) nested();
    } catch (const StudyError& e) {
        // Under a load that alone would turn the tip past the bevel's angle
        // the balance cannot exist: say so rather than what failed last.
        const double alone = by_load ? target * cos_t * b.free_length * b.free_length / (2.0 * Stiffness(b)) : 0.0;
        if (e.kind() == StudyError::Kind::NotConverged && alone >= alpha0) Flat();
        if (e.kind() == StudyError::Kind::NotConverged && !film_failure.empty())
            throw StudyError(e.kind(), e.key(), std::string(e.what()) + " (the film near it: " + film_failure + ")");
        throw;
    }
    // A balance only counts where both residuals vanish; near a bevel bent
    // parallel to the web the film's figures lose their accuracy first.
    if (!(std::abs(cur.r[0]) < 1e-8 && std::abs(cur.r[1]) < 1e-8)) {
        if (alpha0 - cur.phi < 1e-3 * std::abs(alpha0)) Flat();
        throw StudyError(StudyError::Kind::NotConverged, "",
                         "The bevel's balance could not be found" +
                             (film_failure.empty() ? std::string(".") : " (the film near it: " + film_failure + ")"));
    }

    // The result: the film's figures, the bending, and their errors.
    Result r = cur.film;
    const double h0 = std::exp(cur.t);
    r.inputs = c;
    r.inputs.blade.exit_gap = h0;
    r.inputs.blade.angle = alpha0 - cur.phi;
    const Cantilever beam(Stiffness(b), b.free_length);
    const BeamLoad load = LoadOf(b, r.load, r.centre_of_pressure);
    BladeBending bend;
    bend.stiffness = beam.Stiffness();
    for (int k = 0; k <= 40; ++k) {
        const double s = b.free_length * k / 40.0;
        bend.s.push_back(s);
        bend.w.push_back(beam.Deflection(load, s));
    }
    bend.tip_deflection = bend.w.back();
    bend.tip_rotation = beam.Rotation(load, b.free_length);
    bend.holder_force = beam.ClampForce(load);
    bend.holder_moment = beam.ClampMoment(load);
    bend.film_angle = alpha0 - cur.phi;
    bend.wetted_length = b.length;  // the bevel's face, converging: its narrowest gap is the exit's
    bend.min_gap = h0;
    bend.engagement = by_load ? h0 - bend.tip_deflection * cos_t - 0.5 * cur.phi * b.length : b.engagement;
    if (by_load) {
        r.inputs.blade.engagement = bend.engagement;
        r.inputs.process.load = target;
    }
    // Errors: the film's load and centre of pressure through the beam, and
    // the last step of the iteration.
    const double l = b.free_length, d = beam.Stiffness();
    const double dw_dload = (cos_t * l * l * l / 3.0 + (r.centre_of_pressure - 0.5 * b.length) * l * l / 2.0) / d;
    const double dphi_dload = (cos_t * l * l / 2.0 + (r.centre_of_pressure - 0.5 * b.length) * l) / d;
    const double el = r.errors.load, ec = r.errors.centre_of_pressure;
    bend.errors.tip_deflection = std::abs(dw_dload) * el + r.load * l * l / (2.0 * d) * ec + last_dt * h0;
    bend.errors.tip_rotation = std::abs(dphi_dload) * el + r.load * l / d * ec + last_dp;
    bend.errors.holder_force = cos_t * el;
    bend.errors.holder_moment = (cos_t * l + std::abs(r.centre_of_pressure - 0.5 * b.length)) * el + r.load * ec;
    bend.errors.film_angle = bend.errors.tip_rotation;
    // By load the exit gap is where the film's load meets the target: the
    // load's error and the face angle's move it through the load's slopes
    // in ln H0 and in the angle (the model's, doubled for a thinning
    // liquid's shallower law).
    double gap_from_load = 0.0;
    if (by_load) {
        const BevelFilmModel model(c, h0);
        const double angle = alpha0 - cur.phi, step = 1e-6;
        double w0, x0, wt, xt, wa, xa;
        const double relative = r.errors.load / r.load;
        if (model.Figures(h0, angle, w0, x0) && model.Figures(h0 * std::exp(step), angle, wt, xt) &&
            model.Figures(h0, angle * (1 + step), wa, xa) && wt != w0) {
            const double s_h = std::abs(std::log(wt / w0)) / step, s_a = std::abs(std::log(wa / w0)) / (step * angle);
            gap_from_load = 2.0 * h0 * (relative + s_a * bend.errors.tip_rotation) / s_h;
        } else {
            gap_from_load = 2.0 * h0 * relative;
        }
    }
    bend.errors.exit_gap = by_load ? last_dt * h0 + gap_from_load
                                   : bend.errors.tip_deflection * cos_t + bend.errors.tip_rotation * b.length / 2;
    bend.errors.min_gap = bend.errors.exit_gap;
    bend.errors.engagement = by_load ? bend.errors.exit_gap + bend.errors.tip_deflection * cos_t +
                                           bend.errors.tip_rotation * b.length / 2
                                     : 0.0;
    // The solved exit gap and face angle move every figure of the film (a
    // film at a given gap): by at most about three times their relative
    // errors, taken as four, as in the rigid engine's load mode.
    const double moved = 4.0 * (bend.errors.exit_gap / h0 + bend.errors.film_angle / std::abs(alpha0 - cur.phi));
    for (auto [error, value] : {std::pair{&r.errors.flow_rate, r.flow_rate}, {&r.errors.wet_thickness, r.wet_thickness},
                                {&r.errors.centre_of_pressure, r.centre_of_pressure},
                                {&r.errors.max_pressure, r.max_pressure}, {&r.errors.min_pressure, r.min_pressure},
                                {&r.errors.web_shear_force, r.web_shear_force},
                                {&r.errors.blade_shear_force, r.blade_shear_force},
                                {&r.errors.blade_force, r.blade_force}})
        *error += moved * std::abs(value);
    if (!by_load) r.errors.load += moved * r.load;
    r.errors.exit_gap = bend.errors.exit_gap;
    r.error_estimate = std::max({r.error_estimate + moved,
                                 bend.errors.tip_rotation / std::max(std::abs(bend.tip_rotation), 1e-300),
                                 bend.errors.exit_gap / h0});
    if (std::abs(bend.tip_rotation) > kTipRotationLimit)
        r.warnings.push_back("The blade's tip turns by " + Degrees(bend.tip_rotation) +
                             " degrees: beyond about 6 degrees the small-deflection beam errs by more than 0.4 %.");
    const double axial = r.load * std::sin(b.holder_angle);
    const double buckling = M_PI * M_PI * d / (4.0 * l * l);
    if (axial > 0.1 * buckling)
        r.warnings.push_back("The load along the blade is " + std::to_string(static_cast<int>(100 * axial / buckling)) +
                             " % of its buckling load: the beam's bending under it is left out.");
    r.bending = std::move(bend);
    return r;
}

}  // namespace velmora::study
