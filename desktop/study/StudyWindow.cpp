#include "desktop/study/StudyWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtCharts/QChartView>

#include "desktop/study/StudyCaseFile.h"
#include "desktop/study/StudyExport.h"
#include "desktop/study/StudyGapPicture.h"
#include "desktop/study/StudyInputPanel.h"
#include "desktop/study/StudyPressureChart.h"
#include "desktop/study/StudyResultPanel.h"
#include "desktop/study/StudySweepRunner.h"
#include "desktop/study/StudySweepSetup.h"
#include "desktop/study/StudySweepView.h"
#include "desktop/study/StudyVelocityPanel.h"
#include "cases/case_file.h"

namespace velmora::desktop {

StudyWindow::StudyWindow(const std::optional<study::Case>& c, QWidget* parent) : QMainWindow(parent) {
    setObjectName("studyWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    runner_ = new StudySolveRunner(this);
    sweepRunner = new StudySweepRunner(this);

    inputs = new StudyInputPanel;
    sweepSetup = new StudySweepSetup(*inputs);
    results = new StudyResultPanel(*inputs);

    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(4, 4, 4, 4);
    leftLayout->addWidget(inputs);
    leftLayout->addWidget(sweepSetup);
    leftLayout->addStretch();
    inputScroll_ = new QScrollArea;
    inputScroll_->setWidget(left);
    inputScroll_->setWidgetResizable(true);
    inputScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    inputScroll_->setMinimumWidth(left->sizeHint().width() + 24);

    pinButton = new QPushButton("Pin result");
    pinButton->setObjectName("pinButton");
    pinButton->setToolTip("Keeps the current result drawn in every picture for comparison (Ctrl+P)");
    unpinButton = new QPushButton("Unpin");
    unpinButton->setObjectName("unpinButton");
    unpinButton->setToolTip("Removes the pinned result chosen beside it");
    pinChooser = new QComboBox;
    pinChooser->setObjectName("pinChooser");
    pinChooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    pinChooser->setMinimumContentsLength(8);
    auto* compareRow = new QHBoxLayout;
    compareRow->addWidget(new QLabel("Compare:"));
    compareRow->addWidget(pinButton);
    compareRow->addWidget(pinChooser, 1);
    compareRow->addWidget(unpinButton);

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(4, 4, 4, 4);
    rightLayout->addWidget(results);
    rightLayout->addLayout(compareRow);
    rightLayout->addWidget(CreatePictures(), 1);

    auto* splitter = new QSplitter;
    splitter->addWidget(inputScroll_);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    setCentralWidget(splitter);
    CreateMenus();
    statusBar();

    connect(inputs, &StudyInputPanel::changed, this, &StudyWindow::InputsChanged);
    connect(inputs, &StudyInputPanel::unitsChanged, this, &StudyWindow::Redraw);
    connect(sweepSetup, &StudySweepSetup::changed, this, [this] { setWindowModified(true); });
    connect(runner_, &StudySolveRunner::solved, this, &StudyWindow::Solved);
    connect(runner_, &StudySolveRunner::busyChanged, results, &StudyResultPanel::ShowBusy);
    connect(sweepSetup->runButton, &QPushButton::clicked, this, &StudyWindow::RunSweep);
    connect(sweepSetup->cancelButton, &QPushButton::clicked, this, &StudyWindow::CancelSweep);
    connect(sweepRunner, &StudySweepRunner::progress, this, [this](int done, int total) {
        sweepSetup->progressBar->setRange(0, std::max(1, total));
        sweepSetup->progressBar->setValue(done);
    });
    connect(sweepRunner, &StudySweepRunner::finished, this, &StudyWindow::SweepFinished);
    connect(pinButton, &QPushButton::clicked, this, &StudyWindow::PinCurrent);
    connect(unpinButton, &QPushButton::clicked, this, [this] { Unpin(pinChooser->currentIndex()); });

    QSettings settings;
    if (!restoreGeometry(settings.value("study/geometry").toByteArray())) resize(1366, 740);
    inputs->ShowCase(c ? *c : study_io::DefaultCase().base);
    unpinButton->setEnabled(false);
    UpdateTitle();
    Recompute();
}

StudyWindow::~StudyWindow() = default;

QWidget* StudyWindow::CreatePictures() {
    pressureChart = new StudyPressureChart;
    pressureChart->setObjectName("pressureChart");
    gapPicture = new StudyGapPicture;
    velocityPanel = new StudyVelocityPanel;
    velocityPanel->chartView->setObjectName("velocityChart");
    sweepView = new StudySweepView(*inputs);
    sweepView->chartView->setObjectName("sweepChart");
    auto* pictures = new QWidget;
    auto* grid = new QGridLayout(pictures);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(pressureChart, 0, 0);
    grid->addWidget(gapPicture, 0, 1);
    grid->addWidget(velocityPanel, 1, 0);
    grid->addWidget(sweepView, 1, 1);
    for (int i = 0; i < 2; ++i) grid->setRowStretch(i, 1), grid->setColumnStretch(i, 1);
    return pictures;
}

void StudyWindow::CreateMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("&Open case…", QKeySequence::Open, this, &StudyWindow::Open);
    recentMenu_ = file->addMenu("Open &recent");
    FillRecentMenu();
    file->addAction("&Save case", QKeySequence::Save, this, &StudyWindow::Save);
    file->addAction("Save case &as…", QKeySequence::SaveAs, this, &StudyWindow::SaveAs);
    file->addSeparator();
    QMenu* exports = file->addMenu("&Export picture");
    const std::pair<PictureKind, const char*> pictures[] = {
        {pkPressure, "&Pressure…"}, {pkGap, "&Gap and streamlines…"}, {pkVelocity, "&Velocity…"}, {pkSweep, "&Sweep…"}};
    for (const auto& [kind, text] : pictures) {
        exports->addAction(text, this, [this, kind = kind] {
            static const char* names[] = {"pressure", "gap", "velocity", "sweep"};
            ExportPictureInteractively(this, Picture(kind), ConditionsCaption(), names[kind]);
        });
    }
    file->addAction("Export sweep table as &CSV…", this, [this] { sweepView->exportButton->click(); });
    file->addSeparator();
    file->addAction("&Close", QKeySequence::Close, this, &QWidget::close);

    QMenu* study = menuBar()->addMenu("&Study");
    study->addAction("&Run sweep", QKeySequence(Qt::CTRL | Qt::Key_R), this, &StudyWindow::RunSweep);
    study->addAction("&Cancel sweep", QKeySequence(Qt::Key_Escape), this, &StudyWindow::CancelSweep);
    study->addAction("&Pin result", QKeySequence(Qt::CTRL | Qt::Key_P), this, &StudyWindow::PinCurrent);

    QMenu* help = menuBar()->addMenu("&Help");
    QAction* fieldHelp = help->addAction("Help for the &field", QKeySequence::HelpContents, this, &StudyWindow::ShowHelp);
    fieldHelp->setShortcutContext(Qt::WindowShortcut);
}

QWidget* StudyWindow::Picture(PictureKind kind) const {
    switch (kind) {
    case pkPressure: return pressureChart;
    case pkGap: return gapPicture;
    case pkVelocity: return velocityPanel->chartView;
    case pkSweep: return sweepView->chartView;
    }
    return nullptr;
}

// ---------------------------------------------------------------- solving

void StudyWindow::InputsChanged() {
    setWindowModified(true);
    Recompute();
}

std::optional<study::Case> StudyWindow::CurrentCase() { return inputs->ReadCase(); }

void StudyWindow::Recompute() {
    const std::optional<study::Case> c = inputs->ReadCase();
    if (!c) {
        runner_->Drop();
        outcome_ = {};
        results->ShowNothing("Not computed: a value cannot be used (see the marked field).");
        Redraw();
        return;
    }
    runner_->Request(*c);
}

bool StudyWindow::Settled() const { return runner_->Idle(); }

void StudyWindow::Solved(const StudyOutcome& outcome) {
    if (outcome.result) {
        inputs->ClearMarks();
        outcome_ = outcome;
    } else {
        inputs->MarkRefused(outcome.refusedKey, outcome.reason);
        outcome_ = {};
        outcome_.refusedKey = outcome.refusedKey;
        outcome_.reason = "Not computed: " + outcome.reason;
    }
    results->Show(outcome_);
    Redraw();
}

void StudyWindow::Redraw() {
    std::vector<StudyShown> shown{{"Current", CurrentColour(), outcome_.result, outcome_.profiles}};
    shown.insert(shown.end(), pins_.begin(), pins_.end());
    const StudyDisplayUnits units{inputs->Field("blade.length")->Unit(), inputs->Field("blade.exit_gap")->Unit(),
                                  inputs->Field("process.inlet_pressure")->Unit(),
                                  inputs->Field("process.speed")->Unit()};
    pressureChart->Show(shown, units);
    gapPicture->Show(shown, units);
    velocityPanel->Show(shown, units);
    sweepView->ShowPins(shown);
    sweepView->Redraw();
    results->Redraw();
}

// ---------------------------------------------------------------- sweeps

void StudyWindow::RunSweep() {
    if (sweepRunner->Running()) return;
    const std::optional<study::Case> c = inputs->ReadCase();
    if (!c) {
        statusBar()->showMessage("The sweep needs a case whose values can all be used.", 8000);
        return;
    }
    const auto axes = sweepSetup->ReadAxes();
    if (!axes) return;
    study::SweepPlan plan;
    plan.base = *c;
    plan.axes = *axes;
    sweepSetup->ShowRunning(true);
    sweepRunner->Start(plan);
    statusBar()->showMessage(QString("Sweep of %1 cases running…").arg(sweepRunner->Total()));
}

void StudyWindow::CancelSweep() { sweepRunner->Cancel(); }

bool StudyWindow::SweepRunning() const { return sweepRunner->Running(); }

void StudyWindow::SweepFinished(bool cancelled) {
    sweepSetup->ShowRunning(false);
    std::vector<bool> logs;
    for (int a = 0; a < int(sweepRunner->Plan().axes.size()); ++a) logs.push_back(sweepSetup->IsLog(a));
    sweepView->ShowSweep(sweepRunner->Plan().base, sweepRunner->Items(), sweepRunner->Plan().axes, logs);
    statusBar()->showMessage(cancelled ? QString("Sweep cancelled after %1 of %2 cases.")
                                             .arg(sweepRunner->Items().size())
                                             .arg(sweepRunner->Total())
                                       : QString("Sweep finished: %1 cases.").arg(sweepRunner->Items().size()),
                             10000);
}

// ---------------------------------------------------------------- compare

void StudyWindow::PinCurrent() {
    if (!outcome_.result) return;
    const study::Result& r = *outcome_.result;
    const StudyUnit gap = inputs->Field("blade.exit_gap")->Unit();
    // The legends name the pin; the chooser also says what it was.
    const QString name = QString("Pin %1").arg(++pinsMade_);
    const StudyUnit speed = inputs->Field("process.speed")->Unit();
    const StudyUnit length = inputs->Field("blade.length")->Unit();
    pins_.push_back({name, PinColour(pinsMade_ - 1), outcome_.result, outcome_.profiles});
    pinChooser->addItem(QString("%1: L %2 %3, H0 %4 %5, U %6 %7, Hp %8 %5")
                            .arg(name, ShortText(r.inputs.blade.length, length), length.name,
                                 ShortText(r.exit_gap, gap), gap.name, ShortText(r.inputs.process.speed, speed),
                                 speed.name, ShortText(r.wet_thickness, gap)));
    pinChooser->setCurrentIndex(pinChooser->count() - 1);
    unpinButton->setEnabled(true);
    Redraw();
}

void StudyWindow::Unpin(int index) {
    if (index < 0 || index >= int(pins_.size())) return;
    pins_.erase(pins_.begin() + index);
    pinChooser->removeItem(index);
    unpinButton->setEnabled(!pins_.empty());
    Redraw();
}

// ---------------------------------------------------------------- case files

void StudyWindow::SetCasePath(const QString& file) {
    casePath_ = file;
    if (!file.isEmpty()) {
        QSettings().setValue("study/lastCase", file);
        AddRecentCase(file);
        FillRecentMenu();
    }
    setWindowModified(false);
    UpdateTitle();
}

void StudyWindow::UpdateTitle() {
    const QString name = casePath_.isEmpty() ? QString("Untitled") : QFileInfo(casePath_).completeBaseName();
    setWindowTitle(name + "[*] – Velmora Study");
}

void StudyWindow::FillRecentMenu() {
    if (!recentMenu_) return;
    recentMenu_->clear();
    const QStringList recent = RecentCases();
    for (int i = 0; i < recent.size(); ++i) {
        const QString file = recent[i];
        recentMenu_->addAction(QString("&%1 %2").arg(i + 1).arg(file), this, [this, file] {
            if (MaySave()) OpenCase(file);
        });
    }
    recentMenu_->setEnabled(!recent.isEmpty());
}

bool StudyWindow::OpenCase(const QString& file, QString* error) {
    StudyCaseFile read;
    try {
        read = ReadStudyCase(file);
    } catch (const std::exception& failure) {
        return Failed("Open case", QString::fromStdString(failure.what()), error);
    }
    inputs->ShowCase(read.c);
    inputs->SetTablePath(read.tableFile);
    for (int a = 0; a < 2; ++a) {
        if (a < int(read.axes.size())) {
            const study::SweepAxis& axis = read.axes[std::size_t(a)];
            sweepSetup->SetAxis(a, QString::fromStdString(axis.key), axis.front(), axis.back(), int(axis.size()),
                                axis.range ? axis.range->log : LooksLogarithmic(axis.values));
        } else if (a == 1) {
            sweepSetup->SetAxis(1, {}, 0, 0, 2, false);
        }
    }
    SetCasePath(file);
    Recompute();
    return true;
}

bool StudyWindow::SaveCaseAs(const QString& file, QString* error) {
    const std::optional<study::Case> c = inputs->ReadCase();
    if (!c) return Failed("Save case", "The case cannot be saved while a value is refused (see the marked field).", error);
    const auto axes = sweepSetup->ReadAxes();
    try {
        const QString table =
            WriteStudyCase(file, {*c, axes ? *axes : std::vector<study::SweepAxis>{}, inputs->TablePath()});
        if (c->blade.shape == study::GapShape::Table) inputs->SetTablePath(table);
    } catch (const std::exception& failure) {
        return Failed("Save case", QString::fromStdString(failure.what()), error);
    }
    SetCasePath(file);
    return true;
}

bool StudyWindow::Failed(const QString& action, const QString& message, QString* error) {
    if (error) {
        *error = message;
    } else {
        QMessageBox::warning(this, action, message);
    }
    return false;
}

bool StudyWindow::Save() { return casePath_.isEmpty() ? SaveAs() : SaveCaseAs(casePath_); }

bool StudyWindow::SaveAs() {
    const QString file = QFileDialog::getSaveFileName(this, "Save case", casePath_.isEmpty() ? "case.toml" : casePath_,
                                                      "Study case (*.toml)");
    return !file.isEmpty() && SaveCaseAs(file);
}

void StudyWindow::Open() {
    if (!MaySave()) return;
    const QString file = QFileDialog::getOpenFileName(this, "Open case", QFileInfo(casePath_).absolutePath(),
                                                      "Study case (*.toml);;All files (*)");
    if (!file.isEmpty()) OpenCase(file);
}

bool StudyWindow::MaySave() {
    if (!isWindowModified()) return true;
    const auto answer = QMessageBox::question(
        this, "Velmora Study", QString("Save the changes to %1?").arg(windowTitle().section("[*]", 0, 0)),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save) return Save();
    return answer == QMessageBox::Discard;
}

void StudyWindow::closeEvent(QCloseEvent* event) {
    if (!MaySave()) {
        event->ignore();
        return;
    }
    sweepRunner->Cancel();
    QSettings().setValue("study/geometry", saveGeometry());
    event->accept();
}

// ---------------------------------------------------------------- captions, export, help

QString StudyWindow::ConditionsCaption() {
    const QString name = casePath_.isEmpty() ? QString("Untitled case") : QFileInfo(casePath_).fileName();
    return QString("Velmora Study, %1: %2").arg(name, inputs->ConditionsText());
}

void StudyWindow::ExportPicture(PictureKind kind, const QString& file, QSize size, int dpi) {
    if (QFileInfo(file).suffix().compare("svg", Qt::CaseInsensitive) == 0) {
        ExportSvg(RendererOf(Picture(kind)), ConditionsCaption(), file, size);
    } else {
        ExportPng(RendererOf(Picture(kind)), ConditionsCaption(), file, size, dpi);
    }
}

QString StudyWindow::FocusHelp() const {
    for (QWidget* w = QApplication::focusWidget(); w && w != this; w = w->parentWidget()) {
        if (auto* field = qobject_cast<StudyQuantityField*>(w)) return HelpText(field->Quantity());
        if (!w->toolTip().isEmpty()) return w->toolTip();
    }
    return "Tab moves between the fields; F1 explains the one with the focus.";
}

void StudyWindow::ShowHelp() {
    const QString text = FocusHelp();
    statusBar()->showMessage(text.section('\n', 0, 0), 15000);
    QWidget* focus = QApplication::focusWidget();
    QToolTip::showText(focus ? focus->mapToGlobal(QPoint(0, focus->height())) : mapToGlobal(QPoint(40, 40)), text,
                       focus);
}

}  // namespace velmora::desktop
