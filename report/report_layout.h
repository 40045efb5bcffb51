#pragma once
// The fixed layout of a result file: its texts and how each number is
// printed, per length unit. The writer prints by it and the reader checks
// files against it, so the two can never drift apart.
#include <array>
#include <cstddef>

namespace velmora {

// The unit in which lengths and the speed are typed and reported.
enum class LengthUnit { Millimetre, Centimetre };

// FixedNotation(value, Precision, Digits) or ExponentNotation(value, Precision, Digits).
// For the fields that PadFixed writes, Precision is also the field width.
struct TNumberFormat {
    bool Exponent;
    int Precision;
    int Digits;
};

inline constexpr TNumberFormat ExponentFormat{true, 3, 2};

// The blanks PadFixed puts in front of a text of `length` characters in a
// field of `width`: up to the width, for texts of at least 3 characters;
// none for shorter texts, longer ones, or widths below 3.
constexpr std::size_t PadFixedBlanks(std::size_t length, int width) {
    return length >= 3 && length < static_cast<std::size_t>(width) ? static_cast<std::size_t>(width) - length : 0;
}

struct TConditionFormat {
    const char* Label;  // 35 bytes, ending in "= "
    TNumberFormat Format;
};

// The conditions in file order: L, H0, H1, U, Mu.
inline constexpr int ConditionLineCount = 5;

struct TReportLayout {
    std::array<TConditionFormat, ConditionLineCount> Conditions;
    const char* ColumnNames;
    const char* ColumnUnits;
    // Row fields; the pressure and dP/dx use ExponentFormat.
    TNumberFormat X, PRatio, H, V;
    const char* QLabel;
    TNumberFormat Q;
    const char* HpLabel;
    TNumberFormat Hp;
    TNumberFormat XPmax;    // through PadFixed
    const char* XPmaxUnit;  // " mm)" or " cm)"
};

// The viscosity label: its mu is the Shift_JIS pair 0x83 0xCA, which makes
// it 35 bytes like the other labels.
inline constexpr const char* ViscosityLabel = "  Viscosity \x83\xCA(Pa.s)             = ";

inline constexpr const char* ConditionHeading = "[OPERATING CONDITION]";
inline constexpr const char* ResultsHeading = "[SIMULATION RESULTS]";
inline constexpr const char* HpRatioLabel = "Coating Thickness Ratio Hp/H0         =  ";
inline constexpr TNumberFormat HpRatioFormat{false, 6, 3};
inline constexpr const char* PmaxLabel = "Maximum Pressure Pmax (Pa)            =  ";
inline constexpr const char* AtXText = "  (at x = ";

inline constexpr TReportLayout MmLayout{
    {{{"  Blade Width L (mm)             = ", {false, 7, 2}},
      {"  Minimum Gap H0 (mm)            = ", {false, 7, 3}},
      {"  Maximum Gap H1 (mm)            = ", {false, 6, 2}},
      {"  Base Film Speed Uf (mm/s)      = ", {false, 9, 1}},
      {ViscosityLabel, {false, 7, 2}}}},
    "   X      P       P/Pmax   dP/dx      H      V0    V1    V2    V3    V4    V5    V6    V7    V8    V9   V10",
    "  (mm)   (Pa)      (-)    (Pa/mm)    (mm)   <----------------------------(mm/s)----------------------------> ",
    {false, 6, 2},
    {false, 6, 3},
    {false, 6, 2},
    {false, 5, 1},
    "Flow Rate Q (mm3/s.mm)                =  ",
    {false, 10, 3},
    "Coating Thickness of Product Hp (mm)  =  ",
    {false, 7, 4},
    {false, 7, 2},
    " mm)",
};

inline constexpr TReportLayout CmLayout{
    {{{"  Blade Width L (cm)             = ", {false, 7, 3}},
      {"  Minimum Gap H0 (cm)            = ", {false, 7, 4}},
      {"  Maximum Gap H1 (cm)            = ", {false, 6, 3}},
      {"  Base Film Speed Uf (cm/s)      = ", {false, 8, 2}},
      {ViscosityLabel, {false, 7, 2}}}},
    "   X       P     P/Pmax   dP/dx      H      V0    V1    V2    V3    V4    V5    V6    V7    V8    V9   V10",
    "  (cm)    (Pa)    (-)    (Pa/cm)    (cm)  <-----------------------------(cm/s)----------------------------> ",
    {false, 6, 3},
    {false, 6, 4},
    {false, 4, 3},
    {false, 5, 2},
    "Flow Rate Q (cm3/s.cm)                =  ",
    {false, 10, 5},
    "Coating Thickness of Product Hp (cm)  =  ",
    {false, 7, 5},
    {false, 7, 3},
    " cm)",
};

inline const TReportLayout& ReportLayout(LengthUnit unit) {
    return unit == LengthUnit::Millimetre ? MmLayout : CmLayout;
}

}  // namespace velmora
