// Tests of which rows the study window's inputs show (offscreen): in every
// combination of gap shape, mounting, liquid model, task and roll, each row
// against the case keys' table's need of its key; a few combinations by
// name, worked out from the physics notes; the half-space cover chosen in
// the window solving the case the engine solves.
#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "desktop/study/StudyQuantities.h"
#include "study/case_keys.h"
#include "study/study.h"

#include "study_window_fixture.h"

using namespace velmora;
using namespace velmora::desktop;
using namespace velmora::desktop::testing;

namespace {

using study::Need;

QString Text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// A combination, as a person picks it in the window.
struct Combination {
    study::GapShape shape;
    study::Mounting mounting;
    study::LiquidModel model;
    study::Task task;
    bool soft;

    QString Name() const {
        return QString("shape %1, mounting %2, model %3, task %4, %5 roll")
            .arg(int(shape)).arg(int(mounting)).arg(int(model)).arg(int(task)).arg(soft ? "soft" : "rigid");
    }
    study::Mode Mode() const {
        return task == study::Task::Gap ? study::Mode::Gap : task == study::Task::Load ? study::Mode::Load : study::Mode::Target;
    }
    study::TargetUnknown Unknown() const {
        return task == study::Task::TargetLoad ? study::TargetUnknown::Load : study::TargetUnknown::Speed;
    }
    // The case the table is asked about: the default case with these picks.
    study::Case Case() const {
        study::Case c = DefaultCase();
        c.blade.shape = shape;
        c.blade.mounting = mounting;
        c.liquid.model = model;
        c.process.mode = Mode();
        c.process.target_unknown = Unknown();
        c.roll.cover_thickness = soft ? 0.01 : 0.0;
        return c;
    }
};

// The picks made in the window: the choosers and the cover's thickness.
void Pick(StudyWindow& window, const Combination& k) {
    Type(window, "roll.cover_thickness", k.soft ? "10" : "0");
    ChooseUnit(window, "roll.cover_thickness", "mm");
    Choose(window.inputs->Chooser("blade.shape"), int(k.shape));
    Choose(window.inputs->Chooser("blade.mounting"), int(k.mounting));
    Choose(window.inputs->Chooser("liquid.model"), int(k.model));
    Choose(window.inputs->Chooser("process.mode"), int(k.Mode()));
    Choose(window.inputs->Chooser("process.solve_for"), int(k.Unknown()));
}

// A need for which the window offers the key's value alone (not as one of two partners).
bool OfferedAlone(Need n) {
    return n == Need::Given || n == Need::Defaulted || n == Need::Optional || n == Need::Start;
}

// Whether another choice of `k` makes the table need some other key otherwise in `c`.
bool AnotherChoiceMatters(const study::CaseKey& k, const study::Case& c) {
    for (std::size_t i = 0; i < k.choices.size(); ++i) {
        if (k.choices[i].empty() || int(i) == k.read_choice(c)) continue;
        study::Case other = c;
        k.write_choice(other, int(i));
        for (const study::CaseKey& o : study::CaseKeys()) {
            if (&o != &k && study::NeedIn(o, other) != study::NeedIn(o, c)) return true;
        }
    }
    return false;
}

// The row widget of a key: its field, its chooser, or the gap table's line.
QWidget* RowOf(StudyWindow& window, const study::CaseKey& k) {
    const QString key = Text(k.key);
    if (k.kind == study::KeyKind::TablePath) return window.inputs->tableEdit;
    if (k.kind == study::KeyKind::Choice) return window.inputs->Chooser(key);
    return window.inputs->Field(key);
}

QString LabelOf(StudyWindow& window, const QString& key) {
    const QLabel* label = NameOf(window, window.inputs->Field(key)->valueEdit);
    return label ? label->text() : QString();
}

}  // namespace

