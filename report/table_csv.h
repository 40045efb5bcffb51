#pragma once
// The solution table as CSV, for scripts and spreadsheets: the full-precision
// table of a run, and the table of a report as printed. UTF-8 (ASCII only),
// one header row of the column names with their units, rows end with LF; no
// field ever needs quotes.
#include <string>

#include "report/result_reader.h"
#include "solver/solution_tables.h"

namespace velmora {

// Rows 0..N of a run: X, P, P/Pmax, dP/dx, H, V0..V10 in centimetre–second
// units whatever unit the report uses, each the shortest text that reads
// back to the same double, '.' as decimal point, fields separated by ','.
std::string SolutionTableCsv(const TSolutionTables& tables);

// The rows of a report with every number exactly as the file prints it, in
// the file's units. A report with '.' decimals separates the fields with
// ','; one with ',' decimals separates them with ';', as spreadsheets of
// comma-decimal locales expect.
std::string ReportTableCsv(const TResultReport& report);

}  // namespace velmora
