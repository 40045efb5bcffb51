#include "desktop/study/StudySolveRunner.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace velmora::desktop {

StudyOutcome SolveCase(const study::Case& c) {
    StudyOutcome outcome;
    try {
        auto result = std::make_shared<study::Result>(study::Solve(c));
        outcome.profiles = std::make_shared<study::Profiles>(study::ComputeProfiles(*result));
        outcome.result = std::move(result);
    } catch (const study::StudyError& error) {
        outcome.refusedKey = QString::fromStdString(error.key());
        outcome.reason = QString::fromStdString(error.what());
    } catch (const std::exception& error) {
        outcome.reason = QString::fromStdString(error.what());
    }
    return outcome;
}

StudySolveRunner::StudySolveRunner(QObject* parent) : QObject(parent), debounce_(new QTimer(this)) {
    pool_.setMaxThreadCount(2);
    debounce_->setSingleShot(true);
    debounce_->setInterval(DebounceMs);
    connect(debounce_, &QTimer::timeout, this, &StudySolveRunner::Start);
}

// Solves still running hold their own copies of the case; the pool waits
// for them before the watchers go.
StudySolveRunner::~StudySolveRunner() = default;

void StudySolveRunner::Request(const study::Case& c) {
    const bool wasIdle = Idle();
    pending_ = c;
    debounce_->start();
    if (wasIdle) emit busyChanged(true);
}

void StudySolveRunner::Drop() {
    const bool wasIdle = Idle();
    debounce_->stop();
    finished_ = newest_;
    latest_->store(0);  // no solve is wanted: queued ones are skipped
    if (!wasIdle) emit busyChanged(false);
}

bool StudySolveRunner::Idle() const { return !debounce_->isActive() && finished_ == newest_; }

void StudySolveRunner::Start() {
    const quint64 generation = ++newest_;
    auto* watcher = new QFutureWatcher<StudyOutcome>(this);
    connect(watcher, &QFutureWatcher<StudyOutcome>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // A newer request has started or waits: this outcome is out of date.
        if (generation != newest_ || finished_ == newest_ || debounce_->isActive()) return;
        finished_ = generation;
        emit solved(watcher->result());
        emit busyChanged(false);
    });
    latest_->store(generation);
    // A solve still queued when a newer one starts is skipped.
    watcher->setFuture(QtConcurrent::run(&pool_, [c = pending_, generation, latest = latest_] {
        return latest->load() == generation ? SolveCase(c) : StudyOutcome{};
    }));
}

}  // namespace velmora::desktop
