#pragma once
// The study window "Velmora Study": every condition of a study case open
// for editing, the results recomputed off the window's thread as the
// inputs change, pictures of the pressure, the gap and the velocity, sweeps
// and pinned results to compare; case files opened and saved.
#include <QMainWindow>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "desktop/study/StudyCompare.h"
#include "desktop/study/StudySolveRunner.h"
#include "study/study.h"

class QAction;
class QComboBox;
class QTableWidget;
class QLabel;
class QPushButton;
class QScrollArea;

namespace velmora::desktop {

class StudyGapPicture;
class StudyInputPanel;
class StudyPressureChart;
class StudyResultPanel;
class StudySweepRunner;
class StudySweepSetup;
class StudySweepView;
class StudyVelocityPanel;

class StudyWindow : public QMainWindow {
    Q_OBJECT
public:
    enum PictureKind { pkPressure, pkGap, pkVelocity, pkSweep };

    // A window showing `c` (the calculator's default case when none), not
    // tied to a file.
    explicit StudyWindow(const std::optional<study::Case>& c = std::nullopt, QWidget* parent = nullptr);
    ~StudyWindow() override;

    // Case files. Each returns false, with the reason in a message box
    // (or in *error when given), when the file cannot be read or written.
    bool OpenCase(const QString& file, QString* error = nullptr);
    bool SaveCaseAs(const QString& file, QString* error = nullptr);
    const QString& CasePath() const { return casePath_; }
    // The case as the inputs describe it; nullopt when a value is refused.
    std::optional<study::Case> CurrentCase();

    // The newest solved result and its profiles (null while none is usable).
    const StudyOutcome& Outcome() const { return outcome_; }
    // No solve waits or runs.
    bool Settled() const;

    // Runs the sweep set up; above kLargeSweep cases only when
    // confirmLargeSweep (a question to the user) agrees to LargeSweepText.
    void RunSweep();
    static constexpr std::size_t kLargeSweep = 100000;
    std::function<bool(const QString&)> confirmLargeSweep;
    void CancelSweep();
    bool SweepRunning() const;

    void PinCurrent();
    void Unpin(int index);
    const std::vector<StudyShown>& Pins() const { return pins_; }

    // The case's conditions in one paragraph, for the captions of exports.
    // For the sweep's picture the swept quantities are given by their range.
    QString ConditionsCaption(PictureKind kind = pkPressure);
    // Throws std::runtime_error when the file cannot be written.
    void ExportPicture(PictureKind kind, const QString& file, QSize size, int dpi = 96);
    QWidget* Picture(PictureKind kind) const;

    // The F1 text of the field with the focus.
    QString FocusHelp() const;

    StudyInputPanel* inputs;
    StudySweepSetup* sweepSetup;
    StudyResultPanel* results;
    StudyPressureChart* pressureChart;
    StudyGapPicture* gapPicture;
    StudyVelocityPanel* velocityPanel;
    StudySweepView* sweepView;
    StudySweepRunner* sweepRunner;
    QPushButton* pinButton;
    QPushButton* unpinButton;
    QComboBox* pinChooser;
    QAction* undoAction;
    QTableWidget* compareTable;

    // Undoes the last change of any field or choice (a run of typing in one
    // field is one change).
    void Undo();
    // The default case, untitled, with nothing of the previous one.
    void NewCase();
    void CopyFocused();
    void PasteFocused();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateMenus();
    QWidget* CreatePictures();
    void InputsChanged();
    void Recompute();
    void Solved(const StudyOutcome& outcome);
    void Redraw();
    void SetCasePath(const QString& file);
    void UpdateTitle();
    void UpdateModified();
    // The case and its sweep as a case file holds them (empty while a value is refused).
    QString CaseText();
    void FillRecentMenu();
    bool Save();
    bool SaveAs();
    void Open();
    bool MaySave();  // asks about unsaved changes; false: stay
    // Puts `message` into *error, or in a message box when error is null; false.
    bool Failed(const QString& action, const QString& message, QString* error);
    void ShowHelp();
    void SweepFinished(bool cancelled, const QString& error);
    QString SweepCountText(bool cancelled) const;
    static double SecondsPerCase(const study::Case& c);

    StudySolveRunner* runner_;
    StudyOutcome outcome_;
    std::vector<StudyShown> pins_;
    std::vector<int> pinNumbers_;
    int pinsMade_ = 0;
    QString casePath_;
    QString savedText_;
    std::vector<study::Case> undoSteps_;
    std::optional<study::Case> shownCase_;  // the case as last read, for undo
    QWidget* lastSource_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QScrollArea* inputScroll_ = nullptr;
};

// The warning before a sweep of `cases` cases: its estimated time on
// `threads` threads and its memory.
QString LargeSweepText(std::size_t cases, double secondsPerCase, unsigned threads);

}  // namespace velmora::desktop
