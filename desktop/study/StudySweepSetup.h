#pragma once
// What a sweep varies: one or two quantities of the case, each from..to in
// a number of steps, linear or logarithmic, in the unit of its input field;
// with Run, Cancel and the progress of a running sweep.
#include <QGroupBox>
#include <QString>
#include <optional>
#include <vector>

#include "study/study.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace velmora::desktop {

class StudyInputPanel;

class StudySweepSetup : public QGroupBox {
    Q_OBJECT
public:
    explicit StudySweepSetup(const StudyInputPanel& inputs, QWidget* parent = nullptr);

    // The axes as set, in SI; nullopt with the reason shown when a range
    // cannot be used.
    std::optional<std::vector<study::SweepAxis>> ReadAxes();
    // Whether axis 0 or 1 is logarithmic.
    bool IsLog(int axis) const;
    // Sets an axis from code (the tests, a case file's sweep); key empty
    // switches axis 1 off.
    void SetAxis(int axis, const QString& key, double fromSi, double toSi, int count, bool log);

    void ShowRunning(bool running);

    struct AxisRow {
        QComboBox* parameterChooser;
        QLineEdit* fromEdit;
        QLineEdit* toEdit;
        QLabel* unitLabel;
        QSpinBox* countSpin;
        QCheckBox* logCheck;
    };
    AxisRow axisRows[2];
    QPushButton* runButton;
    QPushButton* cancelButton;
    QProgressBar* progressBar;
    QLabel* reasonLabel;

signals:
    // The user changed what the sweep varies (saved with the case).
    void changed();

private:
    void ShowUnits();
    void ParameterChosen(int axis);

    const StudyInputPanel& inputs_;
};

}  // namespace velmora::desktop
