#include <gtest/gtest.h>

#include <array>

#include "calculator/operating_conditions.h"
#include "report/report_errors.h"

namespace velmora {
namespace {

// The panel's widgets as plain texts, recording the order of changes.
struct FakePanel : IConditionPanel {
    std::array<std::string, 5> boxes{"40.0", "1.0", "5.0", "40.0", "50.0"};
    TConditionLabels labels = StartLabels();
    std::vector<std::string> log;

    std::string BoxText(ConditionBox box) const override { return boxes[BoxIndex(box)]; }
    void SetBoxText(ConditionBox box, const std::string& text) override {
        boxes[BoxIndex(box)] = text;
        log.push_back("box" + std::to_string(BoxIndex(box)));
    }
    void SetUnitLabels(const TConditionLabels& l) override {
        labels.Width = l.Width;
        labels.MinGap = l.MinGap;
        labels.MaxGap = l.MaxGap;
        labels.Speed = l.Speed;
        log.push_back("labels");
    }
};

TEST(UnitSwitch, DefaultsToCentimetresAndBack) {
    TAppState state;
    FakePanel panel;
    SwitchUnit(state, panel, LengthUnit::Centimetre);
    EXPECT_EQ(panel.boxes, (std::array<std::string, 5>{"4", "0.1", "0.5", "4", "50.0"}));
    EXPECT_EQ(state.Report.LengthUnit, LengthUnit::Centimetre);
    EXPECT_EQ(panel.labels, (TConditionLabels{"Blade Width L (cm)", "Minimum Gap H0 (cm)", "Maximum Gap H1 (cm) ",
                                               "Base Film Speed Uf (cm/s) ", "Viscosity μ(Pa.s) "}));

    SwitchUnit(state, panel, LengthUnit::Millimetre);
    EXPECT_EQ(panel.boxes, (std::array<std::string, 5>{"40", "1", "5", "40", "50.0"}));
    EXPECT_EQ(state.Report.LengthUnit, LengthUnit::Millimetre);
    EXPECT_EQ(panel.labels, (TConditionLabels{"Blade Width L (mm)", "Minimum Gap H0 (mm)", "Maximum Gapn H1 (mm) ",
                                               "Base Film Speed Uf (mm/s) ", "Viscosity μ(Pa.s) "}));
    EXPECT_EQ(panel.log, (std::vector<std::string>{"labels", "box0", "box1", "box2", "box3", "labels", "box0",
                                                   "box1", "box2", "box3"}));
}

TEST(UnitSwitch, StartLabelsDifferFromSwitchedOnes) {
    EXPECT_EQ(StartLabels(), (TConditionLabels{"Blade Width L (mm) ", "Minimum Gap H0 (mm) ", "Maximum Gap H1 (mm) ",
                                                "Base Film Speed U (mm/s) ", "Viscosity μ(Pa.s) "}));
}

TEST(UnitSwitch, KeepsFifteenSignificantDigits) {
    EXPECT_EQ(ConvertBoxText("1.23456789012345678", LengthUnit::Centimetre), "0.123456789012346");
    EXPECT_EQ(ConvertBoxText("0.333333333333333333", LengthUnit::Millimetre), "3.33333333333333");
    EXPECT_EQ(ConvertBoxText("3", LengthUnit::Centimetre), "0.3");
}

TEST(UnitSwitch, BadBoxStopsWithTheEarlierBoxesConverted) {
    TAppState state;
    FakePanel panel;
    panel.boxes[BoxIndex(ConditionBox::Speed)] = "abc";
    try {
        SwitchUnit(state, panel, LengthUnit::Centimetre);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(ErrorDisplayText(e), "'abc' は浮動小数点数ではありません.");
    }
    EXPECT_EQ(panel.labels.Width, "Blade Width L (cm)");
    EXPECT_EQ(panel.boxes, (std::array<std::string, 5>{"4", "0.1", "0.5", "abc", "50.0"}));
    EXPECT_EQ(state.Report.LengthUnit, LengthUnit::Millimetre) << "the unit is recorded only at the end";
}

}  // namespace
}  // namespace velmora
