#include "desktop/study/StudyCaseFile.h"
#include "desktop/common/ProgramSettings.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <stdexcept>

#include "cases/case_file.h"
#include "cases/study_output_file.h"

namespace velmora::desktop {

namespace {

constexpr int RecentCount = 8;

QString FullPath(const QString& file) { return QDir::cleanPath(QFileInfo(file).absoluteFilePath()); }

// Under the study side's rules for the files it writes (study_output_file.h).
void WriteText(const QString& file, const std::string& text) {
    try {
        study_io::WriteWholeFile(file.toStdString(), text);
    } catch (const study_io::OutputFileError& e) {
        throw std::runtime_error(QString("%1 cannot be written (%2)").arg(file, e.reason().c_str()).toStdString());
    }
}

}  // namespace

StudyCaseFile ReadStudyCase(const QString& file) {
    const study_io::CaseFile read = study_io::ReadCaseFile(file.toStdString());
    study_io::CheckComplete(read);
    StudyCaseFile contents{read.base, read.axes, {}};
    if (read.base.blade.shape == study::GapShape::Table && !read.table_file.empty()) {
        contents.tableFile = FullPath(QString::fromStdString(read.table_file.string()));
    }
    return contents;
}

QString WriteStudyCase(const QString& file, const StudyCaseFile& contents) {
    if (contents.c.blade.shape != study::GapShape::Table) {
        WriteText(file, study_io::CaseToml(contents.c, contents.axes));
        return {};
    }
    const QDir folder = QFileInfo(file).absoluteDir();
    QString table = contents.tableFile.isEmpty() ? QString() : FullPath(contents.tableFile);
    if (table.isEmpty()) {
        table = folder.filePath(QFileInfo(file).completeBaseName() + "-gap.csv");
        WriteText(table, study_io::TableCsv(contents.c));
    }
    const QString relative = folder.relativeFilePath(table);
    const QString named = relative.startsWith("../") ? table : relative;
    WriteText(file, study_io::CaseToml(contents.c, contents.axes, named.toStdString()));
    return table;
}

bool LooksLogarithmic(const std::vector<double>& values) {
    if (values.size() < 3 || values.front() <= 0 || values.back() <= 0) return false;
    const double linearMiddle = (values.front() + values.back()) / 2;
    const double logMiddle = std::sqrt(values.front() * values.back());
    const std::size_t half = values.size() / 2;
    const double middle = values.size() % 2 ? values[half] : std::sqrt(values[half - 1] * values[half]);
    return std::abs(middle - logMiddle) < std::abs(middle - linearMiddle);
}

QStringList RecentCases() { return ProgramSettings().value("study/recent").toStringList(); }

void AddRecentCase(const QString& file) {
    QStringList recent = RecentCases();
    const QString path = QFileInfo(file).absoluteFilePath();
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > RecentCount) recent.removeLast();
    ProgramSettings().setValue("study/recent", recent);
}

}  // namespace velmora::desktop
