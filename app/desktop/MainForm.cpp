/*
 * Builds the main window and turns its events into calls on the calculation, the unit switch and
 * the result viewers. The constructor creates the controls, connects their signals and then runs
 * FormCreate. A click on OK gathers the box texts and hands them to RunCalculation together with
 * screen_, which calls back into the form for the completion dialog and the refreshed file list. A
 * unit change goes to SwitchUnit, which works on the boxes and captions through the form's
 * IConditionPanel methods.
 */
#include "MainForm.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>

#include "Artwork.h"
#include "CalcFinished.h"
#include "Dialogs.h"
#include "app/messages.h"
#include "app/run_command.h"

namespace velmora::desktop {

// ---------------------------------------------------------------- TDesktopScreen

void TDesktopScreen::ShowMessage(const std::string& text) { ShowSimpleMessage(QString::fromStdString(text)); }

void TDesktopScreen::ShowCompletionDialog() {
    // FinishForm is null until SetFinishForm is called; a run completed before that shows no
    // dialog.
    if (form_.FinishForm != nullptr) form_.FinishForm->ShowModal();
}

void TDesktopScreen::RefreshFileList() { form_.FileListBox1->Update(); }

// ---------------------------------------------------------------- TForm1

TForm1::TForm1(TAppState& state, QWidget* parent) : QWidget(parent), state_(state), screen_(*this) {
    setWindowTitle(QString::fromUtf8(MainWindowCaption));
    setWindowIcon(ApplicationIcon());
    setFont(WindowFont(12));
    // Qt holds back the resize event of a hidden widget until it is shown, so resizeEvent, which
    // dereferences Panel1, runs only once CreateControls has set it.
    resize(613, 358);
    CreateControls();
    // Needs the control pointers that CreateControls sets; they have no initial value in the
    // class.
    ConnectEvents();
    FormCreate();
}

void TForm1::CreateControls() {
    // Created in declaration order, which is also the order in which they
    // are stacked; the tab order is set explicitly below.
    Panel1 = new TPanel(this, TPanel::bvRaised, TPanel::bvLowered);
    Panel1->setObjectName("Panel1");
    Place(Panel1, 0, 0, 613, 358);

    GroupBox1 = new TGroupBox(Panel1, "Operating Condition", 13, clWindowText);
    GroupBox1->setObjectName("GroupBox1");
    Place(GroupBox1, 13, 218, 328, 125);

    const TConditionTexts defaults;
    auto box = [this](const char* name, const std::string& text, int top, bool enabled) {
        auto* edit = new TEdit(GroupBox1, QString::fromStdString(text));
        edit->setObjectName(name);
        Place(edit, 252, top, 60, 21);
        edit->setEnabled(enabled);
        return edit;
    };
    // Only the width and speed boxes accept typing. The two gaps and the viscosity are disabled,
    // yet BitBtn1Click still reads their texts.
    Edit1 = box("Edit1", defaults.L, 16, true);
    Edit2 = box("Edit2", defaults.H0, 34, false);
    Edit4 = box("Edit4", defaults.U, 73, true);
    Edit3 = box("Edit3", defaults.H1, 52, false);
    Edit5 = box("Edit5", defaults.Mu, 90, false);

    Panel2 = new TPanel(Panel1, TPanel::bvRaised, TPanel::bvLowered);
    Panel2->setObjectName("Panel2");
    Place(Panel2, 21, 19, 304, 172);
    Image1 = new TImage(Panel2);
    Image1->setObjectName("Image1");
    Place(Image1, 2, 2, 300, 168);
    Image1->SetPicture(CoatingGapPicture());

    BitBtn4 = new TBitBtn(Panel1, "Close(&C)", CloseGlyph(), 16);
    BitBtn4->setObjectName("BitBtn4");
    Place(BitBtn4, 490, 296, 100, 40);

    DriveComboBox1 = new TDriveComboBox(Panel1);
    DriveComboBox1->setObjectName("DriveComboBox1");
    Place(DriveComboBox1, 353, 21, 117, 18);

    FileListBox1 = new TFileListBox(Panel1);
    FileListBox1->setObjectName("FileListBox1");
    Place(FileListBox1, 481, 20, 124, 190);

    DirectoryListBox1 = new TDirectoryListBox(Panel1);
    DirectoryListBox1->setObjectName("DirectoryListBox1");
    Place(DirectoryListBox1, 351, 54, 117, 156);

    GroupBox5 = new TGroupBox(Panel1, "Save File Name", 13, clRed);
    GroupBox5->setObjectName("GroupBox5");
    Place(GroupBox5, 467, 229, 141, 49);
    Edit17 = new TEdit(GroupBox5, "result.txt");
    Edit17->setObjectName("Edit17");
    Edit17->setFont(WindowFont(12));
    SetFontColor(Edit17, clBlack);
    // Click focus only: Tab passes over this box although it is listed in the tab order below.
    Edit17->setFocusPolicy(Qt::ClickFocus);
    Place(Edit17, 20, 18, 101, 20);

    const TConditionLabels& labels = StartLabels();
    auto label = [this](const char* name, int left, int top, const std::string& text) {
        auto* l = new TLabel(GroupBox1, left, top, QString::fromStdString(text), 13, clBlue);
        l->setObjectName(name);
        return l;
    };
    Label4 = label("Label4", 12, 16, labels.Width);
    Label5 = label("Label5", 11, 34, labels.MinGap);
    Label6 = label("Label6", 11, 75, labels.Speed);
    Label7 = label("Label7", 11, 53, labels.MaxGap);
    Label9 = label("Label9", 11, 96, labels.Viscosity);

    BitBtn1 = new TBitBtn(Panel1, "OK", OkGlyph(), 16);
    BitBtn1->setObjectName("BitBtn1");
    Place(BitBtn1, 368, 298, 100, 40);

    RadioGroup1 = new TRadioGroup(Panel1, "Unit", {"  mm", "  cm"}, 13);
    RadioGroup1->setObjectName("RadioGroup1");
    Place(RadioGroup1, 361, 227, 81, 53);
    RadioGroup1->ArrangeButtons();
    // Index 0 is mm and index 1 is cm; BitBtn1Click and RadioGroup1Click rely on this order of the
    // captions.
    RadioGroup1->SetItemIndex(0);

    QWidget* tabOrder[] = {Edit1,  Edit2,          Edit3,        Edit4,
                           Edit5,  BitBtn4,        DriveComboBox1, FileListBox1,
                           DirectoryListBox1, Edit17, BitBtn1,    RadioGroup1->Item(0),
                           RadioGroup1->Item(1)};
    // Each call links a widget to its predecessor, hence the start at 1: 13 widgets give 12 links.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // The coupled folder controls take the directory the program started in.
    DriveComboBox1->SetDirList(DirectoryListBox1);
    DirectoryListBox1->SetFileList(FileListBox1);
    // Runs after both links are set, so that the first reading of the folder can reach the file
    // list. The drive box is then matched to the folder the list reports.
    RunHandler([this] { DirectoryListBox1->Update(); });
    DriveComboBox1->SelectHolding(DirectoryListBox1->Directory());

    Edit1->setFocus();
}

void TForm1::ConnectEvents() {
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm1::BitBtn4Click);
    connect(RadioGroup1, &TRadioGroup::Click, this, &TForm1::RadioGroup1Click);
    connect(DirectoryListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        RunHandler([&] { DirectoryListBox1->OpenEntry(DirectoryListBox1->row(item)); });
    });
    connect(FileListBox1, &QListWidget::itemDoubleClicked, this, &TForm1::FileListBox1DblClick);
    // The activated signal comes only from a choice by the user, so selecting a drive from code,
    // as SelectHolding does at start-up, does not run ChooseEntry.
    connect(DriveComboBox1, &QComboBox::activated, this,
            [this](int index) { RunHandler([&] { DriveComboBox1->ChooseEntry(index); }); });

    // Enter in these presses the default button BitBtn1.
    for (QWidget* control : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit4),
                             static_cast<QWidget*>(RadioGroup1->Item(0)), static_cast<QWidget*>(RadioGroup1->Item(1)),
                             static_cast<QWidget*>(DirectoryListBox1), static_cast<QWidget*>(FileListBox1),
                             static_cast<QWidget*>(Edit17)}) {
        // The disabled boxes need no filter, as they receive no key presses. The drive box and
        // Close are left out and keep their own handling of Enter.
        control->installEventFilter(this);
    }
}

