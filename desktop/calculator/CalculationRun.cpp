/*
 * Keeps the window drawing during a calculation by running the work on a second thread while Run
 * sits in a nested event loop. The pass number reaches the dialog through an atomic that a timer
 * polls, and a cancel goes back through cancelRequested, which decides what the observer returns.
 * The worker's last act is to post a quit to the loop; Run then joins it, removes the dialog,
 * makes the deferred changes and hands on the outcome or the exception. The flags and the deferred
 * list exist once, so runs must not overlap.
 */
#include "desktop/calculator/CalculationRun.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

#include "desktop/common/Dialogs.h"

namespace velmora::desktop {

namespace {

std::atomic<bool> cancelRequested{false};
std::atomic<bool> running{false};
std::vector<std::function<void()>> deferred;  // WhenIdle changes waiting for the run's end (window's thread only)

// Drops input meant for one window (and its controls) while a run goes on.
class InputBlocker : public QObject {
public:
    // Installed on the application because an event goes straight to the control it is meant for,
    // and a filter on the window alone would not see it.
    explicit InputBlocker(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~InputBlocker() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!IsInput(event->type())) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // True drops the event. The progress dialog is a window of its own, so window() differs
        // there and its Cancel button goes on working.
        return widget != nullptr && widget->window() == window_;
    }

private:
    // Close is not in the list, so the blocked window can still be closed and can ask for a
    // cancel.
    static bool IsInput(QEvent::Type type) {
        switch (type) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Shortcut:
            case QEvent::ShortcutOverride:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
                return true;
            default:
                return false;
        }
    }

    QWidget* window_;
};

}  // namespace

// ---------------------------------------------------------------- ProgressDialog

ProgressDialog::ProgressDialog(QWidget* parent) : QDialog(parent, FixedDialogFlags()) {
    setWindowTitle(ApplicationTitleText());
    SetTaskbarName(this);
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    passLabel = new QLabel("The calculation is running.");
    passLabel->setObjectName("passLabel");
    auto* bar = new QProgressBar;
    bar->setRange(0, 0);  // the number of passes is not known beforehand
    bar->setTextVisible(false);
    cancelButton = new QPushButton("Cancel");
    cancelButton->setObjectName("cancelButton");
    cancelButton->setDefault(true);
    layout->addWidget(passLabel);
    layout->addWidget(bar);
    layout->addWidget(cancelButton, 0, Qt::AlignHCenter);
    setMinimumWidth(MinimumWidthForTitle(windowTitle()));
    connect(cancelButton, &QPushButton::clicked, this, &ProgressDialog::CancelRequested);
    connect(this, &ProgressDialog::CancelRequested, this, [this] {
        cancelButton->setEnabled(false);
        passLabel->setText("The calculation is being cancelled.");
    });
}

void ProgressDialog::ShowPass(int pass) {
    // The button, disabled once cancelling has begun, doubles as the flag that keeps later passes
    // from overwriting the cancelling text.
    if (pass > 0 && cancelButton->isEnabled()) passLabel->setText(QString("The calculation is running: pass %1 of the search.").arg(pass));
}

void ProgressDialog::closeEvent(QCloseEvent* event) {
    // Closing asks for the same as Cancel; the dialog goes when the run ends.
    event->ignore();
    emit CancelRequested();
}

// ---------------------------------------------------------------- CalculationRun

bool CalculationRun::Active() { return running.load(); }

void CalculationRun::WhenIdle(std::function<void()> change) {
    if (Active()) {
        deferred.push_back(std::move(change));
    } else {
        change();
    }
}

void CalculationRun::RequestCancel() { cancelRequested.store(true); }

TRunOutcome CalculationRun::Run(QWidget* window, const CalculationWork& work, std::chrono::milliseconds delay) {
    running.store(true);
    cancelRequested.store(false);
    std::atomic<int> pass{0};
    const TPassObserver observer = [&pass](int made) {
        pass.store(made);
        return !cancelRequested.load();
    };

    const InputBlocker blocker(window);
    QEventLoop loop;
    TRunOutcome outcome;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            outcome = work(observer);
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued, so that a quit posted before exec has started waits in the event queue; a direct
        // call at that moment would be lost and the loop would not end.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });

    ProgressDialog* progress = nullptr;
    QTimer appear;
    appear.setSingleShot(true);
    QObject::connect(&appear, &QTimer::timeout, [&] {
        progress = new ProgressDialog(window);
        QObject::connect(progress, &ProgressDialog::CancelRequested, [] { RequestCancel(); });
        progress->ShowPass(pass.load());
        progress->show();
    });
    QTimer update;
    QObject::connect(&update, &QTimer::timeout, [&] {
        if (progress != nullptr) progress->ShowPass(pass.load());
    });
    appear.start(delay);
    update.start(100);

    loop.exec(QEventLoop::AllEvents);
    // Only after the join may outcome and failure be read, as they are plain variables the worker
    // writes.
    worker.join();
    delete progress;
    running.store(false);
    // running is already false, so a change that calls WhenIdle again acts at once. The list is
    // emptied first, and the changes are made even when the work has failed.
    for (const std::function<void()>& change : std::exchange(deferred, {})) change();
    if (failure) std::rethrow_exception(failure);
    return outcome;
}

}  // namespace velmora::desktop
