#include "desktop/study/StudySweepView.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <cmath>
#include <stdexcept>

#include "desktop/study/StudyChartSupport.h"
#include "desktop/study/StudyInputPanel.h"
#include "desktop/study/StudyResultQuantities.h"
#include "cases/result_table.h"
#include "cases/study_output_file.h"

namespace velmora::desktop {

std::string SweepCsv(const study::Case& base, const std::vector<study::SweepItem>& items,
                     const std::vector<study::SweepAxis>& axes) {
    std::vector<std::string> keys;
    for (const study::SweepAxis& axis : axes) keys.push_back(axis.key);
    // The columns of the command line's CSV: a result of this case's shape,
    // model and mode, which a sweep does not vary, then the error.
    std::vector<std::string> header = study_io::FlatRow(study_io::ResultJson(study_io::ResultShape(base)), keys).names;
    header.push_back("error");
    std::string out = study_io::CsvHeader(header);
    for (const study::SweepItem& item : items) {
        study_io::Json json;
        if (item.result) {
            json = study_io::ResultJson(*item.result);
        } else {
            study::Case c = base;
            for (std::size_t i = 0; i < axes.size() && i < item.varied.size(); ++i) {
                study::SetQuantity(c, axes[i].key, item.varied[i]);
            }
            json = study_io::FailedCaseJson(c, item.error);
        }
        out += study_io::CsvLine(study_io::Aligned(study_io::FlatRow(json, keys), header));
    }
    return out;
}

StudySweepView::StudySweepView(const StudyInputPanel& inputs, QWidget* parent) : QWidget(parent), inputs_(inputs) {
    resultChooser = new QComboBox;
    resultChooser->setObjectName("sweepResultChooser");
    resultChooser->setToolTip("The result drawn against the varied quantity");
    for (const ResultQuantity& result : ResultQuantities()) resultChooser->addItem(result.label, result.key);
    auto* chart = new QChart;
    chart->setTitle("Sweep");
    chartView = NewStudyChartView(chart);
    table = new QTableWidget;
    table->setObjectName("sweepTable");
    table->setSortingEnabled(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    exportButton = new QPushButton("Export CSV…");
    exportButton->setObjectName("sweepExportButton");
    exportButton->setEnabled(false);

    auto* chartPage = new QWidget;
    auto* chartLayout = new QVBoxLayout(chartPage);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    auto* chooserRow = new QHBoxLayout;
    chooserRow->addWidget(new QLabel("Result"));
    chooserRow->addWidget(resultChooser, 1);
    chartLayout->addLayout(chooserRow);
    chartLayout->addWidget(chartView, 1);
    auto* tablePage = new QWidget;
    auto* tableLayout = new QVBoxLayout(tablePage);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addWidget(table, 1);
    tableLayout->addWidget(exportButton, 0, Qt::AlignRight);
    tabs = new QTabWidget;
    tabs->addTab(chartPage, "Sweep chart");
    tabs->addTab(tablePage, "Sweep table");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs);

    connect(resultChooser, &QComboBox::currentIndexChanged, this, &StudySweepView::DrawChart);
    connect(exportButton, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getSaveFileName(this, "Export sweep", "sweep.csv", "CSV table (*.csv)");
        if (file.isEmpty()) return;
        try {
            ExportCsv(file);
        } catch (const std::exception& error) {
            QMessageBox::warning(this, "Export sweep", QString::fromStdString(error.what()));
        }
    });
    DrawChart();
}

void StudySweepView::ShowSweep(const study::Case& base, const std::vector<study::SweepItem>& items,
                               const std::vector<study::SweepAxis>& axes, std::vector<bool> logAxes) {
    base_ = base;
    items_ = items;
    axes_ = axes;
    log_ = std::move(logAxes);
    exportButton->setEnabled(!items_.empty());
    Redraw();
}

void StudySweepView::ShowPins(const std::vector<StudyShown>& shown) {
    pins_.assign(shown.size() > 1 ? shown.begin() + 1 : shown.end(), shown.end());
    DrawChart();
}

void StudySweepView::Redraw() {
    DrawChart();
    FillTable();
}

