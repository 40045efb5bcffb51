/*
 * Moves study cases between the window's structure and files on disk, and keeps the list of recent
 * cases in the settings. Reading and formatting are left to study_io; writing goes through
 * WriteText, which turns any failure into an exception.
 */
#include "StudyCaseFile.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <cmath>
#include <stdexcept>

#include "app/study_io/case_file.h"

namespace velmora::desktop {

namespace {

constexpr int RecentCount = 8;

void WriteText(const QString& file, const std::string& text) {
    QSaveFile out(file);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves an existing file as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), qint64(text.size())) != qint64(text.size()) ||
        !out.commit()) {
        throw std::runtime_error(QString("%1 cannot be written (%2)").arg(file, out.errorString()).toStdString());
    }
}

}  // namespace

StudyCaseFile ReadStudyCase(const QString& file) {
    const study_io::CaseFile read = study_io::ReadCaseFile(file.toStdString());
    study_io::CheckComplete(read);
    return {read.base, read.axes};
}

void WriteStudyCase(const QString& file, const StudyCaseFile& contents) {
    std::string tableFile;
    if (contents.c.blade.shape == study::GapShape::Table) {
        const QFileInfo info(file);
        const QString table = info.completeBaseName() + "-gap.csv";
        // The table goes first, so if it fails the case file is not touched. "blade.v2.toml" gets
        // "blade.v2-gap.csv", passed on without its folder.
        WriteText(info.absolutePath() + "/" + table, study_io::TableCsv(contents.c));
        tableFile = table.toStdString();
    }
    WriteText(file, study_io::CaseToml(contents.c, contents.axes, tableFile));
}

bool LooksLogarithmic(const std::vector<double>& values) {
    if (values.size() < 3 || values.front() <= 0 || values.back() <= 0) return false;
    const double linearMiddle = (values.front() + values.back()) / 2;
    const double logMiddle = std::sqrt(values.front() * values.back());
    const std::size_t half = values.size() / 2;
    const double middle = values.size() % 2 ? values[half] : std::sqrt(values[half - 1] * values[half]);
    // For 1, 10, 100 the middle 10 equals the geometric mean and lies far from the linear 50.5, so
    // the result is true; a tie gives false.
    return std::abs(middle - logMiddle) < std::abs(middle - linearMiddle);
}

QStringList RecentCases() { return QSettings().value("study/recent").toStringList(); }

void AddRecentCase(const QString& file) {
    QStringList recent = RecentCases();
    const QString path = QFileInfo(file).absoluteFilePath();
    // Removing the path first moves a known case to the front instead of listing it twice.
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > RecentCount) recent.removeLast();
    QSettings().setValue("study/recent", recent);
}

}  // namespace velmora::desktop
