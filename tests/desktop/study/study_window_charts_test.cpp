// Tests of the study window's charts (offscreen): tick labels in the
// field's unit with SI prefixes, log and linear on every axis, legends that
// keep every name whole at 1366×768 with six pins, pins inside the sweep
// chart's axes, and the shear-rate and viscosity ranges as results.
#include <QApplication>
#include <QCheckBox>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QRegularExpression>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>
#include <cmath>

#include "desktop/study/StudyAxisTicks.h"
#include "desktop/study/StudyFigureText.h"
#include "desktop/study/StudyResultQuantities.h"
#include "desktop/study/StudyPressureChart.h"
#include "desktop/study/StudyResultPanel.h"
#include "desktop/study/StudySweepSetup.h"
#include "desktop/study/StudySweepView.h"
#include "desktop/study/StudyVelocityPanel.h"
#include "study/study.h"
#include "study_window_fixture.h"

using namespace velmora;
using namespace velmora::desktop;
using namespace velmora::desktop::testing;

namespace {

// Every text drawn in a chart's scene that is visible: tick labels, axis
// titles, legend entries (whatever item draws them).
QStringList SceneTexts(QChartView* view) {
    QStringList texts;
    for (QGraphicsItem* item : view->scene()->items()) {
        if (!item->isVisible() || item->effectiveOpacity() <= 0.0) continue;
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item)) texts << t->toPlainText();
        if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(item)) texts << t->text();
    }
    return texts;
}

// The labels shown along the horizontal or vertical axis of a chart.
QStringList TickLabels(QChartView* view, Qt::Orientation orientation) {
    QCategoryAxis* ticks = TickAxisOf(view->chart()->axes(orientation).value(0));
    return ticks ? ticks->categoriesLabels() : QStringList();
}

// Waits for a sweep to end.
bool Finish(StudyWindow& window) { return QTest::qWaitFor([&] { return !window.SweepRunning(); }, 30000); }

}  // namespace

class StudyWindowChartsTest : public QObject, StudyWindowFixture {
    Q_OBJECT
private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    // Tick positions and labels worked out by hand: round steps, one prefix
    // an axis, no exponent; log axes by decades, 1-2-5 or linear steps.
    void ticksAndLabels_data() {
        QTest::addColumn<bool>("logarithmic");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<QStringList>("labels");
        const QString mu = QString::fromUtf8("µ"), minus = QString(QChar(0x2212));
        QTest::newRow("thousands") << false << 0.0 << 15000.0 << QStringList{"0", "5 k", "10 k", "15 k"};
        QTest::newRow("half thousands") << false << 9000.0 << 11500.0
                                        << QStringList{"9.0 k", "9.5 k", "10.0 k", "10.5 k", "11.0 k", "11.5 k"};
        QTest::newRow("millionths") << false << 120e-6 << 180e-6
                                    << QStringList{"120 " + mu, "130 " + mu, "140 " + mu, "150 " + mu, "160 " + mu,
                                                   "170 " + mu, "180 " + mu};
        QTest::newRow("plain decimals") << false << -1.0 << 3.0
                                        << QStringList{minus + "1", "0", "1", "2", "3"};
        QTest::newRow("plain small") << false << 0.002 << 0.01
                                     << QStringList{"0.002", "0.004", "0.006", "0.008", "0.010"};
        QTest::newRow("mega") << false << 0.0 << 2.5e6 << QStringList{"0", "0.5 M", "1.0 M", "1.5 M", "2.0 M", "2.5 M"};
        QTest::newRow("log decades") << true << 1e-3 << 1e3
                                     << QStringList{"0.001", "0.01", "0.1", "1", "10", "100", "1000"};
        QTest::newRow("log prefixed decades") << true << 1e4 << 1e8
                                              << QStringList{"10 k", "100 k", "1 M", "10 M", "100 M"};
        QTest::newRow("log many decades") << true << 1e-12 << 1e6
                                          << QStringList{"1 p", "1 n", "1 " + mu, "0.001", "1", "1000", "1 M"};
        QTest::newRow("log two decades") << true << 0.1 << 10.0
                                         << QStringList{"0.1", "0.2", "0.5", "1", "2", "5", "10"};
        QTest::newRow("log one decade") << true << 2.0 << 30.0 << QStringList{"2", "5", "10", "20"};
        QTest::newRow("log a factor of five") << true << 0.6 << 3.0 << QStringList{"1.0", "1.5", "2.0", "2.5", "3.0"};
        // A flat result's ±5 % (833.3 µm): 1-2-5 rounding up would leave two.
        QTest::newRow("narrow") << false << 791.7 << 875.0 << QStringList{"800", "820", "840", "860"};
        // Room for three ticks only: 1-3 steps would leave two, 1-2-5 gives four.
        QTest::newRow("log a decade, short axis") << true << 190.0 << 2300.0 << QStringList{"200", "500", "1000", "2000"};
    }
    void ticksAndLabels() {
        QFETCH(bool, logarithmic);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(QStringList, labels);
        QStringList shown;
        const int wanted = QByteArray(QTest::currentDataTag()).contains("short") ? 3 : 8;
        for (const AxisTick& t : logarithmic ? LogTicks(low, high, wanted) : LinearTicks(low, high)) {
            QVERIFY(t.value >= low - 1e-12 * std::abs(low) && t.value <= high + 1e-12 * std::abs(high));
            shown << t.label;
        }
        QCOMPARE(shown, labels);
        QCOMPARE(SiText(12345.0), QString("12.3 k"));
        QCOMPARE(SiText(-0.00015, 2), QString(QChar(0x2212)) + QString::fromUtf8("150 µ"));
        QCOMPARE(SiText(0.25), QString("0.25"));
    }

