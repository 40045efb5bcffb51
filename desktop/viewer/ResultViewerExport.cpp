// The result viewer's exports: each chart as PNG or SVG, the table as CSV,
// each written to a temporary file that replaces the target only when whole.
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

#include "desktop/common/Dialogs.h"
#include "report/table_csv.h"
#include "desktop/viewer/ResultViewer.h"

namespace velmora::desktop {

namespace {

// Write errors surface here too: QSaveFile remembers a failed write, and commit() then returns
// false and leaves the old target in place.
void Commit(QSaveFile& file) {
    if (!file.commit()) {
        throw EExportError(QString("%1 cannot be written (%2)").arg(file.fileName(), file.errorString()).toStdString());
    }
}

// Opening creates the temporary file beside the target; an existing target stays untouched until
// Commit.
void OpenForWriting(QSaveFile& file) {
    if (!file.open(QIODevice::WriteOnly)) {
        throw EExportError(QString("%1 cannot be written (%2)").arg(file.fileName(), file.errorString()).toStdString());
    }
}

}  // namespace

// The picture is the view as it stands on the screen, so its pixel size follows the window's
// current size. It is taken before the file is opened.
void ResultViewer::ExportChartPng(Chart chart, const QString& file) const {
    const QPixmap picture = View(chart)->grab();
    QSaveFile out(file);
    OpenForWriting(out);
    if (!picture.save(&out, "PNG")) {
        // After cancelWriting() the temporary file is dropped and an earlier export under this
        // name survives.
        out.cancelWriting();
        throw EExportError(QString("%1 cannot be written (the PNG encoder failed)").arg(file).toStdString());
    }
    Commit(out);
}

void ResultViewer::ExportChartSvg(Chart chart, const QString& file) const {
    QChartView* view = View(chart);
    QSaveFile out(file);
    OpenForWriting(out);
    QSvgGenerator svg;
    svg.setOutputDevice(&out);
    // Size and view box are both the view's size, so one SVG unit matches one unit of the widget
    // and nothing is scaled.
    svg.setSize(view->size());
    svg.setViewBox(QRect(QPoint(0, 0), view->size()));
    svg.setTitle(view->chart()->title());
    svg.setDescription("Velmora result viewer: " + QFileInfo(path_).fileName());
    QPainter painter;
    if (!painter.begin(&svg)) {
        out.cancelWriting();
        throw EExportError(QString("%1 cannot be written (the SVG generator failed)").arg(file).toStdString());
    }
    view->render(&painter);
    // The generator completes the document when the painter ends, so this must come before Commit;
    // otherwise an incomplete SVG would replace the target.
    painter.end();
    Commit(out);
}

void ResultViewer::ExportTableCsv(const QString& file) const {
    const std::string csv = ReportTableCsv(report_);
    QSaveFile out(file);
    OpenForWriting(out);
    // The result needs no check here, because Commit throws if the write failed.
    out.write(csv.data(), qint64(csv.size()));
    Commit(out);
}

// Proposes a name beside the report. Only the last suffix is dropped: "/data/run.v2.txt" with
// "-pressure" and "png" gives "/data/run.v2-pressure.png".
QString ResultViewer::DefaultExportName(const QString& part, const QString& suffix) const {
    const QFileInfo report(path_);
    return report.dir().filePath(report.completeBaseName() + part + "." + suffix);
}

// Any suffix other than "png" is exported as SVG, both in the dialog's filter and in the call
// below.
void ResultViewer::ExportChartAs(Chart chart, const QString& suffix) {
    const QString part = chart == Chart::Pressure ? "-pressure" : "-velocity";
    const QString filter = suffix == "png" ? "PNG image (*.png)" : "SVG drawing (*.svg)";
    const QString file = QFileDialog::getSaveFileName(this, "Export chart", DefaultExportName(part, suffix), filter);
    // The dialog returns an empty name when the user cancels.
    if (file.isEmpty()) return;
    RunHandler([&] { suffix == "png" ? ExportChartPng(chart, file) : ExportChartSvg(chart, file); });
}

void ResultViewer::ExportTableAs() {
    const QString file =
        QFileDialog::getSaveFileName(this, "Export table", DefaultExportName("", "csv"), "CSV table (*.csv)");
    if (file.isEmpty()) return;
    RunHandler([&] { ExportTableCsv(file); });
}

}  // namespace velmora::desktop
