// Tests of the study window's sweeps, pins and pictures (offscreen): a sweep
// runs into the chart and the sortable table and exports; log and
// two-parameter sweeps; Cancel; pin and unpin; pins of other blade lengths;
// PNG and SVG with the caption.
#include <QFile>
#include <QImage>
#include <QProgressBar>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>
#include <QLabel>
#include <cmath>

#include "desktop/study/StudyGapPicture.h"
#include "desktop/study/StudyPressureChart.h"
#include "desktop/study/StudySweepRunner.h"
#include "desktop/study/StudySweepSetup.h"
#include "desktop/study/StudySweepView.h"
#include "desktop/study/StudyVelocityPanel.h"

#include "study_window_fixture.h"

using namespace velmora;
using namespace velmora::desktop;
using namespace velmora::desktop::testing;

class StudyWindowSweepTest : public QObject, StudyWindowFixture {
    Q_OBJECT

private slots:
    void initTestCase() { InitTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void sweepRunsIntoChartAndSortableTable() {
        StudyWindow& window = NewWindow();
        QVERIFY(Settle(window));
        window.sweepSetup->SetAxis(0, "process.speed", 0.01, 0.1, 7, false);
        QTest::keySequence(&window, QKeySequence(Qt::CTRL | Qt::Key_R));
        QVERIFY(QTest::qWaitFor([&] { return !window.SweepRunning(); }, 20000));
        QTableWidget* table = window.sweepView->table;
        QCOMPARE(table->rowCount(), 7);
        QCOMPARE(window.sweepSetup->progressBar->value(), 7);
        // One curve with a point per case, at the speeds in the speed field's unit (m/min).
        QList<QPointF> points = PointsOf(window.sweepView->chartView, "Wet thickness Hp");
        QCOMPARE(points.size(), 7);
        QCOMPARE(points.front().x(), 0.01 * 60);
        study::Case c = DefaultCase();
        c.process.speed = 0.1;
        const StudyUnit gap = window.inputs->Field("blade.exit_gap")->Unit();
        QCOMPARE(points.back().y(), study::Solve(c).wet_thickness / gap.to_si);
        // Another result on the same sweep.
        window.sweepView->resultChooser->setCurrentIndex(window.sweepView->resultChooser->findData("load"));
        points = PointsOf(window.sweepView->chartView, "Load W");
        QCOMPARE(points.size(), 7);
        QCOMPARE(points.back().y(), study::Solve(c).load);
        // Sorted by load, largest first: the load grows with the speed.
        int loadColumn = -1;
        for (int col = 0; col < table->columnCount(); ++col) {
            if (table->horizontalHeaderItem(col)->text().startsWith("Load W")) loadColumn = col;
        }
        QVERIFY(loadColumn > 0);
        table->sortItems(loadColumn, Qt::DescendingOrder);
        QCOMPARE(table->item(0, 0)->data(Qt::DisplayRole).toDouble(), 0.1 * 60);
        QCOMPARE(table->item(6, 0)->data(Qt::DisplayRole).toDouble(), 0.01 * 60);
        for (int r = 1; r < 7; ++r) {
            QVERIFY(table->item(r - 1, loadColumn)->data(Qt::DisplayRole).toDouble() >
                    table->item(r, loadColumn)->data(Qt::DisplayRole).toDouble());
        }

        // CSV in index order, whatever the table's sorting.
        const QString csv = Path("sweep.csv");
        window.sweepView->ExportCsv(csv);
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
        QCOMPARE(lines.size(), 8);
        QVERIFY(lines[0].startsWith("process.speed,"));
        QCOMPARE(lines[1].split(',')[0].toDouble(), 0.01);
        QCOMPARE(lines[7].split(',')[0].toDouble(), 0.1);
        const int hpColumn = int(lines[0].split(',').indexOf("wet_thickness"));
        QVERIFY(hpColumn > 0);
        QCOMPARE(lines[7].split(',')[hpColumn].toDouble(), study::Solve(c).wet_thickness);
    }

    void logAndTwoParameterSweeps() {
        StudyWindow& window = NewWindow();
        QVERIFY(Settle(window));
        ChooseUnit(window, "liquid.viscosity", "Pa s");
        window.sweepSetup->SetAxis(0, "process.speed", 0.001, 1, 9, true);
        window.sweepSetup->SetAxis(1, "liquid.viscosity", 1, 10, 3, false);
        window.RunSweep();
        QVERIFY(QTest::qWaitFor([&] { return !window.SweepRunning(); }, 20000));
        QCOMPARE(window.sweepView->table->rowCount(), 27);
        QChart* chart = window.sweepView->chartView->chart();
        QVERIFY(qobject_cast<QLogValueAxis*>(chart->axes(Qt::Horizontal).value(0)));
        // A curve for each viscosity, nine points each.
        for (const QString& name : QStringList{"μ = 1 Pa s", "μ = 5.5 Pa s", "μ = 10 Pa s"}) {
            QCOMPARE(PointsOf(window.sweepView->chartView, name).size(), 9);
        }
        study::Case c = DefaultCase();
        c.process.speed = 1;
        c.liquid.viscosity = 10;
        window.sweepView->resultChooser->setCurrentIndex(window.sweepView->resultChooser->findData("max_pressure"));
        const StudyUnit pressure = window.inputs->Field("process.inlet_pressure")->Unit();
        QCOMPARE(PointsOf(window.sweepView->chartView, "μ = 10 Pa s").back().y(),
                 study::Solve(c).max_pressure / pressure.to_si);
    }

    void sweepCancels() {
        StudyWindow& window = NewWindow();
        QVERIFY(Settle(window));
        Choose(window.inputs->modelChooser, int(study::LiquidModel::PowerLaw));
        Type(window, "liquid.index", "0.5");
        QVERIFY(Settle(window));
        window.sweepSetup->SetAxis(0, "process.speed", 0.01, 1, 400, true);
        window.sweepSetup->SetAxis(1, "liquid.index", 0.3, 1.5, 400, false);
        QSignalSpy finished(window.sweepRunner, &StudySweepRunner::finished);
        window.RunSweep();
        QVERIFY(window.SweepRunning());
        QVERIFY(!window.sweepSetup->runButton->isEnabled());
        QTest::mouseClick(window.sweepSetup->cancelButton, Qt::LeftButton);
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.front().front().toBool(), true);
        QVERIFY(window.sweepRunner->Items().size() < 160000);
        QCOMPARE(window.sweepView->table->rowCount(), int(window.sweepRunner->Items().size()));
        QVERIFY(window.sweepSetup->runButton->isEnabled());
    }

