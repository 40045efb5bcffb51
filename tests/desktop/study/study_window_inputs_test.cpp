// Tests of the study window's inputs (offscreen): each input, through its
// field and unit, reaches the engine; refused values are marked and nothing
// is computed from them; units; the quantities shown; F1 and Tab.
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QStatusBar>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <vector>

#include "desktop/study/StudyPressureChart.h"
#include "desktop/study/StudyNumberText.h"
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
            return Setup([m](StudyWindow& w) { Choose(w.inputs->Chooser("liquid.model"), int(m)); });
        };
        const auto mode = [](study::Mode m) {
            return Setup([m](StudyWindow& w) { Choose(w.inputs->Chooser("process.mode"), int(m)); });
        };
        const Setup byAngle = [](StudyWindow& w) {
            w.inputs->Chooser("blade.angle")->setCurrentIndex(1);
            Type(w, "blade.angle", "3");
        };
        const Setup exponential = [](StudyWindow& w) { Choose(w.inputs->Chooser("blade.shape"), int(study::GapShape::Exponential)); };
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
            w.inputs->Chooser("blade.angle")->setCurrentIndex(1);
            Type(w, "blade.angle", "5");
            Choose(w.inputs->Chooser("process.mode"), int(study::Mode::Load));
        }) << "process.load"
                              << "0.5" << "kN/m" << 500.0;
        QTest::newRow("target coat weight") << Setup([](StudyWindow& w) {
            // With a pond pressure the film depends on the speed.
            Type(w, "liquid.density", "1000");
            Type(w, "process.inlet_pressure", "2");
            Choose(w.inputs->Chooser("process.mode"), int(study::Mode::Target));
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
        Choose(window.inputs->Chooser("liquid.model"), int(study::LiquidModel::PowerLaw));
        QVERIFY(!shown("liquid.viscosity") && shown("liquid.consistency") && shown("liquid.index"));
        Choose(window.inputs->Chooser("process.mode"), int(study::Mode::Load));
        QVERIFY(shown("process.load") && !shown("process.target_coat_weight"));
        // A pair's chooser shows only where its keys are read: the target's wet or dry coat weight
        // is chosen in target mode alone.
        QComboBox* target = window.inputs->Chooser("process.target_dry_coat_weight");
        QVERIFY(target && !target->isVisibleTo(&window));
        Choose(window.inputs->Chooser("process.mode"), int(study::Mode::Target));
        QVERIFY(target->isVisibleTo(&window));
        Choose(window.inputs->Chooser("process.mode"), int(study::Mode::Load));
        window.inputs->Chooser("blade.angle")->setCurrentIndex(1);
        QVERIFY(shown("blade.angle") && !shown("blade.inlet_gap"));
    }


    // ------------------------------------------------------------ values the user meant

    // Numbers by the locale's rules: English groups with ',' and German
    // with '.'; a lone separator that could group thousands is refused
    // with both readings, one that cannot reads as a decimal separator.
    void numbersFollowTheLocale_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");   // NaN: refused
        QTest::addColumn<QString>("reason");  // the refusal's text, or a part of it
        const QLocale en(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany);
        const double no = std::nan("");
        QTest::newRow("en decimal") << en << "1.5" << 1.5 << "";
        QTest::newRow("en decimal, three digits") << en << "1.000" << 1.0 << "";
        QTest::newRow("en group") << en << "1,000" << no << "“1,000”: use 1000 or 1.000";
        QTest::newRow("en comma that cannot group") << en << "2,5" << 2.5 << "";
        QTest::newRow("en leading zero cannot group") << en << "0,125" << 0.125 << "";
        QTest::newRow("en two groups") << en << "1,000,000" << no << "as 1000000";
        QTest::newRow("en group and decimal") << en << "1,000.5" << no << "as 1000.5";
        QTest::newRow("en exponent") << en << "-2.5e-3" << -2.5e-3 << "";
        QTest::newRow("en minus sign") << en << QString::fromUtf8("−4") << -4.0 << "";
        QTest::newRow("de decimal") << de << "1,000" << 1.0 << "";
        QTest::newRow("de group") << de << "1.000" << no << "“1.000”: use 1000 or 1,000";
        QTest::newRow("de point that cannot group") << de << "2.5" << 2.5 << "";
        QTest::newRow("de group and decimal") << de << "1.000,5" << no << "as 1000,5";
        QTest::newRow("letters") << en << "fast" << no << "is not a number";
        QTest::newRow("two points") << en << "1.2.3" << no << "without group separators";
        QTest::newRow("infinite") << en << "1e999" << no << "is not a number";
    }
    void numbersFollowTheLocale() {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(QString, reason);
        const NumberReading reading = ReadNumber(text, locale);
        if (std::isnan(value)) {
            QVERIFY2(!reading.value, qPrintable(QString::number(reading.value.value_or(0))));
            QVERIFY2(reading.reason.contains(reason), qPrintable(reading.reason));
        } else {
            QVERIFY2(reading.value, qPrintable(reading.reason));
            QCOMPARE(*reading.value, value);
        }
    }

    // In the window: "1,000" µm is refused at the field, not read as 1 µm;
    // shown values use the locale's decimal separator and read back.
    void groupSeparatorRefusedAtTheField() {
        StudyWindow& window = NewWindow();
        QVERIFY(Settle(window));
        Type(window, "blade.exit_gap", "1,000");
        QVERIFY(Settle(window));
        StudyQuantityField* field = window.inputs->Field("blade.exit_gap");
        QVERIFY(field->IsMarked());
        QCOMPARE(field->reasonLabel->text(), QString::fromUtf8("“1,000”: use 1000 or 1.000"));
        QVERIFY(!window.Outcome().result);
        Type(window, "blade.exit_gap", "1000");
        QVERIFY(Settle(window));
        QVERIFY(!field->IsMarked() && window.Outcome().result);

        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        StudyWindow& german = NewWindow();
        QCOMPARE(german.inputs->Field("blade.inlet_gap")->valueEdit->text(), QString("5000"));
        ChooseUnit(german, "blade.inlet_gap", "mm");
        QCOMPARE(german.inputs->Field("blade.inlet_gap")->valueEdit->text(), QString("5"));
        ChooseUnit(german, "blade.inlet_gap", "cm");
        QCOMPARE(german.inputs->Field("blade.inlet_gap")->valueEdit->text(), QString("0,5"));
        QCOMPARE(*german.inputs->Field("blade.inlet_gap")->Read().si, 5e-3);
        QLocale::setDefault(QLocale::c());
    }

    // A new liquid model starts from the viscosity of the old one: at n = 1
    // a power-law or Carreau–Yasuda liquid with K = η0 = μ is the same
    // liquid, so the film is the Newtonian one.
    void modelSwitchCarriesTheViscosity() {
        StudyWindow& window = NewWindow();
        ChooseUnit(window, "liquid.viscosity", "mPa s");
        Type(window, "liquid.viscosity", "50000");
        QVERIFY(Settle(window));
        const double newtonian = window.Outcome().result->load;
        Choose(window.inputs->Chooser("liquid.model"), int(study::LiquidModel::PowerLaw));
        QCOMPARE(*window.inputs->Field("liquid.consistency")->Read().si, 50.0);
        QCOMPARE(*window.inputs->Field("liquid.index")->Read().si, 1.0);
        QVERIFY(Settle(window));
        QVERIFY(std::abs(window.Outcome().result->load / newtonian - 1) < 1e-6);
        Choose(window.inputs->Chooser("liquid.model"), int(study::LiquidModel::CarreauYasuda));
        QCOMPARE(*window.inputs->Field("liquid.zero_shear_viscosity")->Read().si, 50.0);
        Choose(window.inputs->Chooser("liquid.model"), int(study::LiquidModel::Newtonian));
        QCOMPARE(window.inputs->Field("liquid.viscosity")->valueEdit->text(), QString("50000"));
        QVERIFY(Settle(window));
        QCOMPARE(window.Outcome().result->load, newtonian);
    }

    // Blade load mode starts from the load of the current solution, so it
    // finds the exit gap the fixed-gap case had; back in fixed gap mode the
    // solved gap stays.
    void modeSwitchStartsFromTheSolution() {
        StudyWindow& window = NewWindow();
        window.inputs->Chooser("blade.angle")->setCurrentIndex(1);
        Type(window, "blade.angle", "5");
        QVERIFY(Settle(window));
        QVERIFY(window.Outcome().result);
        const double load = window.Outcome().result->load, gap = window.Outcome().result->exit_gap;
        Choose(window.inputs->Chooser("process.mode"), int(study::Mode::Load));
        QCOMPARE(*window.inputs->Field("process.load")->Read().si, QString::number(load, 'g', 12).toDouble());
        QVERIFY(Settle(window));
        QVERIFY2(window.Outcome().result, qPrintable(window.Outcome().reason));
        QVERIFY(std::abs(window.Outcome().result->exit_gap / gap - 1) < 1e-6);
        Type(window, "process.load", QString::number(2 * load));
        QVERIFY(Settle(window));
        const double heavier = window.Outcome().result->exit_gap;
        QVERIFY(heavier < gap);
        Choose(window.inputs->Chooser("process.mode"), int(study::Mode::Gap));
        QVERIFY(std::abs(*window.inputs->Field("blade.exit_gap")->Read().si / heavier - 1) < 1e-9);
    }

    // A refusal of the case as a whole goes when its cause goes: when the
    // mode is left, and when another value is refused instead.
    void caseMessageGoesWithItsCause() {
        StudyWindow& window = NewWindow();
        Type(window, "liquid.density", "1000");
        Choose(window.inputs->Chooser("process.mode"), int(study::Mode::Target));
        // Without a pond pressure a Newtonian film does not depend on the
        // speed: no speed gives another coat weight than 833 g/m².
        Type(window, "process.target_coat_weight", "100");
        QVERIFY(Settle(window));
        QVERIFY(!window.Outcome().result);
        const auto shownReasons = [&] {
            QStringList texts;
            for (QLabel* label : window.inputs->findChildren<QLabel*>()) {
                if (label->objectName().endsWith("reason") && label->isVisibleTo(&window)) texts << label->text();
            }
            return texts;
        };
        QVERIFY(!shownReasons().isEmpty());
        Type(window, "process.speed", "abc");
        QVERIFY(Settle(window));
        QCOMPARE(shownReasons().size(), 1);
        QVERIFY2(shownReasons().front().contains("abc"), qPrintable(shownReasons().join("|")));
        Type(window, "process.speed", "2.4");
        QVERIFY(Settle(window));
        Choose(window.inputs->Chooser("process.mode"), int(study::Mode::Gap));
        QVERIFY(Settle(window));
        QVERIFY(window.Outcome().result);
        QVERIFY2(shownReasons().isEmpty(), qPrintable(shownReasons().join("|")));
    }

    // At 1366×768 every row of every model, mode and inlet choice can be
    // seen: shown, not overlapped by another, reachable by scrolling; also
    // after Newtonian → Carreau–Yasuda → Newtonian.
    void everyRowVisibleAt1366x768() {
        StudyWindow& window = NewWindow();
        window.setWindowState(Qt::WindowNoState);
        window.resize(1366, 768);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto check = [&](const QString& what) {
            QCoreApplication::processEvents();
            std::vector<std::pair<QString, QRect>> rows;
            for (const auto& [key, field] : window.inputs->Fields()) {
                if (!field->isVisibleTo(&window)) continue;
                const QRect at(field->mapTo(window.inputs, QPoint(0, 0)), field->size());
                QVERIFY2(at.height() >= field->valueEdit->sizeHint().height(), qPrintable(what + ": " + key));
                QVERIFY2(window.inputs->rect().contains(at), qPrintable(what + ": " + key + " outside"));
                rows.emplace_back(key, at);
                // The row's name too: shown, whole, and beside its field.
                QWidget* label = NameOf(window, field->valueEdit);
                QVERIFY2(label && label->isVisibleTo(&window), qPrintable(what + ": " + key + " has no label shown"));
                const QRect named(label->mapTo(window.inputs, QPoint(0, 0)), label->size());
                QVERIFY2(named.height() >= label->sizeHint().height() && named.width() >= label->sizeHint().width(),
                         qPrintable(what + ": " + key + " label cut"));
                QVERIFY2(named.top() < at.bottom() && at.top() < named.bottom(), qPrintable(what + ": " + key + " label apart"));
                rows.emplace_back(key + " label", named);
            }
            for (std::size_t i = 0; i < rows.size(); ++i) {
                for (std::size_t j = i + 1; j < rows.size(); ++j) {
                    QVERIFY2(!rows[i].second.intersects(rows[j].second),
                             qPrintable(what + ": " + rows[i].first + " overlaps " + rows[j].first));
                }
            }
            // The window keeps its size: nothing forces it past the screen.
            QVERIFY2(window.height() <= 768 && window.width() <= 1366, qPrintable(what));
        };
        using M = study::LiquidModel;
        for (const M model : {M::Newtonian, M::PowerLaw, M::CarreauYasuda, M::Newtonian}) {
            for (const study::Mode mode : {study::Mode::Gap, study::Mode::Load, study::Mode::Target}) {
                for (int inlet : {0, 1}) {
                    Choose(window.inputs->Chooser("liquid.model"), int(model));
                    Choose(window.inputs->Chooser("process.mode"), int(mode));
                    window.inputs->Chooser("blade.angle")->setCurrentIndex(inlet);
                    check(QString("model %1, mode %2, inlet %3").arg(int(model)).arg(int(mode)).arg(inlet));
                }
            }
        }
    }

    // ------------------------------------------------------------ sweeps


    // The form is the case keys' table: a box for each group, in the order
    // the groups first appear; in each, a row for each key of the group in
    // the table's order, the chooser of two partners before the first of
    // them; each chooser's items the table's labels of its choices.
    void formFollowsTheKeyTable() {
        StudyWindow& window = NewWindow();
        const auto text = [](std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); };
        std::vector<std::pair<study::KeyGroup, QStringList>> expected;
        QStringList paired;
        for (const study::CaseKey& k : study::CaseKeys()) {
            if (k.group == study::KeyGroup::None) continue;
            auto group = std::find_if(expected.begin(), expected.end(), [&](const auto& g) { return g.first == k.group; });
            if (group == expected.end()) group = expected.insert(expected.end(), {k.group, {}});
            if (!k.partner.empty() && !paired.contains(text(k.key))) {
                group->second << text(k.key) + "|" + text(k.partner);
                paired << text(k.partner);
            }
            group->second << text(k.key);
        }
        const QList<QGroupBox*> boxes = window.inputs->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
        QCOMPARE(boxes.size(), qsizetype(expected.size()));
        for (qsizetype b = 0; b < boxes.size(); ++b) {
            auto* form = qobject_cast<QGridLayout*>(boxes[b]->layout());
            QVERIFY(form);
            QStringList rows;
            for (int row = 0; row < form->rowCount(); ++row) {
                QWidget* w = form->itemAtPosition(row, 1)->widget();
                // The gap table's row is its file's line edit with a button.
                rows << (w->objectName().isEmpty() ? w->findChild<QLineEdit*>()->objectName() : w->objectName());
            }
            QCOMPARE(rows, expected[std::size_t(b)].second);
        }
        for (const study::CaseKey& k : study::CaseKeys()) {
            if (k.kind != study::KeyKind::Choice || k.group == study::KeyGroup::None) continue;
            const QComboBox* chooser = window.inputs->Chooser(text(k.key));
            QVERIFY2(chooser, k.key.data());
            QStringList items, labels;
            for (int i = 0; i < chooser->count(); ++i) {
                items << chooser->itemText(i);
                QCOMPARE(chooser->itemData(i).toInt(), i);
            }
            for (std::string_view label : k.choice_labels) {
                if (!label.empty()) labels << text(label);
            }
            QCOMPARE(items, labels);
        }
    }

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
        window.inputs->Chooser("blade.shape")->setFocus();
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
