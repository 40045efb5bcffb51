#pragma once
// The figures of the current result: thickness, coat weights, load, centre
// of pressure, Pmax and where, shear forces, the error estimate, the
// backflow zone and the validity warnings in plain words.
#include <QGroupBox>
#include <QString>
#include <map>

#include "desktop/study/StudySolveRunner.h"

class QLabel;

namespace velmora::desktop {

class StudyInputPanel;

class StudyResultPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit StudyResultPanel(const StudyInputPanel& inputs, QWidget* parent = nullptr);

    void Show(const StudyOutcome& outcome);
    // Nothing computed: the inputs cannot be used, or a solve is running.
    void ShowNothing(const QString& why);
    void ShowBusy(bool busy);
    // Shows the last outcome again in the units now chosen.
    void Redraw() { Show(last_); }

    QLabel* ValueLabel(const QString& key) const { return values_.at(key); }
    QLabel* statusLabel;
    QLabel* backflowLabel;
    QLabel* warningsLabel;

private:
    const StudyInputPanel& inputs_;
    std::map<QString, QLabel*> values_;
    StudyOutcome last_;
};

}  // namespace velmora::desktop