    // ------------------------------------------------------------ compare

    void pinAndUnpin() {
        StudyWindow& window = NewWindow();
        QVERIFY(Settle(window));
        const QList<QPointF> first = window.pressureChart->currentSeries->points();
        QTest::mouseClick(window.pinButton, Qt::LeftButton);
        QCOMPARE(window.Pins().size(), std::size_t(1));
        const QString name = window.Pins()[0].name;
        Type(window, "process.speed", "6");
        QVERIFY(Settle(window));
        // The pin keeps its own pressure, in its own colour, beside the new current one.
        QCOMPARE(PointsOf(window.pressureChart, name), first);
        QVERIFY(window.pressureChart->currentSeries->points() != first);
        QVERIFY(!PointsOf(window.velocityPanel->chartView, name).isEmpty());
        QCOMPARE(window.pinChooser->count(), 1);
        // The default case: a 40 mm blade, H0 1000 µm, U 40 mm/s = 2.4 m/min
        // and Hp = H0 H1 / (H0 + H1) = 5000/6 µm.
        QCOMPARE(window.pinChooser->itemText(0),
                 name + QString::fromUtf8(": L 40 mm, H0 1000 µm, U 2.4 m/min, Hp 833.3 µm"));
        QTest::mouseClick(window.pinButton, Qt::LeftButton);
        QCOMPARE(window.Pins().size(), std::size_t(2));
        QVERIFY(window.Pins()[0].colour != window.Pins()[1].colour);
        window.pinChooser->setCurrentIndex(0);
        QTest::mouseClick(window.unpinButton, Qt::LeftButton);
        QCOMPARE(window.Pins().size(), std::size_t(1));
        QVERIFY(PointsOf(window.pressureChart, name).isEmpty());
        window.Unpin(0);
        QVERIFY(window.Pins().empty());
        QVERIFY(!window.unpinButton->isEnabled());
    }

