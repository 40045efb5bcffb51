// Quantities with units: every accepted unit against its factor worked out
// by hand, and the texts that are refused.
#include <gtest/gtest.h>

#include <numbers>

#include "cases/units.h"

namespace velmora::study_io {
namespace {

struct Accepted {
    const char* text;
    Dimension dimension;
    double si;
};

TEST(Units, EveryUnitConvertsToSi) {
    const Accepted rows[] = {
        {"2 m", Dimension::Length, 2.0},
        {"2 cm", Dimension::Length, 0.02},
        {"0.5 mm", Dimension::Length, 5e-4},
        {"12 µm", Dimension::Length, 1.2e-5},
        {"12 um", Dimension::Length, 1.2e-5},
        {"12um", Dimension::Length, 1.2e-5},
        {"3 m/s", Dimension::Speed, 3.0},
        {"40 mm/s", Dimension::Speed, 0.04},
        {"1200 m/min", Dimension::Speed, 20.0},
        {"2 Pa s", Dimension::Viscosity, 2.0},
        {"250 mPa s", Dimension::Viscosity, 0.25},
        {"250  mPa   s", Dimension::Viscosity, 0.25},
        {"250 cP", Dimension::Viscosity, 0.25},
        {"3 P", Dimension::Viscosity, 0.3},
        {"7 Pa s^n", Dimension::Consistency, 7.0},
        {"5 Pa", Dimension::Pressure, 5.0},
        {"2.5 kPa", Dimension::Pressure, 2500.0},
        {"1.5 bar", Dimension::Pressure, 150000.0},
        {"300 N/m", Dimension::LoadPerWidth, 300.0},
        {"0.3 kN/m", Dimension::LoadPerWidth, 300.0},
        {"1000 kg/m³", Dimension::Density, 1000.0},
        {"1000 kg/m3", Dimension::Density, 1000.0},
        {"1.5 g/cm³", Dimension::Density, 1500.0},
        {"1.5 g/cm3", Dimension::Density, 1500.0},
        {"180 deg", Dimension::Angle, std::numbers::pi},
        {"0.25 rad", Dimension::Angle, 0.25},
        {"0.01 s", Dimension::Time, 0.01},
        {"12 g/m²", Dimension::CoatWeight, 12.0},
        {"12 g/m2", Dimension::CoatWeight, 12.0},
        {"  -4e-1 m ", Dimension::Length, -0.4},
        {"+4 m", Dimension::Length, 4.0},
    };
    for (const Accepted& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_NEAR(ParseQuantity(r.text, r.dimension), r.si, 1e-15 * std::abs(r.si));
    }
}

TEST(Units, DecimalSubunitsGiveTheNearestDouble) {
    // One rounding, not two: 53.8 * 1e-6 would be 5.379999999999999e-05.
    EXPECT_EQ(ParseQuantity("53.8 um", Dimension::Length), 53.8e-6);
    EXPECT_EQ(ParseQuantity("0.9 mm", Dimension::Length), 0.9e-3);
    EXPECT_EQ(ParseQuantity("40 mm/s", Dimension::Speed), 0.04);
}

TEST(Units, RefusedTextsNameWhatIsAccepted) {
    const std::pair<const char*, Dimension> rows[] = {
        {"0.5", Dimension::Length},          // no unit
        {"0.5 mmm", Dimension::Length},      // unknown unit
        {"0.5 m/s", Dimension::Length},      // unit of another dimension
        {"mm", Dimension::Length},           // no number
        {"", Dimension::Length},             //
        {"1e999 m", Dimension::Length},      // not finite
        {"250 mPas", Dimension::Viscosity},  // the space belongs to the unit
        {"7 Pa s", Dimension::Consistency},  // consistency is in Pa s^n
    };
    for (const auto& [text, dimension] : rows) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ParseQuantity(text, dimension), UnitError);
    }
    try {
        ParseQuantity("3 furlongs", Dimension::Length);
        FAIL();
    } catch (const UnitError& e) {
        EXPECT_STREQ(e.what(), "'furlongs' is not a unit of this quantity (m, cm, mm, µm, um)");
    }
}

TEST(Units, WrittenQuantitiesReadBackExactly) {
    for (const double v : {8.333333333333334e-4, 0.1, 1.0 / 60.0, 123456.789e-300}) {
        EXPECT_EQ(ParseQuantity(FormatQuantity(v, Dimension::Speed), Dimension::Speed), v);
    }
    EXPECT_EQ(FormatQuantity(0.25, Dimension::Viscosity), "0.25 Pa s");
    EXPECT_EQ(ParseNumber(" 0.6 "), 0.6);
    EXPECT_THROW(ParseNumber("0.6 m"), UnitError);
}

}  // namespace
}  // namespace velmora::study_io
