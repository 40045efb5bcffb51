#pragma once
// The film of a bevel's gap as a Newtonian liquid's closed form (the
// case's viscosity, or a thinning liquid's at the shear rate U / H0), its
// load and moment integrated exactly for a plane gap rising by H0 / 5 or
// more, otherwise by Simpson's rule on 32 intervals, scaled to a solved
// film: its load times a factor, its centre of pressure shifted. The
// bevel's iteration takes its balance as a start and its slopes as the
// first Jacobian (no film solves for either).
#include <array>

#include "study/study_result.h"

namespace velmora::study {

class BevelFilmModel {
public:
    BevelFilmModel(const Case& c, double h0);
    // The model's load and centre of pressure at (h0, angle); false where
    // it has none (a closing gap).
    bool Figures(double h0, double angle, double& load, double& cop) const;
    // Matches the model to a film solved at (h0, angle).
    bool Calibrate(double h0, double angle, const Result& film);

private:
    static constexpr int kIntervals = 32;
    GapShape shape_;
    double length_, mu_, speed_, inlet_pressure_;
    std::array<double, kIntervals + 1> x_;
    double scale_ = 1.0, shift_ = 0.0;
};

}  // namespace velmora::study
