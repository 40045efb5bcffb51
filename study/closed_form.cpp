#include "study/closed_form.h"

#include <cmath>

namespace velmora::study {

namespace {

struct GapIntegrals {
    double i2, i3;
};

GapIntegrals Integrals(GapShape shape, double h0, double h1, double length, double x) {
    if (shape == GapShape::Plane) {
        const double h = h1 + (h0 - h1) * (x / length);
        return {x / (h1 * h), x * (h1 + h) / (2 * h1 * h1 * h * h)};
    }
    const double k = std::log(h1 / h0) / length;
    if (k == 0) return {x / (h1 * h1), x / (h1 * h1 * h1)};
    return {std::expm1(2 * k * x) / (2 * k * h1 * h1), std::expm1(3 * k * x) / (3 * k * h1 * h1 * h1)};
}

}  // namespace

bool ClosedFormPressure(GapShape shape, double length, double h0, double h1, double mu, double u, double p_in,
                        std::span<const double> x, std::span<double> p) {
    if (shape != GapShape::Plane && shape != GapShape::Exponential) return false;
    if (!(length > 0) || !(h0 > 0) || !(h1 > 0)) return false;
    const GapIntegrals whole = Integrals(shape, h0, h1, length, length);
    const double q = (p_in + 6 * mu * u * whole.i2) / (12 * mu * whole.i3);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const GapIntegrals part = Integrals(shape, h0, h1, length, x[i]);
        p[i] = p_in + 6 * mu * u * part.i2 - 12 * mu * q * part.i3;
    }
    return true;
}

std::optional<std::vector<double>> ClosedFormPressure(const Case& c, const std::vector<double>& x) {
    if (c.liquid.model != LiquidModel::Newtonian) return std::nullopt;
    const double length = c.blade.length, h0 = c.blade.exit_gap;
    const double h1 = c.blade.angle ? h0 + length * std::tan(*c.blade.angle) : c.blade.inlet_gap;
    std::vector<double> p(x.size());
    if (!ClosedFormPressure(c.blade.shape, length, h0, h1, c.liquid.viscosity, c.process.speed,
                            c.process.inlet_pressure, x, p))
        return std::nullopt;
    return p;
}

}  // namespace velmora::study
