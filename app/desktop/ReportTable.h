#pragma once
// What the viewer reads off a report's table without drawing it: the table
// as CSV with the printed digits, and the grid point of the pressure peak.
#include <string>

#include "app/result_analysis.h"
#include "app/result_reader.h"

namespace velmora::desktop {

// The table of a report as CSV (UTF-8, rows end with LF): one header row of
// the column names with the file's units, then one row per grid point with
// every number exactly as the file prints it. A report with '.' decimals
// separates the fields with ','; one with ',' decimals separates them with
// ';', as spreadsheets of comma-decimal locales expect, so that no field
// needs quotes.
std::string ReportTableCsv(const TResultReport& report);

// The grid point of the pressure peak: the row nearest to the position the
// summary gives (the solver's peak at full precision; the printed pressures
// are too coarse to single it out), or the first row of the largest printed
// pressure when that position is not a finite number.
int PeakRowOf(const TResultReport& report, const TTableAnalysis& analysis);

}  // namespace velmora::desktop
