#include "desktop/study/StudySweepRunner.h"

#include <QTimer>
#include <mutex>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "desktop/study/StudySweepCsv.h"
#include "desktop/study/StudySweepModel.h"
#include "cases/result_table.h"

namespace velmora::desktop {

// What the sweep's thread and the window's share.
struct StudySweepRunner::Shared {
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::mutex mutex;  // guards pending and error
    SweepBatch pending;
    QString error;
};

StudySweepRunner::StudySweepRunner(StudySweepModel& model, QObject* parent)
    : QObject(parent), model_(model), timer_(new QTimer(this)) {
    timer_->setInterval(kBatchInterval);
    connect(timer_, &QTimer::timeout, this, &StudySweepRunner::TakeOver);
}

StudySweepRunner::~StudySweepRunner() {
    if (shared_) shared_->cancel = true;
    if (worker_.joinable()) worker_.join();
    JoinRetired();
}

void StudySweepRunner::JoinRetired() {
    for (std::thread& t : retired_) t.join();
    retired_.clear();
}

bool StudySweepRunner::Start(const study::SweepPlan& plan) {
    if (running_) return false;
    if (worker_.joinable()) worker_.join();
    JoinRetired();
    plan_ = plan;
    total_ = study::SweepCaseCount(plan);
    const std::vector<std::string> columns = SweepCsvColumns(plan.base, plan.axes);
    auto spool = std::make_shared<SweepSpool>(cases::CsvHeader(columns));
    model_.Reset(plan.axes, spool);
    shared_ = std::make_shared<Shared>();
    running_ = true;
    emit progress(0, qint64(total_));
    study::SweepPlan run = plan;
    // One core left to the window, and the sweep's threads (which inherit
    // this thread's priority) below it, so that the window repaints on time
    // however busy the machine is.
    if (run.threads == 0) run.threads = std::max(1u, std::thread::hardware_concurrency() - 1);
    worker_ = std::thread([shared = shared_, spool, columns, plan = run] {
        setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
        try {
            // A case's CSV line and note are made on the worker that solved
            // it; under the sweep's lock they are only stored.
            study::Sweep(
                plan,
                [&](const study::SweepItem& item) {
                    if (shared->cancel) return;
                    const std::string& line = item.texts[0];
                    const std::uint64_t at = spool->Append(line);
                    std::lock_guard<std::mutex> lock(shared->mutex);
                    shared->pending.Add(item, at, std::uint32_t(line.size()), item.texts[1]);
                },
                [&] { return shared->cancel.load(); },
                [&](study::SweepItem& item) {
                    item.texts.resize(2);
                    item.texts[0] = SweepCsvLine(plan.base, item, plan.axes, columns);
                    item.texts[1] = SweepNote(item);
                });
        } catch (const std::exception& failure) {
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->error = QString::fromStdString(failure.what());
        }
        shared->done = true;
    });
    timer_->start();
    return true;
}

void StudySweepRunner::TakeOver() {
    if (!shared_) return;
    const bool done = shared_->done.load();  // read first: nothing arrives after done
    SweepBatch batch;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        std::swap(batch, shared_->pending);
    }
    if (!batch.Empty()) {
        model_.Append(std::move(batch));
        emit progress(qint64(model_.Count()), qint64(total_));
    }
    if (done) Finish(false);
}

void StudySweepRunner::Cancel() {
    if (!running_) return;
    shared_->cancel = true;
    TakeOver();
    if (!running_) return;  // it had just finished
    Finish(true);
}

void StudySweepRunner::Finish(bool cancelled) {
    timer_->stop();
    running_ = false;
    QString error;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        error = shared_->error;
    }
    if (cancelled) {
        // Its threads end after the case each is solving; joined before the next sweep.
        retired_.push_back(std::move(worker_));
    } else {
        worker_.join();
    }
    emit finished(cancelled, error);
}

}  // namespace velmora::desktop
