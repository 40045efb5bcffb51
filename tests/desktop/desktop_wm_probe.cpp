// Shows the calculator's windows on a real X server.
//   desktop_wm_probe FOLDER: for scripts/desktop_wm_check.sh, the main
//     window, the completion dialog of a run and a message box, one after
//     another; for each, once the window manager has framed it, a
//     screenshot of the whole screen and the window's X properties (xprop).
//   desktop_wm_probe --screenshots FOLDER: for scripts/desktop_screenshots.sh,
//     the main window (calculator.png) and the result viewer of the default
//     run (viewer.png), each cut to its frame.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "desktop/Application.h"
#include "desktop/calculator/CompletionDialog.h"
#include "desktop/common/Dialogs.h"
#include "desktop/calculator/MainWindow.h"
#include "desktop/viewer/ResultViewerSet.h"
#include "calculator/app_state.h"

using namespace velmora;
using namespace velmora::desktop;

namespace {

QString outputFolder;

void SaveXprop(const QString& file, QWidget* window) {
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(window->winId())});
    xprop.waitForFinished(10000);
    QFile out(outputFolder + "/" + file);
    if (out.open(QIODevice::WriteOnly)) out.write(xprop.readAllStandardOutput());
}

void Record(const QString& stage, QWidget* window) {
    QTest::qWait(800);  // the window manager frames and draws it
    QGuiApplication::primaryScreen()->grabWindow(0).save(outputFolder + "/" + stage + ".png");
    SaveXprop(stage + ".xprop", window);
    QFile id(outputFolder + "/" + stage + ".id");
    if (id.open(QIODevice::WriteOnly)) id.write(QByteArray::number(qulonglong(window->winId())));
}

// Records the active modal window once it is up, then presses Enter in it.
// For the completion dialog it first asks the window manager to minimise
// the dialog and then to restore the main window, recording both windows'
// states after each step.
void WhenModal(const QString& stage, QWidget* mainWindow) {
    QTimer::singleShot(100, [stage, mainWindow] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return WhenModal(stage, mainWindow);
        Record(stage, modal);
        if (stage == "completion") {
            modal->showMinimized();
            QTest::qWait(800);
            SaveXprop("minimised-dialog.xprop", modal);
            SaveXprop("minimised-main.xprop", mainWindow);
            QGuiApplication::primaryScreen()->grabWindow(0).save(outputFolder + "/minimised.png");
            mainWindow->showNormal();
            mainWindow->raise();
            QTest::qWait(800);
            SaveXprop("restored-dialog.xprop", modal);
            SaveXprop("restored-main.xprop", mainWindow);
            QGuiApplication::primaryScreen()->grabWindow(0).save(outputFolder + "/restored.png");
        }
        QTest::keyClick(modal, Qt::Key_Return);
    });
}

}  // namespace

void SaveFramed(QWidget* window, const QString& file) {
    QTest::qWait(800);
    const QRect frame = window->frameGeometry();
    QGuiApplication::primaryScreen()
        ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
        .save(outputFolder + "/" + file);
}

// Shows the main window, with its completion dialog, from a scratch folder
// and runs `steps` once the event loop has started.
int RunMainWindow(QApplication& application, const std::function<void(MainWindow&)>& steps) {
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    TAppState state;
    MainWindow window(state);
    window.SetCompletionDialog(new CompletionDialog(&window));
    window.ShowCentred();
    QTimer::singleShot(0, [&] { steps(window); });
    return application.exec();
}

int Screenshots(QApplication& application) {
    return RunMainWindow(application, [&](MainWindow& window) {
        SaveFramed(&window, "calculator.png");
        QTimer::singleShot(1500, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) QTest::keyClick(modal, Qt::Key_Return);
        });
        window.runButton->click();
        window.fileList->setCurrentRow(0);
        OpenResultFile(window.ResultViewers(), "result.txt");
        ResultViewer* viewer = window.ResultViewers().Find("result.txt");
        if (viewer != nullptr) SaveFramed(viewer, "viewer.png");
        application.quit();
    });
}

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const bool screenshots = QByteArray(argv[1]) == "--screenshots";
    if (screenshots && argc < 3) return 2;
    outputFolder = QDir(QString::fromLocal8Bit(argv[screenshots ? 2 : 1])).absolutePath();
    InitializeApplication(application);
    if (screenshots) return Screenshots(application);
    return RunMainWindow(application, [](MainWindow& window) {
        Record("main", &window);
        WhenModal("completion", &window);
        window.runButton->click();  // returns once the dialog is closed
        WhenModal("message", &window);
        ShowSimpleMessage("File can not open!");
        window.close();
    });
}