    // The results panel's figures without exponents: in the field's unit
    // from 0.001 to below a million, else in a decimal unit of the same
    // dimension that shows them so (nearest to 1 to 1000), else with the
    // ticks' SI prefix on the number; six digits, the estimate two with the
    // same prefix, or less than the last digit where it is below its half.
    void figuresWithoutExponents_data() {
        QTest::addColumn<double>("si");
        QTest::addColumn<double>("error");  // NAN: none
        QTest::addColumn<int>("dimension");
        QTest::addColumn<QString>("unit");  // the field's
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("estimate");
        QTest::addColumn<QString>("shownUnit");
        const QString mu = QString::fromUtf8("µ"), minus = QString(QChar(0x2212));
        using D = study::Dimension;
        const double none = std::nan("");
        // 3e-5 m²/s = 30 mm²/s to six digits, 30.0000; its estimate 2e-12 m²/s = 2e-6 mm²/s, below
        // half the last digit (0.0001), and 4e-10 m²/s = 0.0004 mm²/s, above it.
        QTest::newRow("flow rate in mm²/s") << 3e-5 << 2e-12 << int(D::FlowRate) << QString::fromUtf8("m²/s") << QString("30")
                                            << QString("<0.0001") << QString::fromUtf8("mm²/s");
        QTest::newRow("flow rate and its estimate") << 3e-5 << 4e-10 << int(D::FlowRate) << QString::fromUtf8("m²/s")
                                                    << QString("30") << QString("0.0004") << QString::fromUtf8("mm²/s");
        // 1 335 910 1/s: no other unit, 1.33591 M.
        // Its estimate 0.001 1/s is below half the last digit, 0.00001 M; 21 000 1/s is 0.021 M.
        QTest::newRow("shear rate, tiny estimate") << 1.33591e6 << 1e-3 << int(D::ShearRate) << QString("1/s")
                                                   << QString("1.33591 M") << QString("<0.00001 M") << QString("1/s");
        QTest::newRow("shear rate prefixed") << 1.33591e6 << 21000.0 << int(D::ShearRate) << QString("1/s") << QString("1.33591 M") << QString("0.021 M")
                                             << QString("1/s");
        // 123.456789 µm to six digits; 0.0032 µm.
        QTest::newRow("plain in µm") << 123.456789e-6 << 3.2e-9 << int(D::Length) << mu + "m" << QString("123.457") << QString("0.0032")
                                     << mu + "m";
        // 50 Pa s is 50 000 mPa s, below a million: as chosen.
        QTest::newRow("below a million stays") << 50.0 << none << int(D::Viscosity) << QString("mPa s") << QString("50000") << QString("")
                                               << QString("mPa s");
        // 2000 Pa s is 2e6 mPa s: Pa s shows 2000 (0.3 decades past 1000; P would show 20 000).
        QTest::newRow("viscosity in Pa s") << 2000.0 << 30.0 << int(D::Viscosity) << QString("mPa s") << QString("2000") << QString("30")
                                           << QString("Pa s");
        // 2 m shown in µm would be 2e6: m shows 2 (cm's 200 as near, listed later).
        QTest::newRow("length in m") << 2.0 << none << int(D::Length) << mu + "m" << QString("2") << QString("") << QString("m");
        // 1.5 MN/m: 1500 kN/m (lbf/in is not a decimal unit).
        QTest::newRow("load in kN/m") << 1.5e6 << none << int(D::LoadPerWidth) << QString("N/m") << QString("1500") << QString("") << QString("kN/m");
        // A plain number takes a power of ten, not a prefix that reads as a unit: 3.2e-9 is
        // 3.2 × 10⁻⁹; 2.1e-5 is 21 × 10⁻⁶ with its estimate 3e-7 = 0.3 × 10⁻⁶; 999.156e-15 and
        // 4.5e7 = 45 × 10⁶.
        QTest::newRow("small plain number") << 3.2e-9 << none << int(D::None) << QString("") << QString::fromUtf8("3.2 × 10⁻⁹")
                                            << QString("") << QString("");
        QTest::newRow("plain number and estimate") << 2.1e-5 << 3e-7 << int(D::None) << QString("")
                                                   << QString::fromUtf8("21 × 10⁻⁶") << QString::fromUtf8("0.3 × 10⁻⁶") << QString("");
        QTest::newRow("tiny plain number") << 999.156e-15 << none << int(D::None) << QString("")
                                           << QString::fromUtf8("999.156 × 10⁻¹⁵") << QString("") << QString("");
        QTest::newRow("large plain number") << 4.5e7 << none << int(D::None) << QString("") << QString::fromUtf8("45 × 10⁶")
                                            << QString("") << QString("");
        QTest::newRow("negative prefixed") << -2.5e7 << none << int(D::ShearRate) << QString("1/s") << minus + "25 M" << QString("") << QString("1/s");
        QTest::newRow("zero") << 0.0 << none << int(D::Pressure) << QString("kPa") << QString("0") << QString("") << QString("kPa");
    }
    void figuresWithoutExponents() {
        QFETCH(double, si);
        QFETCH(double, error);
        QFETCH(int, dimension);
        QFETCH(QString, unit);
        QFETCH(QString, value);
        QFETCH(QString, estimate);
        QFETCH(QString, shownUnit);
        const auto d = study::Dimension(dimension);
        const FigureText text = WriteFigure(si, std::isnan(error) ? std::nullopt : std::optional<double>(error),
                                            UnitNamed(d, unit), d);
        QCOMPARE(text.value, value);
        QCOMPARE(text.error, estimate);
        QCOMPARE(text.unit, shownUnit);
        QVERIFY(!text.WithUnit().contains('e'));
    }

