#pragma once
// The flow curve's integrals of a shear-thinning Carreau-Yasuda liquid as
// functions of the shear stress, tabulated once per liquid:
//   f(tau)  the shear rate,
//   F1(tau) = integral from 0 to tau of f(s) ds,
//   F2(tau) = integral from 0 to tau of s f(s) ds.
// Across a gap the stress is linear, so the velocity moments of a local flow
// state are differences of F1 and F2 at the two walls (see LocalFlowLaw).
//
// The table holds Chebyshev series in u = asinh(|tau|/sigma), sigma = eta0/lambda,
// on pieces of width kWidth, of the smooth even functions f/tau, F1/tau^2 and
// F2/tau^3. Pieces are built in order as stresses reach them (so a piece's
// content does not depend on which stresses were asked first; one table
// serves one thread). The first piece's nodal values come from Gauss-Kronrod
// rules over the shear rate (whose stress is explicit) between consecutive
// nodes, summed from tau = 0; later pieces integrate the Chebyshev series of
// dF/du term by term from the previous piece's end. A piece whose series'
// last three coefficients, or whose rules' error estimates, are not below
// kTailTolerance of its size (a Yasuda exponent that is not an integer makes
// the curve non-smooth at tau = 0; the first piece then runs in
// z = (tau/sigma)^a, in which it is smooth) is marked unusable: At() refuses
// stresses on it, and the caller falls back to integrating across the gap.
//
// Validated by tests/study/flow_curve_table_test.cpp: the values against
// quadrature over the stress and a closed form (1e-12 relative), and the
// local flow law and whole films against the same with tabulated = false,
// which integrate across the gap at every station (1e-10). To remove the
// table, drop LocalFlowLaw's table_ (Integrals and Rate then take the plain
// path every time) and this file.
#include <vector>

#include "study/rheology.h"

namespace velmora::study {

class FlowCurveTable {
public:
    explicit FlowCurveTable(const Rheology& rheology);
    // f, F1 and F2 at tau. False where the table is not accurate enough.
    bool At(double tau, double& rate, double& f1, double& f2) const;

    static constexpr int kDegree = 24;
    static constexpr double kWidth = 0.25;
    static constexpr double kTailTolerance = 1e-13;
    static constexpr int kMaxPieces = 240;  // u up to 60: any finite stress of a real case

private:
    struct Piece {
        bool usable = false;
        int degree = 1;            // the last term kept
        double c[3][kDegree + 1];  // series of f/tau, F1/tau^2, F2/tau^3
    };
    void Extend(int count) const;
    // The rate of stress tau > 0 by Newton from `guess`; sets the flow curve's
    // log-log slope there.
    double RateFrom(double tau, double guess, double& log_slope) const;
    Rheology rh_;  // a copy: a copied table stays whole
    double sigma_;
    // A Yasuda exponent that is not an integer: the first piece is a
    // series in z = (tau/sigma)^a, up to z1_ = sinh(kWidth)^a.
    bool rough_ = false;
    double z1_ = 1.0;
    // Pieces are built on demand; the state at the end of the last built one
    // (its stress's rate and the cumulative integrals) starts the next.
    mutable std::vector<Piece> pieces_;
    mutable double end_rate_ = 0, end_f1_ = 0, end_f2_ = 0;
};

}  // namespace velmora::study
