#pragma once
// Runs a sweep of the study engine on a thread of its own and hands its
// items to the window's thread as they finish; Cancel stops it between cases.
#include <QObject>
#include <atomic>
#include <thread>
#include <vector>

#include "study/study.h"

namespace velmora::desktop {

class StudySweepRunner : public QObject {
    Q_OBJECT
public:
    explicit StudySweepRunner(QObject* parent = nullptr);
    ~StudySweepRunner() override;  // cancels and waits

    // Starts `plan` unless a sweep is running; false when one is.
    bool Start(const study::SweepPlan& plan);
    void Cancel();
    bool Running() const { return running_; }
    std::size_t Total() const { return total_; }
    // The items received so far, in index order once finished.
    const std::vector<study::SweepItem>& Items() const { return items_; }
    const study::SweepPlan& Plan() const { return plan_; }

signals:
    void progress(int done, int total);
    // The sweep ended: all cases ran, or it was cancelled.
    void finished(bool cancelled);

private:
    void Join();

    study::SweepPlan plan_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    bool running_ = false;
    std::size_t total_ = 0;
    std::vector<study::SweepItem> items_;
};

}  // namespace velmora::desktop