class StudyWindowRowsTest : public QObject, StudyWindowFixture {
    Q_OBJECT
private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    // Every combination (3 shapes × 3 mountings × 3 models × 4 tasks × 2
    // rolls): a key's row is shown exactly where the table needs the key
    // as given, defaulted, optional or a search's start, or where another
    // choice of it changes what the case needs (a rigid blade's mounting);
    // two partners that may each be given share a chooser that shows the
    // one chosen; a start is named so.
    void rowsFollowTheTableInEveryCombination() {
        StudyWindow& window = NewWindow();
        using S = study::GapShape;
        using Mo = study::Mounting;
        using L = study::LiquidModel;
        using T = study::Task;
        int combinations = 0, shownRows = 0, hiddenRows = 0;
        for (S shape : {S::Plane, S::Exponential, S::Table})
            for (Mo mounting : {Mo::Rigid, Mo::Bevel, Mo::Bent})
                for (L model : {L::Newtonian, L::PowerLaw, L::CarreauYasuda})
                    for (T task : {T::Gap, T::Load, T::TargetSpeed, T::TargetLoad})
                        for (bool soft : {false, true}) {
                            const Combination k{shape, mounting, model, task, soft};
                            Pick(window, k);
                            const study::Case c = k.Case();
                            ++combinations;
                            for (const study::CaseKey& key : study::CaseKeys()) {
                                if (key.group == study::KeyGroup::None) continue;
                                const Need need = study::NeedIn(key, c);
                                const QString what = k.Name() + ": " + Text(key.key);
                                bool expected = OfferedAlone(need);
                                if (key.kind == study::KeyKind::Choice) expected = expected || AnotherChoiceMatters(key, c);
                                if (key.chooses) expected = true;
                                if (!key.partner.empty()) {
                                    // Two partners: a chooser where both may be given, showing the one chosen.
                                    const study::CaseKey& other = *study::FindCaseKey(key.partner);
                                    const bool pair = need == Need::Either && study::NeedIn(other, c) == Need::Either;
                                    QComboBox* chooser = window.inputs->Chooser(Text(key.key));
                                    QVERIFY2(chooser, qPrintable(what));
                                    QCOMPARE(chooser->isVisibleTo(&window), pair);
                                    const bool first = chooser->itemText(0) == Text(key.label);
                                    if (pair) expected = chooser->currentIndex() == (first ? 0 : 1);
                                }
                                QWidget* row = RowOf(window, key);
                                QVERIFY2(row, qPrintable(what));
                                QVERIFY2(row->isVisibleTo(&window) == expected,
                                         qPrintable(what + (expected ? " hidden" : " shown") +
                                                    QString(" (need %1)").arg(int(need))));
                                (expected ? shownRows : hiddenRows)++;
                                if (study::IsNumeric(key) && expected) {
                                    QCOMPARE(LabelOf(window, Text(key.key)).endsWith(" (start)"), need == Need::Start);
                                }
                            }
                        }
        QCOMPARE(combinations, 216);
        QVERIFY(shownRows > 0 && hiddenRows > 0);
    }

