#pragma once
// The main window: the picture of the coating gap, the operating-condition
// panel with its unit selector, the output folder browser, the file name
// and the OK and Close buttons, each at its designed place.
#include <QWidget>

#include "Controls.h"
#include "FolderBrowser.h"
#include "ResultViewer.h"
#include "app/app_state.h"
#include "app/operating_conditions.h"
#include "report/screen.h"

namespace velmora::desktop {

class TForm1;
class TFinishForm;

// The screen of the run command on the desktop: the simple message box, the
// completion dialog and the main window's file list.
class TDesktopScreen : public IScreen {
public:
    explicit TDesktopScreen(TForm1& form) : form_(form) {}
    void ShowMessage(const std::string& text) override;
    void ShowCompletionDialog() override;
    void RefreshFileList() override;

private:
    TForm1& form_;
};

class TForm1 : public QWidget, private IConditionPanel {
    Q_OBJECT
public:
    // Builds the window on the process's one run state; FormCreate runs
    // once every control exists.
    explicit TForm1(TAppState& state, QWidget* parent = nullptr);

    // The completion dialog the run command shows.
    void SetFinishForm(TFinishForm* finishForm) { FinishForm = finishForm; }
    TFinishForm* FinishForm = nullptr;

    // Shows the window centred on its screen.
    void ShowCentred();

    IScreen& Screen() { return screen_; }

    // Controls, all on Panel1.
    TPanel* Panel1;
    TGroupBox* GroupBox1;
    TEdit* Edit1;
    TEdit* Edit2;
    TEdit* Edit4;
    TEdit* Edit3;
    TEdit* Edit5;
    TPanel* Panel2;
    TImage* Image1;
    TBitBtn* BitBtn4;
    TDriveComboBox* DriveComboBox1;
    TFileListBox* FileListBox1;
    TDirectoryListBox* DirectoryListBox1;
    TGroupBox* GroupBox5;
    TEdit* Edit17;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;
    TLabel* Label7;
    TLabel* Label9;
    TBitBtn* BitBtn1;
    TRadioGroup* RadioGroup1;

    // Event handlers.
    void FormClose(QCloseEvent* event);
    void BitBtn4Click();
    void BitBtn1Click();
    void FormCreate();
    void RadioGroup1Click();
    // A double-click on a file opens it in a result viewer (or brings its
    // viewer to the front).
    void FileListBox1DblClick(QListWidgetItem* item);

    TResultViewers& ResultViewers() { return viewers_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The widgets of the operating-condition panel as the unit switch sees them.
    std::string BoxText(TConditionBox box) const override;
    void SetBoxText(TConditionBox box, const std::string& text) override;
    void SetUnitLabels(const TConditionLabels& labels) override;
    TEdit* Box(TConditionBox box) const;

    void CreateControls();
    void ConnectEvents();

    TAppState& state_;
    TDesktopScreen screen_;
    TResultViewers viewers_;  // closed with the main window
};

}  // namespace velmora::desktop
