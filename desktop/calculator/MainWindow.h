#pragma once
// The main window: the picture of the coating gap, the operating-condition
// panel with its unit selector, the output folder browser, the file name
// and the OK and Close buttons, each at its fixed place.
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include <QLineEdit>

#include "desktop/common/BevelPanel.h"
#include "desktop/common/CaptionedGroup.h"
#include "desktop/common/FittedLabel.h"
#include "desktop/common/GlyphButton.h"
#include "desktop/common/OptionGroup.h"
#include "desktop/common/PictureBox.h"
#include "desktop/common/WindowLook.h"
#include "desktop/calculator/FolderBrowser.h"
#include "desktop/viewer/ResultViewerSet.h"
#include "calculator/app_state.h"
#include "calculator/operating_conditions.h"
#include "calculator/run_command.h"
#include "calculator/screen.h"

namespace velmora::desktop {

class MainWindow;
class CompletionDialog;

// The screen of the run command on the desktop: the simple message box, the
// completion dialog and the main window's file list.
class DesktopScreen : public IScreen {
public:
    explicit DesktopScreen(MainWindow& window) : window_(window) {}
    void ShowMessage(const std::string& text) override;
    void ShowCompletionDialog() override;
    void RefreshFileList() override;

private:
    MainWindow& window_;
};

class MainWindow : public QWidget, private IConditionPanel {
    Q_OBJECT
public:
    // Builds the window on the process's one run state; SelectStartUnit runs
    // once every control exists.
    explicit MainWindow(TAppState& state, QWidget* parent = nullptr);

    // The completion dialog the run command shows.
    void SetCompletionDialog(CompletionDialog* dialog) { completionDialog = dialog; }
    CompletionDialog* completionDialog = nullptr;

    // Shows the window centred on its screen.
    void ShowCentred();

    IScreen& Screen() { return screen_; }

    // Controls, all on backgroundPanel.
    BevelPanel* backgroundPanel;
    CaptionedGroup* conditionGroup;
    QLineEdit* widthEdit;
    QLineEdit* minimumGapEdit;
    QLineEdit* speedEdit;
    QLineEdit* maximumGapEdit;
    QLineEdit* viscosityEdit;
    BevelPanel* pictureFrame;
    PictureBox* gapPicture;
    GlyphButton* closeButton;
    DriveBox* driveBox;
    FileList* fileList;
    FolderTree* folderTree;
    CaptionedGroup* resultNameGroup;
    QLineEdit* resultNameEdit;
    FittedLabel* widthLabel;
    FittedLabel* minimumGapLabel;
    FittedLabel* speedLabel;
    FittedLabel* maximumGapLabel;
    FittedLabel* viscosityLabel;
    GlyphButton* runButton;
    OptionGroup* unitGroup;

    // Event handlers.
    void OnCloseClicked();
    void OnRunClicked();
    void SelectStartUnit();
    void OnUnitChanged();
    // A double-click on a file opens it in a result viewer (or brings its
    // viewer to the front).
    void OnFileDoubleClicked(QListWidgetItem* item);

    ResultViewerSet& ResultViewers() { return viewers_; }

    // The calculation a run performs, on a thread of its own: the run
    // command by default.
    using Calculation = std::function<TRunOutcome(TAppState&, LengthUnit, const TConditionTexts&, const std::string&,
                                                  const TPassObserver&)>;
    void SetCalculation(Calculation calculation) { calculation_ = std::move(calculation); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The widgets of the operating-condition panel as the unit switch sees them.
    std::string BoxText(ConditionBox box) const override;
    void SetBoxText(ConditionBox box, const std::string& text) override;
    void SetUnitLabels(const TConditionLabels& labels) override;
    QLineEdit* Box(ConditionBox box) const;

    void CreateControls();
    void ConnectEvents();

    TAppState& state_;
    std::exception_ptr startFailure_;
    Calculation calculation_ = [](TAppState& state, LengthUnit unit, const TConditionTexts& texts,
                                  const std::string& fileName, const TPassObserver& observer) {
        return RunCalculation(state, unit, texts, fileName, observer);
    };
    bool closeAfterRun_ = false;  // the window was closed during a run  // shown by ShowCentred once the window is up
    DesktopScreen screen_;
    ResultViewerSet viewers_;  // closed with the main window
    // The report file of this window's last accepted run, by device, inode,
    // size and modification time, with that run's exact conditions: its
    // viewer shows the closed form of those, not of the printed digits.
    struct LastRun {
        unsigned long long device = 0, inode = 0, size = 0;
        long long modifiedNs = 0;
        TOperatingCondition condition;
        bool operator==(const LastRun& o) const {
            return device == o.device && inode == o.inode && size == o.size && modifiedNs == o.modifiedNs;
        }
    };
    static std::optional<LastRun> FileStamp(const PathBytes& path);
    std::optional<LastRun> lastRun_;
};

}  // namespace velmora::desktop
