#include "desktop/study/StudyWindow.h"
#include "desktop/common/ProgramSettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QClipboard>
#include <QTableView>
#include <QTableWidget>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLocale>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <map>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtCharts/QChartView>
#include <thread>
#include <tuple>

#include "desktop/study/StudyChartSupport.h"
#include "desktop/study/StudyNumberText.h"
#include "desktop/study/StudyPinCompare.h"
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
#include "desktop/study/StudySweepModel.h"

namespace velmora::desktop {

StudyWindow::StudyWindow(const std::optional<study::Case>& c, QWidget* parent) : QMainWindow(parent) {
    setObjectName("studyWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    runner_ = new StudySolveRunner(this);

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
    sweepRunner = new StudySweepRunner(*sweepView->model, this);
    CreateMenus();
    statusBar();

    connect(inputs, &StudyInputPanel::changed, this, &StudyWindow::InputsChanged);
    connect(inputs, &StudyInputPanel::unitsChanged, this, &StudyWindow::Redraw);
    connect(sweepSetup, &StudySweepSetup::changed, this, &StudyWindow::UpdateModified);
    connect(runner_, &StudySolveRunner::solved, this, &StudyWindow::Solved);
    connect(runner_, &StudySolveRunner::busyChanged, results, &StudyResultPanel::ShowBusy);
    connect(sweepSetup->runButton, &QPushButton::clicked, this, &StudyWindow::RunSweep);
    connect(sweepSetup->cancelButton, &QPushButton::clicked, this, &StudyWindow::CancelSweep);
    connect(sweepRunner, &StudySweepRunner::progress, this, [this](qint64 done, qint64 total) {
        // The bar counts in thousandths, which an int holds for any sweep.
        sweepSetup->progressBar->setRange(0, 1000);
        sweepSetup->progressBar->setValue(total > 0 ? int(done * 1000 / total) : 0);
        sweepView->Grow(sweepRunner->Running());
        if (sweepRunner->Running()) statusBar()->showMessage(SweepCountText(false));
    });
    connect(sweepRunner, &StudySweepRunner::finished, this, &StudyWindow::SweepFinished);
    connect(pinButton, &QPushButton::clicked, this, &StudyWindow::PinCurrent);
    connect(unpinButton, &QPushButton::clicked, this, [this] { Unpin(pinChooser->currentIndex()); });

    confirmLargeSweep = [this](const QString& text) {
        return QMessageBox::question(this, "Large sweep", text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
               QMessageBox::Yes;
    };
    ProgramSettings settings;
    if (!restoreGeometry(settings.value("study/geometry").toByteArray())) resize(1366, 740);
    inputs->ShowCase(c ? *c : study_io::DefaultCase().base);
    unpinButton->setEnabled(false);
    savedText_ = CaseText();
    shownCase_ = inputs->ReadCase();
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
    compareTable = new QTableWidget;
    compareTable->setObjectName("compareTable");
    compareTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    compareTable->setToolTip("Every result of the current case and of the pins, with each pin's difference in per cent");
    sweepView->tabs->addTab(compareTable, "Compare pins");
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
    file->addAction("&New case", QKeySequence(Qt::CTRL | Qt::Key_N), this, [this] {
        if (MaySave()) NewCase();
    });
    file->addAction("&Open case…", QKeySequence::Open, this, &StudyWindow::Open);
    recentMenu_ = file->addMenu("Open &recent");
    FillRecentMenu();
    file->addAction("&Save case", QKeySequence::Save, this, &StudyWindow::Save);
    QAction* saveAs = file->addAction("Save case &as…", this, &StudyWindow::SaveAs);
    QList<QKeySequence> saveAsKeys = QKeySequence::keyBindings(QKeySequence::SaveAs);
    const QKeySequence ctrlShiftS(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    if (!saveAsKeys.contains(ctrlShiftS)) saveAsKeys.prepend(ctrlShiftS);
    saveAs->setShortcuts(saveAsKeys);
    file->addSeparator();
    QMenu* exports = file->addMenu("&Export picture");
    const std::pair<PictureKind, const char*> pictures[] = {
        {pkPressure, "&Pressure…"}, {pkGap, "&Gap and streamlines…"}, {pkVelocity, "&Velocity…"}, {pkSweep, "&Sweep…"}};
    for (const auto& [kind, text] : pictures) {
        exports->addAction(text, this, [this, kind = kind] {
            static const char* names[] = {"pressure", "gap", "velocity", "sweep"};
            ExportPictureInteractively(this, Picture(kind), ConditionsCaption(kind), names[kind]);
        });
    }
    file->addAction("Export sweep table as &CSV…", this, [this] { sweepView->exportButton->click(); });
    file->addSeparator();
    file->addAction("&Close", QKeySequence::Close, this, &QWidget::close);
    file->addAction("&Quit", QKeySequence(Qt::CTRL | Qt::Key_Q), qApp, &QApplication::closeAllWindows);

    QMenu* edit = menuBar()->addMenu("&Edit");
    undoAction = edit->addAction("&Undo", QKeySequence::Undo, this, &StudyWindow::Undo);
    undoAction->setEnabled(false);
    edit->addSeparator();
    edit->addAction("&Copy", QKeySequence::Copy, this, &StudyWindow::CopyFocused);
    edit->addAction("&Paste", QKeySequence::Paste, this, &StudyWindow::PasteFocused);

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
    // One step of undo for each run of changes to one field, and for each choice.
    QWidget* source = QApplication::focusWidget();
    const std::optional<study::Case> c = inputs->ReadCase();
    const auto choices = [](const study::Case& k) {
        return std::make_tuple(k.blade.shape, k.blade.angle.has_value(), k.liquid.model, k.process.mode,
                               k.process.target_unknown);
    };
    const bool chosen = c && shownCase_ && choices(*c) != choices(*shownCase_);
    if (shownCase_ && (source != lastSource_ || !source || chosen)) {
        undoSteps_.push_back(*shownCase_);
        if (undoSteps_.size() > 100) undoSteps_.erase(undoSteps_.begin());
    }
    lastSource_ = chosen ? nullptr : source;
    if (c) shownCase_ = c;
    undoAction->setEnabled(!undoSteps_.empty());
    Recompute();
    UpdateModified();
}

void StudyWindow::Undo() {
    if (undoSteps_.empty()) return;
    const study::Case c = undoSteps_.back();
    undoSteps_.pop_back();
    inputs->ShowCase(c);
    shownCase_ = c;
    lastSource_ = nullptr;
    undoAction->setEnabled(!undoSteps_.empty());
    Recompute();
    UpdateModified();
}

void StudyWindow::NewCase() {
    CancelSweep();
    sweepView->Clear();
    inputs->ShowCase(study_io::DefaultCase().base);
    inputs->SetTablePath({});
    sweepSetup->SetAxis(1, {}, 0, 0, 2, false);
    undoSteps_.clear();
    undoAction->setEnabled(false);
    shownCase_ = inputs->ReadCase();
    casePath_.clear();
    SetCasePath({});
    Recompute();
}

// Copy and paste of values: a field's value goes out with its unit
// ("2.4 m/min") and comes in converted to the field's unit; the sweep
// table copies its selection, a chart its picture.
void StudyWindow::CopyFocused() {
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        if (auto* field = qobject_cast<StudyQuantityField*>(w)) {
            QApplication::clipboard()->setText(
                QString("%1 %2").arg(field->valueEdit->text().trimmed(), field->Unit().name).trimmed());
            return;
        }
        if (w == static_cast<QWidget*>(sweepView->table)) {
            QApplication::clipboard()->setText(sweepView->SelectionText());
            return;
        }
        if (auto* chart = qobject_cast<StudyChartView*>(w)) {
            chart->CopyImage();
            return;
        }
    }
    if (auto* edit = qobject_cast<QLineEdit*>(focus)) edit->copy();
}

void StudyWindow::PasteFocused() {
    QWidget* focus = QApplication::focusWidget();
    StudyQuantityField* field = nullptr;
    for (QWidget* w = focus; w && !field; w = w->parentWidget()) field = qobject_cast<StudyQuantityField*>(w);
    const QString text = QApplication::clipboard()->text().trimmed();
    if (field) {
        const NumberReading number = ReadNumber(text);
        if (!number.value) {
            // A value with its unit, as a case file writes it: converted.
            try {
                const std::optional<double> si = field->ReadWithUnit(text);
                if (si) {
                    field->Show(*si);
                    emit field->edited();
                    return;
                }
            } catch (const std::exception&) {
            }
        }
        field->valueEdit->setText(text);
        emit field->edited();
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(focus)) edit->paste();
}

QString StudyWindow::CaseText() {
    const std::optional<study::Case> c = inputs->ReadCase();
    if (!c) return {};
    const auto axes = sweepSetup->ReadAxes();
    return QString::fromStdString(study_io::CaseToml(*c, axes ? *axes : std::vector<study::SweepAxis>{})) +
           inputs->TablePath();
}

// Modified while the case differs from the one saved (or opened): typing
// the saved value back clears the mark.
void StudyWindow::UpdateModified() {
    const QString text = CaseText();
    setWindowModified(text.isEmpty() || text != savedText_);
}

std::optional<study::Case> StudyWindow::CurrentCase() { return inputs->ReadCase(); }

void StudyWindow::Recompute() {
    const std::optional<study::Case> c = inputs->ReadCase();
    if (!c) {
        runner_->Drop();
        inputs->SetSolution(nullptr);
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
        inputs->SetSolution(outcome.result);
        outcome_ = outcome;
    } else {
        inputs->MarkRefused(outcome.refusedKey, outcome.reason);
        inputs->SetSolution(nullptr);
        outcome_ = {};
        outcome_.refusedKey = outcome.refusedKey;
        outcome_.reason = "Not computed: " + outcome.reason;
    }
    results->Show(outcome_);
    Redraw();
}

void StudyWindow::Redraw() {
    // Each pin is named by the inputs in which it differs from the current case.
    std::optional<study::Case> current;
    if (outcome_.result) current = outcome_.result->inputs;
    const InputUnit inputUnit = [this](const QString& key) { return inputs->Field(key)->Unit(); };
    for (std::size_t p = 0; p < pins_.size(); ++p) {
        const QString differs = current && pins_[p].result
                                    ? DifferingInputs(pins_[p].result->inputs, *current, inputUnit)
                                    : QString("no current result");
        pins_[p].name = QString("Pin %1: %2").arg(pinNumbers_[p]).arg(differs);
    }
    std::vector<StudyShown> shown{{"Current", CurrentColour(), Qt::SolidLine, outcome_.result, outcome_.profiles}};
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
    FillCompareTable(compareTable, shown, [this](const ResultQuantity& r) { return inputs->DisplayUnit(r); });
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
    const std::size_t total = study::SweepCaseCount(plan);
    if (total > kLargeSweep) {
        const QString text = LargeSweepText(total, SecondsPerCase(*c), std::max(1u, std::thread::hardware_concurrency()));
        if (!confirmLargeSweep(text)) return;
    }
    std::vector<bool> logs;
    for (int a = 0; a < int(plan.axes.size()); ++a) logs.push_back(sweepSetup->IsLog(a));
    sweepSetup->ShowRunning(true);
    sweepRunner->Start(plan);
    sweepView->Begin(plan.base, plan.axes, logs);
    statusBar()->showMessage(QString("Sweep of %1 cases running…").arg(total));
}

double StudyWindow::SecondsPerCase(const study::Case& c) {
    // One solve of the case timed, and at least a millisecond: a rough guide, which the message says.
    QElapsedTimer clock;
    clock.start();
    try {
        (void)study::Solve(c);
    } catch (const std::exception&) {
    }
    return std::max(1e-3, double(clock.nsecsElapsed()) * 1e-9);
}

QString LargeSweepText(std::size_t cases, double secondsPerCase, unsigned threads) {
    const double seconds = double(cases) * secondsPerCase / std::max(1u, threads);
    const double megabytes = double(cases) * double(StudySweepModel::BytesPerCase()) / 1e6;
    const QString time = seconds < 120 ? QString("%1 s").arg(seconds, 0, 'f', 0)
                         : seconds < 7200 ? QString("%1 min").arg(seconds / 60, 0, 'f', 0)
                                          : QString("%1 h").arg(seconds / 3600, 0, 'f', 1);
    return QString("This sweep has %1 cases. It will take about %2 on %3 threads and hold about %4 MB "
                   "(a guess from one case). Esc stops it at any time and keeps what was computed. Run it?")
        .arg(QLocale().toString(qulonglong(cases)), time)
        .arg(threads)
        .arg(std::max(1.0, megabytes), 0, 'f', 0);
}

QString StudyWindow::SweepCountText(bool cancelled) const {
    const StudySweepModel& model = *sweepView->model;
    const std::size_t failed = model.Failed(), solved = model.Count() - failed;
    const QString counts = QString("%1 solved, %2 failed").arg(solved).arg(failed);
    if (sweepRunner->Running()) {
        return QString("Sweep running: %1 of %2 cases, %3…").arg(model.Count()).arg(sweepRunner->Total()).arg(counts);
    }
    if (cancelled) {
        return QString("Sweep cancelled after %1 of %2 cases: %3.").arg(model.Count()).arg(sweepRunner->Total()).arg(counts);
    }
    return QString("Sweep finished: %1 cases, %2.").arg(model.Count()).arg(counts);
}

void StudyWindow::CancelSweep() { sweepRunner->Cancel(); }

bool StudyWindow::SweepRunning() const { return sweepRunner->Running(); }

void StudyWindow::SweepFinished(bool cancelled, const QString& error) {
    sweepSetup->ShowRunning(false);
    sweepView->Grow(false);
    if (!error.isEmpty()) {
        statusBar()->showMessage("The sweep stopped: " + error);
        return;
    }
    statusBar()->showMessage(SweepCountText(cancelled));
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
    pins_.push_back({name, PinColour(pinsMade_ - 1), PinPenStyle(pinsMade_ - 1), outcome_.result, outcome_.profiles});
    pinNumbers_.push_back(pinsMade_);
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
    pinNumbers_.erase(pinNumbers_.begin() + index);
    pinChooser->removeItem(index);
    unpinButton->setEnabled(!pins_.empty());
    Redraw();
}

// ---------------------------------------------------------------- case files

void StudyWindow::SetCasePath(const QString& file) {
    casePath_ = file;
    if (!file.isEmpty()) {
        ProgramSettings().setValue("study/lastCase", file);
        AddRecentCase(file);
        FillRecentMenu();
    }
    savedText_ = CaseText();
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
    CancelSweep();
    sweepView->Clear();
    undoSteps_.clear();
    undoAction->setEnabled(false);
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
    shownCase_ = inputs->ReadCase();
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
    ProgramSettings().setValue("study/geometry", saveGeometry());
    event->accept();
}

// ---------------------------------------------------------------- captions, export, help

QString StudyWindow::ConditionsCaption(PictureKind kind) {
    const QString name = casePath_.isEmpty() ? QString("Untitled case") : QFileInfo(casePath_).fileName();
    // The sweep's picture varies its quantities: their ranges, not the values in the fields.
    std::map<QString, QString> swept;
    const StudySweepModel& model = *sweepView->model;
    if (kind == pkSweep) {
        for (const study::SweepAxis& axis : model.Axes()) {
            const QString key = QString::fromStdString(axis.key);
            const StudyUnit unit = inputs->Field(key)->Unit();
            swept[key] = QString("from %1 to %2 %3 in %4 steps (swept)")
                             .arg(ShortText(axis.values.front(), unit), ShortText(axis.values.back(), unit), unit.name)
                             .arg(axis.values.size())
                             .replace("  ", " ");
        }
    }
    QString text = QString("Velmora Study, %1: %2").arg(name, inputs->ConditionsText(swept));
    if (kind == pkSweep && !model.Axes().empty()) text += ". " + sweepView->captionLabel->text();
    return text;
}

void StudyWindow::ExportPicture(PictureKind kind, const QString& file, QSize size, int dpi) {
    if (QFileInfo(file).suffix().compare("svg", Qt::CaseInsensitive) == 0) {
        ExportSvg(RendererOf(Picture(kind)), ConditionsCaption(kind), file, size);
    } else {
        ExportPng(RendererOf(Picture(kind)), ConditionsCaption(kind), file, size, dpi);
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
