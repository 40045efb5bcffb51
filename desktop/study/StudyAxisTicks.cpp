#include "desktop/study/StudyAxisTicks.h"

#include <algorithm>
#include <cmath>

namespace velmora::desktop {

namespace {

// A number with `decimals` decimals, trailing zeros of the fraction dropped
// when `trim`, with the minus sign.
QString Fixed(double value, int decimals, bool trim) {
    if (value == 0.0) value = 0.0;  // no "-0"
    QString text = QString::number(value, 'f', std::clamp(decimals, 0, 12));
    if (trim && text.contains('.')) {
        while (text.endsWith('0')) text.chop(1);
        if (text.endsWith('.')) text.chop(1);
    }
    if (text == "-0") text = "0";
    text.replace('-', QChar(0x2212));
    return text;
}

double Pow10(int k) { return std::pow(10.0, k); }

}  // namespace

// The SI prefixes from 10^-24 to 10^24, by powers of a thousand.
QString SiPrefix(int thousands) {
    static const char* const names[] = {"y", "z", "a", "f", "p", "n", "µ", "m", "", "k", "M", "G", "T", "P", "E", "Z", "Y"};
    return QString::fromUtf8(names[std::clamp(thousands, -8, 8) + 8]);
}

int SiThousands(double value) {
    const double size = std::abs(value);
    if (!(size > 0) || !std::isfinite(size) || (size >= 1e-3 && size < 1e4)) return 0;
    return std::clamp(int(std::floor(std::log10(size) / 3.0 + 1e-9)), -8, 8);
}

int SiDecimals(double value, int thousands, int significant) {
    if (!std::isfinite(value) || value == 0.0) return 0;
    const int magnitude = int(std::floor(std::log10(std::abs(value / Pow10(3 * thousands))) + 1e-12));
    return std::max(0, significant - 1 - magnitude);
}

QString SiDigits(double value, int thousands, int significant) {
    if (!std::isfinite(value)) return QString::number(value);
    if (value == 0.0) return "0";
    return Fixed(value / Pow10(3 * thousands), SiDecimals(value, thousands, significant), true);
}

QString SiText(double value, int significant) {
    if (!std::isfinite(value)) return QString::number(value);
    const int t = SiThousands(value);
    const QString prefix = SiPrefix(t);
    return SiDigits(value, t, significant) + (prefix.isEmpty() ? QString() : " " + prefix);
}

std::vector<AxisTick> LinearTicks(double low, double high, int wanted) {
    std::vector<AxisTick> ticks;
    if (!(high > low) || !std::isfinite(low) || !std::isfinite(high)) return ticks;
    // The round step (1, 2 or 5 times a power of ten) whose count of ticks
    // comes nearest `wanted` without passing it by more than one, three
    // ticks at least where a step gives them; of equals, the coarser.
    const double rough = (high - low) / std::max(1, wanted - 1);
    const int power = int(std::floor(std::log10(rough)));
    const auto count = [&](double s) { return int(std::floor(high / s + 1e-9) - std::ceil(low / s - 1e-9)) + 1; };
    double step = 0;
    int stepPower = power, best = 0;
    for (int p = power + 1; p >= power - 1; --p) {
        for (const double m : {5.0, 2.0, 1.0}) {
            const double s = m * Pow10(p);
            const int n = count(s);
            if (n > wanted + 1) continue;
            const auto score = [&](int k) { return (k >= 3 ? 0 : 100) + std::abs(k - wanted); };
            if (step == 0 || score(n) < score(best)) step = s, stepPower = p, best = n;
        }
    }
    if (step == 0) step = Pow10(power + 1), stepPower = power + 1;
    const double first = std::ceil(low / step - 1e-9), last = std::floor(high / step + 1e-9);
    const double largest = std::max(std::abs(first * step), std::abs(last * step));
    const int t = SiThousands(largest);
    // Decimals for the step in the prefixed unit: 0.5 k needs one, 20 k none.
    const int decimals = std::max(0, 3 * t - stepPower);
    const QString prefix = SiPrefix(t);
    for (double k = first; k <= last; ++k) {
        const double value = k * step;
        if (k == 0) {
            ticks.push_back({0.0, "0"});
            continue;
        }
        ticks.push_back({value, Fixed(value / Pow10(3 * t), decimals, false) + (prefix.isEmpty() ? QString() : " " + prefix)});
    }
    return ticks;
}

std::vector<AxisTick> LogTicks(double low, double high, int wanted) {
    std::vector<AxisTick> ticks;
    if (!(low > 0) || !(high > low) || !std::isfinite(high)) return ticks;
    const int from = int(std::floor(std::log10(low) + 1e-9)) - 1, to = int(std::ceil(std::log10(high) - 1e-9));
    // The densest of 1-2-5, 1-3 and 1 steps within each decade that keeps
    // to `wanted` ticks; more decades than that: every second, third, ...
    // power of ten.
    const auto steps = [&](std::initializer_list<double> multiples, int every) {
        std::vector<AxisTick> t;
        for (int k = from; k <= to; ++k) {
            for (const double m : multiples) {
                const double v = m * Pow10(k);
                if (m == 1.0 && k % every != 0) continue;
                if (v >= low * (1 - 1e-12) && v <= high * (1 + 1e-12)) t.push_back({v, SiText(v, 2)});
            }
        }
        return t;
    };
    // The densest that keeps to `wanted`; when that leaves fewer than three,
    // the next denser one if it keeps within two more.
    std::vector<AxisTick> denser;
    bool fits = false;
    for (const auto& multiples : {std::initializer_list<double>{1, 2, 5}, {1, 3}, {1}}) {
        ticks = steps(multiples, 1);
        if ((fits = int(ticks.size()) <= wanted)) break;
        denser = ticks;
    }
    if (!fits) {
        for (int every = 2; int(ticks.size()) > wanted; ++every) ticks = steps({1}, every);
    } else if (ticks.size() < 3 && !denser.empty() && int(denser.size()) <= wanted + 2) {
        ticks = denser;
    }
    if (ticks.size() >= 3) return ticks;
    return LinearTicks(low, high, std::clamp(wanted, 3, 5));
}

}  // namespace velmora::desktop
