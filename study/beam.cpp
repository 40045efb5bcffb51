#include "study/beam.h"

namespace velmora::study {

double PlateStiffness(double modulus, double thickness, double poisson) {
    return modulus * thickness * thickness * thickness / (12.0 * (1.0 - poisson * poisson));
}

Cantilever::Cantilever(double stiffness, double length) : d_(stiffness), l_(length) {}

void Cantilever::MomentPolynomial(const BeamLoad& load, double c[4]) const {
    // M(s) = F (l - s) + M0 + integral from s to l of q(r) (r - s) dr, with
    // q(r) = a + b r: the last term is a (l - s)^2 / 2 + b (l^3/3 - l^2 s/2 + s^3/6).
    const double l = l_, a = load.uniform, b = load.linear / l_;
    c[0] = load.tip_force * l + load.tip_moment + 0.5 * a * l * l + b * l * l * l / 3.0;
    c[1] = -load.tip_force - a * l - 0.5 * b * l * l;
    c[2] = 0.5 * a;
    c[3] = b / 6.0;
}

double Cantilever::Rotation(const BeamLoad& load, double s) const {
    // w'(0) = 0: w'(s) is the integral of M / D from 0 to s.
    double c[4];
    MomentPolynomial(load, c);
    return s * (c[0] + s * (c[1] / 2.0 + s * (c[2] / 3.0 + s * c[3] / 4.0))) / d_;
}

double Cantilever::Deflection(const BeamLoad& load, double s) const {
    // w(0) = 0: integrate once more.
    double c[4];
    MomentPolynomial(load, c);
    return s * s * (c[0] / 2.0 + s * (c[1] / 6.0 + s * (c[2] / 12.0 + s * c[3] / 20.0))) / d_;
}

double Cantilever::ClampForce(const BeamLoad& load) const {
    return -(load.tip_force + load.uniform * l_ + 0.5 * load.linear * l_);
}

double Cantilever::ClampMoment(const BeamLoad& load) const {
    double c[4];
    MomentPolynomial(load, c);
    return c[0];
}

}  // namespace velmora::study
