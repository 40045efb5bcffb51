// The CLI offers both halves: a calculation whose conditions start at the
// calculator window's texts, and a study whose default case the case files
// define on their own (they use only the study engine). The two must be the
// same conditions, so that "velmora-cli" and "velmora-cli study" with no
// input describe one coater.
#include <gtest/gtest.h>

#include <string>

#include "calculator/operating_conditions.h"
#include "cases/case_file.h"

namespace {

using namespace velmora;

TEST(Defaults, StudyDefaultCaseIsTheCalculatorsStartConditions) {
    const TConditionTexts texts;  // millimetres, mm/s and Pa s, '.' as the separator
    const study::Case c = study_io::DefaultCase().base;
    const struct {
        const char* name;
        const std::string& text;
        double studyValue;
        double toStudyUnit;
    } rows[] = {
        {"blade length", texts.L, c.blade.length, 1e-3},
        {"exit gap", texts.H0, c.blade.exit_gap, 1e-3},
        {"inlet gap", texts.H1, c.blade.inlet_gap, 1e-3},
        {"speed", texts.U, c.process.speed, 1e-3},
        {"viscosity", texts.Mu, c.liquid.viscosity, 1.0},
    };
    for (const auto& row : rows) {
        EXPECT_DOUBLE_EQ(row.studyValue, std::stod(row.text) * row.toStudyUnit) << row.name;
    }
    EXPECT_EQ(c.blade.shape, study::GapShape::Plane);
    EXPECT_EQ(c.process.inlet_pressure, 0.0);
}

}  // namespace
