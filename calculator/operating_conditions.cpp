/*
 * Converts between the box texts and the numbers the solver uses. ReadConditions and RejectedBox
 * both go through ReadBox with the same scaling rule, so they must stay in step to agree on which
 * box is bad. SwitchUnit works on the panel's texts only and leaves the stored operating condition
 * alone until the next ReadConditions.
 */
#include "operating_conditions.h"

#include <cmath>

#include "report/number_notation.h"
#include "report/report_errors.h"
#include "report/unit_factors.h"

namespace velmora {

namespace {


// The returned pointer refers into c. Any index outside the first four boxes selects Mu, so
// callers keep to 0 to 4.
double* ConditionField(TOperatingCondition& c, int box) {
    switch (static_cast<ConditionBox>(box)) {
        case ConditionBox::Width: return &c.L;
        case ConditionBox::MinimumGap: return &c.H0;
        case ConditionBox::MaximumGap: return &c.H1;
        case ConditionBox::Speed: return &c.U;
        default: return &c.Mu;
    }
}

// The value a box's text stands for in cm–s units; false when it is not a
// number or does not fit a double.
bool ReadBox(const std::string& text, bool scaleToCm, double& value) {
    long double v;
    try {
        v = ParseDecimal(text);
    } catch (const EConvertError&) {
        return false;
    }
    // Scaling happens in extended precision before the narrowing to double, so 40.0 mm becomes 4.0
    // cm with the rounding to double left to the end.
    if (scaleToCm) v *= CmPerMm;
    const double stored = static_cast<double>(v);
    // A number too large for a double becomes infinite when narrowed; it is rejected before value
    // is written.
    if (std::isinf(stored)) return false;
    value = stored;
    return true;
}

}  // namespace

// A trial read that stores nothing. The unit matters because the range check follows the scaling:
// a number slightly above the double range can pass in millimetres yet fail in centimetres.
int RejectedBox(const TConditionTexts& texts, LengthUnit unit) {
    for (int box = 0; box < ConditionBoxCount; ++box) {
        double value = 0.0;
        if (!ReadBox(texts[box], unit == LengthUnit::Millimetre && box != BoxIndex(ConditionBox::Viscosity), value)) return box;
    }
    return -1;
}

// The default member texts are written with "."; only that character is replaced.
TConditionTexts StartTexts(char separator) {
    TConditionTexts texts;
    for (int box = 0; box < ConditionBoxCount; ++box) {
        for (char& c : texts[box]) {
            if (c == '.') c = separator;
        }
    }
    return texts;
}

const std::string& TConditionTexts::operator[](int box) const {
    switch (static_cast<ConditionBox>(box)) {
        case ConditionBox::Width: return L;
        case ConditionBox::MinimumGap: return H0;
        case ConditionBox::MaximumGap: return H1;
        case ConditionBox::Speed: return U;
        default: return Mu;
    }
}

std::string& TConditionTexts::operator[](int box) {
    // Going through the const overload avoids calling itself; casting the const away is allowed
    // because this object is not const.
    return const_cast<std::string&>(static_cast<const TConditionTexts&>(*this)[box]);
}

int ReadConditions(TAppState& state, const TConditionTexts& texts) {
    const bool mm = state.Report.LengthUnit == LengthUnit::Millimetre;
    for (int box = 0; box < ConditionBoxCount; ++box) {
        double value = 0.0;
        // Viscosity is in Pa.s in both units, so it is never scaled. If H1 is bad, 2 is returned
        // with L and H0 already overwritten.
        if (!ReadBox(texts[box], mm && box != BoxIndex(ConditionBox::Viscosity), value)) {
            state.InputOk = false;
            return box;
        }
        *ConditionField(state.Solver.Condition, box) = value;
    }
    state.InputOk = true;
    return -1;
}

const TConditionLabels& StartLabels() {
    static const TConditionLabels labels{"Blade Width L (mm) ", "Minimum Gap H0 (mm) ", "Maximum Gap H1 (mm) ",
                                         "Base Film Speed U (mm/s) ", "Viscosity μ(Pa.s) "};
    return labels;
}

const TConditionLabels& SwitchedLabels(LengthUnit unit) {
    static const TConditionLabels cm{"Blade Width L (cm)", "Minimum Gap H0 (cm)", "Maximum Gap H1 (cm) ",
                                     "Base Film Speed Uf (cm/s) ", "Viscosity μ(Pa.s) "};
    static const TConditionLabels mm{"Blade Width L (mm)", "Minimum Gap H0 (mm)", "Maximum Gapn H1 (mm) ",
                                     "Base Film Speed Uf (mm/s) ", "Viscosity μ(Pa.s) "};
    return unit == LengthUnit::Centimetre ? cm : mm;
}

std::string ConvertBoxText(const std::string& text, LengthUnit newUnit) {
    // The factor leads to the new unit: 40 becomes 4 for centimetres, and 4 becomes 40 for
    // millimetres.
    const long double factor = newUnit == LengthUnit::Centimetre ? CmPerMm : MmPerCm;
    return GeneralNotation(ParseDecimal(text) * factor);
}

// Converts on every call without comparing units, so newUnit must differ from the unit the texts
// are in; a repeated switch to centimetres would turn 40 into 4 and then 0.4.
void SwitchUnit(TAppState& state, IConditionPanel& panel, LengthUnit newUnit) {
    panel.SetUnitLabels(SwitchedLabels(newUnit));
    for (int box = 0; box < ConvertedBoxCount; ++box) {
        const auto b = static_cast<ConditionBox>(box);
        panel.SetBoxText(b, ConvertBoxText(panel.BoxText(b), newUnit));
    }
    state.Report.LengthUnit = newUnit;
}

}  // namespace velmora