    // In the panel: the default case's Q = U Hp = 0.04 m/s × 5/6 mm =
    // 3.33333e-5 m²/s, shown as 33.3333 mm²/s.
    void theResultsPanelShowsNoExponent() {
        StudyWindow& window = NewWindow();
        QVERIFY(Settle(window));
        QVERIFY(window.Outcome().result);
        QCOMPARE(window.results->ValueLabel("flow_rate")->text(), QString::fromUtf8("33.3333 mm²/s"));
        for (const ResultQuantity& result : ResultQuantities()) {
            const QString shown = window.results->ValueLabel(result.key)->text();
            QVERIFY2(!QRegularExpression("\\de[+-]?\\d").match(shown).hasMatch(), qPrintable(QString(result.key) + ": " + shown));
        }
    }

    // Every axis of every chart labels its ticks in the field's unit, with
    // SI prefixes and never an exponent: a sweep of H1 from 10 000 to
    // 15 000 µm reads "10 k" … "15 k" (µm), and the legend of a second
    // quantity names its values whole ("H1 = 10000 µm", not "1e+04").
    void tickLabelsAreSiPrefixed() {
        StudyWindow& window = NewWindow();
        QVERIFY(Settle(window));
        window.sweepSetup->SetAxis(0, "blade.inlet_gap", 10000e-6, 15000e-6, 6, false);
        window.RunSweep();
        QVERIFY(Finish(window));
        const QStringList x = TickLabels(window.sweepView->chartView, Qt::Horizontal);
        QVERIFY2(x.contains("10 k") && x.contains("15 k"), qPrintable(x.join('|')));
        const QRegularExpression exponent("[0-9][eE][+-]?[0-9]");
        const QRegularExpression tick(QString::fromUtf8("^−?[0-9]+(\\.[0-9]+)?( [yzafpnµmkMGTPEZY])?$"));
        for (QChartView* view : {static_cast<QChartView*>(window.pressureChart), static_cast<QChartView*>(window.velocityPanel->chartView),
                                 static_cast<QChartView*>(window.sweepView->chartView)}) {
            for (const Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
                const QStringList labels = TickLabels(view, o);
                QVERIFY2(labels.size() >= 3, qPrintable(view->objectName() + ": " + labels.join('|')));
                for (const QString& label : labels) QVERIFY2(tick.match(label).hasMatch(), qPrintable(label));
            }
            for (const QString& text : SceneTexts(view)) {
                QVERIFY2(!exponent.match(text).hasMatch(), qPrintable(view->objectName() + ": " + text));
            }
        }
        // The second quantity's values in the legend.
        window.sweepSetup->SetAxis(0, "process.speed", 0.01, 0.05, 5, false);
        window.sweepSetup->SetAxis(1, "blade.inlet_gap", 10000e-6, 20000e-6, 2, false);
        window.RunSweep();
        QVERIFY(Finish(window));
        QVERIFY(!PointsOf(window.sweepView->chartView, QString::fromUtf8("H1 = 10000 µm")).isEmpty());
        for (const QString& text : SceneTexts(window.sweepView->chartView)) {
            QVERIFY2(!exponent.match(text).hasMatch(), qPrintable(text));
        }
    }

