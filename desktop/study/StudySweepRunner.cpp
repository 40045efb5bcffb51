#include "desktop/study/StudySweepRunner.h"

#include <QMetaObject>
#include <QPointer>
#include <algorithm>

namespace velmora::desktop {

StudySweepRunner::StudySweepRunner(QObject* parent) : QObject(parent) {}

StudySweepRunner::~StudySweepRunner() {
    cancel_ = true;
    Join();
}

void StudySweepRunner::Join() {
    if (worker_.joinable()) worker_.join();
}

bool StudySweepRunner::Start(const study::SweepPlan& plan) {
    if (running_) return false;
    Join();
    plan_ = plan;
    total_ = study::SweepCaseCount(plan);
    items_.clear();
    items_.reserve(total_);
    cancel_ = false;
    running_ = true;
    emit progress(0, int(total_));
    QPointer<StudySweepRunner> self(this);
    worker_ = std::thread([this, self, plan] {
        study::Sweep(
            plan,
            [this, self](const study::SweepItem& item) {
                QMetaObject::invokeMethod(this, [this, self, item] {
                    if (!self) return;
                    items_.push_back(item);
                    emit progress(int(items_.size()), int(total_));
                }, Qt::QueuedConnection);
            },
            [this] { return cancel_.load(); });
        QMetaObject::invokeMethod(this, [this, self] {
            if (!self) return;
            Join();
            running_ = false;
            std::sort(items_.begin(), items_.end(),
                      [](const study::SweepItem& a, const study::SweepItem& b) { return a.index < b.index; });
            emit finished(cancel_.load());
        }, Qt::QueuedConnection);
    });
    return true;
}

void StudySweepRunner::Cancel() { cancel_ = true; }

}  // namespace velmora::desktop
