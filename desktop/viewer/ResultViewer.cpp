#include "desktop/viewer/ResultViewer.h"
#include "desktop/common/ProgramSettings.h"

#include "desktop/viewer/ResultViewerLook.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QScreen>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>

#include "desktop/common/Dialogs.h"
#include "desktop/common/ViewerCharts.h"
#include "desktop/study/StudyProgram.h"
#include "report/decimation.h"
#include "report/unit_factors.h"

namespace velmora::desktop {

namespace {

using namespace viewer_look;

// The viewer's geometry, in the program's settings (see ProgramSettings).
const char* const GeometryKey = "viewer/geometry";
// Room left around a new viewer on its screen, and the window manager's
// title bar above it.
constexpr int ScreenMargin = 40;
constexpr int TitleBarAllowance = 30;

QString Lines(const auto& lines) {
    QStringList out;
    for (const std::string& line : lines) out << QString::fromStdString(line);
    return out.join('\n');
}

QGroupBox* Group(const QString& title, std::initializer_list<QWidget*> contents) {
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    for (QWidget* widget : contents) layout->addWidget(widget);
    layout->addStretch();
    return box;
}

}  // namespace

// ---------------------------------------------------------------- ResultViewer

ResultViewer::ResultViewer(const PathBytes& path, TResultReport report, std::optional<TOperatingCondition> exact,
                           QWidget* parent)
    : QMainWindow(parent), path_(DisplayName(path)), report_(std::move(report)), exact_(exact) {
    table_ = TableOf(report_);
    if (exact_) table_.Condition = *exact_;
    analysis_ = AnalyseTable(table_);

    setAttribute(Qt::WA_DeleteOnClose);
    // Only the main window decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QFileInfo(path_).fileName() + " – Result viewer");
    setWindowFilePath(path_);
    SetTaskbarName(this);

    CreateMenu();
    // The texts in a column on the left, as wide as their longest line;
    // the two charts stacked on the right take what is left.
    auto* centre = new QWidget;
    auto* columns = new QHBoxLayout(centre);
    columns->addWidget(CreateTextPanel(), 0);
    auto* charts = new QVBoxLayout;
    charts->addWidget(CreatePressureChart(), 1);
    charts->addWidget(CreateProfilePanel(), 1);
    columns->addLayout(charts, 1);
    setCentralWidget(centre);
    setMinimumSize(ViewerMinimumSize);
    RestoreGeometry();

    RowSlider->setValue(std::max(0, PeakRowOf(report_, analysis_)));
    ShowProfile(RowSlider->value());
}

QSize DefaultViewerSize(const QRect& available) {
    const QSize room = available.size() - QSize(ScreenMargin, ScreenMargin + TitleBarAllowance);
    return PreferredViewerSize.boundedTo(room).expandedTo(ViewerMinimumSize);
}

void ResultViewer::RestoreGeometry() {
    ProgramSettings settings;
    if (restoreGeometry(settings.value(GeometryKey).toByteArray())) return;
    const QRect available = screen()->availableGeometry();
    resize(DefaultViewerSize(available));
    move(available.center() - QPoint(width() / 2, height() / 2));
}

void ResultViewer::closeEvent(QCloseEvent* event) {
    ProgramSettings().setValue(GeometryKey, saveGeometry());
    QMainWindow::closeEvent(event);
}

double ResultViewer::FromCm(double cm) const { return cm * static_cast<double>(LengthFactor(report_.Unit)); }

QString ResultViewer::Number(double value, int digits) const {
    return QString::number(value, 'g', digits).replace('.', QChar(report_.Separator));
}

QString ResultViewer::LengthUnit() const { return LengthUnitName(report_.Unit); }

QString ResultViewer::StudyNoteText() const {
    const struct {
        const char* name;
        const TPrintedNumber& printed;
        double exactInFileUnit;  // 0 when the run's conditions are not known
    } conditions[] = {
        {"L", report_.Conditions.L, exact_ ? FromCm(exact_->L) : 0.0},
        {"H0", report_.Conditions.H0, exact_ ? FromCm(exact_->H0) : 0.0},
        {"H1", report_.Conditions.H1, exact_ ? FromCm(exact_->H1) : 0.0},
        {"U", report_.Conditions.U, exact_ ? FromCm(exact_->U) : 0.0},
        {"mu", report_.Conditions.Mu, exact_ ? exact_->Mu : 0.0},
    };
    QStringList rounded;
    for (const auto& c : conditions) {
        // A printed value that differs from the run's own in more than the last bits of a double.
        const double printed = c.printed.Value;
        if (std::abs(printed - c.exactInFileUnit) > 1e-12 * std::abs(c.exactInFileUnit)) {
            rounded << QString("%1 (%2 printed)").arg(c.name, Text(c.printed));
        }
    }
    if (!exact_) {
        return "The study window gets L, H0, H1, U and mu as the report prints them, rounded to its digits";
    }
    if (rounded.isEmpty()) return "The study window gets the run's conditions; the report prints them unrounded";
    return "The study window gets the run's exact conditions; the report prints rounded: " + rounded.join(", ");
}

int ResultViewer::ProfileRow() const { return RowSlider->value(); }

void ResultViewer::CreateMenu() {
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("Export pressure chart as &PNG…", this, [this] { ExportChartAs(Chart::Pressure, "png"); });
    file->addAction("Export pressure chart as &SVG…", this, [this] { ExportChartAs(Chart::Pressure, "svg"); });
    file->addAction("Export velocity chart as P&NG…", this, [this] { ExportChartAs(Chart::Profile, "png"); });
    file->addAction("Export velocity chart as S&VG…", this, [this] { ExportChartAs(Chart::Profile, "svg"); });
    file->addAction("Export table as &CSV…", this, [this] { ExportTableAs(); });
    file->addSeparator();
    file->addAction("&Close", QKeySequence::Close, this, &QWidget::close);
}

QWidget* ResultViewer::CreateTextPanel() {
    ConditionText = NewText(Lines(report_.ConditionLines), true);
    SummaryText = NewText(Lines(report_.SummaryLines), true);

    const QString unit = LengthUnit();
    QString load = QString("Blade load per unit width W = %1 %2 (trapezoid rule over the %3 rows)")
                       .arg(Number(analysis_.LoadNPerM), BladeLoadUnit)
                       .arg(report_.Rows.size());
    load += analysis_.CentreOfPressure
                ? QString("\nCentre of pressure at x = %1 %2 from the inlet edge")
                      .arg(Number(FromCm(*analysis_.CentreOfPressure)), unit)
                : QString("\nNo centre of pressure: the load is zero or not finite");
    LoadText = NewText(load, false);

    if (const auto& zone = analysis_.Backflow) {
        const TReportRow& first = report_.Rows[std::size_t(zone->FirstRow)];
        const TReportRow& last = report_.Rows[std::size_t(zone->LastRow)];
        BackflowText = NewText(QString("Backflow (one of V1..V9 negative) from x = %1 to %2 %3, in %4 rows")
                                   .arg(Text(first.X()), Text(last.X()), unit)
                                   .arg(zone->Rows),
                               false);
        BackflowText->setStyleSheet(QString("color: %1").arg(BackflowColour.name()));
    } else {
        BackflowText = NewText("No backflow: V1..V9 are nowhere negative", false);
    }

    const TClosedForm& form = analysis_.ClosedForm;
    // Percentages to three decimals: the printed digits carry no more.
    const auto percent = [this](const std::optional<double>& d) {
        if (!d) return QString("–");
        const double rounded = std::round(*d * 1e5) / 1e3;
        const QString text = QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', 3);
        return (rounded > 0 ? "+" : "") + QString(text).replace('.', QChar(report_.Separator)) + " %";
    };
    // Which conditions the closed form comes from: the printed digits are
    // rounded (a 0.0205 mm gap prints as 0.021), the run's own are not.
    const QString from = exact_ ? QString("from the exact conditions of this program's run")
                                : QString("from the conditions as printed in the report (H0 = %1 %2)")
                                      .arg(Text(report_.Conditions.H0), unit);
    QString closed;
    if (form.HasCurve) {
        closed = QString("Closed form of the linear gap (dashed), %1: Hp = %2 %3").arg(from, Number(FromCm(form.Hp)), unit);
        if (form.Peak) {
            closed += QString(", Pmax = %1 Pa at x = %2 %3")
                          .arg(Number(form.Peak->P), Number(FromCm(form.Peak->X)), unit);
        } else {
            closed += "\nThe gap widens towards the exit: the closed form has no pressure peak";
        }
        closed += QString("\nRelative difference of the report from it: Hp %1, Pmax %2")
                      .arg(percent(analysis_.HpDifference), percent(analysis_.PmaxDifference));
    } else if (table_.Condition.H1 == table_.Condition.H0) {
        closed = "H1 = H0: the uniform gap has no closed-form pressure peak, so no closed-form curve is drawn";
    } else {
        closed = "No closed form: it needs a blade width and both gaps above zero";
    }
    ClosedFormText = NewText(closed, false);

    QGroupBox* conditions = Group("Operating conditions", {ConditionText});
    QGroupBox* summary = Group("Summary", {SummaryText});
    QGroupBox* implied = Group("What the table implies", {LoadText, BackflowText, ClosedFormText});
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(conditions);
    column->addWidget(summary);
    column->addWidget(implied);
    StudyButton = new QPushButton("Study these conditions");
    StudyButton->setToolTip(exact_ ? "Opens the study window with the exact conditions of this program's run"
                                   : "Opens the study window with this report's conditions as printed");
    connect(StudyButton, &QPushButton::clicked, this,
            [this] { OpenStudyWindow(exact_ ? CaseOfConditions(*exact_) : CaseOfReport(report_)); });
    StudyNote = NewText(StudyNoteText(), false);
    column->addWidget(StudyButton, 0, Qt::AlignLeft);
    column->addWidget(StudyNote);
    column->addStretch(1);
    // As wide as the printed lines need; the derived texts wrap to it.
    panel->setFixedWidth(std::max(conditions->sizeHint().width(), summary->sizeHint().width()));
    return panel;
}

}  // namespace velmora::desktop