void StudySweepView::DrawChart() {
    QChart* chart = chartView->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    const ResultQuantity* result = FindResult(resultChooser->currentData().toString());
    if (axes_.empty() || !result) {
        chart->setTitle("Sweep: none run yet (Ctrl+R)");
        return;
    }
    const QString key0 = QString::fromStdString(axes_[0].key);
    const StudyQuantity& varied = *FindQuantity(key0);
    const StudyUnit xUnit = inputs_.Field(key0)->Unit();
    const StudyUnit yUnit = inputs_.DisplayUnit(*result);
    chart->setTitle(QString("%1 against %2").arg(result->label, varied.label));
    QAbstractAxis* xAxis;
    const QString xTitle = AxisTitle(QString("%1 %2").arg(varied.label, varied.symbol), xUnit.name);
    if (log_.size() > 0 && log_[0]) {
        auto* axis = new QLogValueAxis;
        axis->setTitleText(xTitle);
        axis->setLabelFormat("%.3g");
        axis->setMinorTickCount(8);
        chart->addAxis(axis, Qt::AlignBottom);
        xAxis = axis;
    } else {
        xAxis = AddValueAxis(chart, Qt::AlignBottom, xTitle);
    }
    // The title names the result; the axis keeps to its unit, which fits a small chart.
    QValueAxis* yAxis = AddValueAxis(chart, Qt::AlignLeft, yUnit.name);

    const std::size_t inner = axes_[0].size();
    const std::size_t curves = axes_.size() > 1 ? axes_[1].size() : 1;
    double xLow = INFINITY, xHigh = -INFINITY, low = INFINITY, high = -INFINITY;
    const auto widen = [&](double x, double y) {
        xLow = std::min(xLow, x), xHigh = std::max(xHigh, x), low = std::min(low, y), high = std::max(high, y);
    };
    // The last axis varies fastest: with two axes, item index = i0 * n1 + i1.
    std::vector<QLineSeries*> series(curves, nullptr);
    for (std::size_t c = 0; c < curves; ++c) {
        series[c] = new QLineSeries;
        series[c]->setPointsVisible(inner <= 40);
        if (axes_.size() > 1) {
            const QString key1 = QString::fromStdString(axes_[1].key);
            const StudyQuantity& second = *FindQuantity(key1);
            series[c]->setName(QString("%1 = %2 %3")
                                   .arg(second.symbol, ShortText(axes_[1].at(c), inputs_.Field(key1)->Unit()),
                                        inputs_.Field(key1)->Unit().name));
        } else {
            series[c]->setName(result->label);
            series[c]->setColor(CurrentColour());
        }
    }
    for (const study::SweepItem& item : items_) {
        if (!item.result || item.varied.empty()) continue;
        const std::optional<double> v = result->value(*item.result);
        if (!v || !std::isfinite(*v)) continue;
        const std::size_t c = axes_.size() > 1 ? item.index % curves : 0;
        const double x = item.varied[0] / xUnit.to_si, y = *v / yUnit.to_si;
        series[c]->append(x, y);
        widen(x, y);
    }
    for (QLineSeries* s : series) {
        chart->addSeries(s);
        s->attachAxis(xAxis);
        s->attachAxis(yAxis);
    }
    for (const StudyShown& pin : pins_) {
        if (!pin.result) continue;
        const std::optional<double> v = result->value(*pin.result);
        if (!v) continue;
        auto* point = new QScatterSeries;
        point->setName(pin.name);
        point->setColor(pin.colour);
        point->setMarkerSize(11);
        const double x = study::GetQuantity(pin.result->inputs, axes_[0].key) / xUnit.to_si, y = *v / yUnit.to_si;
        point->append(x, y);
        widen(x, y);
        chart->addSeries(point);
        point->attachAxis(xAxis);
        point->attachAxis(yAxis);
    }
    if (!std::isfinite(low)) return;
    if (auto* logAxis = qobject_cast<QLogValueAxis*>(xAxis)) {
        logAxis->setRange(xLow, xHigh);
    } else {
        SetNiceRange(static_cast<QValueAxis*>(xAxis), xLow, xHigh);
    }
    const double pad = (high - low) * 0.05;
    SetNiceRange(yAxis, low - pad, high + pad);
}

void StudySweepView::FillTable() {
    table->setSortingEnabled(false);
    table->clear();
    QStringList headers;
    std::vector<StudyUnit> units;
    for (const study::SweepAxis& axis : axes_) {
        const QString key = QString::fromStdString(axis.key);
        const StudyQuantity& q = *FindQuantity(key);
        units.push_back(inputs_.Field(key)->Unit());
        headers << AxisTitle(QString("%1 %2").arg(q.label, q.symbol), units.back().name);
    }
    for (const ResultQuantity& result : ResultQuantities()) {
        units.push_back(inputs_.DisplayUnit(result));
        headers << AxisTitle(result.label, units.back().name);
    }
    headers << "Warnings or error";
    table->setColumnCount(int(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->setRowCount(int(items_.size()));
    const auto number = [](double value) {
        auto* cell = new QTableWidgetItem;
        cell->setData(Qt::DisplayRole, value);  // sorts as a number
        return cell;
    };
    for (std::size_t r = 0; r < items_.size(); ++r) {
        const study::SweepItem& item = items_[r];
        int c = 0;
        for (std::size_t a = 0; a < item.varied.size(); ++a, ++c) {
            table->setItem(int(r), c, number(item.varied[a] / units[std::size_t(c)].to_si));
        }
        for (const ResultQuantity& result : ResultQuantities()) {
            const std::optional<double> v = item.result ? result.value(*item.result) : std::nullopt;
            if (v) table->setItem(int(r), c, number(*v / units[std::size_t(c)].to_si));
            ++c;
        }
        QStringList notes;
        if (item.result) {
            for (const std::string& w : item.result->warnings) notes << QString::fromStdString(w);
        } else {
            notes << QString::fromStdString(item.error);
        }
        table->setItem(int(r), c, new QTableWidgetItem(notes.join("; ")));
    }
    table->resizeColumnsToContents();
    table->setSortingEnabled(true);
}

void StudySweepView::ExportCsv(const QString& file) const {
    // Under the study side's rules for the files it writes.
    try {
        study_io::WriteWholeFile(file.toStdString(), SweepCsv(base_, items_, axes_));
    } catch (const study_io::OutputFileError& e) {
        throw std::runtime_error(QString("%1 cannot be written (%2)").arg(file, e.reason().c_str()).toStdString());
    }
}

}  // namespace velmora::desktop
