#include "Application.h"

#include <QEvent>
#include <QStyleFactory>
#include <clocale>

#include "Artwork.h"
#include "CompletionDialog.h"
#include "MainWindow.h"
#include "RegionalSettings.h"
#include "StudyProgram.h"
#include "app/app_state.h"
#include "app/messages.h"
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
        if (watched == qApp && event->type() == QEvent::LocaleChange) SetDecimalSeparator(LocaleDecimalSeparator());
        return QObject::eventFilter(watched, event);
    }
};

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
    QApplication::setWindowIcon(ApplicationIcon());
    // Ties the windows to the installed menu entry (its icon on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));
    if (QStyle* fusion = QStyleFactory::create("Fusion")) QApplication::setStyle(fusion);

    SetDecimalSeparator(LocaleDecimalSeparator());
    application.installEventFilter(new LocaleWatcher(&application));
    new RegionalSettingsWatcher(&application);
}

int RunDesktopProgram(int& argc, char** argv) {
    QApplication application(argc, argv);
    InitializeApplication(application);
    if (const StudyRequest study = StudyRequestOf(application.arguments()); study.wanted) {
        return RunStudyProgram(application, study);
    }

    TAppState state;  // the run state of this process
    MainWindow mainWindow(state);
    auto* completionDialog = new CompletionDialog(&mainWindow);  // hidden until a run completes
    mainWindow.SetCompletionDialog(completionDialog);
    mainWindow.ShowCentred();
    return application.exec();
}

}  // namespace velmora::desktop
