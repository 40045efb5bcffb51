#pragma once
// The blade's free length as an Euler-Bernoulli cantilever per unit width:
// clamped at s = 0 (the holder), free at s = length (the tip). Small
// deflections: the deflection w(s) is normal to the undeflected axis and the
// loads keep their direction. Units: N/m for forces, N for moments (per unit
// width), N/m^2 for distributed loads, N m for the stiffness.
namespace velmora::study {

// Bending stiffness of a plate strip per unit width: E t^3 / (12 (1 - nu^2)).
double PlateStiffness(double modulus, double thickness, double poisson);

// Loads on the cantilever, all normal to its axis and positive in the
// direction of w; `tip_moment` is positive when it bends the same way as a
// positive tip force.
struct BeamLoad {
    double tip_force = 0;   // F at s = length
    double tip_moment = 0;  // M at s = length
    double uniform = 0;     // q over the whole length
    double linear = 0;      // q(s) = linear * s / length: zero at the clamp
};

class Cantilever {
public:
    Cantilever(double stiffness, double length);
    double Stiffness() const { return d_; }
    double Length() const { return l_; }
    double Deflection(const BeamLoad& load, double s) const;
    double Rotation(const BeamLoad& load, double s) const;  // dw/ds, rad
    // The holder's reaction on the blade: the force (opposite to the total
    // load) and the bending moment at the clamp.
    double ClampForce(const BeamLoad& load) const;
    double ClampMoment(const BeamLoad& load) const;

private:
    // The bending moment M(s) = D w''(s) as c[0] + c[1] s + c[2] s^2 + c[3] s^3.
    void MomentPolynomial(const BeamLoad& load, double c[4]) const;
    double d_, l_;
};

}  // namespace velmora::study
