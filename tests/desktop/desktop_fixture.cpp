/*
 * Support code for tests that drive real widgets: helpers read list rows and report lines,
 * ModalWatcher answers modal windows, and MainWindowFixture builds a main window for a test and
 * takes it down again. init makes a temporary folder the current directory, so relative names land
 * there, and starts the watcher last. A modal window blocks the test in a nested event loop, so
 * the watcher's timer records it in Seen and answers it from inside that loop. WriteReport makes a
 * report with a state of its own, and OpenByDoubleClick then opens it through the file list.
 */
#include "desktop_fixture.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QWindow>
#include <algorithm>

#include "Application.h"
#include "FolderBrowser.h"
#include "app/messages.h"
#include "app/operating_conditions.h"
#include "app/run_command.h"
#include "report/decimal_separator.h"

namespace velmora::desktop::testing {

ModalWatcher::ModalWatcher() {
    // The timer also fires inside the nested event loop of a modal window, which is where Poll has
    // to run while the test itself is blocked.
    connect(&timer_, &QTimer::timeout, this, &ModalWatcher::Poll);
    timer_.start(10);
}

int ModalWatcher::Count(const QString& caption) const {
    return static_cast<int>(
        std::count_if(Seen.begin(), Seen.end(), [&](const SeenModal& s) { return s.Caption == caption; }));
}

void ModalWatcher::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    SeenModal seen;
    seen.Caption = modal->windowTitle();
    seen.ClassName = modal->metaObject()->className();
    seen.Position = modal->pos();
    seen.Frame = modal->frameGeometry();
    seen.Flags = modal->windowFlags();
    // A QWindow does not lead back to its widget, so the owner is found by comparing handles among
    // the top-level widgets. Without a match the field keeps its default.
    if (const QWindow* handle = modal->windowHandle(); handle != nullptr && handle->transientParent() != nullptr) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->windowHandle() == handle->transientParent()) seen.TransientParent = window;
        }
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        seen.Text = box->text();
        seen.Icon = box->icon();
        seen.Buttons = static_cast<int>(box->buttons().size());
        // The count is tested first, so first() is not reached on an empty button list.
        seen.OneButtonForEnterAndEsc = seen.Buttons == 1 && box->defaultButton() == box->buttons().first() &&
                                       box->escapeButton() == box->buttons().first();
    }
    // Recorded before the action, which normally closes the window. A window left open is recorded
    // again at a later tick.
    Seen.push_back(seen);
    if (action_) {
        action_(modal);
    } else {
        QTest::keyClick(modal, Qt::Key_Return);
    }
}

QStringList Texts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts.append(list->item(i)->text());
    return texts;
}

int RowOf(const QListWidget* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == text) return i;
    }
    return -1;
}

void DoubleClickEntry(QListWidget* list, const QString& text) {
    const int row = RowOf(list, text);
    // A failure returns from this helper, not from the calling test; it keeps row -1 away from the
    // item calls below.
    QVERIFY2(row >= 0, qPrintable("no entry " + text));
    list->scrollToItem(list->item(row));
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void WriteFile(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

QString Title() { return QString::fromStdString(ApplicationTitle(QCoreApplication::applicationFilePath().toStdString())); }

QList<QByteArray> FileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    // Text that ends in a line end splits into one empty piece too many, which is dropped here.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r')) line.chop(1);
    }
    return lines;
}

QStringList RowTokens(const QList<QByteArray>& lines, int row) {
    return QString::fromLatin1(lines[11 + row]).split(' ', Qt::SkipEmptyParts);
}

double Value(QString token) { return token.replace(',', '.').toDouble(); }

QStringList PeakTokens(const QList<QByteArray>& lines) {
    const QRegularExpressionMatch m =
        QRegularExpression(R"(=\s+(\S+)\s+\(at x =\s+(\S+) [cm]m\)$)").match(QString::fromLatin1(lines.back()));
    return m.hasMatch() ? QStringList{m.captured(1), m.captured(2)} : QStringList{};
}

int NegativeVelocities(const QStringList& tokens) {
    int count = 0;
    // Tokens 5 to 15 hold the eleven velocities V0 to V10, so a row needs at least 16 tokens.
    for (int k = 0; k <= 10; ++k) count += Value(tokens[5 + k]) < 0 ? 1 : 0;
    return count;
}

QList<ResultViewer*> OpenViewers() {
    QList<ResultViewer*> open;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* viewer = qobject_cast<ResultViewer*>(window);
        if (viewer != nullptr && viewer->isVisible()) open << viewer;
    }
    return open;
}

// ---------------------------------------------------------------- MainWindowFixture

QWidget* MainWindowFixture::Control(const QString& window, const QString& name) const {
    QWidget* root = window == "dialog" ? static_cast<QWidget*>(dialog_) : window_->backgroundPanel;
    // findChild does not return the root itself, so the root's own name is compared first.
    return root->objectName() == name ? root : root->findChild<QWidget*>(name);
}

QWidget* MainWindowFixture::FocusTarget(const QString& name) const {
    if (name == "RadioItem0") return window_->unitGroup->Item(0);
    if (name == "RadioItem1") return window_->unitGroup->Item(1);
    return Control("main", name);
}

int MainWindowFixture::WriteReport(const QString& name, TLengthUnit unit, char separator, const QStringList& texts) {
    TConditionTexts conditions;
    for (int box = 0; box < ConditionBoxCount; ++box) conditions[box] = texts[box].toStdString();
    // The separator outlives this call, so the previous one is put back for the code that runs
    // afterwards.
    const char previous = DecimalSeparator();
    SetDecimalSeparator(separator);
    TAppState state;
    QuietScreen screen;
    RunCalculation(state, unit, conditions, name.toStdString(), screen);
    SetDecimalSeparator(previous);
    window_->fileList->Update();
    return state.InputOk ? state.Solver.Tables.N : -1;
}

ResultViewer* MainWindowFixture::OpenByDoubleClick(const QString& name) {
    DoubleClickEntry(window_->fileList, name);
    return window_->ResultViewers().Find(folder_ + "/" + name);
}

void MainWindowFixture::OpenSubfolder(const QString& name) {
    QVERIFY(QDir().mkpath(name));
    window_->folderTree->Update();
    DoubleClickEntry(window_->folderTree, name);
    // The expected path is built from folder_, so the helper has to be called while the temporary
    // folder is current.
    QCOMPARE(QDir::currentPath(), folder_ + "/" + name);
}

void MainWindowFixture::initTestCase() {
    qApp->setQuitOnLastWindowClosed(false);
    InitializeApplication(*qApp);
}

void MainWindowFixture::init() {
    temp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(temp_->isValid());
    previousDirectory_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(temp_->path()));
    // Read back rather than taken from temp_, because the system may report the same folder under
    // another path.
    folder_ = CurrentDirectory();
    state_ = std::make_unique<TAppState>();
    window_ = std::make_unique<MainWindow>(*state_);
    dialog_ = new CompletionDialog(window_.get());
    window_->SetCompletionDialog(dialog_);
    window_->ShowCentred();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    watcher_ = std::make_unique<ModalWatcher>();
}

void MainWindowFixture::cleanup() {
    // The watcher goes first so that no poll meets a half-destroyed window; the window goes before
    // the state it was built on.
    watcher_.reset();
    window_.reset();
    state_.reset();
    QDir::setCurrent(previousDirectory_);
    temp_.reset();
}

}  // namespace velmora::desktop::testing
