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

std::optional<std::vector<double>> ClosedFormPressure(const Case& c, const std::vector<double>& x) {
    if (c.liquid.model != LiquidModel::Newtonian) return std::nullopt;
    const GapShape shape = c.blade.shape;
    if (shape != GapShape::Plane && shape != GapShape::Exponential) return std::nullopt;
    const double length = c.blade.length, h0 = c.blade.exit_gap;
    const double h1 = c.blade.angle ? h0 + length * std::tan(*c.blade.angle) : c.blade.inlet_gap;
    if (!(length > 0) || !(h0 > 0) || !(h1 > 0)) return std::nullopt;

    const double mu = c.liquid.viscosity, u = c.process.speed, pIn = c.process.inlet_pressure;
    const GapIntegrals whole = Integrals(shape, h0, h1, length, length);
    const double q = (pIn + 6 * mu * u * whole.i2) / (12 * mu * whole.i3);
    std::vector<double> p;
    p.reserve(x.size());
    for (const double at : x) {
        const GapIntegrals part = Integrals(shape, h0, h1, length, at);
        p.push_back(pIn + 6 * mu * u * part.i2 - 12 * mu * q * part.i3);
    }
    return p;
}

}  // namespace velmora::study