    // Combinations worked out by hand from the physics notes.
    void handWorkedCombinations_data() {
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("mounting");
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("task");
        QTest::addColumn<bool>("soft");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("starts");
        using S = study::GapShape;
        using Mo = study::Mounting;
        using L = study::LiquidModel;
        using T = study::Task;
        // η = K γ̇^(n−1): K and n, neither μ nor the Carreau–Yasuda constants; both gaps given.
        QTest::newRow("power law, plane, gap")
            << int(S::Plane) << int(Mo::Rigid) << int(L::PowerLaw) << int(T::Gap) << false
            << QStringList{"liquid.consistency", "liquid.index", "blade.exit_gap", "blade.inlet_gap", "blade.mounting",
                           "roll.cover_thickness"}
            << QStringList{"liquid.viscosity", "liquid.zero_shear_viscosity", "liquid.a", "liquid.time_constant",
                           "process.load", "process.solve_for", "roll.cover_modulus", "roll.compliance",
                           "blade.engagement", "blade.thickness"}
            << QStringList{};
        // Load mode: H0 searched from its value, the tilt kept by the angle.
        QTest::newRow("newtonian, plane, load")
            << int(S::Plane) << int(Mo::Rigid) << int(L::Newtonian) << int(T::Load) << false
            << QStringList{"liquid.viscosity", "process.load", "blade.exit_gap", "blade.angle"}
            << QStringList{"blade.inlet_gap", "liquid.index", "process.target_coat_weight"}
            << QStringList{"blade.exit_gap"};
        // The speed searched from its value; a load would float the blade, so it may be given.
        QTest::newRow("target by speed")
            << int(S::Plane) << int(Mo::Rigid) << int(L::Newtonian) << int(T::TargetSpeed) << false
            << QStringList{"process.speed", "process.load", "blade.exit_gap", "liquid.density", "process.solve_for"}
            << QStringList{}
            << QStringList{"process.speed"};
        // A rigid blade's load solved from the exit gap: the load is a result.
        QTest::newRow("target by load, rigid")
            << int(S::Exponential) << int(Mo::Rigid) << int(L::CarreauYasuda) << int(T::TargetLoad) << false
            << QStringList{"process.speed", "blade.exit_gap", "liquid.zero_shear_viscosity", "liquid.a"}
            << QStringList{"process.load", "liquid.consistency"}
            << QStringList{"blade.exit_gap"};
        // A bevel's load search starts from the load given; the engagement starts it without one.
        QTest::newRow("target by load, bevel")
            << int(S::Plane) << int(Mo::Bevel) << int(L::Newtonian) << int(T::TargetLoad) << false
            << QStringList{"process.load", "blade.engagement", "blade.bevel_angle", "blade.length"}
            << QStringList{"blade.inlet_gap", "blade.angle"}
            << QStringList{"process.load", "blade.engagement", "blade.exit_gap"};
        // A bevel by position: the holder's engagement places it, H0 starts its balance.
        QTest::newRow("bevel by position")
            << int(S::Plane) << int(Mo::Bevel) << int(L::Newtonian) << int(T::Gap) << false
            << QStringList{"blade.engagement", "blade.exit_gap", "blade.holder_angle"}
            << QStringList{"blade.inlet_gap", "blade.angle", "process.load"}
            << QStringList{"blade.exit_gap"};
        // A bevel by load: the engagement is found.
        QTest::newRow("bevel by load")
            << int(S::Plane) << int(Mo::Bevel) << int(L::Newtonian) << int(T::Load) << false
            << QStringList{"process.load", "blade.exit_gap"}
            << QStringList{"blade.engagement"}
            << QStringList{"blade.exit_gap"};
        // A bent blade: its face and bending give the gap: no shape, no length, no gaps.
        QTest::newRow("bent")
            << int(S::Plane) << int(Mo::Bent) << int(L::Newtonian) << int(T::Gap) << false
            << QStringList{"blade.engagement", "blade.free_length", "blade.mounting"}
            << QStringList{"blade.shape", "blade.length", "blade.exit_gap", "blade.inlet_gap", "blade.bevel_angle"}
            << QStringList{};
        // A gap table gives the length and, at a fixed gap, the exit gap.
        QTest::newRow("table, gap")
            << int(S::Table) << int(Mo::Rigid) << int(L::Newtonian) << int(T::Gap) << false
            << QStringList{"blade.table"}
            << QStringList{"blade.length", "blade.exit_gap", "blade.inlet_gap", "blade.angle"}
            << QStringList{};
        // A soft roll: its modulus and how the cover gives way.
        QTest::newRow("soft roll")
            << int(S::Plane) << int(Mo::Rigid) << int(L::Newtonian) << int(T::Gap) << true
            << QStringList{"roll.cover_thickness", "roll.cover_modulus", "roll.compliance"}
            << QStringList{}
            << QStringList{};
    }
    void handWorkedCombinations() {
        QFETCH(int, shape);
        QFETCH(int, mounting);
        QFETCH(int, model);
        QFETCH(int, task);
        QFETCH(bool, soft);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, starts);
        StudyWindow& window = NewWindow();
        Pick(window, {study::GapShape(shape), study::Mounting(mounting), study::LiquidModel(model), study::Task(task), soft});
        const auto row = [&](const QString& key) { return RowOf(window, *study::FindCaseKey(key.toStdString())); };
        for (const QString& key : shown) QVERIFY2(row(key)->isVisibleTo(&window), qPrintable(key + " hidden"));
        for (const QString& key : hidden) QVERIFY2(!row(key)->isVisibleTo(&window), qPrintable(key + " shown"));
        for (const QString& key : starts) QVERIFY2(LabelOf(window, key).endsWith(" (start)"), qPrintable(key));
        for (const QString& key : shown) {
            if (!starts.contains(key) && window.inputs->Field(key)) QVERIFY2(!LabelOf(window, key).endsWith(" (start)"), qPrintable(key));
        }
    }

    // Switched to load mode with the inlet gap chosen, the window asks for
    // the blade's angle (a load mode keeps the tilt as the exit gap moves,
    // and a case file of a load mode must give it); typed, the case saved
    // reads back complete with that angle.
    void aLoadCaseAsksForTheAngleAndSavesComplete() {
        StudyWindow& window = NewWindow();
        QCOMPARE(window.inputs->Chooser("blade.angle")->currentIndex(), 0);  // the inlet gap given
        Choose(window.inputs->Chooser("process.mode"), int(study::Mode::Load));
        QVERIFY(!window.inputs->Chooser("blade.angle")->isVisibleTo(&window));
        QVERIFY(window.inputs->Field("blade.angle")->isVisibleTo(&window));
        QVERIFY(!window.inputs->Field("blade.inlet_gap")->isVisibleTo(&window));
        Type(window, "blade.angle", "");
        QVERIFY(!window.CurrentCase());  // nothing solved from the hidden inlet gap
        Type(window, "process.load", "500");
        Type(window, "blade.angle", "4");
        QVERIFY(Settle(window));
        QVERIFY2(window.Outcome().result, qPrintable(window.Outcome().reason));
        QString error;
        QVERIFY2(window.SaveCaseAs(Path("load.toml"), &error), qPrintable(error));
        const cases::CaseFile back = cases::ReadCaseFile(Path("load.toml").toStdString());
        try {
            cases::CheckComplete(back);
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        QVERIFY(back.base.blade.angle);
        QVERIFY(std::abs(*back.base.blade.angle - 4 * M_PI / 180) < 1e-12);
        QCOMPARE(back.base.process.load, 500.0);
    }

    // The half-space cover chosen in the window: the case solved is the
    // engine's half-space case, not the Winkler one.
    void halfSpaceChosenInTheWindowSolvesIt() {
        StudyWindow& window = NewWindow();
        QComboBox* compliance = window.inputs->Chooser("roll.compliance");
        QVERIFY(compliance && !compliance->isVisibleTo(&window));
        ChooseUnit(window, "roll.cover_thickness", "mm");
        Type(window, "roll.cover_thickness", "10");
        ChooseUnit(window, "roll.cover_modulus", "MPa");
        Type(window, "roll.cover_modulus", "30");
        QVERIFY(compliance->isVisibleTo(&window));
        QCOMPARE(compliance->currentText(), QString("Winkler"));
        QVERIFY(Settle(window));
        QVERIFY2(window.Outcome().result, qPrintable(window.Outcome().reason));
        const double winkler = window.Outcome().result->flow_rate;
        Choose(compliance, int(study::Compliance::HalfSpace));
        QVERIFY(Settle(window));
        QVERIFY2(window.Outcome().result, qPrintable(window.Outcome().reason));
        const study::Result& shown = *window.Outcome().result;

        study::Case direct = DefaultCase();
        direct.roll.cover_thickness = 0.01;
        direct.roll.cover_modulus = 30e6;
        direct.roll.compliance = study::Compliance::HalfSpace;
        const study::Result oracle = study::Solve(direct);
        QCOMPARE(shown.inputs.roll.compliance, study::Compliance::HalfSpace);
        QCOMPARE(shown.flow_rate, oracle.flow_rate);
        QCOMPARE(shown.max_pressure, oracle.max_pressure);
        QVERIFY(shown.cover && oracle.cover);
        QCOMPARE(shown.cover->max_deflection, oracle.cover->max_deflection);
        // The two covers give way differently, so the choice reached the engine.
        QVERIFY(std::abs(shown.flow_rate / winkler - 1) > 1e-9);
        // Back to a rigid roll: the choice is hidden again.
        Type(window, "roll.cover_thickness", "0");
        QVERIFY(!compliance->isVisibleTo(&window));
    }
};

QTEST_MAIN(StudyWindowRowsTest)
#include "study_window_rows_test.moc"