    // The pressure and the velocity charts take a log scale on either axis
    // (from the context menu's choices), as the sweep chart does: the axis
    // is logarithmic, values at or below zero are left out, the others
    // drawn as they are; back to linear, every point again.
    void logAndLinearOnEveryAxis() {
        StudyWindow& window = NewWindow();
        QVERIFY(Settle(window));
        StudyPressureChart* pressure = window.pressureChart;
        const QList<QPointF> all = pressure->currentSeries->points();
        QVERIFY(all.size() > 100);
        qsizetype positive = 0;
        for (const QPointF& p : all) positive += p.x() > 0 && p.y() > 0;
        pressure->SetLogScale(Qt::Horizontal, true);
        pressure->SetLogScale(Qt::Vertical, true);
        QVERIFY(qobject_cast<QLogValueAxis*>(pressure->chart()->axes(Qt::Horizontal).value(0)));
        QVERIFY(qobject_cast<QLogValueAxis*>(pressure->chart()->axes(Qt::Vertical).value(0)));
        const QList<QPointF> logged = pressure->currentSeries->points();
        QCOMPARE(logged.size(), positive);
        QCOMPARE(logged.front(), all[1]);  // x = 0 is left out, the next station kept as it is
        QVERIFY(TickLabels(pressure, Qt::Vertical).size() >= 3);
        pressure->SetLogScale(Qt::Horizontal, false);
        pressure->SetLogScale(Qt::Vertical, false);
        QVERIFY(qobject_cast<QValueAxis*>(pressure->chart()->axes(Qt::Vertical).value(0)));
        QCOMPARE(pressure->currentSeries->points(), all);

        StudyChartView* velocity = window.velocityPanel->chartView;
        const QList<QPointF> profile = window.velocityPanel->currentSeries->points();
        velocity->SetLogScale(Qt::Vertical, true);
        QVERIFY(qobject_cast<QLogValueAxis*>(velocity->chart()->axes(Qt::Vertical).value(0)));
        // y = 0 (the web) has no place on a log axis; the rest stays.
        QCOMPARE(window.velocityPanel->currentSeries->points().size(), profile.size() - 1);
        velocity->SetLogScale(Qt::Horizontal, true);
        QVERIFY(qobject_cast<QLogValueAxis*>(velocity->chart()->axes(Qt::Horizontal).value(0)));
        for (const QPointF& p : window.velocityPanel->currentSeries->points()) QVERIFY(p.x() > 0 && p.y() > 0);
        velocity->SetLogScale(Qt::Horizontal, false);
        velocity->SetLogScale(Qt::Vertical, false);
        QCOMPARE(window.velocityPanel->currentSeries->points(), profile);

        // The sweep chart's check boxes and its view's scale are one choice.
        window.sweepView->chartView->SetLogScale(Qt::Vertical, true);
        QVERIFY(window.sweepView->logYCheck->isChecked());
        window.sweepView->logYCheck->setChecked(false);
        QVERIFY(!window.sweepView->chartView->LogScale(Qt::Vertical));
    }

