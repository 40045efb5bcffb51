// Tests of the study window's inputs (offscreen): each input, through its
// field and unit, reaches the engine; refused values are marked and nothing
// is computed from them; units; the quantities shown; F1 and Tab.
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <cmath>

#include "desktop/study/StudyPressureChart.h"
#include "desktop/study/StudyResultPanel.h"

#include "study_window_fixture.h"

using namespace velmora;
using namespace velmora::desktop;
using namespace velmora::desktop::testing;

Q_DECLARE_METATYPE(std::function<void(velmora::desktop::StudyWindow&)>)

class StudyWindowInputsTest : public QObject, StudyWindowFixture {
    Q_OBJECT

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void eachInputReachesTheEngine_data() {
        QTest::addColumn<Setup>("setup");  // choices made first (model, mode, ...)
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("si");  // worked out by hand
        const Setup none = [](StudyWindow&) {};
        const auto model = [](study::LiquidModel m) {
            return Setup([m](StudyWindow& w) { Choose(w.inputs->modelChooser, int(m)); });
        };
        const auto mode = [](study::Mode m) {
            return Setup([m](StudyWindow& w) { Choose(w.inputs->modeChooser, int(m)); });
        };
        const Setup byAngle = [](StudyWindow& w) {
            w.inputs->inletChooser->setCurrentIndex(1);
            Type(w, "blade.angle", "3");
        };
        const Setup exponential = [](StudyWindow& w) { Choose(w.inputs->shapeChooser, int(study::GapShape::Exponential)); };
        using M = study::LiquidModel;
        QTest::newRow("length") << none << "blade.length" << "30" << "mm" << 0.03;
        QTest::newRow("exit gap") << none << "blade.exit_gap" << "800" << "µm" << 8e-4;
        QTest::newRow("inlet gap") << none << "blade.inlet_gap" << "0.4" << "cm" << 4e-3;
        QTest::newRow("angle") << byAngle << "blade.angle" << "5" << "deg" << 5 * M_PI / 180;
        QTest::newRow("exponential gap") << exponential << "blade.exit_gap" << "0.002" << "m" << 2e-3;
        QTest::newRow("viscosity") << none << "liquid.viscosity" << "2500" << "cP" << 2.5;
        QTest::newRow("consistency") << model(M::PowerLaw) << "liquid.consistency" << "20" << "Pa s^n" << 20.0;
        QTest::newRow("power-law index") << model(M::PowerLaw) << "liquid.index" << "0,6" << "" << 0.6;
        QTest::newRow("zero-shear viscosity") << model(M::CarreauYasuda) << "liquid.zero_shear_viscosity" << "3"
                                              << "P" << 0.3;
        QTest::newRow("infinite-shear viscosity") << model(M::CarreauYasuda) << "liquid.infinite_shear_viscosity"
                                                  << "20" << "mPa s" << 0.02;
        QTest::newRow("time constant") << model(M::CarreauYasuda) << "liquid.time_constant" << "0.05" << "s" << 0.05;
        QTest::newRow("Yasuda exponent") << model(M::CarreauYasuda) << "liquid.a" << "1.5" << "" << 1.5;
        QTest::newRow("density") << none << "liquid.density" << "1.2" << "g/cm³" << 1200.0;
        QTest::newRow("speed") << none << "process.speed" << "3" << "m/min" << 0.05;
        QTest::newRow("inlet pressure") << none << "process.inlet_pressure" << "2" << "kPa" << 2000.0;
        QTest::newRow("load") << Setup([](StudyWindow& w) {
            w.inputs->inletChooser->setCurrentIndex(1);
            Type(w, "blade.angle", "5");
            Choose(w.inputs->modeChooser, int(study::Mode::Load));
        }) << "process.load"
                              << "0.5" << "kN/m" << 500.0;
        QTest::newRow("target coat weight") << Setup([](StudyWindow& w) {
            // With a pond pressure the film depends on the speed.
            Type(w, "liquid.density", "1000");
            Type(w, "process.inlet_pressure", "2");
            Choose(w.inputs->modeChooser, int(study::Mode::Target));
        }) << "process.target_coat_weight"
                                            << "900" << "g/m²" << 900.0;
        (void)mode;
    }
    void eachInputReachesTheEngine() {
        QFETCH(Setup, setup);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, unit);
        QFETCH(double, si);
        StudyWindow& window = NewWindow();
        setup(window);
        ChooseUnit(window, key, unit);
        QVERIFY(Settle(window));
        const std::optional<study::Case> before = window.CurrentCase();
        QVERIFY(before);
        Type(window, key, text);
        QVERIFY(Settle(window));