    // Pins of blades of other lengths: a 20 mm blade pinned beside the
    // current 40 mm one, and the other way round.
    void pinsKeepTheirOwnBlade() {
        StudyWindow& window = NewWindow();
        QSlider* slider = window.velocityPanel->positionSlider;
        double exaggeration[2] = {0, 0};
        const QString lengths[2][2] = {{"20", "40"}, {"40", "20"}};  // pinned, then current
        for (int order = 0; order < 2; ++order) {
            Type(window, "blade.length", lengths[order][0]);
            QVERIFY(Settle(window));
            window.PinCurrent();
            const QString pin = window.Pins().back().name;
            Type(window, "blade.length", lengths[order][1]);
            QVERIFY(Settle(window));
            const double pinned = lengths[order][0].toDouble(), current = lengths[order][1].toDouble();

            // Pressure: each curve from its own inlet to its own exit (mm), the
            // axis over the longer blade.
            const QList<QPointF> pinPoints = PointsOf(window.pressureChart, pin);
            QVERIFY(!pinPoints.isEmpty());
            QCOMPARE(pinPoints.front().x(), 0.0);
            QCOMPARE(pinPoints.back().x(), pinned);
            QCOMPARE(window.pressureChart->currentSeries->points().back().x(), current);
            auto* xAxis = qobject_cast<QValueAxis*>(window.pressureChart->chart()->axes(Qt::Horizontal).value(0));
            QVERIFY(xAxis);
            QCOMPARE(xAxis->min(), 0.0);
            QVERIFY(xAxis->max() >= 40);

            // Gap: both blades (inlet gap 5 mm for each) on one x scale over
            // the longer one, so the exaggeration does not depend on which is
            // pinned; and nothing is drawn beyond the picture's margin.
            QImage image(900, 600, QImage::Format_RGB32);
            {
                QPainter painter(&image);
                window.gapPicture->Render(painter, QRectF(0, 0, 900, 600));
            }
            exaggeration[order] = window.gapPicture->Exaggeration();
            const QColor pinColour = window.Pins().back().colour;
            int rightmost = -1;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (std::abs(c.red() - pinColour.red()) < 12 && std::abs(c.green() - pinColour.green()) < 12 &&
                        std::abs(c.blue() - pinColour.blue()) < 12) {
                        rightmost = std::max(rightmost, x);
                    }
                }
            }
            QVERIFY(rightmost > 450);
            QVERIFY2(rightmost < 900 - 8, qPrintable(QString::number(rightmost)));

            // Velocity at three quarters of the current blade: the pin is read at
            // three quarters of its own, where its plane gap (5 mm falling to
            // 1 mm) is 2 mm; the label says where.
            slider->setValue(150);
            const QList<QPointF> profile = PointsOf(window.velocityPanel->chartView, pin);
            QVERIFY(!profile.isEmpty());
            QCOMPARE(profile.back().y(), 2000.0);  // µm, the exit gap's unit
            const QString at = QString("%1 at x = %2 mm").arg(pin, QString::number(0.75 * pinned));
            QVERIFY2(window.velocityPanel->positionLabel->text().contains(at),
                     qPrintable(window.velocityPanel->positionLabel->text()));
            window.Unpin(0);
        }
        QCOMPARE(exaggeration[1], exaggeration[0]);
    }

    // ------------------------------------------------------------ case files


    void picturesExportWithTheConditions() {
        StudyWindow& window = NewWindow();
        QVERIFY(Settle(window));
        for (const auto kind : {StudyWindow::pkPressure, StudyWindow::pkGap, StudyWindow::pkVelocity,
                                StudyWindow::pkSweep}) {
            const QString png = Path(QString("picture%1.png").arg(kind));
            window.ExportPicture(kind, png, QSize(900, 600), 200);
            QImage image(png);
            QCOMPARE(image.size(), QSize(900, 600));
            QCOMPARE(image.dotsPerMeterX(), int(200 / 0.0254 + 0.5));
            const QString svg = Path(QString("picture%1.svg").arg(kind));
            window.ExportPicture(kind, svg, QSize(900, 600));
            QFile file(svg);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            QVERIFY(text.contains("<svg"));
            QVERIFY2(text.contains("U = 2.4 m/min"), qPrintable(window.ConditionsCaption()));
        }
        QVERIFY(window.gapPicture->Exaggeration() > 1);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 window.ExportPicture(StudyWindow::pkGap, Path("missing/dir/x.png"), QSize(400, 300)));
    }

};

QTEST_MAIN(StudyWindowSweepTest)
#include "study_window_sweep_test.moc"
