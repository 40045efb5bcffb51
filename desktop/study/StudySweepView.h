#pragma once
// A finished (or cancelled) sweep: any result against the varied quantity
// (log axis for a logarithmic range; a family of curves for two varied
// quantities; pins as points), and the table of every case, sortable and
// exported to CSV.
#include <QWidget>
#include <vector>

#include "desktop/study/StudyCompare.h"
#include "study/study.h"

class QChartView;
class QComboBox;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace velmora::desktop {

class StudyInputPanel;

class StudySweepView : public QWidget {
    Q_OBJECT
public:
    explicit StudySweepView(const StudyInputPanel& inputs, QWidget* parent = nullptr);

    // The sweep's items (in index order), its axes and whether each is logarithmic.
    void ShowSweep(const study::Case& base, const std::vector<study::SweepItem>& items,
                   const std::vector<study::SweepAxis>& axes, std::vector<bool> logAxes);
    void ShowPins(const std::vector<StudyShown>& shown);
    // Redraws in the units the inputs now show.
    void Redraw();

    // The sweep as CSV, as the command line writes it: the varied keys,
    // then every input and result in SI units, one row per case in index order. Throws std::runtime_error when the
    // file cannot be written.
    void ExportCsv(const QString& file) const;
    bool HasSweep() const { return !items_.empty(); }

    QComboBox* resultChooser;
    QTabWidget* tabs;
    QChartView* chartView;
    QTableWidget* table;
    QPushButton* exportButton;

private:
    void DrawChart();
    void FillTable();

    const StudyInputPanel& inputs_;
    study::Case base_;
    std::vector<study::SweepItem> items_;
    std::vector<study::SweepAxis> axes_;
    std::vector<bool> log_;
    std::vector<StudyShown> pins_;
};

// The CSV text of a sweep of `base` (as ExportCsv writes it).
std::string SweepCsv(const study::Case& base, const std::vector<study::SweepItem>& items,
                     const std::vector<study::SweepAxis>& axes);

}  // namespace velmora::desktop
