#pragma once
// A calculation run off the window's thread. The window's thread goes on
// drawing while the calculation runs on a thread of its own; input meant for
// the blocked window meanwhile is dropped, never kept to be replayed once the
// run has ended. After about a second a progress dialog shows the current
// pass of the search and a Cancel button; Cancel (or closing the dialog)
// makes the next pass end the run as cancelled.
#include <QDialog>
#include <atomic>
#include <chrono>
#include <functional>

#include "calculator/run_command.h"
#include "calculator/run_outcome.h"

class QLabel;
class QPushButton;

namespace velmora::desktop {

// The work of one run: the calculation, given the observer of its passes.
using CalculationWork = std::function<TRunOutcome(const TPassObserver& observer)>;

// The progress dialog: the current pass and Cancel.
class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProgressDialog(QWidget* parent);
    void ShowPass(int pass);

    QLabel* passLabel;
    QPushButton* cancelButton;

signals:
    void CancelRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
};

class CalculationRun {
public:
    // How long a run goes on before the progress dialog appears.
    static constexpr std::chrono::milliseconds ProgressDelay{1000};

    // Runs `work` on a thread of its own and returns its outcome once it has
    // ended; meanwhile the window's thread handles events, input to
    // `window` is dropped and the progress dialog appears after `delay`.
    // What `work` throws is thrown here.
    static TRunOutcome Run(QWidget* window, const CalculationWork& work,
                           std::chrono::milliseconds delay = ProgressDelay);

    // The run in progress, if any (one at a time), and asking it to stop.
    static bool Active();
    static void RequestCancel();

    // Does `change` now, or once the run in progress has ended: for what a
    // run reads throughout, such as the decimal separator, so that one
    // report is written with one separator.
    static void WhenIdle(std::function<void()> change);
};

}  // namespace velmora::desktop
