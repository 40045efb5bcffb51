#pragma once
// The result viewer: one report file shown as charts with what its table
// implies.
#include <QMainWindow>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>
#include <string>

#include "desktop/common/FolderAccess.h"
#include "report/result_analysis.h"
#include "report/result_reader.h"
#include "report/table_csv.h"
#include "solver/errors.h"

class QChart;
class QChartView;
class QLabel;
class QPushButton;
class QLineSeries;
class QScatterSeries;
class QSlider;
class QValueAxis;

namespace velmora::desktop {

// An export file could not be written; the message names the file.
class EExportError : public Exception {
public:
    using Exception::Exception;
};

// A viewer opens at its last size and place (kept between runs of the
// program), or else at PreferredViewerSize within the screen's free area;
// it lays out at any size from ViewerMinimumSize up without cutting a text.
inline constexpr QSize ViewerMinimumSize{800, 600};
inline constexpr QSize PreferredViewerSize{1240, 860};
// The size of a new viewer on a screen whose free area is `available`.
QSize DefaultViewerSize(const QRect& available);

class ResultViewer : public QMainWindow {
    Q_OBJECT
public:
    enum class Chart { Pressure, Profile };

    // Shows `report`, read from the file `path`. A non-modal window of its
    // own; it deletes itself when closed and never keeps the program running.
    // `exact` holds the conditions of the run that wrote the file, at full
    // precision (cm, cm/s, Pa.s), when this program has just written it: the
    // closed form and "Study these conditions" then use them instead of the
    // report's printed, rounded digits.
    ResultViewer(const PathBytes& path, TResultReport report, std::optional<TOperatingCondition> exact = std::nullopt,
                 QWidget* parent = nullptr);

    // The file's path as shown (decoded for display).
    const QString& Path() const { return path_; }
    const TResultReport& Report() const { return report_; }
    const TTableAnalysis& Analysis() const { return analysis_; }

    // The grid point whose velocity profile is shown; moving the slider changes it.
    int ProfileRow() const;

    // Each throws EExportError when the file cannot be written.
    void ExportChartPng(Chart chart, const QString& file) const;
    void ExportChartSvg(Chart chart, const QString& file) const;
    void ExportTableCsv(const QString& file) const;

    QChartView* View(Chart chart) const { return chart == Chart::Pressure ? PressureView : ProfileView; }

    // Pressure chart: P(x) of every row (of a table longer than two points
    // for each of 2048 columns, the lowest and highest of each column and
    // the peak), the peak, the closed form of the
    // linear gap (nullptr when there is no curve) and a vertical line at the
    // slider's grid point.
    QChartView* PressureView;
    QLineSeries* PressureSeries;
    QScatterSeries* PeakSeries;
    QLineSeries* ClosedFormSeries = nullptr;
    QLineSeries* PositionLine;

    // Velocity chart: u(y) at y = k·H/10, the points with u < 0 in red, and
    // the line u = 0.
    QChartView* ProfileView;
    QLineSeries* ProfileSeries;
    QScatterSeries* BackflowSeries;
    QLineSeries* ZeroLine;
    QSlider* RowSlider;
    QLabel* RowText;  // where the profile is taken and whether it reverses there

    QLabel* ConditionText;  // the five condition lines as the file has them
    QLabel* SummaryText;    // the four summary lines as the file has them
    QLabel* LoadText;       // blade load and centre of pressure
    QLabel* BackflowText;   // extent of the backflow zone
    QLabel* ClosedFormText;  // closed form and the relative differences
    QPushButton* StudyButton;  // opens the study window with the report's conditions
    QLabel* StudyNote;         // which of the conditions it carries are rounded

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void RestoreGeometry();
    void CreateMenu();
    QWidget* CreateTextPanel();
    QChartView* CreatePressureChart();
    QWidget* CreateProfilePanel();
    void ShowProfile(int row);
    void ExportChartAs(Chart chart, const QString& suffix);
    void ExportTableAs();
    QString DefaultExportName(const QString& part, const QString& suffix) const;

    // Lengths and speeds in the file's unit from the analysis's centimetres.
    double FromCm(double cm) const;
    // A derived value with the file's decimal separator.
    QString Number(double value, int digits = 5) const;
    QString LengthUnit() const;
    // Which conditions the report prints rounded, for the note under the study button.
    QString StudyNoteText() const;

    QString path_;
    TResultReport report_;
    std::optional<TOperatingCondition> exact_;  // the run's own conditions, when known
    TPressureTable table_;  // centimetre–second values for the closed form
    TTableAnalysis analysis_;
    double pressureLow_ = 0.0, pressureHigh_ = 1.0;  // the pressure axis range
};

}  // namespace velmora::desktop
