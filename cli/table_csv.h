#pragma once
// The solution tables as CSV for scripts and spreadsheets.
#include <string>

#include "solver/solution_tables.h"

namespace velmora::cli {

// One header row of names with units, then one row per grid point 0..N:
// X, P, P/Pmax, dP/dx, H, V0..V10 in centimetre–second units, whatever unit
// the report uses. Each value is the shortest text that reads back to the
// same double, with '.' as decimal point; fields are separated by commas and
// rows end with LF. ASCII only, so the text is also UTF-8.
std::string SolutionTableCsv(const TSolutionTables& tables);

}  // namespace velmora::cli
