// The table of case keys: each numeric key reaches a member of its own, each
// choice reads back the index written, and each row's kind agrees with its
// dimension and accessors, and each row's uses name keys of the table.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "study/case_keys.h"
#include "study/study.h"

namespace velmora::study {
namespace {

// The value of `key` in `c`, or NaN when an optional quantity is unset.
double ValueOrNan(const Case& c, const CaseKey& k) {
    Case copy = c;
    const KeySlot s = k.slot(copy);
    if (s.plain) return *s.plain;
    return s.optional->value_or(std::nan(""));
}

TEST(CaseKeys, EachNumericKeyReachesAMemberOfItsOwn) {
    const Case untouched;
    for (const CaseKey& k : CaseKeys()) {
        if (!IsNumeric(k)) continue;
        Case c;
        SetQuantity(c, std::string(k.key), 123.25);
        EXPECT_EQ(GetQuantity(c, std::string(k.key)), 123.25) << k.key;
        for (const CaseKey& other : CaseKeys()) {
            if (!IsNumeric(other) || other.key == k.key) continue;
            const double before = ValueOrNan(untouched, other), after = ValueOrNan(c, other);
            EXPECT_TRUE(before == after || (std::isnan(before) && std::isnan(after)))
                << "setting " << k.key << " changed " << other.key;
        }
    }
}

TEST(CaseKeys, ChoicesReadBackTheIndexWritten) {
    for (const CaseKey& k : CaseKeys()) {
        if (k.kind != KeyKind::Choice) continue;
        ASSERT_TRUE(k.read_choice && k.write_choice) << k.key;
        std::set<std::string_view> names;
        for (int i = 0; i < static_cast<int>(k.choices.size()); ++i) {
            if (k.choices[i].empty()) continue;
            EXPECT_TRUE(names.insert(k.choices[i]).second) << k.key << ": " << k.choices[i] << " twice";
            EXPECT_FALSE(k.choice_labels[i].empty()) << k.key << ": " << k.choices[i] << " has no label";
            Case c;
            k.write_choice(c, i);
            EXPECT_EQ(k.read_choice(c), i) << k.key;
        }
        EXPECT_GE(names.size(), 2u) << k.key;
        for (std::size_t i = 0; i < k.choices.size(); ++i) {
            EXPECT_EQ(k.choices[i].empty(), k.choice_labels[i].empty()) << k.key << ": label " << i;
        }
    }
}

// Partners name each other: two numbers of the same group, one of them an
// optional value (the one a case leaves unset when it gives the other).
TEST(CaseKeys, PartnersNameEachOther) {
    int pairs = 0;
    for (const CaseKey& k : CaseKeys()) {
        if (k.partner.empty()) continue;
        const CaseKey* other = FindCaseKey(k.partner);
        ASSERT_NE(other, nullptr) << k.key << ": partner " << k.partner;
        EXPECT_EQ(other->partner, k.key) << k.key;
        EXPECT_EQ(other->group, k.group) << k.key;
        ASSERT_TRUE(IsNumeric(k) && IsNumeric(*other)) << k.key;
        Case c;
        EXPECT_NE(k.slot(c).optional == nullptr, other->slot(c).optional == nullptr) << k.key;
        ++pairs;
    }
    EXPECT_GE(pairs, 2);  // the inlet gap and the blade's angle
}

TEST(CaseKeys, RowsAgreeWithTheirKind) {
    std::set<std::string_view> seen;
    for (const CaseKey& k : CaseKeys()) {
        EXPECT_TRUE(seen.insert(k.key).second) << k.key << " twice";
        const std::string_view section = k.key.substr(0, k.key.find('.'));
        EXPECT_TRUE(section == "blade" || section == "liquid" || section == "process" || section == "roll") << k.key;
        EXPECT_FALSE(k.label.empty()) << k.key;
        EXPECT_FALSE(k.help.empty()) << k.key;
        EXPECT_EQ(FindCaseKey(k.key), &k);
        EXPECT_EQ(k.kind == KeyKind::Quantity, k.dimension != Dimension::None) << k.key;
        EXPECT_EQ(IsNumeric(k), k.slot != nullptr) << k.key;
        EXPECT_EQ(k.kind == KeyKind::Choice, k.read_choice != nullptr) << k.key;
        Case c;
        if (k.may_be_empty) {
            EXPECT_TRUE(k.slot && k.slot(c).optional) << k.key;
        }
    }
    EXPECT_EQ(FindCaseKey("process.sped"), nullptr);
    Case c;
    EXPECT_THROW(SetQuantity(c, "blade.shape", 1.0), StudyError);  // a choice, not a number
}

// Each unit role belongs to one quantity of a group the study window shows,
// whose dimension it names.
TEST(CaseKeys, EachUnitRoleHasOneShownQuantity) {
    using R = UnitRole;
    const std::pair<R, Dimension> roles[] = {{R::Position, Dimension::Length}, {R::Gap, Dimension::Length},
                                             {R::Pressure, Dimension::Pressure}, {R::Speed, Dimension::Speed},
                                             {R::Load, Dimension::LoadPerWidth}, {R::Angle, Dimension::Angle},
                                             {R::Viscosity, Dimension::Viscosity}};
    for (const auto& [role, dimension] : roles) {
        int holders = 0;
        for (const CaseKey& k : CaseKeys()) {
            if (k.unit_role != role) continue;
            ++holders;
            EXPECT_EQ(k.kind, KeyKind::Quantity) << k.key;
            EXPECT_EQ(k.dimension, dimension) << k.key;
            EXPECT_NE(k.group, KeyGroup::None) << k.key;
        }
        EXPECT_EQ(holders, 1) << "role " << static_cast<int>(role);
    }
}

// Each row says which cases read it; two ways to give one thing name each
// other, one of them an optional value; a key needed besides is a key.
// Which keys pick the uses of others, worked out by hand: a rigid blade's
// mounting (a bevel needs its holder), the liquid model, the mode, the roll's
// cover thickness; not a bent blade's shape (its face gives the gap), nor
// what to solve for outside target mode, nor a rigid roll's compliance.
TEST(CaseKeys, PicksUsesWhereAnotherValueChangesTheNeeds) {
    const auto picks = [](const char* key, const Case& c) { return PicksUses(*FindCaseKey(key), c); };
    Case rigid;
    EXPECT_TRUE(picks("blade.mounting", rigid));
    EXPECT_TRUE(picks("liquid.model", rigid));
    EXPECT_TRUE(picks("process.mode", rigid));
    EXPECT_TRUE(picks("roll.cover_thickness", rigid));
    EXPECT_TRUE(picks("blade.shape", rigid));
    EXPECT_FALSE(picks("process.solve_for", rigid));
    EXPECT_FALSE(picks("roll.compliance", rigid));
    EXPECT_FALSE(picks("blade.exit_gap", rigid));
    Case bent = rigid;
    bent.blade.mounting = Mounting::Bent;
    EXPECT_FALSE(picks("blade.shape", bent));
    EXPECT_EQ(NeedIn(*FindCaseKey("blade.shape"), bent), Need::Ignored);
    Case target = rigid;
    target.process.mode = Mode::Target;
    EXPECT_TRUE(picks("process.solve_for", target));
}

TEST(CaseKeys, UsesNameKeysOfTheTable) {
    for (const CaseKey& k : CaseKeys()) {
        SCOPED_TRACE(std::string(k.key));
        EXPECT_GE(k.uses.count, 1);
        bool either = false;
        for (int i = 0; i < k.uses.count; ++i) either = either || k.uses.list[static_cast<std::size_t>(i)].need == Need::Either;
        EXPECT_EQ(either, !k.partner.empty());
        if (!k.partner.empty()) {
            const CaseKey* other = FindCaseKey(k.partner);
            ASSERT_NE(other, nullptr);
            EXPECT_EQ(other->partner, k.key);
            EXPECT_NE(HasOptionalValue(k), HasOptionalValue(*other));
        }
        if (!k.needs.empty()) {
            EXPECT_NE(FindCaseKey(k.needs), nullptr);
            EXPECT_NE(k.needs, k.key);
        }
    }
    // The two derived choices, from the case's own.
    Case c;
    EXPECT_EQ(TaskOf(c), Task::Gap);
    c.process.mode = Mode::Target;
    EXPECT_EQ(TaskOf(c), Task::TargetSpeed);
    c.process.target_unknown = TargetUnknown::Load;
    EXPECT_EQ(TaskOf(c), Task::TargetLoad);
    c.process.mode = Mode::Load;
    EXPECT_EQ(TaskOf(c), Task::Load);
    EXPECT_EQ(RollCoverOf(c), RollCover::Rigid);
    c.roll.cover_thickness = 1e-3;
    EXPECT_EQ(RollCoverOf(c), RollCover::Soft);
    // A use covers the cases in all its sets; no set: every case.
    const KeyUse bevelLoad{.mountings = Of(Mounting::Bevel), .tasks = Of(Task::Load, Task::TargetLoad)};
    Case bevel;
    bevel.blade.mounting = Mounting::Bevel;
    EXPECT_FALSE(bevelLoad.Covers(bevel));
    bevel.process.mode = Mode::Load;
    EXPECT_TRUE(bevelLoad.Covers(bevel));
    EXPECT_FALSE(bevelLoad.Covers(Case{}));
    EXPECT_TRUE(KeyUse{}.Covers(bevel));
}

}  // namespace
}  // namespace velmora::study
