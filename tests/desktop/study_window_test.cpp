// Tests of the study window, driven through its widgets (offscreen): each
// input reaches the engine, refused values are marked and computed from
// nowhere, sweeps run, cancel and export, pins, case files, the units, the
// help key, picture export and the result viewer's button.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <cmath>
#include <memory>

#include "ResultViewer.h"
#include "StudyGapPicture.h"
#include "StudyInputPanel.h"
#include "StudyPressureChart.h"
#include "StudyProgram.h"
#include "StudyResultPanel.h"
#include "StudySweepRunner.h"
#include "StudySweepSetup.h"
#include "StudySweepView.h"
#include "StudyVelocityPanel.h"
#include "StudyWindow.h"
#include "app/app_state.h"
#include "report/result_reader.h"
#include "app/run_command.h"
#include "app/study_io/case_file.h"

using namespace velmora;
using namespace velmora::desktop;

// Test tables keep every cell as a QVariant, so the function type of the "setup" column has to be
// known to Qt's meta-type system. The macro has to stand at global scope, and the alias Setup
// below names this same type.
Q_DECLARE_METATYPE(std::function<void(StudyWindow&)>)

namespace {

using Setup = std::function<void(StudyWindow&)>;

// Finds the entry by its stored value instead of its row, so reordering a chooser does not break
// the tests. A failed QVERIFY here returns only from this helper: the test is marked failed, yet
// the caller runs on. The same holds for the two helpers below.
void Choose(QComboBox* chooser, int value) {
    const int index = chooser->findData(value);
    QVERIFY(index >= 0);
    chooser->setCurrentIndex(index);
}

// Types `text` into the field of `key` as a user would, replacing its text.
void Type(StudyWindow& window, const QString& key, const QString& text) {
    QLineEdit* edit = window.inputs->Field(key)->valueEdit;
    // A quantity that the present choices hide cannot be typed into, so a test has to choose the
    // model, mode or inlet first. isVisibleTo asks about visibility relative to the window, so it
    // does not depend on the window being on screen.
    QVERIFY2(edit->isVisibleTo(&window), qPrintable(key + " is not shown"));
    edit->setFocus();
    edit->selectAll();
    // Deleting the selection is a step of its own because an empty text sends no keys afterwards;
    // without it the "empty" row would leave the old number in place.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Switching the unit converts the text already in the field, so callers that want a number read in
// a given unit switch first and type second.
void ChooseUnit(StudyWindow& window, const QString& key, const QString& unit) {
    QComboBox* chooser = window.inputs->Field(key)->unitChooser;
    const int index = chooser->findText(unit);
    QVERIFY2(index >= 0, qPrintable(unit));
    chooser->setCurrentIndex(index);
}

// Keeps events running while it polls, for at most 20 seconds, and returns at once when nothing is
// pending. A false return means a solve never came to rest.
bool Settle(StudyWindow& window) { return QTest::qWaitFor([&] { return window.Settled(); }, 20000); }

// The starting point for expected values: the sweep tests change only the swept quantities on it
// and solve it directly, which relies on a new window opening with the same case.
study::Case DefaultCase() { return study_io::DefaultCase().base; }

// Returns the points of the first XY series with that name. A missing curve gives an empty list
// instead of a failure, which the unpin test uses to show that a curve has gone.
QList<QPointF> PointsOf(QChartView* view, const QString& name) {
    for (QAbstractSeries* series : view->chart()->series()) {
        if (series->name() == name) {
            if (auto* line = qobject_cast<QXYSeries*>(series)) return line->points();
        }
    }
    return {};
}

}  // namespace

// Holds one window and one temporary folder at a time. Qt Test runs init and cleanup around every
// test function and every data row, so each run starts with empty settings, an empty folder and no
// window.
class StudyWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder_;
    // Owns the window under test. It is declared after the folder, so at destruction the window
    // goes first.
    std::unique_ptr<StudyWindow> window_;

