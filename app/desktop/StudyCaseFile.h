#pragma once
// Case files as the study window reads and writes them: the case and its
// sweep through the case-file reader and writer, a table-shaped blade's gap
// table beside the case, and the list of recent case files.
#include <QString>
#include <QStringList>
#include <vector>

#include "study/study.h"

namespace velmora::desktop {

struct StudyCaseFile {
    study::Case c;
    std::vector<study::SweepAxis> axes;
};

// Throws std::runtime_error with the file, line and key of a mistake.
StudyCaseFile ReadStudyCase(const QString& file);
// Writes the case and, for a table-shaped blade, its gap table as
// NAME-gap.csv beside it. Throws std::runtime_error naming the file that
// cannot be written.
void WriteStudyCase(const QString& file, const StudyCaseFile& contents);

// Whether `values` step by equal ratios rather than equal differences.
bool LooksLogarithmic(const std::vector<double>& values);

// The recent case files, newest first, kept with QSettings.
QStringList RecentCases();
void AddRecentCase(const QString& file);

}  // namespace velmora::desktop
