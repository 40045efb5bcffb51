#include "desktop/study/StudyFigureText.h"

#include <algorithm>
#include <cmath>

#include "desktop/study/StudyAxisTicks.h"

namespace velmora::desktop {

namespace {

// How far a number's size lies from 1 to below 1000, in decades: 0 inside.
double DecadesOff(double v) {
    const double d = std::log10(std::abs(v));
    return d < 0 ? -d : d >= 3 ? d - 3 + 1e-9 : 0.0;
}

// Whether a figure of this size is written as it is: from 0.001 to below a
// million, which six digits show without an exponent.
bool Plain(double v) {
    const double size = std::abs(v);
    return size == 0.0 || (size >= 1e-3 && size < 1e6);
}

// A unit that is the SI unit times a power of ten (mm, kPa, mPa s; not in, m/min).
bool Decimal(const StudyUnit& u) {
    const double p = std::log10(u.to_si);
    return std::abs(p - std::round(p)) < 1e-12;
}

// "× 10" and the exponent in superscript digits, its minus sign "⁻".
QString TimesTenTo(int exponent) {
    static const char16_t kDigits[] = u"⁰¹²³⁴⁵⁶⁷⁸⁹";
    QString power = QString::number(std::abs(exponent));
    for (QChar& c : power) c = QChar(kDigits[c.unicode() - '0']);
    return QString::fromUtf8("× 10") + (exponent < 0 ? QString(QChar(0x207B)) : QString()) + power;
}

}  // namespace

FigureText WriteFigure(double si, std::optional<double> error, const StudyUnit& unit, study::Dimension dimension,
                       int digits) {
    StudyUnit shown = unit;
    if (std::isfinite(si) && !Plain(si / unit.to_si)) {
        // The decimal unit of the dimension nearest to showing it from 1 to 1000,
        // the first listed of equals; taken only where it needs no prefix.
        double best = HUGE_VAL;
        for (const StudyUnit& u : UnitsOf(dimension)) {
            const double off = DecadesOff(si / u.to_si);
            if (Decimal(u) && Plain(si / u.to_si) && off < best) best = off, shown = u;
        }
    }
    // The figure plain in that unit, or with the prefix of its size; its
    // estimate with the same prefix, or, below half the figure's last digit,
    // as less than that digit (the figure is good to every digit shown).
    const double x = si / shown.to_si;
    const int t = Plain(x) ? 0 : SiThousands(x);
    // A plain number takes a power of ten in place of a prefix, which would
    // read as a unit ("21 µ"): "21 × 10⁻⁶".
    const QString prefix = t == 0 ? QString() : dimension == study::Dimension::None ? TimesTenTo(3 * t) : SiPrefix(t);
    const auto text = [&](double v, int significant) {
        return SiDigits(v, t, significant) + (prefix.isEmpty() ? QString() : " " + prefix);
    };
    FigureText out;
    out.value = text(x, digits);
    if (error) {
        const double last = std::pow(10.0, 3 * t - SiDecimals(x, t, digits));
        const double e = *error / shown.to_si;
        out.error = x != 0.0 && std::isfinite(x) && e < 0.5 * last ? "<" + text(last, 1) : text(e, 2);
    }
    out.unit = shown.name;
    return out;
}

}  // namespace velmora::desktop
