#pragma once
// Solves the window's case off the window's thread: requests are debounced,
// each solve runs on the thread pool, and only the newest request's outcome
// is delivered.
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <memory>

#include "study/study.h"

class QTimer;

namespace velmora::desktop {

// What one solve gave: a result with its profiles, or the engine's refusal.
struct StudyOutcome {
    std::shared_ptr<const study::Result> result;     // null when refused
    std::shared_ptr<const study::Profiles> profiles;
    QString refusedKey;  // case-file key the engine blamed (may be empty)
    QString reason;      // the engine's message when refused
};

// The solve itself, as the runner does it on a worker thread.
StudyOutcome SolveCase(const study::Case& c);

class StudySolveRunner : public QObject {
    Q_OBJECT
public:
    explicit StudySolveRunner(QObject* parent = nullptr);
    ~StudySolveRunner() override;

    // Asks for `c` to be solved once the inputs have rested for the debounce
    // interval; a newer request replaces an older one.
    void Request(const study::Case& c);
    // Forgets a pending request and ignores solves in flight (the inputs
    // cannot be used).
    void Drop();
    // No request waits and no solve of the newest request is running.
    bool Idle() const;

    static constexpr int DebounceMs = 120;

signals:
    void solved(const velmora::desktop::StudyOutcome& outcome);
    void busyChanged(bool busy);

private:
    void Start();

    QThreadPool pool_;
    QTimer* debounce_;
    study::Case pending_;
    quint64 newest_ = 0;    // generation of the newest started solve
    quint64 finished_ = 0;  // generation of the newest delivered or dropped solve
    // The newest generation, as the worker threads see it.
    std::shared_ptr<std::atomic<quint64>> latest_ = std::make_shared<std::atomic<quint64>>(0);
};

}  // namespace velmora::desktop