    // At 1366×768 with six pins and a two-parameter sweep, every legend
    // names each of its series whole: nothing drawn is cut short with "…"
    // and the legend lies inside its chart, below the plot.
    void legendsKeepEveryNameWithSixPins() {
        StudyWindow& window = NewWindow();
        window.setWindowState(Qt::WindowNoState);
        window.resize(1366, 768);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(Settle(window));
        for (int i = 0; i < 6; ++i) {
            Type(window, "blade.inlet_gap", QString::number(2000 + 500 * i));
            QVERIFY(Settle(window));
            window.PinCurrent();
        }
        Type(window, "blade.inlet_gap", "6000");
        QVERIFY(Settle(window));
        window.sweepSetup->SetAxis(0, "blade.inlet_gap", 2000e-6, 5000e-6, 7, false);
        window.sweepSetup->SetAxis(1, "process.inlet_pressure", 0, 2000, 3, false);
        window.RunSweep();
        QVERIFY(Finish(window));
        QCoreApplication::processEvents();
        QCOMPARE(window.size(), QSize(1366, 768));
        for (QChartView* view : {static_cast<QChartView*>(window.pressureChart), static_cast<QChartView*>(window.velocityPanel->chartView),
                                 static_cast<QChartView*>(window.sweepView->chartView)}) {
            QChart* chart = view->chart();
            QStringList names;
            for (QAbstractSeries* s : chart->series()) {
                if (s->isVisible() && !s->name().isEmpty() && !s->property("velmoraNoLegend").toBool()) names << s->name();
            }
            QVERIFY2(names.size() >= 7, qPrintable(view->objectName() + ": " + names.join('|')));
            const QStringList texts = SceneTexts(view);
            for (const QString& text : texts) {
                QVERIFY2(!text.contains(QChar(0x2026)) && !text.contains("..."), qPrintable(view->objectName() + ": " + text));
            }
            const QString drawn = texts.join('\n').replace(QChar(0xa0), ' ');
            for (const QString& name : names) QVERIFY2(drawn.contains(name), qPrintable(view->objectName() + ": " + name + " not in " + drawn));
            // Inside the chart and below the plot, which keeps room to be read.
            auto* study = static_cast<StudyChartView*>(view);
            QVERIFY(study->LegendItem());
            const QRectF legend = study->LegendItem()->mapRectToItem(chart, study->LegendItem()->boundingRect());
            QVERIFY2(QRectF(QPointF(0, 0), chart->size()).contains(legend), qPrintable(view->objectName()));
            QVERIFY2(chart->plotArea().bottom() < legend.top(), qPrintable(view->objectName()));
            QVERIFY2(chart->plotArea().height() >= 50, qPrintable(QString("%1: plot %2 px high").arg(view->objectName()).arg(chart->plotArea().height())));
        }
    }

