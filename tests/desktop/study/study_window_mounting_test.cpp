// Tests of the study window with a mounted blade and a soft roll
// (offscreen): the bevel coater of the examples opened, its figures shown
// with their estimates, its blade drawn unloaded and loaded; a soft roll's
// cover give; a sweep over the holder angle; a mounted case saved and
// reopened.
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <algorithm>
#include <cmath>

#include "desktop/study/StudyGapPicture.h"
#include "desktop/study/StudyResultPanel.h"
#include "desktop/study/StudySweepModel.h"
#include "desktop/study/StudySweepSetup.h"
#include "desktop/study/StudySweepView.h"
#include "desktop/study/StudyResultQuantities.h"
#include "cases/case_file.h"

#include "study_window_fixture.h"

using namespace velmora;
using namespace velmora::desktop;
using namespace velmora::desktop::testing;

namespace {

QString Example(const char* name) { return QString(VELMORA_EXAMPLES_DIR) + "/" + name; }

// The number a result's label starts with and the estimate after its "±",
// in SI from the unit and the SI prefixes the label shows ("49.6 µm ± 22 p µm").
struct Shown {
    double value = NAN, estimate = NAN;
};
Shown ShownResult(StudyWindow& window, const QString& key) {
    QString text = window.results->ValueLabel(key)->text();
    text.replace(QChar(0x2212), '-');
    const QString prefixes = QString::fromUtf8("yzafpnµ");
    const QString large = "MGTPEZY";
    const auto factor = [&](const QString& p) {
        if (p.isEmpty()) return 1.0;
        const qsizetype small = prefixes.indexOf(p);
        return small >= 0 ? std::pow(10.0, -3.0 * double(prefixes.size() - small)) : std::pow(10.0, 3.0 * double(large.indexOf(p) + 2));
    };
    const QRegularExpression pattern(QString::fromUtf8("^(\\S+)(?: ([yzafpnµMGTPEZY]))?(?: ([^±]*[^ ±]))?(?: ± (\\S+)(?: ([yzafpnµMGTPEZY]))?(?: \\S.*)?)?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    Shown shown;
    if (!m.hasMatch()) return shown;
    const double toSi = UnitNamed(FindResult(key)->kind, m.captured(3)).to_si;
    shown.value = m.captured(1).toDouble() * factor(m.captured(2)) * toSi;
    // "<0.0001": below the figure's last digit.
    if (m.hasCaptured(4)) shown.estimate = m.captured(4).remove('<').toDouble() * factor(m.captured(5)) * toSi;
    return shown;
}

// The cantilever strip under the film's resultant: the force W cos(theta)
// normal to the blade at the bevel's middle and the moment of W about it.
struct Beam {
    double w, phi;
};
Beam Cantilever(const study::Result& r) {
    const study::Blade& b = r.inputs.blade;
    const double d = b.modulus * std::pow(b.thickness, 3) / (12 * (1 - b.poisson * b.poisson));
    const double f = r.load * std::cos(b.holder_angle), m = r.load * (r.centre_of_pressure - b.length / 2);
    const double l = b.free_length;
    return {f * l * l * l / (3 * d) + m * l * l / (2 * d), f * l * l / (2 * d) + m * l / d};
}

QImage Rendered(const StudyGapPicture& picture, QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    QPainter painter(&image);
    picture.Render(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

double Angle(QPointF v) { return std::atan2(-v.y(), v.x()); }  // picture y runs down

}  // namespace

class StudyWindowMountingTest : public QObject, StudyWindowFixture {
    Q_OBJECT

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    // Each field of a mounted blade and of a soft roll where the mounting,
    // the mode and the cover use it, in the unit of the key table.
    void fieldsFollowTheMountingAndTheMode_data() {
        QTest::addColumn<int>("mounting");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        const QStringList elastic{"blade.thickness", "blade.free_length", "blade.modulus", "blade.poisson",
                                  "blade.holder_angle"};
        const int rigid = int(study::Mounting::Rigid), bevel = int(study::Mounting::Bevel),
                  bent = int(study::Mounting::Bent), gap = int(study::Mode::Gap), load = int(study::Mode::Load);
        QTest::newRow("rigid, fixed gap") << rigid << gap << QStringList{"blade.length", "blade.exit_gap", "blade.inlet_gap"}
                                          << elastic + QStringList{"blade.bevel_angle", "blade.engagement"};
        QTest::newRow("rigid, blade load") << rigid << load << QStringList{"blade.exit_gap", "process.load"}
                                           << elastic + QStringList{"blade.bevel_angle", "blade.engagement"};
        // By position the holder's balance is searched from the exit gap (when the engagement is not above the web).
        QTest::newRow("bevel by position") << bevel << gap
                                           << elastic + QStringList{"blade.length", "blade.bevel_angle", "blade.engagement",
                                                                    "blade.exit_gap"}
                                           << QStringList{"blade.inlet_gap", "blade.angle", "process.load"};
        QTest::newRow("bevel by load") << bevel << load
                                       << elastic + QStringList{"blade.bevel_angle", "process.load", "blade.exit_gap"}
                                       << QStringList{"blade.engagement", "blade.inlet_gap", "blade.angle"};
        QTest::newRow("bent by position") << bent << gap << elastic + QStringList{"blade.engagement"}
                                          << QStringList{"blade.bevel_angle", "blade.inlet_gap", "blade.angle"};
    }
    void fieldsFollowTheMountingAndTheMode() {
        QFETCH(int, mounting);
        QFETCH(int, mode);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        StudyWindow& window = NewWindow();
        QComboBox* mountingChooser = window.inputs->Chooser("blade.mounting");
        QVERIFY(mountingChooser && mountingChooser->isVisibleTo(&window));
        Choose(mountingChooser, mounting);
        Choose(window.inputs->Chooser("process.mode"), mode);
        for (const QString& key : shown) QVERIFY2(window.inputs->Field(key)->isVisibleTo(&window), qPrintable(key));
        for (const QString& key : hidden) QVERIFY2(!window.inputs->Field(key)->isVisibleTo(&window), qPrintable(key));
        // The inlet gap or the blade's angle is a rigid blade's choice at a fixed gap only: a load
        // mode keeps the angle as the exit gap moves.
        QCOMPARE(window.inputs->Chooser("blade.inlet_gap")->isVisibleTo(&window),
                 mounting == int(study::Mounting::Rigid) && mode == int(study::Mode::Gap));
        QCOMPARE(window.inputs->Field("blade.angle")->isVisibleTo(&window),
                 mounting == int(study::Mounting::Rigid) && mode == int(study::Mode::Load));
        // Back to a rigid blade at a fixed gap: none of the holder's fields.
        Choose(mountingChooser, int(study::Mounting::Rigid));
        Choose(window.inputs->Chooser("process.mode"), int(study::Mode::Gap));
        for (const char* key : {"blade.thickness", "blade.free_length", "blade.modulus", "blade.poisson",
                                "blade.holder_angle", "blade.bevel_angle", "blade.engagement"}) {
            QVERIFY2(!window.inputs->Field(key)->isVisibleTo(&window), key);
        }
        QVERIFY(window.inputs->Field("blade.inlet_gap")->isVisibleTo(&window));
    }

    void theUnitsAreTheKeyTablesAndABevelSolvesFromTheFields() {
        StudyWindow& window = NewWindow();
        Choose(window.inputs->Chooser("blade.mounting"), int(study::Mounting::Bevel));
        const std::pair<const char*, const char*> units[] = {
            {"blade.thickness", "mm"},      {"blade.free_length", "mm"}, {"blade.modulus", "GPa"},
            {"blade.holder_angle", "deg"},  {"blade.bevel_angle", "deg"}, {"blade.engagement", "µm"},
            {"roll.cover_thickness", "mm"}, {"roll.cover_modulus", "MPa"}};
        for (const auto& [key, unit] : units) QCOMPARE(window.inputs->Field(key)->Unit().name, QString::fromUtf8(unit));
        // A bevel 0.5 mm long, 10 µm into the web: the film lifts it.
        Type(window, "blade.length", "0.5");
        Type(window, "blade.engagement", "-10");
        QVERIFY(Settle(window));
        QVERIFY2(window.Outcome().result, qPrintable(window.Outcome().reason));
        // Held: the solve in load mode below replaces the window's outcome.
        const std::shared_ptr<const study::Result> held = window.Outcome().result;
        const study::Result& r = *held;
        QVERIFY(r.bending);
        QCOMPARE(r.inputs.blade.engagement, -10e-6);
        QCOMPARE(r.inputs.blade.length, 0.5e-3);
        const Beam beam = Cantilever(r);
        QVERIFY(std::abs(r.bending->tip_deflection - beam.w) < 1e-9 * beam.w);
        QVERIFY(r.exit_gap > 0);
        // Switched to load mode the holder keeps the load this case gave, and with it the same gap.
        Choose(window.inputs->Chooser("process.mode"), int(study::Mode::Load));
        QVERIFY(Settle(window));
        QVERIFY2(window.Outcome().result, qPrintable(window.Outcome().reason));
        QVERIFY(std::abs(window.Outcome().result->exit_gap - r.exit_gap) < 1e-6 * r.exit_gap);
        QVERIFY(std::abs(window.Outcome().result->bending->engagement - -10e-6) < 1e-6 * 10e-6);
    }

    // A bent blade solves from its fields, its wetted length found; a bevel in
    // target mode finds the speed that gives the coat weight typed.
    void aBentBladeAndATargetWithABevelSolve() {
        StudyWindow& window = NewWindow();
        Choose(window.inputs->Chooser("blade.mounting"), int(study::Mounting::Bent));
        QVERIFY(Settle(window));
        QVERIFY2(window.Outcome().result, qPrintable(window.Outcome().reason));
        QVERIFY(window.Outcome().result->bending);
        QVERIFY(window.Outcome().result->bending->wetted_length > 0);
        QVERIFY(!window.inputs->caseReason->isVisibleTo(&window));
        Choose(window.inputs->Chooser("blade.mounting"), int(study::Mounting::Bevel));
        Type(window, "blade.length", "0.5");
        Type(window, "liquid.density", "1000");
        Choose(window.inputs->Chooser("process.mode"), int(study::Mode::Target));
        Type(window, "process.target_coat_weight", "50");
        QVERIFY(Settle(window));
        QVERIFY2(window.Outcome().result, qPrintable(window.Outcome().reason));
        QVERIFY(window.Outcome().result->wet_coat_weight);
        QVERIFY2(std::abs(*window.Outcome().result->wet_coat_weight - 50.0) < 1e-6 * 50.0,
                 qPrintable(QString::number(*window.Outcome().result->wet_coat_weight, 'g', 17)));
    }

    // A cover thickness above zero makes the roll soft and asks for its modulus.
    void aCoverThicknessMakesTheRollSoft() {
        StudyWindow& window = NewWindow();
        QVERIFY(window.inputs->Field("roll.cover_thickness")->isVisibleTo(&window));
        QVERIFY(!window.inputs->Field("roll.cover_modulus")->isVisibleTo(&window));
        QVERIFY(Settle(window));
        QVERIFY(window.Outcome().result && !window.Outcome().result->cover);
        Type(window, "roll.cover_thickness", "10");
        QVERIFY(window.inputs->Field("roll.cover_modulus")->isVisibleTo(&window));
        ChooseUnit(window, "roll.cover_modulus", "MPa");
        Type(window, "roll.cover_modulus", "30");
        QVERIFY(Settle(window));
        QVERIFY2(window.Outcome().result, qPrintable(window.Outcome().reason));
        const study::Result& soft = *window.Outcome().result;
        QVERIFY(soft.cover);
        QCOMPARE(soft.inputs.roll.cover_modulus, 30e6);
        QCOMPARE(soft.inputs.roll.cover_thickness, 0.01);
        QVERIFY(std::abs(soft.cover->max_deflection - 0.01 / 30e6 * soft.max_pressure) < 1e-4 * soft.cover->max_deflection);
        Type(window, "roll.cover_thickness", "0");
        QVERIFY(!window.inputs->Field("roll.cover_modulus")->isVisibleTo(&window));
        QVERIFY(Settle(window));
        QVERIFY(window.Outcome().result && !window.Outcome().result->cover);
    }

    // The bevel coater: the window solves it as the engine does, shows the
    // blade's figures with their estimates, and draws the blade twice.
    void aBevelCaseOpensShowsItsFiguresAndDrawsItsBlade() {
        StudyWindow& window = NewWindow();
        QString error;
        QVERIFY2(window.OpenCase(Example("bevel_coater.toml"), &error), qPrintable(error));
        QVERIFY(Settle(window));
        QVERIFY2(window.Outcome().result, qPrintable(window.Outcome().reason));
        const study::Result& r = *window.Outcome().result;
        QVERIFY(r.bending);
        QCOMPARE(r.inputs.blade.mounting, study::Mounting::Bevel);
        QCOMPARE(r.inputs.process.load, 200.0);
        // The holder's settings in their fields, in the key table's units.
        QCOMPARE(window.inputs->Chooser("blade.mounting")->currentData().toInt(), int(study::Mounting::Bevel));
        const std::pair<const char*, const char*> shownValues[] = {
            {"blade.thickness", "0.4"}, {"blade.free_length", "10"}, {"blade.modulus", "200"},
            {"blade.poisson", "0.3"},   {"blade.holder_angle", "30"}, {"blade.bevel_angle", "28"},
            {"blade.length", "0.5"},    {"process.load", "200"}};
        for (const auto& [key, text] : shownValues) {
            QVERIFY2(window.inputs->Field(key)->isVisibleTo(&window), key);
            QCOMPARE(window.inputs->Field(key)->valueEdit->text(), QString(text));
        }

        // The figures against the cantilever's closed form under the film's resultant.
        const Beam beam = Cantilever(r);
        const Shown tip = ShownResult(window, "bending.tip_deflection");
        QVERIFY2(std::abs(tip.value - beam.w) < 1e-5 * beam.w,
                 qPrintable(window.results->ValueLabel("bending.tip_deflection")->text()));
        QVERIFY(tip.estimate >= 0 && tip.estimate < 1e-3 * tip.value);
        const Shown turn = ShownResult(window, "bending.tip_rotation");
        QVERIFY2(std::abs(turn.value - beam.phi) < 1e-5 * beam.phi,
                 qPrintable(window.results->ValueLabel("bending.tip_rotation")->text()));
        // The holder balances the film's force normal to the blade.
        const Shown holder = ShownResult(window, "bending.holder_force");
        const double normal = r.load * std::cos(r.inputs.blade.holder_angle);
        QVERIFY2(std::abs(holder.value + normal) < 1e-5 * normal,
                 qPrintable(window.results->ValueLabel("bending.holder_force")->text()));
        for (const char* key : {"bending.tip_deflection", "bending.tip_rotation", "bending.holder_force",
                                "bending.engagement", "bending.film_angle"}) {
            QVERIFY2(window.results->ValueLabel(key)->isVisibleTo(&window), key);
            QVERIFY2(window.results->ValueLabel(key)->text().contains("±"), key);
        }
        for (const char* key : {"cover.max_deflection", "cover.max_strain"}) {
            QVERIFY2(!window.results->ValueLabel(key)->isVisibleTo(&window), key);
        }

        // Two blades in the holder: the unloaded one straight at the holder
        // angle, the loaded one bent away from the web by the tip deflection
        // (drawn enlarged), its tip turned by the rotation (likewise).
        Rendered(*window.gapPicture, {900, 360});
        const BladeDrawing& drawn = window.gapPicture->DrawnBlade();
        QCOMPARE(drawn.blades.size(), std::size_t(2));
        QCOMPARE(drawn.blades[0].name, QString("Unloaded"));
        QCOMPARE(drawn.blades[1].name, QString("Loaded"));
        QVERIFY(drawn.scale > 0 && drawn.enlargement > 1);
        const QPolygonF& rest = drawn.blades[0].centre;
        const QPolygonF& bent = drawn.blades[1].centre;
        const double theta = r.inputs.blade.holder_angle;
        QVERIFY(std::abs(Angle(rest.back() - rest.front()) + theta) < 1e-9);
        QVERIFY(std::abs(QLineF(rest.front(), rest.back()).length() / drawn.scale - r.inputs.blade.free_length) < 1e-12);
        QCOMPARE(bent.front(), rest.front());  // clamped
        const QPointF moved = (bent.back() - rest.back()) / (drawn.scale * drawn.enlargement);
        QVERIFY(std::abs(std::hypot(moved.x(), moved.y()) - beam.w) < 1e-5 * beam.w);
        QVERIFY(std::abs(Angle(moved) - (M_PI / 2 - theta)) < 1e-6);  // normal to the blade, away from the web
        const QPointF end = bent.back() - bent[bent.size() - 2];
        const double drawnTurn = Angle(end) + theta;  // the enlarged slope at the tip
        QVERIFY2(std::abs(drawnTurn - std::atan(drawn.enlargement * beam.phi)) < 0.02 * std::abs(drawnTurn),
                 qPrintable(QString::number(drawnTurn)));
        // The outlines are closed and enclose the blade's thickness along its length.
        for (const BladeOutline& blade : drawn.blades) {
            QCOMPARE(blade.outline.front(), blade.outline.back());
            const double area = std::abs([&] {
                double a = 0;
                for (qsizetype i = 0; i + 1 < blade.outline.size(); ++i) {
                    a += blade.outline[i].x() * blade.outline[i + 1].y() - blade.outline[i + 1].x() * blade.outline[i].y();
                }
                return a / 2;
            }()) / (drawn.scale * drawn.scale);
            const study::Blade& b = r.inputs.blade;
            QVERIFY2(std::abs(area - b.thickness * b.free_length) < 0.1 * b.thickness * b.free_length,
                     qPrintable(blade.name + QString(" %1").arg(area)));
        }
        // In the gap, the bevel before the film lifted it: the exit edge at
        // the engagement, its face at the holder angle less the bevel angle.
        const QPolygonF& unloaded = window.gapPicture->UnloadedBevel();
        QCOMPARE(unloaded.size(), qsizetype(2));
        const double e = r.bending->engagement, L = r.inputs.blade.length;
        QVERIFY(std::abs(unloaded[1].y() - e) < 1e-15 && unloaded[1].x() == L);
        const double alpha0 = r.inputs.blade.holder_angle - r.inputs.blade.bevel_angle;
        QVERIFY(std::abs(unloaded[0].y() - (e + L * std::tan(alpha0))) < 1e-9 * L);
        // Loaded, the film lifts the exit edge from the engagement to H0.
        QVERIFY(r.exit_gap > e);

        // A pin at 200 N/m beside the current blade at 300 N/m: drawn
        // loaded, enlarged alike, each bent by its own tip deflection.
        window.PinCurrent();
        Type(window, "process.load", "300");
        QVERIFY(Settle(window));
        QVERIFY(window.Outcome().result && window.Outcome().result->bending);
        const study::Result& heavier = *window.Outcome().result;
        QCOMPARE(heavier.inputs.process.load, 300.0);
        Rendered(*window.gapPicture, {900, 360});
        const BladeDrawing& both = window.gapPicture->DrawnBlade();
        QCOMPARE(both.blades.size(), std::size_t(3));
        QVERIFY(both.blades[2].name.startsWith("Pin 1"));
        const auto tipMoved = [&](const BladeOutline& blade) {
            const QPointF d = (blade.centre.back() - both.blades[0].centre.back()) / (both.scale * both.enlargement);
            return std::hypot(d.x(), d.y());
        };
        QVERIFY(std::abs(tipMoved(both.blades[1]) - Cantilever(heavier).w) < 1e-5 * Cantilever(heavier).w);
        QVERIFY(std::abs(tipMoved(both.blades[2]) - beam.w) < 1e-5 * beam.w);
    }

    // A rigid blade over a rubber cover: the cover's give is shown with its
    // estimate, and no blade is drawn beside the gap.
    void aSoftRollShowsItsCoverAndNoBlade() {
        StudyWindow& window = NewWindow();
        QString error;
        QVERIFY2(window.OpenCase(Example("soft_roll.toml"), &error), qPrintable(error));
        QVERIFY(Settle(window));
        QVERIFY2(window.Outcome().result, qPrintable(window.Outcome().reason));
        const study::Result& r = *window.Outcome().result;
        QVERIFY(r.cover && !r.bending);
        // Winkler: the largest give is t_c / E* times the largest pressure.
        const double give = r.inputs.roll.cover_thickness / r.inputs.roll.cover_modulus * r.max_pressure;
        const Shown shown = ShownResult(window, "cover.max_deflection");
        QVERIFY2(std::abs(shown.value - give) < 1e-4 * give,
                 qPrintable(window.results->ValueLabel("cover.max_deflection")->text()));
        QVERIFY(shown.estimate >= 0);
        QVERIFY(std::abs(ShownResult(window, "cover.max_strain").value - r.max_pressure / r.inputs.roll.cover_modulus) <
                1e-5 * r.max_pressure / r.inputs.roll.cover_modulus);
        QVERIFY(window.results->ValueLabel("cover.max_deflection")->isVisibleTo(&window));
        QVERIFY(!window.results->ValueLabel("bending.tip_deflection")->isVisibleTo(&window));
        Rendered(*window.gapPicture, {900, 360});
        QVERIFY(window.gapPicture->DrawnBlade().blades.empty());
        QVERIFY(window.gapPicture->UnloadedBevel().isEmpty());
    }

    // A sweep over the holder angle: every case the engine's own solve of
    // the case at that angle, and the coat weight moving with the angle.
    void aSweepOverTheHolderAngleRuns() {
        StudyWindow& window = NewWindow();
        QString error;
        QVERIFY2(window.OpenCase(Example("bevel_coater.toml"), &error), qPrintable(error));
        QVERIFY(Settle(window));
        const std::optional<study::Case> base = window.CurrentCase();
        QVERIFY(base);
        const double degree = M_PI / 180;
        window.sweepSetup->SetAxis(0, "blade.holder_angle", 29 * degree, 31 * degree, 5, false);
        window.sweepSetup->SetAxis(1, "", 0, 0, 2, false);
        window.RunSweep();
        QVERIFY(QTest::qWaitFor([&] { return !window.SweepRunning(); }, 60000));
        const StudySweepModel& model = *window.sweepView->model;
        QCOMPARE(model.Count(), std::size_t(5));
        QCOMPARE(model.Failed(), std::size_t(0));
        const std::vector<ResultQuantity>& results = ResultQuantities();
        const auto column = [&](const char* key) {
            return std::size_t(std::find_if(results.begin(), results.end(),
                                            [&](const ResultQuantity& q) { return QString(key) == q.key; }) -
                               results.begin());
        };
        std::vector<double> weights;
        for (std::size_t row = 0; row < model.Count(); ++row) {
            const double angle = model.Case(row).varied[0];
            QVERIFY(std::abs(angle - (29 + 0.5 * double(row)) * degree) < 1e-12);
            study::Case c = *base;
            c.blade.holder_angle = angle;
            const study::Result direct = study::Solve(c);
            QCOMPARE(model.Value(row, column("dry_coat_weight")), *direct.dry_coat_weight);
            QCOMPARE(model.Value(row, column("bending.tip_rotation")), direct.bending->tip_rotation);
            weights.push_back(*direct.dry_coat_weight);
        }
        QVERIFY(std::adjacent_find(weights.begin(), weights.end()) == weights.end());
        // The bending's columns are shown for a mounted sweep.
        const int tip = int(window.sweepView->model->Axes().size() + column("bending.tip_deflection"));
        QVERIFY(!window.sweepView->table->isColumnHidden(tip));
        QComboBox* chooser = window.sweepView->resultChooser;
        chooser->setCurrentIndex(chooser->findData("bending.tip_deflection"));
        QCOMPARE(chooser->currentData().toString(), QString("bending.tip_deflection"));

        // A sweep of rigid cases has no bending to show or to choose.
        window.NewCase();
        window.sweepSetup->SetAxis(0, "process.speed", 0.1, 0.4, 3, false);
        window.RunSweep();
        QVERIFY(QTest::qWaitFor([&] { return !window.SweepRunning(); }, 60000));
        QCOMPARE(window.sweepView->model->Failed(), std::size_t(0));
        QVERIFY(window.sweepView->table->isColumnHidden(tip));
        QVERIFY(chooser->currentData().toString() != "bending.tip_deflection");
        const auto* items = qobject_cast<QStandardItemModel*>(chooser->model());
        QVERIFY(items && !items->item(chooser->findData("bending.tip_deflection"))->isEnabled());
        QVERIFY(items->item(chooser->findData("wet_thickness"))->isEnabled());
    }

    // A mounted case saved and opened again is the same case, its sweep too.
    void aMountedCaseSavesAndReopens() {
        StudyWindow& window = NewWindow();
        QString error;
        QVERIFY2(window.OpenCase(Example("bevel_coater.toml"), &error), qPrintable(error));
        QVERIFY(Settle(window));
        ChooseUnit(window, "blade.thickness", "mm");
        Type(window, "blade.thickness", "0.5");
        ChooseUnit(window, "blade.holder_angle", "deg");
        Type(window, "blade.holder_angle", "31.5");
        QVERIFY(Settle(window));
        QVERIFY2(window.Outcome().result, qPrintable(window.Outcome().reason));
        const std::optional<study::Case> saved = window.CurrentCase();
        QVERIFY(saved);
        const QString file = Path("bevel.toml");
        QVERIFY2(window.SaveCaseAs(file, &error), qPrintable(error));
        const cases::CaseFile read = cases::ReadCaseFile(file.toStdString());
        QCOMPARE(read.base.blade.mounting, study::Mounting::Bevel);
        QCOMPARE(read.base.blade.thickness, 0.0005);
        QCOMPARE(read.base.blade.holder_angle, 31.5 * M_PI / 180);
        QCOMPARE(read.base.blade.free_length, 0.01);
        QCOMPARE(read.base.blade.bevel_angle, 28 * M_PI / 180);
        QCOMPARE(read.base.process.load, 200.0);

        StudyWindow& reopened = NewWindow();
        QVERIFY2(reopened.OpenCase(file, &error), qPrintable(error));
        const std::optional<study::Case> again = reopened.CurrentCase();
        QVERIFY(again);
        QCOMPARE(again->blade.mounting, study::Mounting::Bevel);
        QCOMPARE(cases::CaseToml(*again), cases::CaseToml(*saved));
        QCOMPARE(reopened.sweepSetup->axisRows[0].parameterChooser->currentData().toString(), QString("process.load"));
        QVERIFY(!reopened.isWindowModified());
        QCOMPARE(reopened.inputs->Field("blade.thickness")->valueEdit->text(), QString("0.5"));
    }

    // The default rigid case has none of the mounted figures.
    void aRigidCaseShowsNoMountedFigures() {
        StudyWindow& window = NewWindow();
        QVERIFY(Settle(window));
        QVERIFY(window.Outcome().result);
        for (const ResultQuantity& result : ResultQuantities()) {
            QCOMPARE(window.results->ValueLabel(result.key)->isVisibleTo(&window), !result.only_when_computed);
        }
        Rendered(*window.gapPicture, {900, 360});
        QVERIFY(window.gapPicture->DrawnBlade().blades.empty());
    }
};

QTEST_MAIN(StudyWindowMountingTest)
#include "study_window_mounting_test.moc"
