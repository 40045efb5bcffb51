#pragma once
// The gap h(x) under the blade, x from the inlet (0) to the exit (L).
#include <algorithm>
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "study/monotone_cubic.h"
#include "study/study_case.h"

namespace velmora::study {

class Gap {
public:
    // The blade's gap with the exit gap `exit_gap`: plane and exponential run
    // from H1 to H0 (H1 = H0 + L tan(angle) when the angle is set); a table is
    // shifted so that it ends at H0 when `shift_table` is set (load modes).
    Gap(const Blade& blade, double exit_gap, bool shift_table);

    double Length() const { return length_; }
    double ExitGap() const { return exit_; }
    double InletGap() const { return inlet_; }
    double operator()(double x) const;
    // h(x) - H0, the rise above the exit: for plane and exponential gaps to a
    // rounding of itself (however nearly parallel the gap), for a table to a
    // rounding of the table's rises above its last gap.
    double Rise(double x) const;
    GapShape Shape() const { return shape_; }
    // A table's k-th cubic (between Breaks()[k] and [k+1]) and the level
    // Rise() measures from: Rise(x) = TablePiece(k).Above(x, TableEnd()) there.
    MonotoneCubic::Piece TablePiece(std::size_t k) const { return table_.At(k); }
    double TableEnd() const { return table_end_; }
    double Slope(double x) const;
    double MinGap() const { return min_; }
    double MaxGap() const { return max_; }
    double MaxAbsSlope() const;
    // dh/dH0 at x when the exit gap moves with the blade's tilt held (the
    // inlet gap moving by as much, a table shifted whole): a load mode's.
    double ExitGapSlope(double x) const;
    // Points between which h is smooth and monotone: 0, the table's knots, L.
    // (A plane or exponential gap keeps its two in itself: no heap.)
    std::span<const double> Breaks() const {
        return shape_ == GapShape::Table ? std::span<const double>(knots_) : std::span<const double>(ends_);
    }
    // The intervals of x where h(x) > level, in increasing x.
    std::vector<std::pair<double, double>> Above(double level) const;
    // The same intervals handed to visit(from, to) in turn, with no list kept.
    template <class Visit>
    void VisitAbove(double level, const Visit& visit) const;

private:
    double Crossing(double a, double b, double level) const;
    GapShape shape_;
    double length_, exit_, inlet_, shift_ = 0.0, table_end_ = 0.0;
    double log_ratio_ = 0.0;  // ln(H1/H0) of an exponential gap, from H1 - H0
    double min_, max_;
    MonotoneCubic table_;
    std::array<double, 2> ends_{};  // 0 and L
    std::vector<double> knots_;     // a table's

};

template <class Visit>
void Gap::VisitAbove(double level, const Visit& visit) const {
    // The cuts (0, each piece's crossing of the level, each piece's end) taken
    // in turn, the intervals between them above the level joined where they
    // touch; an interval goes to `visit` once the next one does not touch it.
    double from = 0.0, zone_a = 0.0, zone_b = 0.0;
    bool open = false;
    const auto offer = [&](double to) {
        const double a = from;
        from = to;
        if (!(to > a) || !((*this)(0.5 * (a + to)) > level)) return;
        if (open && zone_b == a) {
            zone_b = to;
            return;
        }
        if (open) visit(zone_a, zone_b);
        zone_a = a, zone_b = to, open = true;
    };
    const std::span<const double> br = Breaks();
    for (std::size_t k = 0; k + 1 < br.size(); ++k) {
        const double a = br[k], b = br[k + 1];
        const double fa = (*this)(a)-level, fb = (*this)(b)-level;
        if ((fa < 0.0 && fb > 0.0) || (fa > 0.0 && fb < 0.0)) offer(std::clamp(Crossing(a, b, level), a, b));
        offer(b);
    }
    if (open) visit(zone_a, zone_b);
}

}  // namespace velmora::study
