/*
 * Builds the calculator's window at fixed positions and connects its controls to the calculation,
 * the folder lists and the result viewer. A press of the run button copies the box texts, hands
 * them to CalculationRun and passes the outcome on with screen_, which leads back to the
 * completion dialog and the file list. An accepted run leaves a stamp of its file in lastRun_, and
 * a later double-click compares stamps to decide whether the exact conditions go to the viewer.
 * Closing during a run sets closeAfterRun_, which OnRunClicked looks at once the run has returned.
 */
#include "desktop/calculator/MainWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <utility>

#include <sys/stat.h>

#include "desktop/common/Artwork.h"
#include "desktop/calculator/CalculationRun.h"
#include "desktop/calculator/CompletionDialog.h"
#include "desktop/common/Dialogs.h"
#include "calculator/condition_start_texts.h"
#include "calculator/messages.h"
#include "calculator/run_command.h"

namespace velmora::desktop {

// ---------------------------------------------------------------- DesktopScreen

void DesktopScreen::ShowMessage(const std::string& text) { ShowSimpleMessage(QString::fromStdString(text)); }

void DesktopScreen::ShowCompletionDialog() {
    if (window_.completionDialog != nullptr) window_.completionDialog->ShowModal();
}

void DesktopScreen::RefreshFileList() { window_.fileList->Update(); }

// ---------------------------------------------------------------- MainWindow

MainWindow::MainWindow(TAppState& state, QWidget* parent) : QWidget(parent), state_(state), screen_(*this) {
    setWindowTitle(QString::fromUtf8(MainWindowCaption));
    SetTaskbarName(this);
    setWindowIcon(ApplicationIcon());
    setFont(WindowFont(12));
    resize(613, 358);
    CreateControls();
    ConnectEvents();
    SelectStartUnit();
}

void MainWindow::CreateControls() {
    // Created in declaration order, which is also the order in which they
    // are stacked; the tab order is set explicitly below.
    backgroundPanel = new BevelPanel(this, BevelPanel::Bevel::Raised, BevelPanel::Bevel::Lowered);
    backgroundPanel->setObjectName("backgroundPanel");
    Place(backgroundPanel, 0, 0, 613, 358);

    conditionGroup = new CaptionedGroup(backgroundPanel, "Operating Condition", 13, WindowTextColour);
    conditionGroup->setObjectName("conditionGroup");
    Place(conditionGroup, 13, 218, 328, 125);

    const TConditionTexts defaults = StartConditionTexts();
    // Only the width and speed boxes are enabled for typing; the disabled ones still hold texts
    // that OnRunClicked reads with the others.
    auto box = [this](const char* name, const std::string& text, int top, bool enabled) {
        auto* edit = new QLineEdit(QString::fromStdString(text), conditionGroup);
        edit->setObjectName(name);
        Place(edit, 252, top, 60, 21);
        edit->setEnabled(enabled);
        return edit;
    };
    widthEdit = box("widthEdit", defaults.L, 16, true);
    minimumGapEdit = box("minimumGapEdit", defaults.H0, 34, false);
    speedEdit = box("speedEdit", defaults.U, 73, true);
    maximumGapEdit = box("maximumGapEdit", defaults.H1, 52, false);
    viscosityEdit = box("viscosityEdit", defaults.Mu, 90, false);

    pictureFrame = new BevelPanel(backgroundPanel, BevelPanel::Bevel::Raised, BevelPanel::Bevel::Lowered);
    pictureFrame->setObjectName("pictureFrame");
    Place(pictureFrame, 21, 19, 304, 172);
    gapPicture = new PictureBox(pictureFrame);
    gapPicture->setObjectName("gapPicture");
    Place(gapPicture, 2, 2, 300, 168);
    gapPicture->SetPicture(CoatingGapPicture());

    closeButton = new GlyphButton(backgroundPanel, "Close(&C)", CloseGlyph(), 16);
    closeButton->setObjectName("closeButton");
    Place(closeButton, 490, 296, 100, 40);

    driveBox = new DriveBox(backgroundPanel);
    driveBox->setObjectName("driveBox");
    Place(driveBox, 353, 21, 117, 18);

    fileList = new FileList(backgroundPanel);
    fileList->setObjectName("fileList");
    Place(fileList, 481, 20, 124, 190);

    folderTree = new FolderTree(backgroundPanel);
    folderTree->setObjectName("folderTree");
    Place(folderTree, 351, 54, 117, 156);

    resultNameGroup = new CaptionedGroup(backgroundPanel, "Save File Name", 13, ResultNameCaptionColour);
    resultNameGroup->setObjectName("resultNameGroup");
    Place(resultNameGroup, 467, 229, 141, 49);
    resultNameEdit = new QLineEdit("result.txt", resultNameGroup);
    resultNameEdit->setObjectName("resultNameEdit");
    resultNameEdit->setFont(WindowFont(12));
    SetFontColor(resultNameEdit, WindowTextColour);
    // Takes the focus by a click only, so Tab passes over it although the tab order below names
    // it.
    resultNameEdit->setFocusPolicy(Qt::ClickFocus);
    Place(resultNameEdit, 20, 18, 101, 20);

    const TConditionLabels& labels = StartLabels();
    auto label = [this](const char* name, int left, int top, const std::string& text) {
        auto* l = new FittedLabel(conditionGroup, left, top, QString::fromStdString(text), 13, ConditionLabelColour);
        l->setObjectName(name);
        return l;
    };
    widthLabel = label("widthLabel", 12, 16, labels.Width);
    minimumGapLabel = label("minimumGapLabel", 11, 34, labels.MinGap);
    speedLabel = label("speedLabel", 11, 75, labels.Speed);
    maximumGapLabel = label("maximumGapLabel", 11, 53, labels.MaxGap);
    viscosityLabel = label("viscosityLabel", 11, 96, labels.Viscosity);

    runButton = new GlyphButton(backgroundPanel, "OK", OkGlyph(), 16);
    // Drawn as the default button: Enter in the boxes and lists presses it.
    runButton->setDefault(true);
    runButton->setObjectName("runButton");
    Place(runButton, 368, 298, 100, 40);

    unitGroup = new OptionGroup(backgroundPanel, "Unit", {"  mm", "  cm"}, 13);
    unitGroup->setObjectName("unitGroup");
    Place(unitGroup, 361, 227, 81, 53);
    unitGroup->ArrangeButtons();
    unitGroup->SetSelectedIndex(0);

    QWidget* tabOrder[] = {widthEdit,  minimumGapEdit,          maximumGapEdit,        speedEdit,
                           viscosityEdit,  closeButton,        driveBox, fileList,
                           folderTree, resultNameEdit, runButton,    unitGroup->Item(0),
                           unitGroup->Item(1)};
    // Each call links one pair, so the chain is built from the front: 13 controls take 12 calls.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // The coupled folder controls take the directory the program started in.
    driveBox->SetDirList(folderTree);
    // Linked before Update, which fills the file list only through this pointer; set later, the
    // file list would stay empty until the next folder change.
    folderTree->SetFileList(fileList);
    // A start folder that cannot be listed is still shown; its failure is
    // told once the window is on the screen.
    try {
        folderTree->Update();
    } catch (const std::exception&) {
        startFailure_ = std::current_exception();
    }
    // After a failed listing Directory() already names the start folder, as Update shows the path
    // before reading it, so the drive box can still look up its entry.
    driveBox->SelectHolding(folderTree->Directory());

    widthEdit->setFocus();
}

void MainWindow::ConnectEvents() {
    connect(runButton, &QPushButton::clicked, this, &MainWindow::OnRunClicked);
    connect(closeButton, &QPushButton::clicked, this, &MainWindow::OnCloseClicked);
    connect(unitGroup, &OptionGroup::SelectionChanged, this, &MainWindow::OnUnitChanged);
    connect(folderTree, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        RunHandler([&] { folderTree->OpenEntry(folderTree->row(item)); });
    });
    connect(fileList, &QListWidget::itemDoubleClicked, this, &MainWindow::OnFileDoubleClicked);
    // activated reports only choices made by the user, so the setCurrentIndex calls in
    // SelectHolding and ChooseEntry do not come back here.
    connect(driveBox, &QComboBox::activated, this,
            [this](int index) { RunHandler([&] { driveBox->ChooseEntry(index); }); });

