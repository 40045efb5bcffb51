#pragma once
// What the study window's tests share: a window in a temporary folder with
// fresh settings, and helpers that drive its inputs as a user would.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include "desktop/common/ProgramSettings.h"
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtCharts/QChartView>
#include <QtCharts/QXYSeries>
#include <functional>
#include <memory>
#include <optional>

#include "desktop/study/StudyInputPanel.h"
#include "desktop/study/StudyWindow.h"
#include "cases/case_file.h"

namespace velmora::desktop::testing {

using Setup = std::function<void(StudyWindow&)>;

inline void Choose(QComboBox* chooser, int value) {
    const int index = chooser->findData(value);
    QVERIFY(index >= 0);
    chooser->setCurrentIndex(index);
}

// Types `text` into the field of `key` as a user would, replacing its text.
inline void Type(StudyWindow& window, const QString& key, const QString& text) {
    QLineEdit* edit = window.inputs->Field(key)->valueEdit;
    QVERIFY2(edit->isVisibleTo(&window), qPrintable(key + " is not shown"));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

inline void ChooseUnit(StudyWindow& window, const QString& key, const QString& unit) {
    QComboBox* chooser = window.inputs->Field(key)->unitChooser;
    const int index = chooser->findText(unit);
    QVERIFY2(index >= 0, qPrintable(unit));
    chooser->setCurrentIndex(index);
}

// The name shown for an input: the label in the inputs whose buddy it is
// (the one its shortcut key focuses); nullptr when there is none.
inline QLabel* NameOf(StudyWindow& window, const QWidget* input) {
    for (QLabel* label : window.inputs->findChildren<QLabel*>()) {
        if (label->buddy() == input) return label;
    }
    return nullptr;
}

// Waits until no solve waits or runs.
inline bool Settle(StudyWindow& window) { return QTest::qWaitFor([&] { return window.Settled(); }, 20000); }

inline study::Case DefaultCase() { return cases::DefaultCase().base; }

// The points of the series called `name` in a chart; empty when there is none.
inline QList<QPointF> PointsOf(QChartView* view, const QString& name) {
    for (QAbstractSeries* series : view->chart()->series()) {
        if (series->name() == name) {
            if (auto* line = qobject_cast<QXYSeries*>(series)) return line->points();
        }
    }
    return {};
}

// One window at a time, in a temporary folder, with settings of the tests' own.
class StudyWindowFixture {
public:
    static void InitTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // A settings file of each run's own: ctest runs the programs side by
        // side, and another build's ctest may run the same program meanwhile.
        static QTemporaryDir settings;
        QVERIFY(settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        QCoreApplication::setOrganizationName("velmora-study-test-" + QCoreApplication::applicationName());
        qApp->setQuitOnLastWindowClosed(false);
    }
    void Init() {
        ProgramSettings().clear();
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
    }
    void Cleanup() {
        if (window_) window_->setWindowModified(false);
        window_.reset();
        ProgramSettings().clear();
    }
    StudyWindow& NewWindow(const std::optional<study::Case>& c = std::nullopt) {
        window_.reset(new StudyWindow(c));
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
        window_->show();
        return *window_;
    }
    QString Path(const QString& name) const { return folder_->filePath(name); }

private:
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<StudyWindow> window_;
};

}  // namespace velmora::desktop::testing