        study::Case expected = *before;
        study::SetQuantity(expected, key.toStdString(), si);
        const study::Result oracle = study::Solve(expected);
        const StudyOutcome& shown = window.Outcome();
        QVERIFY2(shown.result, qPrintable(shown.reason));
        QCOMPARE(study::GetQuantity(shown.result->inputs, key.toStdString()), study::GetQuantity(oracle.inputs, key.toStdString()));
        QCOMPARE(shown.result->wet_thickness, oracle.wet_thickness);
        QCOMPARE(shown.result->load, oracle.load);
        QCOMPARE(shown.result->max_pressure, oracle.max_pressure);
        QCOMPARE(shown.result->max_pressure_at, oracle.max_pressure_at);
        QCOMPARE(shown.result->blade_shear_force, oracle.blade_shear_force);
        QCOMPARE(shown.result->exit_gap, oracle.exit_gap);
        QCOMPARE(shown.result->wet_coat_weight.has_value(), oracle.wet_coat_weight.has_value());
        // The figure shown is the engine's, in the exit gap's unit.
        const StudyUnit gapUnit = window.inputs->Field("blade.exit_gap")->Unit();
        QCOMPARE(window.results->ValueLabel("wet_thickness")->text(),
                 QString("%1 %2").arg(QString::number(oracle.wet_thickness / gapUnit.to_si, 'g', 6), gapUnit.name));
        QVERIFY(window.isWindowModified());
    }

    void refusedValuesAreMarkedAndComputeNothing_data() {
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
        QCOMPARE(window.results->ValueLabel("wet_thickness")->text(), QString("–"));
        QVERIFY(!window.pressureChart->currentSeries);
        QVERIFY(!window.CurrentCase() || byEngine);

        // Mended, the mark goes and the results come back.
        Type(window, key, window.inputs->Field(key)->Quantity().key == QString("blade.exit_gap") ? "1000" : "40");
        QVERIFY(Settle(window));
        QVERIFY(!field->IsMarked());
        QVERIFY(window.Outcome().result);
    }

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
        QVERIFY(!window.isWindowModified());
        // Positions follow the blade length's unit.
        QVERIFY(window.results->ValueLabel("centre_of_pressure")->text().endsWith(" cm"));
        StudyWindow& again = NewWindow();
        QCOMPARE(again.inputs->Field("blade.length")->unitChooser->currentText(), QString("cm"));
        QCOMPARE(again.inputs->Field("blade.length")->valueEdit->text(), QString("4"));
    }

    void onlyTheQuantitiesInUseAreShown() {
        StudyWindow& window = NewWindow();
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


    void f1NamesTheFocusedQuantity() {
        StudyWindow& window = NewWindow();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.inputs->Field("liquid.viscosity")->valueEdit->setFocus();
        const QString help = window.FocusHelp();
        QVERIFY2(help.contains("Viscosity") && help.contains("μ") && help.contains("liquid.viscosity"), qPrintable(help));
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
        for (int i = 0; i < 60; ++i) {
            QWidget* focus = QApplication::focusWidget();
            if (focus && focus->objectName().endsWith(".value")) reached << focus->objectName().chopped(6);
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        reached.removeDuplicates();
        const QStringList expected{"blade.length", "blade.exit_gap", "blade.inlet_gap", "liquid.viscosity",
                                   "liquid.density", "liquid.solids", "process.speed", "process.inlet_pressure"};
        QCOMPARE(reached.mid(0, expected.size()), expected);
    }

};

QTEST_MAIN(StudyWindowInputsTest)
#include "study_window_inputs_test.moc"