void TForm1::ShowCentred() {
    const QRect area = screen()->availableGeometry();
    // On a free area of 1920 x 1040 at the origin, the 613 x 358 window goes to (959 - 306, 519 -
    // 179) = (653, 340). Moving before show() keeps it from appearing elsewhere first.
    move(area.center() - QPoint(width() / 2, height() / 2));
    show();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (IsEnterKey(key)) {
        BitBtn1->click();
        // Returning true ends the event here, so a list does not also act on the Enter that
        // started the run.
        return true;
    }
    // The unit selector takes no typed characters, so the accelerator
    // letter of Close(&C) works there without Alt.
    const bool onUnitSelector = watched == RadioGroup1->Item(0) || watched == RadioGroup1->Item(1);
    // Shift and the keypad flag are ignored, so "c" and "C" both close the window, while Ctrl+C
    // and Alt+C fall through to the normal handling.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (onUnitSelector && key->key() == Qt::Key_C && modifiers == Qt::NoModifier) {
        BitBtn4->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event) { FormClose(event); }

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the panel follows the window size; the controls on it keep the positions Place gave
    // them.
    Panel1->setGeometry(rect());
}

void TForm1::FormClose(QCloseEvent* event) {
    // Closing never asks and saves nothing.
    event->accept();
}

// close() sends a close event, so the button ends in FormClose just as the title bar's close does.
void TForm1::BitBtn4Click() { close(); }

