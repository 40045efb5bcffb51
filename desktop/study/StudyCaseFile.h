#pragma once
// Case files as the study window reads and writes them: the case and its
// sweep through the case-file reader and writer, the gap table a
// table-shaped blade names, and the list of recent case files.
#include <QString>
#include <QStringList>
#include <vector>

#include "study/study.h"

namespace velmora::desktop {

struct StudyCaseFile {
    study::Case c;
    std::vector<study::SweepAxis> axes;
    // The CSV of a table-shaped blade's gap, as a full path; empty for other
    // shapes, or for points that have no file of their own.
    QString tableFile;
};

// Throws std::runtime_error with the file, line and key of a mistake.
StudyCaseFile ReadStudyCase(const QString& file);
// Writes the case. A table-shaped blade names its table file: relative to
// the case's folder when the table lies inside it, else by its full path;
// points without a file are written beside the case as NAME-gap.csv.
// Returns the table file the case names (a full path; empty for other
// shapes). Throws std::runtime_error naming the file that cannot be written.
QString WriteStudyCase(const QString& file, const StudyCaseFile& contents);

// Whether `values` step by equal ratios rather than equal differences.
bool LooksLogarithmic(const std::vector<double>& values);

// The recent case files, newest first, kept with QSettings.
QStringList RecentCases();
void AddRecentCase(const QString& file);

}  // namespace velmora::desktop
