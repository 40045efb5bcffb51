#include "desktop/viewer/ResultViewer.h"
#include "desktop/common/ProgramSettings.h"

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

// The viewer's geometry, in the program's settings (see ProgramSettings).
const char* const GeometryKey = "viewer/geometry";
// Room left around a new viewer on its screen, and the window manager's
// title bar above it.
constexpr int ScreenMargin = 40;
constexpr int TitleBarAllowance = 30;

const QColor PressureColour(0, 90, 200);
const QColor ClosedFormColour(230, 120, 0);
const QColor BackflowColour(220, 0, 0);
const QColor GuideColour(140, 140, 140);

// The least size of a chart: two stacked beside the texts fit a window of
// 800 x 600.
constexpr int ChartMinimumWidth = 300;
constexpr int ChartMinimumHeight = 190;

// Columns of the pressure chart's thinned series: one or more a pixel on
// any screen up to 2048 pixels wide.
constexpr int ChartColumns = 2048;

// Samples of the closed-form curve along the blade.
constexpr int ClosedFormIntervals = 400;

QString Text(const TPrintedNumber& number) {
    return QString::fromUtf8(number.Text.data(), static_cast<qsizetype>(number.Text.size()));
}

QString Lines(const auto& lines) {
    QStringList out;
    for (const std::string& line : lines) out << QString::fromStdString(line);
    return out.join('\n');
}

QLabel* NewText(const QString& text, bool fixedPitch) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (fixedPitch) {
        label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    } else {
        label->setWordWrap(true);
    }
    return label;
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

QChartView* ResultViewer::CreatePressureChart() {
    auto* chart = new QChart;
    chart->setTitle("Pressure along the blade");
    const QString unit = LengthUnit();
    QValueAxis* x = AddAxis(chart, Qt::AlignBottom, QString("x (%1) from the inlet edge").arg(unit));
    QValueAxis* y = AddAxis(chart, Qt::AlignLeft, "P (Pa)");

    double xLow = 0.0, xHigh = 0.0;
    double low = 0.0, high = 0.0;
    const auto widen = [&](double px, double p) {
        xLow = std::min(xLow, px), xHigh = std::max(xHigh, px);
        low = std::min(low, p), high = std::max(high, p);
    };

    PressureSeries = new QLineSeries;
    PressureSeries->setName("P(x) of the report");
    PressureSeries->setPen(QPen(PressureColour, 3));
    // A wide blade has up to a million rows: the chart draws the lowest and
    // the highest pressure of each of ChartColumns columns, the peak kept.
    std::vector<double> xs, ps;
    xs.reserve(report_.Rows.size());
    ps.reserve(report_.Rows.size());
    for (const TReportRow& row : report_.Rows) {
        xs.push_back(row.X().Value);
        ps.push_back(row.P().Value);
    }
    QList<QPointF> points;
    for (const TSeriesPoint& point : DecimateMinMax(xs, ps, ChartColumns)) {
        points.append({point.X, point.Y});
        widen(point.X, point.Y);
    }
    PressureSeries->replace(points);
    Attach(chart, PressureSeries, x, y);

    if (analysis_.ClosedForm.HasCurve) {
        // The closed form works in cm; its x and the report's differ by the unit's factor.
        const TOperatingCondition& c = table_.Condition;
        std::vector<double> at;
        for (int i = 0; i <= ClosedFormIntervals; ++i) at.push_back(c.L * i / ClosedFormIntervals);
        if (analysis_.ClosedForm.Peak) at.push_back(analysis_.ClosedForm.Peak->X);
        std::sort(at.begin(), at.end());
        QList<QPointF> curve;
        for (const double xCm : at) {
            const double p = ClosedFormPressure(c, xCm);
            if (!std::isfinite(p)) continue;
            curve.append({FromCm(xCm), p});
            widen(FromCm(xCm), p);
        }
        ClosedFormSeries = new QLineSeries;
        ClosedFormSeries->setName("closed form, linear gap");
        ClosedFormSeries->setPen(QPen(ClosedFormColour, 2, Qt::DashLine));
        ClosedFormSeries->replace(curve);
        Attach(chart, ClosedFormSeries, x, y);
    }

    PeakSeries = new QScatterSeries;
    PeakSeries->setName("peak");
    PeakSeries->setColor(PressureColour.darker(150));
    PeakSeries->setMarkerSize(11);
    const TReportSummary& s = report_.Summary;
    if (std::isfinite(s.XPmax.Value) && std::isfinite(s.Pmax.Value)) PeakSeries->append(s.XPmax.Value, s.Pmax.Value);
    PeakSeries->setPointLabelsFormat(QString("Pmax %1 Pa at x = %2 %3").arg(Text(s.Pmax), Text(s.XPmax), unit));
    PeakSeries->setPointLabelsVisible(true);
    PeakSeries->setPointLabelsClipping(false);
    Attach(chart, PeakSeries, x, y);

    // The inlet pressure prints as a rounding residue such as -3.04E-11; it
    // should not open a negative range.
    if (low < 0 && -low < 1e-9 * high) low = 0.0;
    SetNiceRange(x, xLow, xHigh);
    SetNiceRange(y, low, high + 0.12 * (high - low));  // room for the peak's label
    pressureLow_ = y->min();
    pressureHigh_ = y->max();

    PositionLine = new QLineSeries;
    PositionLine->setPen(QPen(GuideColour, 1, Qt::DotLine));
    Attach(chart, PositionLine, x, y);
    HideFromLegend(chart, PositionLine);

    PressureView = NewChartView(chart, report_.Separator, ChartMinimumWidth, ChartMinimumHeight);
    return PressureView;
}

