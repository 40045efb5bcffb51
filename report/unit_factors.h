#pragma once
// The factors between the centimetre–second units the calculator holds and
// the millimetre units it reads and reports, applied in extended precision
// (0.1 is the extended value nearest to one tenth).
#include "report/report_layout.h"

namespace velmora {

inline constexpr long double MmPerCm = 10.0L;     // lengths and speeds, cm to mm
inline constexpr long double Mm2PerCm2 = 100.0L;  // flow rate per unit width, cm²/s to mm²/s
inline constexpr long double CmPerMm = 0.1L;      // lengths and speeds mm to cm; gradients Pa/cm to Pa/mm

// The factor from a stored length (cm) to one in `unit`.
constexpr long double LengthFactor(LengthUnit unit) { return unit == LengthUnit::Millimetre ? MmPerCm : 1.0L; }

// The factor from a stored flow rate per unit width (cm²/s) to one in `unit`.
constexpr long double AreaFactor(LengthUnit unit) { return unit == LengthUnit::Millimetre ? Mm2PerCm2 : 1.0L; }

}  // namespace velmora
