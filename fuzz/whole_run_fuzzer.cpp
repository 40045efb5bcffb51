// One whole run from five arbitrary texts, in one process-wide state that
// every run overwrites, as in the programs. Input: byte 0 picks the unit
// (bit 0: centimetres) and the separator (bit 1: ","); the rest holds the
// texts of L, H0, H1, U and mu separated by line feeds (missing ones keep
// the window's defaults).
//
// A run must end in one of three ways: the input rejected with its message
// and no file; a complete report of N + 17 CR LF lines with the completion
// dialog; or a velmora::Exception from the solver, leaving the condition
// block and the heading (11 lines) and no dialog, or for a width the grid
// cannot hold no file at all. Anything else that leaves
// the call, a sanitizer report or a hang is a failure. Widths whose grid
// would exceed MaxFuzzIntervals (but not the solver's own limit, which it
// refuses at once) are skipped: the search makes up to 1000 passes over the
// grid, about 2 s at 1000 intervals under the sanitizers, far below the
// time-out of fuzz/run.sh.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "calculator/app_state.h"
#include "calculator/run_command.h"
#include "recording_screen.h"
#include "report/decimal_separator.h"
#include "report/number_notation.h"
#include "report/report_errors.h"
#include "solver/errors.h"
#include "solver/solution_tables.h"

namespace {

constexpr long double MaxFuzzIntervals = 1000.5;  // a 10 mm blade
std::filesystem::path workDir;  // a fresh folder of the process's own
std::string reportName;          // absolute, so that inputs given by relative name still open

void RemoveWorkDir() {
    std::error_code ec;
    std::filesystem::remove_all(workDir, ec);
}

[[noreturn]] void Fail(const std::string& what, const velmora::TConditionTexts& t) {
    std::fprintf(stderr, "whole run: %s for [%s] [%s] [%s] [%s] [%s]\n", what.c_str(), t.L.c_str(), t.H0.c_str(),
                 t.H1.c_str(), t.U.c_str(), t.Mu.c_str());
    std::abort();
}

// Number of CR LF lines, or -1 when the bytes are not all CR LF lines.
long CountLines(const std::string& bytes) {
    long lines = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) return -1;
        const std::string_view line(bytes.data() + start, end - start);
        if (line.find_first_of("\r\n") != std::string_view::npos) return -1;
        ++lines;
        start = end + 2;
    }
    return lines;
}

std::string ReadReport() {
    std::ifstream in(reportName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// True when the width text gives a grid small enough for a quick run, or one
// that the run refuses before it searches.
bool QuickWidth(const std::string& text, velmora::LengthUnit unit) {
    long double width;
    try {
        width = velmora::ParseDecimal(text);
    } catch (const velmora::EConvertError&) {
        return true;
    }
    if (unit == velmora::LengthUnit::Millimetre) width *= 0.1L;
    // Widths beyond the solver's limit are refused before the search starts.
    const long double intervals = width / velmora::GridStep;
    return !(intervals > MaxFuzzIntervals && intervals < velmora::MaxGridIntervals + 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    workDir = pattern;
    reportName = (workDir / "fuzz-report.txt").string();
    std::atexit(RemoveWorkDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const velmora::LengthUnit unit = (data[0] & 1) ? velmora::LengthUnit::Centimetre : velmora::LengthUnit::Millimetre;
    velmora::SetDecimalSeparator((data[0] & 2) ? ',' : '.');

    velmora::TConditionTexts texts;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t start = 0;
    for (int box = 0; box < velmora::ConditionBoxCount && start <= rest.size(); ++box) {
        std::size_t end = rest.find('\n', start);
        if (end == std::string::npos) end = rest.size();
        texts[box] = rest.substr(start, end - start);
        start = end + 1;
    }
    if (!QuickWidth(texts.L, unit)) return 0;

    static velmora::TAppState state;  // one per process, never cleared
    velmora::testing::RecordingScreen screen;
    std::filesystem::remove(reportName);

    const velmora::TRunOutcome outcome = velmora::RunCalculation(state, unit, texts, reportName, screen);
    // An I/O error reaches libFuzzer as a crash: the report folder is a sound one.
    if (outcome.Result == velmora::RunResult::InOutError) Fail("an I/O error", texts);
    const bool failed = outcome.Result == velmora::RunResult::CalculationError;

    const bool exists = std::filesystem::exists(reportName);
    if (!state.InputOk) {
        if (failed) Fail("an exception after rejected input", texts);
        if (screen.messages != std::vector<std::string>{velmora::InputNotProperMessage}) {
            Fail("rejected input without exactly its message", texts);
        }
        if (exists) Fail("a report file after rejected input", texts);
        return 0;
    }
    // A grid the tables refuse is found before the file is opened: no file at all.
    if (failed && (outcome.Kind == velmora::SolverErrorKind::GridTooLarge ||
                   outcome.Kind == velmora::SolverErrorKind::GridNegative)) {
        if (exists) Fail("a report file after a refused grid", texts);
        if (screen.dialogs != 0) Fail("the completion dialog after a failure", texts);
        return 0;
    }
    if (!state.Report.FileOk || !screen.messages.empty()) Fail("the report file could not be written", texts);
    const long lines = CountLines(ReadReport());
    if (failed) {
        if (screen.dialogs != 0) Fail("the completion dialog after a failure", texts);
        if (lines != 11) Fail("a failed run left other than the condition block and heading", texts);
        return 0;
    }
    const std::int32_t n = state.Solver.Tables.N;
    if (n < 0 || static_cast<std::size_t>(n) >= state.Solver.Tables.Capacity()) Fail("N outside the tables", texts);
    if (screen.dialogs != 1 || screen.refreshes != 1) Fail("a complete run without dialog and refresh", texts);
    if (lines != n + 17L) Fail("a report without N + 17 lines", texts);
    return 0;
}
