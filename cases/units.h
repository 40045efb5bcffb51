#pragma once
// Quantities written with their unit as text ("0.5 mm", "1200 m/min",
// "250 mPa s") and their conversion to SI. Each unit's factor is defined once,
// in units.cpp.
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora::study_io {

enum class Dimension {
    Length,        // m
    Speed,         // m/s
    Viscosity,     // Pa s
    Consistency,   // Pa s^n
    Pressure,      // Pa
    LoadPerWidth,  // N/m
    Density,       // kg/m^3
    Angle,         // rad
    Time,          // s
    CoatWeight,    // g/m^2
    Modulus,       // Pa (elastic moduli)
};

// A text that is not a number followed by a unit of the expected dimension.
class UnitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "0.5 mm" -> 5e-4 for Dimension::Length. Spaces between number and unit are
// optional; inside a unit ("mPa s") one or more spaces are one. Throws
// UnitError naming the units the dimension accepts.
double ParseQuantity(std::string_view text, Dimension dimension);

// The unit in which values of `dimension` are written back ("m", "Pa s", ...).
const char* SiUnit(Dimension dimension);

// "5e-4 m": the shortest text that reads back to the same double, and the SI unit.
std::string FormatQuantity(double value, Dimension dimension);

// The units `dimension` accepts, for messages: "m, cm, mm, µm, um".
std::string AcceptedUnits(Dimension dimension);

// A plain number: the whole text must be one decimal number. Throws UnitError.
double ParseNumber(std::string_view text);

// Shortest round-trip text of a double ("0.1", "8.333333333333334e-04").
std::string ShortestText(double value);

}  // namespace velmora::study_io