QWidget* ResultViewer::CreateProfilePanel() {
    auto* chart = new QChart;
    chart->setTitle("Velocity profile across the gap (y from the film)");
    const QString unit = LengthUnit();
    QValueAxis* u = AddAxis(chart, Qt::AlignBottom, QString("u (%1/s)").arg(unit));
    QValueAxis* y = AddAxis(chart, Qt::AlignLeft, QString("y (%1)").arg(unit));

    // Fixed axes over all grid points, so that moving the slider compares profiles.
    double uLow = 0.0, uHigh = 0.0, yHigh = 0.0;
    for (const TReportRow& row : report_.Rows) {
        for (int k = 0; k < ProfilePoints; ++k) {
            const double v = row.V(k).Value;
            if (std::isfinite(v)) uLow = std::min(uLow, v), uHigh = std::max(uHigh, v);
        }
        if (std::isfinite(row.H().Value)) yHigh = std::max(yHigh, row.H().Value);
    }
    SetNiceRange(u, uLow, uHigh);
    SetNiceRange(y, 0.0, yHigh);

    ZeroLine = new QLineSeries;
    ZeroLine->setPen(QPen(GuideColour, 1, Qt::DashLine));
    ZeroLine->append(0.0, y->min());
    ZeroLine->append(0.0, y->max());
    Attach(chart, ZeroLine, u, y);
    HideFromLegend(chart, ZeroLine);

    ProfileSeries = new QLineSeries;
    ProfileSeries->setName("u(y)");
    ProfileSeries->setPen(QPen(PressureColour, 2));
    ProfileSeries->setPointsVisible(true);
    Attach(chart, ProfileSeries, u, y);

    BackflowSeries = new QScatterSeries;
    BackflowSeries->setName("backflow (u &lt; 0)");  // legend texts are rich text
    BackflowSeries->setColor(BackflowColour);
    BackflowSeries->setBorderColor(BackflowColour);
    BackflowSeries->setMarkerSize(10);
    Attach(chart, BackflowSeries, u, y);

    ProfileView = NewChartView(chart, report_.Separator, ChartMinimumWidth, ChartMinimumHeight);

    RowSlider = new QSlider(Qt::Horizontal);
    RowSlider->setRange(0, std::max(0, int(report_.Rows.size()) - 1));
    RowSlider->setPageStep(std::max(1, int(report_.Rows.size()) / 40));
    connect(RowSlider, &QSlider::valueChanged, this, &ResultViewer::ShowProfile);
    RowText = NewText("", false);

    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ProfileView, 1);
    layout->addWidget(RowSlider);
    layout->addWidget(RowText);
    return panel;
}

void ResultViewer::ShowProfile(int row) {
    if (row < 0 || row >= int(report_.Rows.size())) return;
    const TReportRow& r = report_.Rows[std::size_t(row)];
    const double h = r.H().Value;
    QList<QPointF> profile, reversed;
    for (int k = 0; k < ProfilePoints; ++k) {
        const QPointF point(r.V(k).Value, k * h / (ProfilePoints - 1));
        profile.append(point);
        if (point.x() < 0) reversed.append(point);
    }
    ProfileSeries->replace(profile);
    BackflowSeries->replace(reversed);

    const double x = r.X().Value;
    PositionLine->replace(QList<QPointF>{{x, pressureLow_}, {x, pressureHigh_}});

    QString text = QString("Grid point %1 of %2: x = %3 %5, H = %4 %5")
                       .arg(row)
                       .arg(report_.Rows.size() - 1)
                       .arg(Text(r.X()), Text(r.H()), LengthUnit());
    if (reversed.isEmpty()) {
        text += ", no backflow here";
        RowText->setStyleSheet("");
    } else {
        text += QString(", backflow here: u < 0 at %1 of the %2 heights").arg(reversed.size()).arg(ProfilePoints);
        RowText->setStyleSheet(QString("color: %1").arg(BackflowColour.name()));
    }
    RowText->setText(text);
}

}  // namespace velmora::desktop
