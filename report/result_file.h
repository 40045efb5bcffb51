#pragma once
// The result file: condition block, table heading, rows and summary, written
// in three phases that each open the file by name, write and close it.
#include <cstdint>
#include <string>

#include "report/report_layout.h"
#include "report/screen.h"
#include "solver/operating_condition.h"
#include "solver/solution_tables.h"

namespace velmora {

inline constexpr const char* CannotOpenMessage = "File can not open!";

// The run state the writer reads and sets.
struct TReportState {
    std::string ResultFileName;  // as typed; relative names resolve against the current directory
    TLengthUnit LengthUnit = luMm;
    bool FileOk = false;  // true when the last WriteConditions created the file
};

// Creates or empties the file, writes the condition block, closes it and sets
// FileOk. When the file cannot be created: "File can not open!" through the
// screen, FileOk false, an existing file unchanged. A failed write throws
// EInOutError.
void WriteConditions(TReportState& report, const TOperatingCondition& condition, IScreen& screen);

// Appends the three heading lines to the existing file.
void WriteTableHeader(const TReportState& report, IScreen& screen);

// Appends N + 1 table rows and the summary to the existing file.
void WriteResults(const TReportState& report, const TSolutionTables& tables, const TSolveResult& result,
                  IScreen& screen);

// Right-aligned fixed-point field of `width` characters (never cut).
std::string PadFixed(std::uint8_t width, std::uint8_t digits, double value);

}  // namespace velmora