    // Replaces the window under test. The new window is built before the old one is deleted, so it
    // sees only settings stored by then, and a reference from an earlier call dangles once this
    // returns.
    StudyWindow& NewWindow(const std::optional<study::Case>& c = std::nullopt) {
        window_.reset(new StudyWindow(c));
        // The unique_ptr owns the window; if closing also deleted it, the pointer would free it a
        // second time.
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
        window_->show();
        return *window_;
    }
    QString Path(const QString& name) const { return folder_->filePath(name); }

private slots:
    // Runs once, before the first init. The test mode and the organisation name have to be in
    // place before any QSettings is made, because init clears the settings and must not touch
    // those of a real user.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName("velmora-study-test");
        // Tests close their windows while more tests are to come, and the last window closed would
        // otherwise ask the application to quit.
        qApp->setQuitOnLastWindowClosed(false);
    }
    void init() {
        QSettings().clear();
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
    }
    void cleanup() {
        // A modified window asks before it closes, and nobody is there to answer during cleanup.
        // The window goes before the settings are cleared, so whatever it may store on the way out
        // is wiped as well.
        if (window_) window_->setWindowModified(false);
        window_.reset();
        QSettings().clear();
    }

    // ------------------------------------------------------------ inputs

    void eachInputReachesTheEngine_data() {
        // Values are streamed into a row in the order of these columns, and each must have exactly
        // the type of its column.
        QTest::addColumn<Setup>("setup");  // choices made first (model, mode, ...)
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("si");  // worked out by hand
        const Setup none = [](StudyWindow&) {};
        // Wraps the lambda in Setup explicitly, since a bare lambda has a type of its own and
        // would not match the column. The model is captured by value because the setup runs long
        // after this function has returned.
        const auto model = [](study::LiquidModel m) {
            return Setup([m](StudyWindow& w) { Choose(w.inputs->modelChooser, int(m)); });
        };
        const auto mode = [](study::Mode m) {
            return Setup([m](StudyWindow& w) { Choose(w.inputs->modeChooser, int(m)); });
        };
        // Entry 1 of the inlet chooser swaps the inlet gap for the angle. Typing 3 first gives a
        // complete case, so the row's own 5 is a real change from it.
        const Setup byAngle = [](StudyWindow& w) {
            w.inputs->inletChooser->setCurrentIndex(1);
            Type(w, "blade.angle", "3");
        };
        const Setup exponential = [](StudyWindow& w) { Choose(w.inputs->shapeChooser, int(study::GapShape::Exponential)); };
        using M = study::LiquidModel;
        QTest::newRow("length") << none << "blade.length" << "30" << "mm" << 0.03;
        // 800 µm is 800 × 1e-6 = 8e-4 m.
        QTest::newRow("exit gap") << none << "blade.exit_gap" << "800" << "µm" << 8e-4;
        QTest::newRow("inlet gap") << none << "blade.inlet_gap" << "0.4" << "cm" << 4e-3;
        // 5 degrees is about 0.0873 rad, the unit the engine takes.
        QTest::newRow("angle") << byAngle << "blade.angle" << "5" << "deg" << 5 * M_PI / 180;
        QTest::newRow("exponential gap") << exponential << "blade.exit_gap" << "0.002" << "m" << 2e-3;
        // 1 cP is 0.001 Pa s, so 2500 cP is 2.5 Pa s.
        QTest::newRow("viscosity") << none << "liquid.viscosity" << "2500" << "cP" << 2.5;
        QTest::newRow("consistency") << model(M::PowerLaw) << "liquid.consistency" << "20" << "Pa s^n" << 20.0;
        // Typed with a decimal comma, which has to be read as 0.6.
        QTest::newRow("power-law index") << model(M::PowerLaw) << "liquid.index" << "0,6" << "" << 0.6;
        // 1 P is 0.1 Pa s, so 3 P is 0.3 Pa s.
        QTest::newRow("zero-shear viscosity") << model(M::CarreauYasuda) << "liquid.zero_shear_viscosity" << "3"
                                              << "P" << 0.3;
        QTest::newRow("infinite-shear viscosity") << model(M::CarreauYasuda) << "liquid.infinite_shear_viscosity"
                                                  << "20" << "mPa s" << 0.02;
        QTest::newRow("time constant") << model(M::CarreauYasuda) << "liquid.time_constant" << "0.05" << "s" << 0.05;
        QTest::newRow("Yasuda exponent") << model(M::CarreauYasuda) << "liquid.a" << "1.5" << "" << 1.5;
        // 1 g/cm³ is 1000 kg/m³, so 1.2 becomes 1200.
        QTest::newRow("density") << none << "liquid.density" << "1.2" << "g/cm³" << 1200.0;
        // 3 m/min divided by 60 is 0.05 m/s.
        QTest::newRow("speed") << none << "process.speed" << "3" << "m/min" << 0.05;
        QTest::newRow("inlet pressure") << none << "process.inlet_pressure" << "2" << "kPa" << 2000.0;
        // The load field is shown only in load mode, so the setup ends by choosing that mode,
        // after the inlet has been given by its angle. 0.5 kN/m is 500 N/m.
        QTest::newRow("load") << Setup([](StudyWindow& w) {
            w.inputs->inletChooser->setCurrentIndex(1);
            Type(w, "blade.angle", "5");
            Choose(w.inputs->modeChooser, int(study::Mode::Load));
        }) << "process.load"
                              << "0.5" << "kN/m" << 500.0;
        // The expected value stays 900 because the engine takes this quantity in g/m², not in
        // kg/m². A coat weight is a film thickness times a density, which is why the density is
        // filled in before the target mode is chosen.
        QTest::newRow("target coat weight") << Setup([](StudyWindow& w) {
            // With a pond pressure the film depends on the speed.
            Type(w, "liquid.density", "1000");
            Type(w, "process.inlet_pressure", "2");
            Choose(w.inputs->modeChooser, int(study::Mode::Target));
        }) << "process.target_coat_weight"
                                            << "900" << "g/m²" << 900.0;
        (void)mode;
    }
    // Takes the window's case just before the typing, sets the one quantity on a copy to the
    // hand-worked SI value, and solves that copy directly. The window's outcome has to agree with
    // it, which covers reading the text, converting the unit and passing the value on.
    void eachInputReachesTheEngine() {
        QFETCH(Setup, setup);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, unit);
        QFETCH(double, si);
        StudyWindow& window = NewWindow();
        setup(window);
        // The unit comes before the text: chosen afterwards it would convert the typed number and
        // leave the physical value as it was in the old unit.
        ChooseUnit(window, key, unit);
        QVERIFY(Settle(window));
        const std::optional<study::Case> before = window.CurrentCase();
        QVERIFY(before);
        Type(window, key, text);
        QVERIFY(Settle(window));

        // A copy, so that everything the setup chose stays in force and only the quantity under
        // test differs.
        study::Case expected = *before;
        study::SetQuantity(expected, key.toStdString(), si);
        const study::Result oracle = study::Solve(expected);
        const StudyOutcome& shown = window.Outcome();
        // Also guards the lines below, which dereference the result; on failure the window's own
        // reason is printed.
        QVERIFY2(shown.result, qPrintable(shown.reason));
        QCOMPARE(study::GetQuantity(shown.result->inputs, key.toStdString()), study::GetQuantity(oracle.inputs, key.toStdString()));
        // QCOMPARE allows doubles a tiny relative difference, so rounding in a unit conversion
        // does not fail these lines.
        QCOMPARE(shown.result->wet_thickness, oracle.wet_thickness);
        QCOMPARE(shown.result->load, oracle.load);
        QCOMPARE(shown.result->max_pressure, oracle.max_pressure);
        QCOMPARE(shown.result->max_pressure_at, oracle.max_pressure_at);
        QCOMPARE(shown.result->blade_shear_force, oracle.blade_shear_force);
        QCOMPARE(shown.result->exit_gap, oracle.exit_gap);
        QCOMPARE(shown.result->wet_coat_weight.has_value(), oracle.wet_coat_weight.has_value());
        // The figure shown is the engine's, in the exit gap's unit.
        const StudyUnit gapUnit = window.inputs->Field("blade.exit_gap")->Unit();
        // The label shows six significant digits followed by the unit's name, so the expected text
        // is built in the same way from the SI value divided by the unit's factor.
        QCOMPARE(window.results->ValueLabel("wet_thickness")->text(),
                 QString("%1 %2").arg(QString::number(oracle.wet_thickness / gapUnit.to_si, 'g', 6), gapUnit.name));
        // Typing a value counts as a change to the case, whereas choosing another unit does not,
        // as a later test checks.
        QVERIFY(window.isWindowModified());
    }

    void refusedValuesAreMarkedAndComputeNothing_data() {
        // The rows cover two ways to be refused: text that gives no number, and a number that can
        // be read but that the engine rejects.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("byEngine");  // refused by the engine rather than as text
        QTest::newRow("not a number") << "process.speed" << "fast" << false;
        QTest::newRow("empty") << "blade.length" << "" << false;
        QTest::newRow("negative speed") << "process.speed" << "-1" << true;
        QTest::newRow("zero viscosity") << "liquid.viscosity" << "0" << true;
        QTest::newRow("closing gap") << "blade.exit_gap" << "-5" << true;
    }
    void refusedValuesAreMarkedAndComputeNothing() {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(bool, byEngine);
        StudyWindow& window = NewWindow();
        // Starting from a finished result shows that its absence later is due to the typed text.
        QVERIFY(Settle(window));
        QVERIFY(window.Outcome().result);
        StudyQuantityField* field = window.inputs->Field(key);
        Type(window, key, text);
        if (!byEngine) {
            // Refused at once: no solve is even asked for.
            QVERIFY(window.Settled());
        }
        QVERIFY(Settle(window));
        QVERIFY(field->IsMarked());
        QVERIFY(!field->reasonLabel->text().isEmpty());
        QVERIFY(field->reasonLabel->isVisibleTo(&window));
        QVERIFY(!window.Outcome().result);
        // The dash stands in for the number, so a figure from the last good case cannot be
        // mistaken for a current one.
        QCOMPARE(window.results->ValueLabel("wet_thickness")->text(), QString("–"));
        QVERIFY(!window.pressureChart->currentSeries);
        // Text that is no number leaves no case at all; only in the rows refused by the engine may
        // a case still exist.
        QVERIFY(!window.CurrentCase() || byEngine);

        // Mended, the mark goes and the results come back.
        Type(window, key, window.inputs->Field(key)->Quantity().key == QString("blade.exit_gap") ? "1000" : "40");
        QVERIFY(Settle(window));
        QVERIFY(!field->IsMarked());
        QVERIFY(window.Outcome().result);
    }

    // The physical value has to survive a change of unit: 40 mm turns into 4 cm, and 2.4 m/min,
    // which is 0.04 m/s, into 40 mm/s.
    void unitChoiceConvertsTheTextAndIsRemembered() {
        StudyWindow& window = NewWindow();
        QVERIFY(Settle(window));
        const double before = window.Outcome().result->wet_thickness;
        ChooseUnit(window, "blade.length", "cm");
        QCOMPARE(window.inputs->Field("blade.length")->valueEdit->text(), QString("4"));
        ChooseUnit(window, "process.speed", "mm/s");
        QCOMPARE(window.inputs->Field("process.speed")->valueEdit->text(), QString("40"));
        QVERIFY(Settle(window));
        QCOMPARE(window.Outcome().result->wet_thickness, before);
        // Units belong to the display and not to the case, so there is nothing to save.
        QVERIFY(!window.isWindowModified());
        // Positions follow the blade length's unit.
        QVERIFY(window.results->ValueLabel("centre_of_pressure")->text().endsWith(" cm"));
        // The first window is deleted by this call. The second one can know about centimetres only
        // from the settings, which init had emptied before the test.
        StudyWindow& again = NewWindow();
        QCOMPARE(again.inputs->Field("blade.length")->unitChooser->currentText(), QString("cm"));
        QCOMPARE(again.inputs->Field("blade.length")->valueEdit->text(), QString("4"));
    }

    void onlyTheQuantitiesInUseAreShown() {
        StudyWindow& window = NewWindow();
        // Asked straight after each choice without settling, so fields have to appear and
        // disappear at once and not when a solve ends.
        const auto shown = [&](const char* key) { return window.inputs->Field(key)->isVisibleTo(&window); };
        QVERIFY(shown("liquid.viscosity") && !shown("liquid.consistency") && !shown("process.load"));
        Choose(window.inputs->modelChooser, int(study::LiquidModel::PowerLaw));
        QVERIFY(!shown("liquid.viscosity") && shown("liquid.consistency") && shown("liquid.index"));
        Choose(window.inputs->modeChooser, int(study::Mode::Load));
        QVERIFY(shown("process.load") && !shown("process.target_coat_weight"));
        window.inputs->inletChooser->setCurrentIndex(1);
        QVERIFY(shown("blade.angle") && !shown("blade.inlet_gap"));
    }

    // ------------------------------------------------------------ sweeps

    void sweepRunsIntoChartAndSortableTable() {
        StudyWindow& window = NewWindow();
        QVERIFY(Settle(window));
        // The arguments are axis, quantity, first value, last value, number of values and whether
        // they are spaced logarithmically. The limits are in SI units whatever the field shows:
        // here seven speeds from 0.01 to 0.1 m/s, 0.015 apart.
        window.sweepSetup->SetAxis(0, "process.speed", 0.01, 0.1, 7, false);
        QTest::keySequence(&window, QKeySequence(Qt::CTRL | Qt::Key_R));
        // Relies on the shortcut having started the sweep before keySequence returns; otherwise
        // the wait would end at once, with an empty table.
        QVERIFY(QTest::qWaitFor([&] { return !window.SweepRunning(); }, 20000));
        QTableWidget* table = window.sweepView->table;
        QCOMPARE(table->rowCount(), 7);
        // The bar counts finished cases, so it ends at the number of cases.
        QCOMPARE(window.sweepSetup->progressBar->value(), 7);
        // One curve with a point per case, at the speeds in the speed field's unit (m/min).
        QList<QPointF> points = PointsOf(window.sweepView->chartView, "Wet thickness Hp");
        QCOMPARE(points.size(), 7);
        // 0.01 m/s is 0.6 m/min.
        QCOMPARE(points.front().x(), 0.01 * 60);
        study::Case c = DefaultCase();
        // The last case of the sweep, solved directly below; it also serves for the load and the
        // CSV checks.
        c.process.speed = 0.1;
        const StudyUnit gap = window.inputs->Field("blade.exit_gap")->Unit();
        QCOMPARE(points.back().y(), study::Solve(c).wet_thickness / gap.to_si);
        // Another result on the same sweep.
        window.sweepView->resultChooser->setCurrentIndex(window.sweepView->resultChooser->findData("load"));
        points = PointsOf(window.sweepView->chartView, "Load W");
        QCOMPARE(points.size(), 7);
        // Compared without a divisor: the load is plotted in the engine's own unit, unlike the
        // thickness above.
        QCOMPARE(points.back().y(), study::Solve(c).load);
        // Sorted by load, largest first: the load grows with the speed.
        int loadColumn = -1;
        for (int col = 0; col < table->columnCount(); ++col) {
            if (table->horizontalHeaderItem(col)->text().startsWith("Load W")) loadColumn = col;
        }
        // Column 0 holds the swept speed, so 0 is as wrong here as the -1 that means not found.
        QVERIFY(loadColumn > 0);
        table->sortItems(loadColumn, Qt::DescendingOrder);
        // Every row has to move as a whole: the largest load ends up beside the highest speed, 6
        // m/min, and the smallest beside 0.6 m/min.
        QCOMPARE(table->item(0, 0)->data(Qt::DisplayRole).toDouble(), 0.1 * 60);
        QCOMPARE(table->item(6, 0)->data(Qt::DisplayRole).toDouble(), 0.01 * 60);
        // Strictly falling numbers also show that the cells sort as numbers; as text, "9" would
        // stand above "10".
        for (int r = 1; r < 7; ++r) {
            QVERIFY(table->item(r - 1, loadColumn)->data(Qt::DisplayRole).toDouble() >
                    table->item(r, loadColumn)->data(Qt::DisplayRole).toDouble());
        }

        // CSV in index order, whatever the table's sorting.
        const QString csv = Path("sweep.csv");
        // Exported while the table is sorted by falling load, so a file that starts with the
        // lowest speed cannot have taken its order from the table.
        window.sweepView->ExportCsv(csv);
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
        // One heading line and seven cases. trimmed() drops a final line break, which would
        // otherwise count as an extra, empty line.
        QCOMPARE(lines.size(), 8);
        QVERIFY(lines[0].startsWith("process.speed,"));
        // The file holds SI values under the quantities' keys: 0.01 m/s here, where the table
        // shows 0.6 m/min.
        QCOMPARE(lines[1].split(',')[0].toDouble(), 0.01);
        QCOMPARE(lines[7].split(',')[0].toDouble(), 0.1);
        const int hpColumn = int(lines[0].split(',').indexOf("wet_thickness"));
        QVERIFY(hpColumn > 0);
        QCOMPARE(lines[7].split(',')[hpColumn].toDouble(), study::Solve(c).wet_thickness);
    }

    void logAndTwoParameterSweeps() {
        StudyWindow& window = NewWindow();
        QVERIFY(Settle(window));
        // The curves are named in the viscosity field's unit, so it is fixed here for the names
        // expected below.
        ChooseUnit(window, "liquid.viscosity", "Pa s");
        // Nine speeds from 0.001 to 1 m/s, each about 2.37 times the one before, since 1000 to the
        // power 1/8 is about 2.37. The second axis takes 1, 5.5 and 10 Pa s, which makes 9 × 3 =
        // 27 cases.
        window.sweepSetup->SetAxis(0, "process.speed", 0.001, 1, 9, true);
        window.sweepSetup->SetAxis(1, "liquid.viscosity", 1, 10, 3, false);
        window.RunSweep();
        QVERIFY(QTest::qWaitFor([&] { return !window.SweepRunning(); }, 20000));
        QCOMPARE(window.sweepView->table->rowCount(), 27);
        QChart* chart = window.sweepView->chartView->chart();
        // value(0) gives null when there is no horizontal axis, so the check fails instead of
        // crashing.
        QVERIFY(qobject_cast<QLogValueAxis*>(chart->axes(Qt::Horizontal).value(0)));
        // A curve for each viscosity, nine points each.
        for (const QString& name : QStringList{"μ = 1 Pa s", "μ = 5.5 Pa s", "μ = 10 Pa s"}) {
            QCOMPARE(PointsOf(window.sweepView->chartView, name).size(), 9);
        }
        study::Case c = DefaultCase();
        // The corner of the sweep where both quantities are at their upper end, which is the last
        // point of the last curve.
        c.process.speed = 1;
        c.liquid.viscosity = 10;
        window.sweepView->resultChooser->setCurrentIndex(window.sweepView->resultChooser->findData("max_pressure"));
        const StudyUnit pressure = window.inputs->Field("process.inlet_pressure")->Unit();
        // Pressures are plotted in the unit of the inlet pressure field.
        QCOMPARE(PointsOf(window.sweepView->chartView, "μ = 10 Pa s").back().y(),
                 study::Solve(c).max_pressure / pressure.to_si);
    }

    void sweepCancels() {
        StudyWindow& window = NewWindow();
        QVERIFY(Settle(window));
        Choose(window.inputs->modelChooser, int(study::LiquidModel::PowerLaw));
        Type(window, "liquid.index", "0.5");
        QVERIFY(Settle(window));
        // 400 × 400 gives 160000 cases, enough that the cancel below arrives while many are still
        // to be solved.
        window.sweepSetup->SetAxis(0, "process.speed", 0.01, 1, 400, true);
        window.sweepSetup->SetAxis(1, "liquid.index", 0.3, 1.5, 400, false);
        // Created before the run so that no signal is missed.
        QSignalSpy finished(window.sweepRunner, &StudySweepRunner::finished);
        window.RunSweep();
        QVERIFY(window.SweepRunning());
        QVERIFY(!window.sweepSetup->runButton->isEnabled());
        QTest::mouseClick(window.sweepSetup->cancelButton, Qt::LeftButton);
        // wait() counts only a signal that arrives while it waits, so the runner has to report
        // through the event loop and not from inside the click.
        QVERIFY(finished.wait(20000));
        // The signal's first argument is true when the sweep was cancelled.
        QCOMPARE(finished.front().front().toBool(), true);
        QVERIFY(window.sweepRunner->Items().size() < 160000);
        // Cases solved before the cancel are kept and shown, not thrown away.
        QCOMPARE(window.sweepView->table->rowCount(), int(window.sweepRunner->Items().size()));
        QVERIFY(window.sweepSetup->runButton->isEnabled());
    }

    // ------------------------------------------------------------ compare

    void pinAndUnpin() {
        StudyWindow& window = NewWindow();
        QVERIFY(Settle(window));
        // Copied, because the current series is about to show another case.
        const QList<QPointF> first = window.pressureChart->currentSeries->points();
        QTest::mouseClick(window.pinButton, Qt::LeftButton);
        QCOMPARE(window.Pins().size(), std::size_t(1));
        // Kept as a copy: the name is needed to look for the curve after its pin has been removed.
        const QString name = window.Pins()[0].name;
        Type(window, "process.speed", "6");
        QVERIFY(Settle(window));
        // The pin keeps its own pressure, in its own colour, beside the new current one.
        QCOMPARE(PointsOf(window.pressureChart, name), first);
        QVERIFY(window.pressureChart->currentSeries->points() != first);
        QVERIFY(!PointsOf(window.velocityPanel->chartView, name).isEmpty());
        QCOMPARE(window.pinChooser->count(), 1);
        // Pins the case at the new speed, so that two pins exist whose colours can be compared.
        QTest::mouseClick(window.pinButton, Qt::LeftButton);
        QCOMPARE(window.Pins().size(), std::size_t(2));
        QVERIFY(window.Pins()[0].colour != window.Pins()[1].colour);
        // The unpin button acts on the chosen entry; entry 0 is the first pin, whose curves have
        // to go while the second stays. That one then moves to index 0, which is what Unpin(0)
        // removes.
        window.pinChooser->setCurrentIndex(0);
        QTest::mouseClick(window.unpinButton, Qt::LeftButton);
        QCOMPARE(window.Pins().size(), std::size_t(1));
        QVERIFY(PointsOf(window.pressureChart, name).isEmpty());
        window.Unpin(0);
        QVERIFY(window.Pins().empty());
        QVERIFY(!window.unpinButton->isEnabled());
    }

    // ------------------------------------------------------------ case files

    void saveAndReopenGiveTheSameCase() {
        StudyWindow& window = NewWindow();
        Choose(window.inputs->shapeChooser, int(study::GapShape::Exponential));
        Choose(window.inputs->modelChooser, int(study::LiquidModel::PowerLaw));
        Type(window, "liquid.consistency", "12");
        Type(window, "liquid.index", "0.7");
        Type(window, "liquid.density", "1100");
        Type(window, "liquid.solids", "0.55");
        Type(window, "process.speed", "90");
        Type(window, "process.inlet_pressure", "1.5");
        window.sweepSetup->SetAxis(0, "process.speed", 0.5, 2, 5, true);
        QVERIFY(window.isWindowModified());
        // Taken without settling, since the case comes from the fields and needs no finished
        // solve. It is a copy and so outlives this window.
        const std::optional<study::Case> saved = window.CurrentCase();
        QVERIFY(saved);
        QString error;
        const QString file = Path("coat.toml");
        QVERIFY2(window.SaveCaseAs(file, &error), qPrintable(error));
        QVERIFY(!window.isWindowModified());
        // [*] is Qt's placeholder for the modified mark and stays in the title text even when
        // nothing is shown for it. The name comes from the file name without its suffix.
        QCOMPARE(window.windowTitle(), QString("coat[*] – Velmora Study"));

        StudyWindow& reopened = NewWindow();
        QVERIFY2(reopened.OpenCase(file, &error), qPrintable(error));
        const std::optional<study::Case> read = reopened.CurrentCase();
        QVERIFY(read);
        QCOMPARE(read->blade.shape, study::GapShape::Exponential);
        QCOMPARE(read->liquid.model, study::LiquidModel::PowerLaw);
        QCOMPARE(read->liquid.consistency, 12.0);
        QCOMPARE(read->liquid.index, 0.7);
        QCOMPARE(*read->liquid.density, 1100.0);
        QCOMPARE(*read->liquid.solids, 0.55);
        QCOMPARE(read->process.speed, 1.5);
        QCOMPARE(read->process.inlet_pressure, 1500.0);
        QCOMPARE(read->blade.length, saved->blade.length);
        QCOMPARE(read->blade.exit_gap, saved->blade.exit_gap);
        QCOMPARE(read->blade.inlet_gap, saved->blade.inlet_gap);
        // Comparing the written text of both cases also covers whatever the writer puts out that
        // the lines above leave aside.
        QCOMPARE(study_io::CaseToml(*read), study_io::CaseToml(*saved));
        // The sweep's axis travels in the case file too, including its logarithmic spacing.
        QCOMPARE(reopened.sweepSetup->axisRows[0].parameterChooser->currentData().toString(), QString("process.speed"));
        QVERIFY(reopened.sweepSetup->IsLog(0));
        QCOMPARE(reopened.CasePath(), file);
        // Filling the fields from a file must not count as a change by the user.
        QVERIFY(!reopened.isWindowModified());
        // Remembered: the last case and the recent list.
        QCOMPARE(QSettings().value("study/lastCase").toString(), file);
        QCOMPARE(QSettings().value("study/recent").toStringList().value(0), file);
    }

    void aCaseFileWithAMistakeIsRefused() {
        StudyWindow& window = NewWindow();
        QFile file(Path("bad.toml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[blade]\nlength = \"4 parsecs\"\n");
        // Closed first so that the text is on disk when the window reads it.
        file.close();
        QString error;
        QVERIFY(!window.OpenCase(file.fileName(), &error));
        // The message has to name the faulty quantity, here its unknown unit, so that the user can
        // find it in the file.
        QVERIFY2(error.contains("blade.length"), qPrintable(error));
        // A refused file must not become the open case, or a later save would overwrite it.
        QVERIFY(window.CasePath().isEmpty());
    }

    void closingWithUnsavedChangesAsks() {
        StudyWindow& window = NewWindow();
        Type(window, "process.speed", "5");
        QVERIFY(window.isWindowModified());
        QString asked;
        const auto answer = [&](QMessageBox::StandardButton button) {
            // close() does not return while its question is open, so the answer has to be
            // scheduled beforehand; the timer fires inside the box's own event loop. The button is
            // captured by value because the outer lambda has returned by then.
            QTimer::singleShot(50, [&asked, button] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                // Without a box the text stays empty, and the check after close() reports it.
                if (!box) return;
                asked = box->text();
                box->button(button)->click();
            });
        };
        answer(QMessageBox::Cancel);
        QVERIFY(!window.close());
        QVERIFY(asked.contains("Save the changes"));
        QVERIFY(window.isVisible());
        // Emptied so that the second check can pass only if the question is asked again.
        asked.clear();
        answer(QMessageBox::Discard);
        window.resize(1200, 730);
        QVERIFY(window.close());
        QVERIFY(!asked.isEmpty());
        // The geometry is kept for the next window.
        QCOMPARE(NewWindow().size(), QSize(1200, 730));
    }

    // ------------------------------------------------------------ help, export, viewer

    void f1NamesTheFocusedQuantity() {
        StudyWindow& window = NewWindow();
        // Focus and key presses need an active window; without one QApplication::focusWidget() may
        // be null.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.inputs->Field("liquid.viscosity")->valueEdit->setFocus();
        const QString help = window.FocusHelp();
        QVERIFY2(help.contains("Viscosity") && help.contains("μ") && help.contains("liquid.viscosity"), qPrintable(help));
        // Sent to the focused widget, as a real key press would be; the message then has to come
        // from the window's status bar.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QVERIFY(window.statusBar()->currentMessage().startsWith("Viscosity, symbol μ"));
        window.inputs->Field("blade.exit_gap")->valueEdit->setFocus();
        QVERIFY(window.FocusHelp().contains("H0"));
    }

    void tabReachesEveryShownFieldInCaseOrder() {
        StudyWindow& window = NewWindow();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.inputs->shapeChooser->setFocus();
        QStringList reached;
        // Sixty steps leave room for the choosers and buttons between the value fields; if the
        // focus comes round again, the repeats are dropped below.
        for (int i = 0; i < 60; ++i) {
            QWidget* focus = QApplication::focusWidget();
            // Value fields are named after their quantity with ".value" added, and chopped(6)
            // removes those six characters to leave the key.
            if (focus && focus->objectName().endsWith(".value")) reached << focus->objectName().chopped(6);
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        // Keeps the first occurrence of each key, so the order of first visits is preserved.
        reached.removeDuplicates();
        const QStringList expected{"blade.length", "blade.exit_gap", "blade.inlet_gap", "liquid.viscosity",
                                   "liquid.density", "liquid.solids", "process.speed", "process.inlet_pressure"};
        // Only the first eight are compared, so further value fields may follow. A hidden field,
        // such as the angle, reached among them would break the match.
        QCOMPARE(reached.mid(0, expected.size()), expected);
    }

    void ctrlSSavesTheOpenCase() {
        StudyWindow& window = NewWindow();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QString error;
        const QString file = Path("saved.toml");
        // Gives the case a path first, so that the shortcut can write to it without asking for a
        // name.
        QVERIFY2(window.SaveCaseAs(file, &error), qPrintable(error));
        Type(window, "process.speed", "7.5");
        QVERIFY(window.isWindowModified());
        QTest::keySequence(&window, QKeySequence::Save);
        QVERIFY(!window.isWindowModified());
        // Read back from disk, so the file itself must hold the new speed: 7.5 m/min is 0.125 m/s.
        QCOMPARE(study_io::ReadCaseFile(file.toStdString()).base.process.speed, 7.5 / 60);
    }

    void picturesExportWithTheConditions() {
        StudyWindow& window = NewWindow();
        QVERIFY(Settle(window));
        // The sweep picture is exported although no sweep has run, so an empty chart must still
        // give a file.
        for (const auto kind : {StudyWindow::pkPressure, StudyWindow::pkGap, StudyWindow::pkVelocity,
                                StudyWindow::pkSweep}) {
            const QString png = Path(QString("picture%1.png").arg(kind));
            window.ExportPicture(kind, png, QSize(900, 600), 200);
            QImage image(png);
            QCOMPARE(image.size(), QSize(900, 600));
            // A PNG stores its resolution in dots per metre: 200 dpi / 0.0254 is about 7874.02,
            // and adding 0.5 before the cut to int rounds it to 7874.
            QCOMPARE(image.dotsPerMeterX(), int(200 / 0.0254 + 0.5));
            const QString svg = Path(QString("picture%1.svg").arg(kind));
            window.ExportPicture(kind, svg, QSize(900, 600));
            QFile file(svg);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            QVERIFY(text.contains("<svg"));
            // The default speed, 0.04 m/s, in the unit of its field. Finding it requires the SVG
            // to keep its lettering as text and not as outlines.
            QVERIFY2(text.contains("U = 2.4 m/min"), qPrintable(window.ConditionsCaption()));
        }
        // The gap is thin beside the blade's length, so the picture stretches its height.
        QVERIFY(window.gapPicture->Exaggeration() > 1);
        // A folder that does not exist is not created; the caller learns of the failure through
        // the exception.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 window.ExportPicture(StudyWindow::pkGap, Path("missing/dir/x.png"), QSize(400, 300)));
    }

    void theViewersButtonCarriesTheConditions_data() {
        // The five texts are length, exit gap, inlet gap, speed and viscosity. The first four
        // follow the length unit, so 25.0 mm/s and 2.5 cm/s are one speed; the viscosity is the
        // same in both rows.
        QTest::addColumn<int>("unit");
        QTest::addColumn<QStringList>("texts");
        // The same conditions written in either of the report's units.
        QTest::newRow("mm") << int(LengthUnit::Millimetre) << QStringList{"30.0", "0.5", "2.0", "25.0", "12.5"};
        QTest::newRow("cm") << int(LengthUnit::Centimetre) << QStringList{"3.0", "0.05", "0.2", "2.5", "12.5"};
    }
    void theViewersButtonCarriesTheConditions() {
        QFETCH(int, unit);
        QFETCH(QStringList, texts);
        const QString report = Path("result.txt");
        TConditionTexts conditions;
        for (int i = 0; i < 5; ++i) conditions[std::size_t(i)] = texts[i].toStdString();
        TAppState state;
        // Goes the whole way round: the calculation writes a real report, the reader parses it,
        // and the viewer's button has to rebuild the same conditions from that.
        RunCalculation(state, LengthUnit(unit), conditions, report.toStdString());
        QVERIFY(state.InputOk);
        auto* viewer = new ResultViewer(report.toLocal8Bit(), ReadResultReport(report.toStdString()));
        viewer->show();
        // The button hands back no window, so the new one is found as the StudyWindow that was not
        // among the top-level widgets before the click.
        const QWidgetList before = QApplication::topLevelWidgets();
        QTest::mouseClick(viewer->StudyButton, Qt::LeftButton);
        StudyWindow* study = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* opened = qobject_cast<StudyWindow*>(w); opened && !before.contains(w)) study = opened;
        }
        QVERIFY(study);
        const std::optional<study::Case> c = study->CurrentCase();
        QVERIFY(c);
        QCOMPARE(c->blade.shape, study::GapShape::Plane);
        QCOMPARE(c->blade.length, 0.03);
        QCOMPARE(c->blade.exit_gap, 5e-4);
        QCOMPARE(c->blade.inlet_gap, 2e-3);
        QCOMPARE(c->process.speed, 0.025);
        QCOMPARE(c->process.inlet_pressure, 0.0);
        QCOMPARE(c->liquid.model, study::LiquidModel::Newtonian);
        QCOMPARE(c->liquid.viscosity, 12.5);
        QCOMPARE(c->process.mode, study::Mode::Gap);
        // The study window is only an extra one here, so it must not count among the windows whose
        // closing ends the application.
        QVERIFY(!study->testAttribute(Qt::WA_QuitOnClose));
        // Otherwise a modified window would open its question inside close(), and nothing here
        // would answer it.
        study->setWindowModified(false);
        study->close();
        viewer->close();
    }

    void commandLineAsksForTheStudyWindow() {
        // The first element is the program's name, as in argv. The case file is optional: without
        // one the request is still made and its path stays empty.
        QCOMPARE(StudyRequestOf({"velmora"}).wanted, false);
        QCOMPARE(StudyRequestOf({"velmora", "--study"}).wanted, true);
        QCOMPARE(StudyRequestOf({"velmora", "--study"}).caseFile, QString());
        QCOMPARE(StudyRequestOf({"velmora", "--study", "paper.toml"}).caseFile, QString("paper.toml"));
    }
};

// Supplies main(), which creates the QApplication the widgets need and runs the private slots. The
// moc output is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(StudyWindowTest)
#include "study_window_test.moc"