    // Enter in these presses the default button runButton.
    for (QWidget* control : {static_cast<QWidget*>(widthEdit), static_cast<QWidget*>(speedEdit),
                             static_cast<QWidget*>(unitGroup->Item(0)), static_cast<QWidget*>(unitGroup->Item(1)),
                             static_cast<QWidget*>(folderTree), static_cast<QWidget*>(fileList),
                             static_cast<QWidget*>(resultNameEdit)}) {
        control->installEventFilter(this);
    }
}

void MainWindow::ShowCentred() {
    const QRect area = screen()->availableGeometry();
    // On a screen area of 1920 by 1040 at the origin the centre is (959, 519); less (306, 179) for
    // a 613 by 358 window, that gives (653, 340).
    move(area.center() - QPoint(width() / 2, height() / 2));
    show();
    if (startFailure_) {
        // A zero timer fires once the event loop runs again, so the message comes after the window
        // is shown. The exchange empties startFailure_, so a second ShowCentred does not repeat
        // it.
        QTimer::singleShot(0, this, [this, failure = std::exchange(startFailure_, nullptr)] {
            RunHandler([&] { std::rethrow_exception(failure); });
        });
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (IsEnterKey(key)) {
        // click() runs OnRunClicked before it returns, so a whole calculation can pass inside this
        // call; true then keeps the control from handling Enter as well.
        runButton->click();
        return true;
    }
    // The unit selector takes no typed characters, so the accelerator
    // letter of Close(&C) works there without Alt.
    const bool onUnitSelector = watched == unitGroup->Item(0) || watched == unitGroup->Item(1);
    // Shift and the keypad flag are ignored, so C and Shift+C close the window, while Ctrl+C and
    // Alt+C do not match here.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (onUnitSelector && key->key() == Qt::Key_C && modifiers == Qt::NoModifier) {
        closeButton->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing never asks and saves nothing; a run in progress is cancelled
    // and the window closes once it has ended.
    if (CalculationRun::Active()) {
        closeAfterRun_ = true;
        CalculationRun::RequestCancel();
        event->ignore();
        return;
    }
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    backgroundPanel->setGeometry(rect());
}

void MainWindow::OnCloseClicked() { close(); }

void MainWindow::OnRunClicked() {
    if (CalculationRun::Active()) return;  // one run at a time
    RunHandler([this] {
        const LengthUnit unit = unitGroup->SelectedIndex() == 0 ? LengthUnit::Millimetre : LengthUnit::Centimetre;
        // Copied here, on the window's thread, because the work runs on another one, where widgets
        // may not be used. The lambda can refer to these locals since Run returns only after the
        // worker has ended.
        TConditionTexts texts;
        texts.L = widthEdit->text().toStdString();
        texts.H0 = minimumGapEdit->text().toStdString();
        texts.H1 = maximumGapEdit->text().toStdString();
        texts.U = speedEdit->text().toStdString();
        texts.Mu = viscosityEdit->text().toStdString();
        const std::string fileName = resultNameEdit->text().toStdString();
        const TRunOutcome outcome = CalculationRun::Run(
            this, [&](const TPassObserver& observer) { return calculation_(state_, unit, texts, fileName, observer); });
        // The run has returned, so Active() is false and closeEvent accepts this time. The outcome
        // is not shown to a user who has asked to leave.
        if (closeAfterRun_) {
            close();
            return;
        }
        // Cleared whatever the outcome, so after a run that was not accepted no file counts as
        // this window's own.
        lastRun_.reset();
        if (outcome.Accepted()) {
            // A relative name is looked up in the current directory, the one the folder list
            // entered. The stamp is taken before ShowOutcome, so a change made to the file while a
            // dialog is open is noticed later.
            lastRun_ = FileStamp(QByteArray::fromStdString(fileName));
            if (lastRun_) lastRun_->condition = state_.Solver.Condition;
        }
        ShowOutcome(outcome, screen_);
        if (outcome.IsFailure()) ShowErrorDisplay(ErrorDisplayText(outcome));
    });
}

void MainWindow::SelectStartUnit() {
    unitGroup->SetSelectedIndex(0);
    state_.Report.LengthUnit = LengthUnit::Millimetre;
}

void MainWindow::OnUnitChanged() {
    RunHandler([this] { SwitchUnit(state_, *this, unitGroup->SelectedIndex() == 1 ? LengthUnit::Centimetre : LengthUnit::Millimetre); });
}

// Identifies a file by device, inode, size and modification time rather than by name, so another
// file under the same name can be told apart. The result is empty when stat fails. condition is
// not filled in here; OnRunClicked does that after an accepted run.
std::optional<MainWindow::LastRun> MainWindow::FileStamp(const PathBytes& path) {
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) return std::nullopt;
    LastRun stamp;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = static_cast<unsigned long long>(info.st_size);
    // Seconds and nanoseconds in one number: 5 s and 20 ns give 5000000020.
    stamp.modifiedNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return stamp;
}