void TForm1::BitBtn1Click() {
    RunHandler([this] {
        const TLengthUnit unit = RadioGroup1->ItemIndex() == 0 ? luMm : luCm;
        TConditionTexts texts;
        texts.L = Edit1->text().toStdString();
        texts.H0 = Edit2->text().toStdString();
        texts.H1 = Edit3->text().toStdString();
        texts.U = Edit4->text().toStdString();
        texts.Mu = Edit5->text().toStdString();
        // RunCalculation itself reports rejected input, an unopened file and completion through
        // screen_; the line below adds the error display for outcomes that count as failures.
        const TRunOutcome outcome = RunCalculation(state_, unit, texts, Edit17->text().toStdString(), screen_);
        if (outcome.IsFailure()) ShowErrorDisplay(ErrorDisplayText(outcome));
    });
}

void TForm1::FormCreate() {
    RadioGroup1->SetItemIndex(0);
    // The run state comes from outside and may hold another unit, so it is set together with the
    // selector to keep the two in step.
    state_.Report.LengthUnit = luMm;
}

void TForm1::RadioGroup1Click() {
    // The form passes itself as the IConditionPanel; that base is private, so the conversion works
    // only inside the class.
    RunHandler([this] { SwitchUnit(state_, *this, RadioGroup1->ItemIndex() == 1 ? luCm : luMm); });
}

void TForm1::FileListBox1DblClick(QListWidgetItem* item) {
    // The item holds just the file's name, so the folder the list was filled from is put in front
    // of it.
    RunHandler([&] { OpenResultFile(viewers_, FileListBox1->Directory() + "/" + item->text()); });
}

TEdit* TForm1::Box(TConditionBox box) const {
    switch (box) {
        case cbWidth: return Edit1;
        case cbMinGap: return Edit2;
        case cbMaxGap: return Edit3;
        case cbSpeed: return Edit4;
        // Any value not named above ends at the viscosity box, so the result is never null; a new
        // kind of box needs its own case, or it would read and overwrite the viscosity.
        default: return Edit5;
    }
}

std::string TForm1::BoxText(TConditionBox box) const { return Box(box)->text().toStdString(); }

void TForm1::SetBoxText(TConditionBox box, const std::string& text) { Box(box)->setText(QString::fromStdString(text)); }

// Label7 belongs to the maximum gap and Label6 to the speed, against their numbering. Label9, the
// viscosity caption, stays as created.
void TForm1::SetUnitLabels(const TConditionLabels& labels) {
    Label4->SetCaption(QString::fromStdString(labels.Width));
    Label5->SetCaption(QString::fromStdString(labels.MinGap));
    Label7->SetCaption(QString::fromStdString(labels.MaxGap));
    Label6->SetCaption(QString::fromStdString(labels.Speed));
}

}  // namespace velmora::desktop
