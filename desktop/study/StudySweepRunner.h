#pragma once
// Runs a sweep of the study engine on a thread of its own. Finished cases
// are packed there (see StudySweepModel) and taken over by the window's
// thread in batches on a timer, so the window stays responsive however fast
// cases finish. Cancel stops at once: the cases received so far stay in the
// model, later ones are dropped, and the engine's threads stop after the
// case each is solving.
#include <QObject>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "study/study.h"

class QTimer;

namespace velmora::desktop {

class StudySweepModel;

class StudySweepRunner : public QObject {
    Q_OBJECT
public:
    StudySweepRunner(StudySweepModel& model, QObject* parent = nullptr);
    ~StudySweepRunner() override;  // cancels and waits

    // Empties the model and starts `plan` unless a sweep is running; false when one is.
    bool Start(const study::SweepPlan& plan);
    void Cancel();
    bool Running() const { return running_; }
    std::size_t Total() const { return total_; }
    const study::SweepPlan& Plan() const { return plan_; }
    // How often the window takes over the finished cases, ms.
    static constexpr int kBatchInterval = 40;

signals:
    // `done` of `total` cases are in the model.
    void progress(qint64 done, qint64 total);
    // The sweep ended: all cases ran, or it was cancelled (or the engine
    // refused the plan: `error` says why).
    void finished(bool cancelled, const QString& error);

private:
    struct Shared;
    void TakeOver();
    void Finish(bool cancelled);
    void JoinRetired();

    StudySweepModel& model_;
    study::SweepPlan plan_;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    std::vector<std::thread> retired_;  // cancelled sweeps' threads, ending
    QTimer* timer_;
    bool running_ = false;
    std::size_t total_ = 0;
};

}  // namespace velmora::desktop
