#pragma once
// Where the study window's chart axes put their ticks and how they are
// labelled: round values (1, 2 or 5 times a power of ten) in the unit the
// axis is titled with, large and small ones with an SI prefix ("15 k",
// "150 µ") instead of an exponent, every label of a linear axis with the
// same prefix and decimals. Pure functions of the range: no chart needed.
#include <QString>
#include <vector>

namespace velmora::desktop {

struct AxisTick {
    double value;
    QString label;
};

// About `wanted` ticks on [low, high] (low < high), at multiples of a round
// step; labels share one SI prefix and the decimals the step needs.
std::vector<AxisTick> LinearTicks(double low, double high, int wanted = 6);
// At most `wanted` ticks of a logarithmic axis on [low, high] (0 < low <
// high): 1-2-5, else 1-3, else 1 steps in each decade, else every second,
// third, ... power of ten; round linear steps where fewer than three would
// be left (inside less than a factor of about 3).
std::vector<AxisTick> LogTicks(double low, double high, int wanted = 8);
// `value` with `significant` digits at most, trailing zeros dropped: plain
// from 0.001 to below 10 000, else with the SI prefix of its power of a
// thousand ("12.5 k", "3 µ"); a minus sign, not a hyphen.
QString SiText(double value, int significant = 3);
// The power of a thousand SiText shows `value` in: 0 from 0.001 to below
// 10 000 (a milli would read as a metre), else that of its size (1 for
// 12 500, −2 for 3e-6).
int SiThousands(double value);
// The SI prefix of a power of a thousand: "k" for 1, "µ" for −2, "" for 0.
QString SiPrefix(int thousands);
// `value` over 1000^thousands with `significant` digits at most (of the
// number shown), trailing zeros dropped, a minus sign: the number SiText
// shows before its prefix.
QString SiDigits(double value, int thousands, int significant);
// The decimals SiDigits shows `value` with (before trailing zeros are dropped).
int SiDecimals(double value, int thousands, int significant);

}  // namespace velmora::desktop
