// What a case file must give and what a written case holds, as the table of
// case keys says: a few cases worked out by hand (the keys written, and the
// keys without which the case is incomplete), every combination of shape,
// mounting, liquid model, mode and roll written and read back complete, and
// every key of the table reaching a case file and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cases/case_file.h"
#include "cases/result_json.h"
#include "study/case_keys.h"
#include "temp_dir.h"

namespace velmora::cases {
namespace {

using testing::TempDir;
using testing::WriteBytes;
using Keys = std::vector<std::string>;

// The name passed here is the one the expected messages in MistakesNameTheKeyAndWhy begin with, as
// in "case.toml:5: ...". The directory is read at each call, so a test makes its TempDir and
// writes gap.csv before it parses a case that names the table.
CaseFile Parse(const std::string& text) { return ParseCaseText(text, "case.toml", std::filesystem::current_path()); }

// A case file of `given` ("section.key", TOML value) pairs, leaving out `without`.
std::string CaseText(const std::vector<std::pair<std::string, std::string>>& given, const std::string& without = "") {
    // A header is written when the section differs from the previous pair's, so blade.length,
    // blade.exit_gap, liquid.viscosity give one [blade] with two lines, then [liquid]. Pairs of
    // one section must therefore stand together: a return to an earlier section would write its
    // header twice, which TOML forbids.
    std::string text, section;
    for (const auto& [key, value] : given) {
        // Skipping comes before the header, so a section whose only key is left out vanishes
        // altogether: the first hand case without liquid.viscosity has no [liquid] line at all.
        if (key == without) continue;
        const std::string s = key.substr(0, key.find('.'));
        if (s != section) text += "[" + s + "]\n";
        section = s;
        text += key.substr(key.find('.') + 1) + " = " + value + "\n";
    }
    return text;
}

// The key a CheckComplete failure names, or "" when the case is complete.
std::string Refused(const CaseFile& f) {
    // Callers parse in the argument, before this try is entered, so a CaseError from Parse is not
    // turned into a key here; it escapes and fails the test. Only the verdict of CheckComplete is
    // reported.
    try {
        CheckComplete(f);
    } catch (const CaseError& e) {
        return e.key();
    }
    return "";
}

// The two keys differ when the removal changes a choice back to its default, and the default asks
// for something else. Without liquid.model the power-law case is read as newtonian, and the
// failure names liquid.viscosity.
struct Removal {
    std::string removed;  // a key left out of the case
    std::string named;    // the key the failure names
};

// Values in `given` are TOML source, so quantities and choices carry their own quotes while bare
// numbers such as 0.6 do not. A given key with no entry in `needed` is a claim too: the case must
// stay complete without it.
struct HandCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> given;
    Keys written;                 // CaseKeys, in case-file order
    std::vector<Removal> needed;  // every other given key may be left out
};

// Each case is parsed whole, compared with its expected key list, then parsed again once per given
// key with that key left out. The last part looks at the written text, since the key list and the
// text do not hold the same keys.
TEST(CaseNeeds, HandWorkedCasesWriteAndNeedTheirKeys) {
    const TempDir dir;
    WriteBytes("gap.csv", "x [mm], h [um]\n0, 120\n0.25, 60\n0.5, 20\n");
    // The order matters: the checks after the loop pick cases[2], the target solving the speed,
    // and cases[4], the target solving the load, by position. Insert new cases at the end, or
    // change those indices.
    const HandCase cases[] = {
        {"plane, newtonian, gap",
         {{"blade.length", "\"40 mm\""}, {"blade.exit_gap", "\"1 mm\""}, {"blade.inlet_gap", "\"5 mm\""},
          {"liquid.viscosity", "\"50 Pa s\""}, {"process.speed", "\"40 mm/s\""}},
         {"blade.shape", "blade.length", "blade.exit_gap", "blade.inlet_gap", "liquid.model", "liquid.viscosity",
          "process.speed", "process.inlet_pressure", "process.mode"},
         {{"blade.length", "blade.length"}, {"blade.exit_gap", "blade.exit_gap"},
          {"blade.inlet_gap", "blade.inlet_gap"}, {"liquid.viscosity", "liquid.viscosity"},
          {"process.speed", "process.speed"}}},
        {"exponential, power law, load",
         {{"blade.shape", "\"exponential\""}, {"blade.length", "\"1 mm\""}, {"blade.exit_gap", "\"20 um\""},
          {"blade.angle", "\"2 deg\""}, {"liquid.model", "\"power-law\""}, {"liquid.consistency", "\"3 Pa s^n\""},
          {"liquid.index", "0.6"}, {"process.speed", "\"1 m/s\""}, {"process.mode", "\"load\""},
          {"process.load", "\"100 N/m\""}},
         {"blade.shape", "blade.length", "blade.exit_gap", "blade.angle", "liquid.model", "liquid.consistency",
          "liquid.index", "process.speed", "process.inlet_pressure", "process.mode", "process.load"},
         {{"blade.length", "blade.length"}, {"blade.angle", "blade.angle"}, {"liquid.model", "liquid.viscosity"},
          {"liquid.consistency", "liquid.consistency"}, {"liquid.index", "liquid.index"},
          {"process.speed", "process.speed"}, {"process.load", "process.load"}}},
        {"table, Carreau-Yasuda, dry target solving the speed",
         {{"blade.shape", "\"table\""}, {"blade.table", "\"gap.csv\""}, {"liquid.model", "\"carreau-yasuda\""},
          {"liquid.zero_shear_viscosity", "\"2 Pa s\""}, {"liquid.infinite_shear_viscosity", "\"50 cP\""},
          {"liquid.time_constant", "\"0.01 s\""}, {"liquid.a", "2"}, {"liquid.index", "0.4"},
          {"liquid.density", "\"1.5 g/cm3\""}, {"liquid.solids", "0.6"}, {"process.mode", "\"target\""},
          {"process.target_dry_coat_weight", "\"9 g/m2\""}, {"process.solve_for", "\"speed\""}},
         {"blade.shape", "blade.length", "blade.exit_gap", "liquid.model", "liquid.index",
          "liquid.zero_shear_viscosity", "liquid.infinite_shear_viscosity", "liquid.time_constant", "liquid.a",
          "liquid.density", "liquid.solids", "process.speed", "process.inlet_pressure", "process.mode",
          "process.load", "process.target_dry_coat_weight", "process.solve_for"},
         {{"blade.shape", "blade.length"}, {"blade.table", "blade.table"}, {"liquid.model", "liquid.viscosity"},
          {"process.mode", "process.speed"}, {"liquid.zero_shear_viscosity", "liquid.zero_shear_viscosity"},
          {"liquid.infinite_shear_viscosity", "liquid.infinite_shear_viscosity"},
          {"liquid.time_constant", "liquid.time_constant"}, {"liquid.a", "liquid.a"},
          {"liquid.index", "liquid.index"}, {"liquid.density", "liquid.density"},
          {"liquid.solids", "liquid.solids"}, {"process.target_dry_coat_weight", "process.target_coat_weight"}}},
        {"bevel on a soft roll, gap",
         {{"blade.mounting", "\"bevel\""}, {"blade.length", "\"0.5 mm\""}, {"blade.thickness", "\"0.4 mm\""},
          {"blade.free_length", "\"10 mm\""}, {"blade.modulus", "\"200 GPa\""}, {"blade.poisson", "0.3"},
          {"blade.holder_angle", "\"30 deg\""}, {"blade.bevel_angle", "\"28 deg\""},
          {"blade.engagement", "\"-20 um\""}, {"liquid.viscosity", "\"1 Pa s\""}, {"process.speed", "\"1 m/s\""},
          {"roll.cover_thickness", "\"10 mm\""}, {"roll.cover_modulus", "\"30 MPa\""}},
         {"blade.shape", "blade.length", "blade.exit_gap", "blade.mounting", "blade.thickness", "blade.free_length",
          "blade.modulus", "blade.poisson", "blade.holder_angle", "blade.bevel_angle", "blade.engagement",
          "liquid.model", "liquid.viscosity", "process.speed", "process.inlet_pressure", "process.mode",
          "roll.cover_thickness", "roll.cover_modulus", "roll.compliance"},
         {{"blade.mounting", "blade.exit_gap"}, {"blade.length", "blade.length"}, {"blade.thickness", "blade.thickness"},
          {"blade.free_length", "blade.free_length"}, {"blade.modulus", "blade.modulus"},
          {"blade.poisson", "blade.poisson"}, {"blade.holder_angle", "blade.holder_angle"},
          {"blade.bevel_angle", "blade.bevel_angle"}, {"blade.engagement", "blade.engagement"},
          {"liquid.viscosity", "liquid.viscosity"}, {"process.speed", "process.speed"},
          {"roll.cover_thickness", "roll.cover_thickness"}, {"roll.cover_modulus", "roll.cover_modulus"}}},
        {"plane, wet target solving the load",
         {{"blade.length", "\"1 mm\""}, {"blade.angle", "\"1 deg\""}, {"liquid.viscosity", "\"1 Pa s\""},
          {"liquid.density", "\"1 g/cm3\""}, {"process.speed", "\"2 m/s\""}, {"process.mode", "\"target\""},
          {"process.load", "\"10 N/m\""}, {"process.target_coat_weight", "\"12 g/m2\""},
          {"process.solve_for", "\"load\""}},
         {"blade.shape", "blade.length", "blade.exit_gap", "blade.angle", "liquid.model", "liquid.viscosity",
          "liquid.density", "process.speed", "process.inlet_pressure", "process.mode", "process.load",
          "process.target_coat_weight", "process.solve_for"},
         {{"blade.length", "blade.length"}, {"blade.angle", "blade.angle"}, {"liquid.viscosity", "liquid.viscosity"},
          {"liquid.density", "liquid.density"}, {"process.speed", "process.speed"},
          {"process.mode", "blade.exit_gap"}, {"process.solve_for", "blade.exit_gap"},
          {"process.target_coat_weight", "process.target_coat_weight"}}},
    };
    for (const HandCase& hand : cases) {
        SCOPED_TRACE(hand.what);
        const CaseFile f = Parse(CaseText(hand.given));
        EXPECT_EQ(Refused(f), "");
        // The list is compared in order and holds more than was given. The first case gives five
        // keys and expects nine, the others being blade.shape, liquid.model,
        // process.inlet_pressure and process.mode. The table case goes the other way for
        // blade.table, which is given but not listed, while blade.length and blade.exit_gap are
        // listed.
        EXPECT_EQ(CaseKeys(f.base), hand.written);
        for (const auto& [key, value] : hand.given) {
            SCOPED_TRACE("without " + key);
            // A key not found here expects "". In the exponential case blade.exit_gap may go
            // because the mode is load, and process.mode may go because the case then falls back
            // to gap mode with its exit gap still given; the leftover process.load is no error.
            const auto needed = std::find_if(hand.needed.begin(), hand.needed.end(),
                                             [&](const Removal& r) { return r.removed == key; });
            EXPECT_EQ(Refused(Parse(CaseText(hand.given, key))), needed == hand.needed.end() ? "" : needed->named);
        }
    }
    // What the engine solves is left out of a written case, what it starts
    // its search from is kept (the speed of a target); a table shape names its file.
    const CaseFile target = Parse(CaseText(cases[2].given));
    // The searches below start with a newline so that only a whole key at the start of a line
    // matches: "\nlength =" would not be met by a free_length line, nor "\nload =" by the value in
    // solve_for = "load". The length must be absent although CaseKeys lists it for this case,
    // because the table file gives it.
    const std::string written = CaseToml(target.base, {}, "gap.csv");
    EXPECT_NE(written.find("\nspeed ="), std::string::npos) << written;
    EXPECT_NE(written.find("\ntable = \"gap.csv\"\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("\nlength ="), std::string::npos) << written;
    // This case was given process.load = "10 N/m", so the absence shows that a load being solved
    // for is dropped on writing even when the input had one.
    EXPECT_EQ(CaseToml(Parse(CaseText(cases[4].given)).base).find("\nload ="), std::string::npos);
}

TEST(CaseNeeds, MistakesNameTheKeyAndWhy) {
    const TempDir dir;
    WriteBytes("gap.csv", "x [mm], h [um]\n0, 120\n0.5, 20\n");
    // This piece ends inside [process], which lets rows append mode and load lines directly after
    // it. In the same way plane and bevel end inside [blade], so further blade keys must follow
    // them before any other section starts.
    const std::string liquid = "[liquid]\nviscosity = \"1 Pa s\"\n[process]\nspeed = \"1 m/s\"\n";
    const std::string plane = "[blade]\nlength = \"1 mm\"\nexit_gap = \"10 um\"\n";
    // The engagement has to remain the last key, and the word must not occur earlier: two rows cut
    // the text at its first occurrence to get a bevel without it.
    const std::string bevel = "[blade]\nmounting = \"bevel\"\nlength = \"0.5 mm\"\nthickness = \"0.4 mm\"\n"
                              "free_length = \"10 mm\"\nmodulus = \"200 GPa\"\npoisson = 0.3\n"
                              "holder_angle = \"30 deg\"\nbevel_angle = \"28 deg\"\nengagement = \"5 um\"\n";
    // It has no header of its own, so it has to be placed after a [process] line, and solve_for or
    // the dry weight can follow it directly.
    const std::string target = "mode = \"target\"\ntarget_coat_weight = \"12 g/m2\"\n";
    // An empty message means the case must be accepted; the bevel by load uses this to show that
    // engagement is asked for by position only.
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } rows[] = {
        {"neither gap nor angle", plane + liquid, "case.toml:1: blade.inlet_gap: missing (shape plane: give inlet_gap or angle)"},
        {"gap and angle", plane + "inlet_gap = \"20 um\"\nangle = \"2 deg\"\n" + liquid,
         "case.toml:5: blade.angle: give inlet_gap or angle, not both"},
        {"loaded without angle", plane + "inlet_gap = \"20 um\"\n" + liquid + "mode = \"load\"\nload = \"1 N/m\"\n",
         "case.toml:1: blade.angle: missing (shape plane, mode load)"},
        {"target solving the load without angle",
         plane + "inlet_gap = \"20 um\"\n[liquid]\nviscosity = \"1 Pa s\"\ndensity = \"1 g/cm3\"\n[process]\n"
                 "speed = \"1 m/s\"\n" + target + "solve_for = \"load\"\n",
         "case.toml:1: blade.angle: missing (shape plane, mode target, solve_for load)"},
        {"wet and dry targets", plane + "angle = \"1 deg\"\n[liquid]\nviscosity = \"1 Pa s\"\ndensity = \"1 g/cm3\"\n"
                                        "solids = 0.5\n[process]\nspeed = \"1 m/s\"\n" + target +
                                        "target_dry_coat_weight = \"6 g/m2\"\n",
         "case.toml:13: process.target_dry_coat_weight: give target_coat_weight or target_dry_coat_weight, not both"},
        {"no target", plane + "angle = \"1 deg\"\n[liquid]\nviscosity = \"1 Pa s\"\ndensity = \"1 g/cm3\"\n[process]\n"
                              "speed = \"1 m/s\"\nmode = \"target\"\n",
         "case.toml:8: process.target_coat_weight: missing (mode target: give target_coat_weight or "
         "target_dry_coat_weight)"},
        {"table with a length", "[blade]\nshape = \"table\"\ntable = \"gap.csv\"\nlength = \"1 mm\"\n" + liquid,
         "case.toml:4: blade.length: not used with shape table (the table gives it)"},
        {"table missing", "[blade]\nshape = \"table\"\n" + liquid, "case.toml:1: blade.table: missing (shape table)"},
        {"bevel with an inlet gap", bevel + "inlet_gap = \"20 um\"\n" + liquid,
         "case.toml:11: blade.inlet_gap: not used with mounting bevel"},
        {"bevel by position without engagement", bevel.substr(0, bevel.find("engagement")) + liquid,
         "case.toml:1: blade.engagement: missing (mounting bevel, mode gap)"},
        {"bevel by load needs no engagement",
         bevel.substr(0, bevel.find("engagement")) + liquid + "mode = \"load\"\nload = \"10 N/m\"\n", ""},
        {"a cover's modulus alone", plane + "angle = \"1 deg\"\n" + liquid + "[roll]\ncover_modulus = \"30 MPa\"\n",
         "case.toml:9: roll.cover_thickness: missing (roll.cover_modulus needs it)"},
        {"a cover's thickness alone", plane + "angle = \"1 deg\"\n" + liquid + "[roll]\ncover_thickness = \"5 mm\"\n",
         "case.toml:9: roll.cover_modulus: missing (a soft roll)"},
        {"no web speed", plane + "angle = \"1 deg\"\n[liquid]\nviscosity = \"1 Pa s\"\n", "case.toml: process.speed: missing"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::string message;
        // Unlike in Refused, parsing happens inside the try, so the message may come from
        // ParseCaseText or from CheckComplete. If neither throws, the message stays empty and
        // matches only a row that expects acceptance.
        try {
            CheckComplete(Parse(row.text));
        } catch (const CaseError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, row.message);
    }
    // The solids fraction needs the density.
    try {
        CheckComplete(Parse(plane + "angle = \"1 deg\"\n[liquid]\nviscosity = \"1 Pa s\"\nsolids = 0.5\n[process]\n"
                                    "speed = \"1 m/s\"\n"));
        FAIL();
    } catch (const CaseError& e) {
        EXPECT_STREQ(e.what(), "case.toml:5: liquid.density: missing (liquid.solids needs it)");
    }
}

// A case with every value of the table's keys at its default, but for the
// choices; the density and solids are set, a loaded blade has its angle, a
// target for the load is a dry coat weight.
study::Case Combination(study::GapShape shape, study::Mounting mounting, study::LiquidModel model, study::Task task,
                        bool softRoll) {
    study::Case c;
    c.blade.shape = shape;
    c.blade.mounting = mounting;
    c.liquid.model = model;
    // Both target tasks share Mode::Target; target_unknown below is what tells them apart. For the
    // gap and load tasks it is set to Speed as well.
    c.process.mode = task == study::Task::Gap    ? study::Mode::Gap
                     : task == study::Task::Load ? study::Mode::Load
                                                 : study::Mode::Target;
    c.process.target_unknown =
        task == study::Task::TargetLoad ? study::TargetUnknown::Load : study::TargetUnknown::Speed;
    // An inlet gap is not enough for a loaded plane blade: MistakesNameTheKeyAndWhy shows
    // blade.angle reported missing although inlet_gap is given.
    if (task == study::Task::Load || task == study::Task::TargetLoad) c.blade.angle = 0.01;
    c.liquid.density = 1000.0;
    c.liquid.solids = 0.5;
    // For TargetLoad both weights end up set, and they agree: 12 wet at a solids fraction of 0.5
    // is 6 dry. A file giving both is refused, so the combination passes only if the writer puts
    // down one of them.
    c.process.target_coat_weight = 12.0;
    if (task == study::Task::TargetLoad) c.process.target_dry_coat_weight = 6.0;  // the wet weight for the speed
    if (softRoll) c.roll.cover_thickness = 0.005;
    return c;
}

// `c` written (its gap table beside it, when it names one) and read back.
CaseFile WrittenAndRead(study::Case c) {
    const bool table = c.blade.shape == study::GapShape::Table && c.blade.mounting != study::Mounting::Bevel;
    if (table) {
        // The points span the blade's own length, since a table case takes its length from the
        // file. Three falling gaps, 3e-3 to 1e-3, stand for a converging blade.
        c.blade.table_x = {0.0, 0.5 * c.blade.length, c.blade.length};
        c.blade.table_h = {3e-3, 2e-3, 1e-3};
        WriteBytes("gap.csv", TableCsv(c));
    }
    return Parse(CaseToml(c, {}, table ? "gap.csv" : ""));
}

template <class F>
void ForEachCombination(F f) {
    using namespace study;
    // Shape changes slowest and the roll fastest, which lets a combination number in a failure be
    // decoded. Each model covers 8 cases, each mounting 24 and each shape 72. Number 100 is index
    // 99 = 72 + 24 + 3: exponential, bevel, newtonian, then index 3 of the eight, which is the
    // load task on a soft roll.
    for (GapShape shape : {GapShape::Plane, GapShape::Exponential, GapShape::Table})
        for (Mounting mounting : {Mounting::Rigid, Mounting::Bevel, Mounting::Bent})
            for (LiquidModel model : {LiquidModel::Newtonian, LiquidModel::PowerLaw, LiquidModel::CarreauYasuda})
                for (Task task : {Task::Gap, Task::Load, Task::TargetSpeed, Task::TargetLoad})
                    for (bool soft : {false, true}) f(Combination(shape, mounting, model, task, soft));
}

// Every case the writer writes reads back to itself and is complete, each key
// once, in the table's order; between them the cases write every key.
TEST(CaseNeeds, EveryCombinationWritesACompleteCase) {
    const TempDir dir;
    std::set<std::string> everWritten;
    int combinations = 0;
    ForEachCombination([&](const study::Case& c) {
        ++combinations;
        const std::string name = "combination " + std::to_string(combinations);
        SCOPED_TRACE(name);
        const Keys keys = CaseKeys(c);
        std::vector<std::size_t> rows;
        for (const std::string& k : keys) {
            const study::CaseKey* row = study::FindCaseKey(k);
            // A failed ASSERT returns from the lambda only, so the remaining combinations still
            // run. It must precede the subtraction below, which turns the pointer into a row
            // number and relies on FindCaseKey pointing into the array CaseKeys() returns.
            ASSERT_NE(row, nullptr) << k;
            rows.push_back(static_cast<std::size_t>(row - study::CaseKeys().data()));
        }
        // With greater_equal the search stops at the first neighbours that do not rise: rows 0, 2,
        // 2 stop at the repeat, and 0, 3, 1 at the drop. Finding nothing proves strictly rising
        // rows, which rules out duplicates and disorder together.
        EXPECT_TRUE(std::adjacent_find(rows.begin(), rows.end(), std::greater_equal<>()) == rows.end())
            << "a key twice or out of order";
        const CaseFile back = WrittenAndRead(c);
        EXPECT_EQ(Refused(back), "") << CaseToml(c);
        study::Case expected = c;
        // WrittenAndRead filled the points into its own copy, so `c` still lacks them; without
        // this the comparison would fail on the table alone.
        if (c.blade.shape == study::GapShape::Table) expected.blade.table_x = back.base.blade.table_x, expected.blade.table_h = back.base.blade.table_h;
        // A bent blade's face gives its gap: its case holds no gap shape.
        if (c.blade.mounting == study::Mounting::Bent) expected.blade.shape = back.base.blade.shape;
        EXPECT_EQ(CaseJson(back.base), CaseJson(expected)) << CaseToml(c);
        // CaseKeys does not list blade.table, as the table case worked by hand shows, so the key
        // is added here for the cases that need it. Otherwise the final loop would report it as
        // unwritten.
        if (c.blade.shape == study::GapShape::Table && study::NeedIn(*study::FindCaseKey("blade.table"), c) == study::Need::Given)
            everWritten.insert("blade.table");
        everWritten.insert(keys.begin(), keys.end());
    });
    // 216 in all; the count catches a value dropped from the loops, which would otherwise quietly
    // shrink what the test covers.
    EXPECT_EQ(combinations, 3 * 3 * 3 * 4 * 2);
    for (const study::CaseKey& k : study::CaseKeys()) EXPECT_EQ(everWritten.count(std::string(k.key)), 1u) << k.key;
}

// Each numeric key, set to a value of its own in a case that reads it,
// reaches the case file and comes back; each choice's every value too.
TEST(CaseNeeds, EveryKeyRoundTripsThroughACaseFile) {
    const TempDir dir;
    for (const study::CaseKey& k : study::CaseKeys()) {
        if (k.kind == study::KeyKind::TablePath) continue;  // EveryCombinationWritesACompleteCase reads tables
        const std::string key(k.key);
        SCOPED_TRACE(key);
        std::set<int> reached;  // the choices written and read back, or 0 for a number
        // The case comes by value, so each call may change its own copy, and `reached` gathers
        // results across the combinations.
        ForEachCombination([&](study::Case c) {
            // It captures `c` by reference and is called after each change, so it judges the case
            // as it now stands. Being listed by CaseKeys is not enough, because a key may be
            // listed yet left out of the text, as the load solved for is.
            const auto written = [&] {
                const Keys keys = CaseKeys(c);
                const std::string shortName = "\n" + key.substr(key.find('.') + 1) + " = ";
                return std::find(keys.begin(), keys.end(), key) != keys.end() &&
                       CaseToml(c).find(shortName) != std::string::npos;
            };
            if (k.kind == study::KeyKind::Choice) {
                for (int i = 0; i < static_cast<int>(k.choices.size()); ++i) {
                    if (k.choices[static_cast<std::size_t>(i)].empty()) continue;
                    // Changing a choice can leave the key unwritten in this combination, which is
                    // no failure here: the value only has to get through in some combination, and
                    // the size check at the end finds those that never did.
                    k.write_choice(c, i);
                    if (!written()) continue;
                    const CaseFile back = WrittenAndRead(c);
                    EXPECT_EQ(k.read_choice(back.base), i) << k.choices[static_cast<std::size_t>(i)];
                    reached.insert(i);
                }
                return;
            }
            // One combination that writes a number is enough, so the rest are skipped after the
            // first success.
            if (!reached.empty()) return;
            const study::KeySlot slot = k.slot(c);
            const double before = slot.plain ? *slot.plain : slot.optional->value_or(0.0);
            // The value must differ from the one the case started with, or a lost key could come
            // back as its default and pass unnoticed. A density of 1000 becomes 812.5 and a solids
            // fraction of 0.5 becomes 0.40625; scaling keeps the size plausible, and a zero or
            // unset value gets 0.375 since scaling would leave it at zero.
            const double mine = before != 0.0 ? 0.8125 * before : 0.375;
            study::SetQuantity(c, key, mine);
            if (!written()) return;
            const CaseFile back = WrittenAndRead(c);
            // The doubles are compared exactly, so the writer has to print enough digits for the
            // reader to arrive at the same value.
            EXPECT_EQ(study::GetQuantity(back.base, key), mine) << CaseToml(c);
            EXPECT_EQ(Refused(back), "") << CaseToml(c);
            reached.insert(0);
        });
        // A number needs the single entry 0 in `reached`; a choice needs one entry for each
        // non-empty name.
        std::size_t values = 1;
        if (k.kind == study::KeyKind::Choice)
            values = static_cast<std::size_t>(std::count_if(k.choices.begin(), k.choices.end(),
                                                            [](std::string_view n) { return !n.empty(); }));
        // A rigid mounting is the default a case file leaves out.
        if (key == "blade.mounting") --values;
        EXPECT_EQ(reached.size(), values) << "no case writes it";
    }
}

// Two ways to give one thing: on the command line the later replaces the earlier.
TEST(CaseNeeds, ASettingReplacesItsPartner) {
    CaseFile f = DefaultCase();
    ApplySetting(f, "blade.angle", "2 deg", {"--set", 0});
    // A file that gives both keys is refused, so setting the angle has to drop the inlet gap's
    // origin as well; the Refused check that follows confirms the pair does not count as given
    // twice.
    EXPECT_EQ(f.origins.count("blade.inlet_gap"), 0u);
    EXPECT_EQ(Refused(f), "");
    ApplySetting(f, "blade.inlet_gap", "3 mm", {"--set", 0});
    EXPECT_FALSE(f.base.blade.angle);
    // The settings are applied one by one and the case is incomplete in between, which is fine
    // because nothing checks it until the dry weight is in. Density and solids are both needed by
    // then, as a dry target cannot do without either.
    ApplySetting(f, "process.mode", "target", {"--set", 0});
    ApplySetting(f, "liquid.density", "1 g/cm3", {"--set", 0});
    ApplySetting(f, "liquid.solids", "0.5", {"--set", 0});
    ApplySetting(f, "process.target_coat_weight", "12 g/m2", {"--set", 0});
    ApplySetting(f, "process.target_dry_coat_weight", "6 g/m2", {"--set", 0});
    EXPECT_EQ(f.origins.count("process.target_coat_weight"), 0u);
    EXPECT_EQ(Refused(f), "");
    // Now the other direction: the wet weight has to clear the dry one. Density is still set from
    // above, so the case is complete again without further settings.
    ApplySetting(f, "process.target_coat_weight", "12 g/m2", {"--set", 0});
    EXPECT_FALSE(f.base.process.target_dry_coat_weight);
    EXPECT_EQ(Refused(f), "");
}

}  // namespace
}  // namespace velmora::cases