    // A pin inside the swept range whose value lies beyond the curves'
    // widens the y axis rather than being cut off by it: the default sweep
    // of U keeps Hp at 750 µm (H1 3000 µm), the pin at H1 5000 µm has 833.3 µm.
    void aPinWidensTheSweepAxis() {
        StudyWindow& window = NewWindow();
        QVERIFY(Settle(window));
        window.PinCurrent();  // H1 5000 µm: Hp = 5000/6 µm
        Type(window, "blade.inlet_gap", "3000");
        QVERIFY(Settle(window));
        window.sweepSetup->SetAxis(0, "process.speed", 0.01, 0.1, 9, false);
        window.RunSweep();
        QVERIFY(Finish(window));
        auto* y = qobject_cast<QValueAxis*>(window.sweepView->chartView->chart()->axes(Qt::Vertical).value(0));
        QVERIFY(y);
        QPointF star;
        for (QAbstractSeries* s : window.sweepView->chartView->chart()->series()) {
            if (s->name().startsWith("Pin 1")) star = static_cast<QXYSeries*>(s)->points().value(0);
        }
        QVERIFY(std::abs(star.y() - 5000.0 / 6) < 1e-6);
        QVERIFY2(y->max() >= star.y() && y->min() <= 750.0,
                 qPrintable(QString("axis %1 .. %2, pin at %3").arg(y->min()).arg(y->max()).arg(star.y())));
    }

    // The shear-rate and the apparent-viscosity ranges are results: shown,
    // tabulated and drawn against a swept quantity. For the default
    // Newtonian plane blade (U = 40 mm/s, H0 1 mm, H1 5 mm, Hp = 5/6 mm)
    // the largest rate of a cross-section is max(|6Q/h² − 4U/h|,
    // |2U/h − 6Q/h²|): 120 1/s at the exit, its lowest 24 1/s (at the inlet
    // and where h = 2 Hp); the viscosity is μ throughout.
    void shearAndViscosityRangesAreResults() {
        StudyWindow& window = NewWindow();
        QVERIFY(Settle(window));
        const study::Result& r = *window.Outcome().result;
        QVERIFY(std::abs(r.max_shear_rate - 120) < 1e-9 * 120);
        QVERIFY(std::abs(r.min_shear_rate - 24) < 1e-6 * 24);
        QCOMPARE(r.min_viscosity, 50.0);
        QCOMPARE(r.max_viscosity, 50.0);
        QLabel* high = window.results->findChild<QLabel*>("result.max_shear_rate");
        QLabel* eta = window.results->findChild<QLabel*>("result.min_viscosity");
        QVERIFY(high && eta);
        QCOMPARE(high->text(), QString("120 1/s"));
        QCOMPARE(eta->text(), QString("50000 mPa s"));  // in the viscosity field's unit
        for (const char* key : {"min_shear_rate", "max_shear_rate", "min_viscosity", "max_viscosity"}) {
            QVERIFY2(window.sweepView->resultChooser->findData(QString(key)) >= 0, key);
        }
        window.sweepSetup->SetAxis(0, "process.speed", 0.02, 0.08, 4, false);
        window.RunSweep();
        QVERIFY(Finish(window));
        window.sweepView->resultChooser->setCurrentIndex(window.sweepView->resultChooser->findData("max_shear_rate"));
        // The rates go as U: 60, 120, 180, 240 1/s.
        const QList<QPointF> points = PointsOf(window.sweepView->chartView, "Max. shear rate");
        QCOMPARE(points.size(), 4);
        for (int i = 0; i < 4; ++i) QVERIFY(std::abs(points[i].y() - 60.0 * (i + 1)) < 1e-6);
    }
};

QTEST_MAIN(StudyWindowChartsTest)
#include "study_window_charts_test.moc"
