#pragma once
// The operating-condition panel without its widgets: reading the five texts
// into the operating condition, and the unit switch's conversion and labels.
#include <string>

#include "calculator/app_state.h"
#include "calculator/messages.h"

namespace velmora {

// The five boxes in reading order; their index (BoxIndex) counts from 0.
enum class ConditionBox { Width, MinimumGap, MaximumGap, Speed, Viscosity };
constexpr int BoxIndex(ConditionBox box) { return static_cast<int>(box); }
inline constexpr int ConditionBoxCount = 5;
// The boxes the unit switch converts: width, both gaps and speed.
inline constexpr int ConvertedBoxCount = 4;

// The five texts exactly as typed, in the unit of LengthUnit (viscosity in Pa.s).
struct TConditionTexts {
    std::string L = "40.0";
    std::string H0 = "1.0";
    std::string H1 = "5.0";
    std::string U = "40.0";
    std::string Mu = "50.0";

    const std::string& operator[](int box) const;
    std::string& operator[](int box);
    const std::string& operator[](ConditionBox box) const { return (*this)[BoxIndex(box)]; }
    std::string& operator[](ConditionBox box) { return (*this)[BoxIndex(box)]; }
};

// The window's start values written with `separator` as the decimal
// separator ("40,0" where it is a comma), so that they always read.
TConditionTexts StartTexts(char separator);


// Reads the five texts in the order L, H0, H1, U, Mu into state.Solver.Condition
// (cm–s units), each stored before the next is read; millimetre values are
// multiplied by the extended value nearest to 0.1. At the first text that
// is malformed or does not fit a double, InputOk becomes false, the
// remaining values keep what they had and that box is returned (the caller
// shows InputNotProperMessage). Otherwise InputOk becomes true and -1 is
// returned.
int ReadConditions(TAppState& state, const TConditionTexts& texts);

// The first box whose text ReadConditions would reject in `unit`, or -1.
int RejectedBox(const TConditionTexts& texts, LengthUnit unit);

// Texts of the panel's labels: width, minimum gap, maximum gap, speed and
// viscosity.
struct TConditionLabels {
    std::string Width, MinGap, MaxGap, Speed, Viscosity;
    bool operator==(const TConditionLabels&) const = default;
};

// Texts the labels show when the window opens (UTF-8; the viscosity label holds μ).
const TConditionLabels& StartLabels();
// Texts the unit switch writes into the width, minimum-gap, maximum-gap and
// speed labels when `unit` becomes selected. The viscosity label never
// changes.
const TConditionLabels& SwitchedLabels(LengthUnit unit);

// The widgets the unit switch touches.
class IConditionPanel {
public:
    virtual ~IConditionPanel() = default;
    virtual std::string BoxText(ConditionBox box) const = 0;
    virtual void SetBoxText(ConditionBox box, const std::string& text) = 0;
    // Sets the width, minimum-gap, maximum-gap and speed labels to these
    // texts in this order.
    virtual void SetUnitLabels(const TConditionLabels& labels) = 0;
};

// One box's text converted to the other unit: ParseDecimal, times 0.1 (to cm)
// or 10 (to mm) in extended precision, GeneralNotation. Throws EConvertError.
std::string ConvertBoxText(const std::string& text, LengthUnit newUnit);

// The unit switch after `newUnit` has become selected: labels first, then the
// width, gap and speed boxes one by one, then LengthUnit. A box that is not a
// number ends it with EConvertError; the boxes before it stay converted.
void SwitchUnit(TAppState& state, IConditionPanel& panel, LengthUnit newUnit);

}  // namespace velmora
