// Case files: what a sound case reads to, and the file, line and key of
// every kind of mistake.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cases/case_file.h"
#include "cases/result_json.h"
#include "temp_dir.h"

namespace velmora::study_io {
namespace {

using testing::TempDir;
using testing::WriteBytes;

CaseFile Parse(const std::string& text) { return ParseCaseText(text, "case.toml", std::filesystem::current_path()); }

// The prefix of the message for a mistake, or "" when the case is accepted.
std::string Mistake(const std::string& text) {
    try {
        CheckComplete(Parse(text));
    } catch (const CaseError& e) {
        return e.what();
    }
    return "";
}

const char* const PaperCase = R"([blade]
shape = "exponential"
length = "0.5 mm"
exit_gap = "20 um"
angle = "30 deg"

[liquid]
model = "carreau-yasuda"
zero_shear_viscosity = "2000 mPa s"
infinite_shear_viscosity = "50 cP"
time_constant = "0.01 s"
a = 2
index = 0.4
density = "1.5 g/cm3"
solids = 0.6

[process]
speed = "1200 m/min"
inlet_pressure = "0.5 bar"
mode = "load"
load = "0.3 kN/m"

[sweep]
vary = [
  { key = "process.speed", from = "300 m/min", to = "2000 m/min", count = 5, scale = "log" },
  { key = "liquid.index", values = [0.3, 0.5] },
]
)";

TEST(CaseFile, EveryQuantityReadsInSi) {
    const TempDir dir;
    const CaseFile f = Parse(PaperCase);
    EXPECT_NO_THROW(CheckComplete(f));
    const study::Case& c = f.base;
    EXPECT_EQ(c.blade.shape, study::GapShape::Exponential);
    EXPECT_DOUBLE_EQ(c.blade.length, 5e-4);
    EXPECT_DOUBLE_EQ(c.blade.exit_gap, 2e-5);
    ASSERT_TRUE(c.blade.angle);
    EXPECT_DOUBLE_EQ(*c.blade.angle, std::numbers::pi / 6);
    EXPECT_EQ(c.liquid.model, study::LiquidModel::CarreauYasuda);
    EXPECT_DOUBLE_EQ(c.liquid.zero_shear_viscosity, 2.0);
    EXPECT_DOUBLE_EQ(c.liquid.infinite_shear_viscosity, 0.05);
    EXPECT_DOUBLE_EQ(c.liquid.time_constant, 0.01);
    EXPECT_EQ(c.liquid.a, 2.0);
    EXPECT_EQ(c.liquid.index, 0.4);
    EXPECT_DOUBLE_EQ(*c.liquid.density, 1500.0);
    EXPECT_EQ(*c.liquid.solids, 0.6);
    EXPECT_DOUBLE_EQ(c.process.speed, 20.0);
    EXPECT_DOUBLE_EQ(c.process.inlet_pressure, 50000.0);
    EXPECT_EQ(c.process.mode, study::Mode::Load);
    EXPECT_DOUBLE_EQ(c.process.load, 300.0);
    ASSERT_EQ(f.axes.size(), 2u);
    EXPECT_EQ(f.axes[0].key, "process.speed");
    ASSERT_EQ(f.axes[0].values.size(), 5u);
    EXPECT_DOUBLE_EQ(f.axes[0].values.front(), 5.0);
    EXPECT_NEAR(f.axes[0].values[2], std::sqrt(5.0 * 2000.0 / 60.0), 1e-12);
    EXPECT_DOUBLE_EQ(f.axes[0].values.back(), 2000.0 / 60.0);
    EXPECT_EQ(f.axes[1].values, (std::vector<double>{0.3, 0.5}));
    EXPECT_EQ(f.OriginOf("process.load").line, 21);
    EXPECT_EQ(f.OriginOf("sweep.liquid.index").line, 26);
}

TEST(CaseFile, DefaultCaseIsTheCalculatorsConditions) {
    const CaseFile f = DefaultCase();
    EXPECT_NO_THROW(CheckComplete(f));
    EXPECT_EQ(f.base.blade.shape, study::GapShape::Plane);
    EXPECT_DOUBLE_EQ(f.base.blade.length, 0.04);
    EXPECT_DOUBLE_EQ(f.base.blade.exit_gap, 1e-3);
    EXPECT_DOUBLE_EQ(f.base.blade.inlet_gap, 5e-3);
    EXPECT_FALSE(f.base.blade.angle);
    EXPECT_DOUBLE_EQ(f.base.process.speed, 0.04);
    EXPECT_DOUBLE_EQ(f.base.liquid.viscosity, 50.0);
    EXPECT_EQ(f.base.process.inlet_pressure, 0.0);
}

TEST(CaseFile, WrittenCaseReadsBackToTheSameCase) {
    const TempDir dir;
    const CaseFile f = Parse(PaperCase);
    const CaseFile back = Parse(CaseToml(f.base, f.axes));
    EXPECT_EQ(CaseJson(back.base), CaseJson(f.base));
    ASSERT_EQ(back.axes.size(), 2u);
    EXPECT_EQ(back.axes[0].values, f.axes[0].values);
    EXPECT_NO_THROW(CheckComplete(back));

    WriteBytes("gap.csv", "x [mm], h [um]\n0, 120\n0.25, 60\n0.5, 20\n");
    const CaseFile table = Parse(
        "[blade]\nshape = \"table\"\ntable = \"gap.csv\"\n[liquid]\nmodel = \"power-law\"\n"
        "consistency = \"3 Pa s^n\"\nindex = 0.6\ndensity = \"1 g/cm3\"\n[process]\nmode = \"target\"\n"
        "target_coat_weight = \"15 g/m2\"\nsolve_for = \"speed\"\n");
    EXPECT_NO_THROW(CheckComplete(table));
    EXPECT_DOUBLE_EQ(table.base.blade.length, 5e-4);
    EXPECT_EQ(table.base.blade.table_h, (std::vector<double>{120e-6, 60e-6, 20e-6}));
    EXPECT_EQ(table.base.blade.table_x, (std::vector<double>{0.0, 0.25e-3, 0.5e-3}));
    WriteBytes("copy.csv", TableCsv(table.base));
    const CaseFile tableBack = Parse(CaseToml(table.base, {}, "copy.csv"));
    EXPECT_EQ(CaseJson(tableBack.base), CaseJson(table.base));
    EXPECT_NO_THROW(CheckComplete(tableBack));
}

struct Bad {
    const char* what;
    std::string text;
    std::string prefix;  // file, line and key the message starts with
};

TEST(CaseFile, MistakesNameFileLineAndKey) {
    const TempDir dir;
    WriteBytes("backwards.csv", "# a gap table\nx [mm], h [um]\n0, 120\n0.3, 60\n0.25, 20\n");
    WriteBytes("nounit.csv", "x, h\n0, 1\n1, 1\n");
    WriteBytes("good.csv", "x [mm], h [mm]\n0, 1\n1, 0.5\n");
    WriteBytes("offset.csv", "x [mm], h [mm]\n0.1, 1\n1, 1\n");
    const std::string liquid = "[liquid]\nviscosity = \"1 Pa s\"\n[process]\nspeed = \"1 m/s\"\n";
    const std::string plane = "[blade]\nlength = \"1 mm\"\nexit_gap = \"10 um\"\ninlet_gap = \"20 um\"\n";
    // A table's own mistake is named at the table's line, the table by its path.
    const auto in = [&](const char* table) { return (dir.Path() / table).string(); };
    const Bad rows[] = {
        {"syntax", "[blade]\nlength = \n", "case.toml:2: "},
        {"unknown section", "[blades]\n", "case.toml:1: blades: unknown section"},
        {"unknown key", "[blade]\nlenght = \"1 mm\"\n", "case.toml:2: blade.lenght: unknown key (known: shape, length,"},
        {"wrong unit", "[blade]\n\nlength = \"1 mm/s\"\n", "case.toml:3: blade.length: 'mm/s' is not a unit"},
        {"no unit", "[process]\nspeed = 3\n", "case.toml:2: process.speed: needs a unit, as in \"3 m/s\""},
        {"wrong type", "[process]\nspeed = true\n", "case.toml:2: process.speed: must be"},
        {"wrong choice", "[liquid]\nmodel = \"bingham\"\n", "case.toml:2: liquid.model: 'bingham' is not one of newtonian, power-law, carreau-yasuda"},
        {"section as value", "blade = 3\n", "case.toml:1: blade: must be a section"},
        {"missing viscosity", plane + "[liquid]\ndensity = \"1 g/cm3\"\n[process]\nspeed = \"1 m/s\"\n",
         "case.toml:5: liquid.viscosity: missing (model newtonian)"},
        {"missing index", plane + "[liquid]\nmodel = \"power-law\"\nconsistency = \"1 Pa s^n\"\n[process]\nspeed = \"1 m/s\"\n",
         "case.toml:5: liquid.index: missing (model power-law)"},
        {"missing speed", plane + "[liquid]\nviscosity = \"1 Pa s\"\n[process]\nmode = \"gap\"\n",
         "case.toml:7: process.speed: missing"},
        {"missing inlet gap", "[blade]\nlength = \"1 mm\"\nexit_gap = \"10 um\"\n" + liquid,
         "case.toml:1: blade.inlet_gap: missing"},
        {"gap and angle", plane + "angle = \"2 deg\"\n" + liquid, "case.toml:5: blade.angle: give inlet_gap or angle, not both"},
        {"load without angle", plane + liquid + "mode = \"load\"\nload = \"100 N/m\"\n", "case.toml:1: blade.angle: missing"},
        {"target without density", plane + liquid + "mode = \"target\"\ntarget_coat_weight = \"12 g/m2\"\n",
         "case.toml:5: liquid.density: missing"},
        {"table missing", "[blade]\nshape = \"table\"\ntable = \"none.csv\"\n", "case.toml:3: blade.table: 'none.csv' cannot be read"},
        {"table not monotone", "[blade]\nshape = \"table\"\n\ntable = \"backwards.csv\"\n",
         in("backwards.csv") + ":5: x is not increasing"},
        {"table without units", "[blade]\ntable = \"nounit.csv\"\n", in("nounit.csv") + ":1: the header"},
        {"table not from 0", "[blade]\ntable = \"offset.csv\"\n", in("offset.csv") + ":2: the first x must be 0"},
        {"table with length", "[blade]\nshape = \"table\"\ntable = \"good.csv\"\nlength = \"1 mm\"\n" + liquid,
         "case.toml:4: blade.length: not used with shape table"},
        {"sweep unknown key", "[sweep]\nvary = [{ key = \"process.speed\", from = \"1 m/s\", to = \"2 m/s\", cnt = 3 }]\n",
         "case.toml:2: sweep.vary[0].cnt: unknown key"},
        {"sweep of a choice", "[sweep]\nvary = [{ key = \"liquid.model\", values = [\"newtonian\"] }]\n",
         "case.toml:2: sweep.vary[0].key: 'liquid.model' is not a quantity a sweep can vary"},
        {"sweep wrong unit", "[sweep]\nvary = [{ key = \"process.speed\", from = \"1 m\", to = \"2 m/s\", count = 3 }]\n",
         "case.toml:2: sweep.vary[0].from: 'm' is not a unit"},
        {"sweep log through zero", "[sweep]\nvary = [{ key = \"process.speed\", from = \"0 m/s\", to = \"2 m/s\", count = 3, scale = \"log\" }]\n",
         "case.toml:2: sweep.vary[0]: a log scale needs from and to above zero"},
        {"three axes", "[sweep]\nvary = [\n{ key = \"process.speed\", values = [\"1 m/s\"] },\n{ key = \"liquid.index\", values = [1] },\n"
                       "{ key = \"liquid.a\", values = [1] },\n]\n",
         "case.toml:5: sweep.vary[2]: a sweep varies at most two quantities"},
    };
    for (const Bad& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string message = Mistake(row.text);
        EXPECT_EQ(message.substr(0, row.prefix.size()), row.prefix) << message;
    }
    EXPECT_EQ(Mistake(plane + liquid), "");
}

// Messages quote what was given as it was given, but a zero byte shows as \0
// and a value past MaxShownLength characters is cut, however long it is;
// keys too. A dotted key or nesting past the parser's bounds is refused at
// its line before the parser sees the text.
TEST(CaseFile, MessagesQuoteValuesSafely) {
    const std::string longValue(500000, 'x');
    const auto dotted = [](int parts) {
        std::string key = "a";
        for (int i = 1; i < parts; ++i) key += " . a";
        return key;
    };
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } rows[] = {
        {"zero byte in a choice", "[liquid]\nmodel = \"bing\\u0000ham\"\n",
         "case.toml:2: liquid.model: 'bing\\0ham' is not one of newtonian, power-law, carreau-yasuda"},
        {"long value", "[process]\nspeed = \"" + longValue + "\"\n",
         "case.toml:2: process.speed: '" + std::string(64, 'x') + "…' is not a number with a unit (m/s, mm/s, "
         "m/min, ft/min)"},
        {"long key", "[process]\n" + longValue + " = 1\n", "case.toml:2: process." + std::string(56, 'x') + "…: unknown key"},
        {"dotted key at the bound", "[process]\n" + dotted(32) + " = 1\n", ""},
        {"dotted key past the bound", "# one\n[process]\n" + dotted(33) + " = 1\n",
         "case.toml:3: a dotted key of more than 32 parts (the most a case file may use)"},
        {"header past the bound", "[" + dotted(33) + "]\n",
         "case.toml:1: a dotted key of more than 32 parts (the most a case file may use)"},
        {"nesting past the bound", "[process]\nspeed = [\n" + std::string(40, '[') + "\n",
         "case.toml:3: arrays and inline tables nested more than 32 deep (the most a case file may use)"},
        {"brackets in strings and comments", "[process] # [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\nspeed = \"" +
                                                std::string(40, '[') + "\"\n",
         "case.toml:2: process.speed: '" + std::string(40, '[') + "' is not a number with a unit"},
        {"the parser quoting a line feed", "[blade]\nshape = [f\nshape = 1\n",
         "case.toml:2: Error while parsing boolean: expected 'false', saw 'f\\n'"},
        {"dots in numbers", "[sweep]\nvary = [{ key = \"process.speed\", values = [" + [] {
             std::string v;
             for (int i = 0; i < 40; ++i) v += "\"1.5 m/s\", ";
             return v;
         }() + "] }]\n", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string message = Mistake(row.text);
        EXPECT_EQ(message.find('\n'), std::string::npos);
        if (row.message.empty()) {
            EXPECT_EQ(message.find("parts"), std::string::npos) << message;
        } else {
            EXPECT_EQ(message.substr(0, row.message.size()), row.message) << message;
            EXPECT_LT(message.size(), 400u);
        }
    }
}

TEST(CaseFile, CommandLineSettingsOverrideAndName) {
    CaseFile f = DefaultCase();
    ApplySetting(f, "process.speed", "1200 m/min", {"--set", 0});
    ApplySetting(f, "liquid.model", "power-law", {"--set", 0});
    EXPECT_DOUBLE_EQ(f.base.process.speed, 20.0);
    try {
        CheckComplete(f);
        FAIL();
    } catch (const CaseError& e) {
        EXPECT_STREQ(e.what(), "liquid.consistency: missing (model power-law)");
    }
    try {
        ApplySetting(f, "process.sped", "1 m/s", {"--set", 0});
        FAIL();
    } catch (const CaseError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("--set: process.sped: unknown key (known in process: speed,", 0), 0u) << e.what();
    }
    ApplySetting(f, "liquid.model", "newtonian", {"--set", 0});
    ApplySetting(f, "blade.angle", "2 deg", {"--set", 0});
    EXPECT_NO_THROW(CheckComplete(f));
    EXPECT_EQ(CaseKeys(f.base)[3], "blade.angle");
    ApplySetting(f, "blade.inlet_gap", "3 mm", {"--set", 0});
    EXPECT_FALSE(f.base.blade.angle);
    EXPECT_NO_THROW(CheckComplete(f));
    AddSweepRange(f, "process.speed", "1 m/s", "3 m/s", 3, false, {"--sweep", 0});
    EXPECT_EQ(f.axes.at(0).values, (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_THROW(AddSweepRange(f, "process.speed", "1 m/s", "3 m/s", 3, false, {"--sweep", 0}), CaseError);
}

}  // namespace
}  // namespace velmora::study_io