void MainWindow::OnFileDoubleClicked(QListWidgetItem* item) {
    RunHandler([&] {
        const PathBytes path = fileList->PathOf(item);
        // The file this window's last run wrote, unchanged since: its exact conditions are known.
        const std::optional<LastRun> stamp = FileStamp(path);
        // Both stamps have to exist before they are compared; with either missing, the viewer is
        // given no conditions.
        const bool ours = lastRun_ && stamp && *stamp == *lastRun_;
        OpenResultFile(viewers_, path, ours ? std::optional<TOperatingCondition>(lastRun_->condition) : std::nullopt);
    });
}

// default stands for the viscosity box, so a widget comes back for every value and BoxText and
// SetBoxText need no null check.
QLineEdit* MainWindow::Box(ConditionBox box) const {
    switch (box) {
        case ConditionBox::Width: return widthEdit;
        case ConditionBox::MinimumGap: return minimumGapEdit;
        case ConditionBox::MaximumGap: return maximumGapEdit;
        case ConditionBox::Speed: return speedEdit;
        default: return viscosityEdit;
    }
}

std::string MainWindow::BoxText(ConditionBox box) const { return Box(box)->text().toStdString(); }

void MainWindow::SetBoxText(ConditionBox box, const std::string& text) { Box(box)->setText(QString::fromStdString(text)); }

// The viscosity label has no part in this and keeps its start text.
void MainWindow::SetUnitLabels(const TConditionLabels& labels) {
    widthLabel->SetText(QString::fromStdString(labels.Width));
    minimumGapLabel->SetText(QString::fromStdString(labels.MinGap));
    maximumGapLabel->SetText(QString::fromStdString(labels.MaxGap));
    speedLabel->SetText(QString::fromStdString(labels.Speed));
}

}  // namespace velmora::desktop
