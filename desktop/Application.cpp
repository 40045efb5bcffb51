#include "desktop/Application.h"
#include "desktop/common/ProgramSettings.h"

#include <QEvent>
#include <QStyleFactory>
#include <QFile>
#include <clocale>
#include <cstdio>

#include "desktop/common/Artwork.h"
#include "desktop/calculator/CalculationRun.h"
#include "desktop/calculator/CompletionDialog.h"
#include "desktop/calculator/MainWindow.h"
#include "desktop/calculator/RegionalSettings.h"
#include "desktop/viewer/ResultViewerSet.h"
#include "desktop/study/StudyProgram.h"
#include "calculator/app_state.h"
#include "calculator/messages.h"
#include "report/decimal_separator.h"
#include "velmora/version.h"

namespace velmora::desktop {

namespace {

// Takes the decimal separator afresh when the application hears that the
// locale has changed.
class LocaleWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::LocaleChange) {
            CalculationRun::WhenIdle([] { SetDecimalSeparator(LocaleDecimalSeparator()); });
        }
        return QObject::eventFilter(watched, event);
    }
};

// --help and --version on standard output, a usage error on standard error.
int Answer(const DesktopCommand& command) {
    if (command.What == DesktopCommand::Kind::UsageError) {
        std::fprintf(stderr, "velmora: %s (see --help)\n", command.Error.c_str());
        return ExitUsageError;
    }
    const std::string text = command.What == DesktopCommand::Kind::Help ? DesktopUsage() : DesktopVersion();
    std::fputs(text.c_str(), stdout);
    return 0;
}

}  // namespace

void InitializeApplication(QApplication& application) {
    // QApplication sets the C library's locale from the environment; number
    // conversions of the report must not follow it (they use their own
    // separator), so the numeric part goes back to "C".
    std::setlocale(LC_NUMERIC, "C");

    // The title goes to the application name, which names the program's
    // entry in the desktop's task list; the main window keeps its caption.
    QApplication::setApplicationName(
        QString::fromStdString(ApplicationTitle(QCoreApplication::applicationFilePath().toStdString())));
    // One organisation for every window's settings (see ProgramSettings).
    QCoreApplication::setOrganizationName(kSettingsOrganization);
    MoveOldStudySettings(QCoreApplication::applicationName());
    QApplication::setWindowIcon(ApplicationIcon());
    // Ties the windows to the installed menu entry (its icon on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));
    if (QStyle* fusion = QStyleFactory::create("Fusion")) QApplication::setStyle(fusion);

    SetDecimalSeparator(LocaleDecimalSeparator());
    application.installEventFilter(new LocaleWatcher(&application));
    new RegionalSettingsWatcher(&application);
}


int RunDesktopCommand(QApplication& application, const DesktopCommand& command) {
    switch (command.What) {
        case DesktopCommand::Kind::Help:
        case DesktopCommand::Kind::Version:
        case DesktopCommand::Kind::UsageError:
            return Answer(command);
        case DesktopCommand::Kind::Study:
            return RunStudyProgram(application,
                                   StudyRequest{true, QFile::decodeName(QByteArray::fromStdString(command.StudyCase))});
        case DesktopCommand::Kind::Report: {
            // The viewer alone; the program ends when it is closed.
            ResultViewerSet viewers;
            OpenResultFile(viewers, QByteArray::fromStdString(command.Report));
            ResultViewer* viewer = viewers.Find(QByteArray::fromStdString(command.Report));
            if (viewer == nullptr) return ExitReportNotShown;
            viewer->setAttribute(Qt::WA_QuitOnClose, true);
            return application.exec();
        }
        case DesktopCommand::Kind::MainWindow:
            break;
    }
    TAppState state;  // the run state of this process
    MainWindow mainWindow(state);
    auto* completionDialog = new CompletionDialog(&mainWindow);  // hidden until a run completes
    mainWindow.SetCompletionDialog(completionDialog);
    mainWindow.ShowCentred();
    return application.exec();
}

int RunDesktopProgram(int& argc, char** argv) {
    // Toolkit options are left in for the toolkit, which removes them below.
    DesktopCommand command = ParseDesktopCommand(std::vector<std::string>(argv + 1, argv + argc));
    if (command.What == DesktopCommand::Kind::Help || command.What == DesktopCommand::Kind::Version ||
        command.What == DesktopCommand::Kind::UsageError) {
        return Answer(command);
    }
    QApplication application(argc, argv);
    InitializeApplication(application);
    command = ParseDesktopCommand(std::vector<std::string>(argv + 1, argv + argc));
    return RunDesktopCommand(application, command);
}

}  // namespace velmora::desktop
