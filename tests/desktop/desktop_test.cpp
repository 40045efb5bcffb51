// Tests of the desktop program: the main window's layout, keys and unit
// switch, the runs started from it, the folder browser, the completion
// dialog and the result viewer. Each test works in a temporary folder of its own; modal boxes are
// recorded and closed by a watcher.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSlider>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <functional>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "Application.h"
#include "CompletionDialog.h"
#include "FolderBrowser.h"
#include "MainWindow.h"
#include "ResultViewer.h"
#include "app/messages.h"
#include "app/operating_conditions.h"
#include "app/run_command.h"
#include "report/decimal_separator.h"
#include "report/report_errors.h"

using namespace velmora;
using namespace velmora::desktop;

namespace {

// What a modal window showed when the watcher found it.
struct SeenModal {
    QString Caption;
    // Taken from the meta object, so it is the runtime class with its namespace; it tells the
    // completion dialog from a message box.
    QString ClassName;
    QString Text;  // message boxes only
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    // Stays 0 for a window that is not a QMessageBox, as Text stays empty and Icon stays NoIcon.
    int Buttons = 0;
    // True when the box has exactly one button and that button is both the default button and the
    // escape button.
    bool OneButtonForEnterAndEsc = false;
    // Read before the action runs, so a move made by the action shows up in the next record and
    // not in this one.
    QPoint Position;
};

// Polls for the active modal window, records it and hands it to an action,
// which must close it; by default Enter is pressed in it.
class ModalWatcher : public QObject {
public:
    using Action = std::function<void(QWidget*)>;

    ModalWatcher() {
        // Connecting to a member function pointer works without Q_OBJECT. The timer is a member,
        // so polling ends when the watcher is destroyed.
        connect(&timer_, &QTimer::timeout, this, &ModalWatcher::Poll);
        // Ten milliseconds is short against the waits in the tests: a 50 ms wait leaves room for
        // several polls, enough to notice an unexpected modal window.
        timer_.start(10);
    }

    // The action stays in force until it is replaced; an empty one brings back the Enter key.
    // Actions that capture a test's locals by reference must not run after that test has returned,
    // and cleanup destroys the watcher before anything else.
    void SetAction(Action action) { action_ = std::move(action); }
    // One entry per poll that found a visible modal window, in order of appearance. References
    // into it become invalid when a later modal makes the vector grow.
    std::vector<SeenModal> Seen;

    // Compares the whole caption, so message boxes titled with the application title are not
    // counted with completion dialogs.
    int Count(const QString& caption) const {
        return static_cast<int>(std::count_if(Seen.begin(), Seen.end(),
                                              [&](const SeenModal& s) { return s.Caption == caption; }));
    }

private:
    // Runs from the timer, usually inside the modal window's own event loop. It copies what the
    // tests need first, because the window may be closed or changed once the action has run.
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        // A modal window can be active before it is shown or while it is closing; those moments
        // are not recorded.
        if (modal == nullptr || !modal->isVisible()) return;
        SeenModal seen;
        seen.Caption = modal->windowTitle();
        seen.ClassName = modal->metaObject()->className();
        seen.Position = modal->pos();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.Text = box->text();
            seen.Icon = box->icon();
            seen.Buttons = static_cast<int>(box->buttons().size());
            // The count comes first in the condition, so first() is not called on an empty list.
            seen.OneButtonForEnterAndEsc = seen.Buttons == 1 && box->defaultButton() == box->buttons().first() &&
                                           box->escapeButton() == box->buttons().first();
        }
        // Stored before the action, so the entry exists even when the action closes the window. If
        // the action leaves it open, a later poll adds another entry and the tests' checks on the
        // size of Seen fail.
        Seen.push_back(seen);
        if (action_) {
            action_(modal);
        } else {
            // The key goes to the modal window itself, which is expected to pass it to its default
            // button.
            QTest::keyClick(modal, Qt::Key_Return);
        }
    }

    QTimer timer_;
    Action action_;
};

QStringList Texts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts.append(list->item(i)->text());
    return texts;
}

// Returns the first match from the top, or -1. In the folder list the entries of the path stand
// above the subfolders, so a path entry wins over a subfolder of the same name.
int RowOf(const QListWidget* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == text) return i;
    }
    return -1;
}

// Drives the list through its viewport as a user would, so the list's own mouse handling is tested
// too. The list must already show the entry; call its Update first when the file or folder is new.
void DoubleClickEntry(QListWidget* list, const QString& text) {
    const int row = RowOf(list, text);
    // QVERIFY2 in a helper records the failure and returns from the helper only, so the calling
    // test goes on. It keeps row -1 from reaching item(), which would give a null pointer.
    QVERIFY2(row >= 0, qPrintable("no entry " + text));
    // Has to come before the rectangle is read: visualItemRect is in viewport coordinates, and a
    // row scrolled out of view would put the click outside the viewport.
    list->scrollToItem(list->item(row));
    // As the window system delivers it: a click, then the second press as a double-click.
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Makes a one-byte file that is not a report. A relative path is taken from the current directory,
// which is the temporary folder until a test opens another one.
void WriteFile(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// The caption expected on message boxes, worked out from the path of the running test program and
// not written down as fixed text.
QString Title() { return QString::fromStdString(ApplicationTitle(QCoreApplication::applicationFilePath().toStdString())); }

// The screen of runs the tests make themselves: no dialog, no refresh.
class QuietScreen : public IScreen {
public:
    // The text is dropped; WriteReport tells its caller about refused input through the return
    // value -1 instead.
    void ShowMessage(const std::string&) override {}
    void ShowCompletionDialog() override {}
    void RefreshFileList() override {}
};

// The lines of a text file without their line ends.
QList<QByteArray> FileLines(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty list, the same as an empty file, so callers that
    // index into the result rely on the file being there.
    if (!file.open(QIODevice::ReadOnly)) return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    // Text that ends with a line end splits into one piece too many: "a\r\nb\r\n" gives "a\r",
    // "b\r" and an empty piece. Only that last piece goes; empty lines inside the report keep
    // their place, on which the fixed line numbers depend.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    for (QByteArray& line : lines) {
        // Removes the CR of a CR LF line end, so lines compare equal to the text shown in the
        // viewer.
        if (line.endsWith('\r')) line.chop(1);
    }
    return lines;
}

// The numbers of table row `row` (0 = inlet edge) as the report prints them;
// the first row is the report's line 12.
QStringList RowTokens(const QList<QByteArray>& lines, int row) {
    return QString::fromLatin1(lines[11 + row]).split(' ', Qt::SkipEmptyParts);
}

// Accepts both decimal separators: "0,5" and "0.5" both give 0.5. The token is passed by value
// because replace changes it. Text that is not a number gives 0.
double Value(QString token) { return token.replace(',', '.').toDouble(); }

// The summary's Pmax and its position as printed, from the last line.
QStringList PeakTokens(const QList<QByteArray>& lines) {
    // Matches an ending such as "= 123.4 (at x = 5.6 mm)" and captures "123.4" and "5.6". The $
    // ties it to the end of the line, so a CR left there would prevent the match. The list must
    // not be empty.
    const QRegularExpressionMatch m =
        QRegularExpression(R"(=\s+(\S+)\s+\(at x =\s+(\S+) [cm]m\)$)").match(QString::fromLatin1(lines.back()));
    // The pressure comes first and the position second, so a chart point is built from element 1
    // as x and element 0 as y. No match gives an empty list, which the callers catch by checking
    // for size 2.
    return m.hasMatch() ? QStringList{m.captured(1), m.captured(2)} : QStringList{};
}

// Counts how many of a row's printed velocities point backwards. It works on the printed digits,
// so a small backflow that was rounded to "-0.0" is not counted, because negative zero is not
// below zero.
int NegativeVelocities(const QStringList& tokens) {
    int count = 0;
    // Five columns precede the velocities, so V0 is token 5 and V10 is token 15.
    for (int k = 0; k <= 10; ++k) count += Value(tokens[5 + k]) < 0 ? 1 : 0;
    return count;
}

// Finds viewers among the application's top-level widgets and not through the main window, so it
// also notices one the main window has lost track of.
QList<ResultViewer*> OpenViewers() {
    QList<ResultViewer*> open;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* viewer = qobject_cast<ResultViewer*>(window);
        // A viewer that was closed but not yet deleted can still be in the list of widgets; the
        // visibility check leaves it out.
        if (viewer != nullptr && viewer->isVisible()) open << viewer;
    }
    return open;
}

// Reports in both units and with both decimal separators.
void AddReportVariants() {
    // The column names and types must match the QFETCH lines of the tests that call this,
    // chartsInTheFileUnit and exportsReadBack.
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("texts");  // L, H0, H1, U, Mu
    // Both rows describe the same film: 40 mm is 4 cm, 1 mm is 0.1 cm, 5 mm is 0.5 cm and 40 mm/s
    // is 4 cm/s. The same pressures in Pa can therefore be expected from both.
    QTest::newRow("mm, point") << int(luMm) << "." << QStringList{"40.0", "1.0", "5.0", "40.0", "50.0"};
    QTest::newRow("cm, comma") << int(luCm) << "," << QStringList{"4", "0,1", "0,5", "4", "50,0"};
}

}  // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private:
    // Removed from disk when the pointer is reset, which cleanup does after leaving the folder.
    std::unique_ptr<QTemporaryDir> temp_;
    // Where the process stood before init; cleanup returns there so the next test starts from the
    // same place.
    QString previousDirectory_;
    QString folder_;  // the temporary folder as the system reports it
    // The window is built on a reference to this object, so it has to outlive form_.
    std::unique_ptr<TAppState> state_;
    std::unique_ptr<MainWindow> form_;
    // Not owned here: init creates it with the main window as constructor argument, and cleanup
    // does not delete it. Do not use it after form_ has been reset.
    CompletionDialog* finish_ = nullptr;
    // Exists from the end of init, so modal windows that appear while the main window is being set
    // up are neither recorded nor closed.
    std::unique_ptr<ModalWatcher> watcher_;

    // Looks up a control by object name, so the data tables can name controls as text. Any window
    // name other than "finish" means the main window. An unknown name gives a null pointer.
    QWidget* Control(const QString& window, const QString& name) const {
        QWidget* root = window == "finish" ? static_cast<QWidget*>(finish_) : form_->backgroundPanel;
        // findChild searches below the root and never returns the root itself, so a row that asks
        // for "backgroundPanel" needs the first comparison.
        return root->objectName() == name ? root : root->findChild<QWidget*>(name);
    }

    // The two unit buttons are reached by their index in the group; other names go to the lookup
    // in the main window.
    QWidget* FocusTarget(const QString& name) const {
        if (name == "RadioItem0") return form_->unitGroup->Item(0);
        if (name == "RadioItem1") return form_->unitGroup->Item(1);
        return Control("main", name);
    }

    // Writes a report into the temporary folder by a run of its own and
    // lists it; returns the run's N, or -1 when the input was refused.
    int WriteReport(const QString& name, TLengthUnit unit = luMm, char separator = '.',
                    const QStringList& texts = {"40.0", "1.0", "5.0", "40.0", "50.0"}) {
        TConditionTexts conditions;
        // The texts go in box order L, H0, H1, U, Mu, and there must be at least ConditionBoxCount
        // of them.
        for (int box = 0; box < ConditionBoxCount; ++box) conditions[box] = texts[box].toStdString();
        // The separator is a setting shared by the whole process. It is changed for this run and
        // then put back, so the window under test goes on with its own.
        const char previous = DecimalSeparator();
        SetDecimalSeparator(separator);
        // A state of its own keeps the run away from state_, so a test can still tell what the
        // main window's own runs have done.
        TAppState state;
        QuietScreen screen;
        // The name is relative, so the report goes into the current directory. The texts must use
        // the separator set above: "0,1" belongs with a comma.
        RunCalculation(state, unit, conditions, name.toStdString(), screen);
        SetDecimalSeparator(previous);
        // The quiet screen refreshes nothing, so the list is updated here; without it a following
        // double-click would not find the entry.
        form_->fileList->Update();
        // Table rows run from 0 to N, so a result of n means n + 1 printed rows. Callers check for
        // a value above 0, which also catches the -1.
        return state.InputOk ? state.Solver.Tables.N : -1;
    }

    // Covers the whole way from the mouse to the viewer. Tests that expect a refusal use
    // DoubleClickEntry directly and look at the watcher and OpenViewers instead.
    ResultViewer* OpenByDoubleClick(const QString& name) {
        DoubleClickEntry(form_->fileList, name);
        // Viewers are found by full path. The path is built from folder_, so this works for files
        // directly in the temporary folder.
        return form_->ResultViewers().Find(folder_ + "/" + name);
    }

    // Opens a subfolder of the temporary folder (made when missing) through the folder list.
    void OpenSubfolder(const QString& name) {
        // mkpath also succeeds when the folder already exists, so a test may prepare the contents
        // first and then open it.
        QVERIFY(QDir().mkpath(name));
        form_->folderTree->Update();
        DoubleClickEntry(form_->folderTree, name);
        // Confirms that the double-click changed the process's directory. As the name is appended
        // to folder_, the helper must be called from the temporary folder; afterwards relative
        // names refer to the subfolder.
        QCOMPARE(QDir::currentPath(), folder_ + "/" + name);
    }

private slots:
    void initTestCase() {
        // The tests close the main window and viewers again and again; with the default setting,
        // closing the last one would ask the application to quit in the middle of the test run.
        qApp->setQuitOnLastWindowClosed(false);
        InitializeApplication(*qApp);
    }

    // Runs before each test and each data row. The directory is changed before the window is made,
    // because the window's lists start in the current directory.
    void init() {
        temp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(temp_->isValid());
        previousDirectory_ = QDir::currentPath();
        QVERIFY(QDir::setCurrent(temp_->path()));
        // The path of the temporary folder can contain a symbolic link, so the name is read back
        // in the form the lists will report; otherwise path comparisons could fail for the same
        // folder.
        folder_ = CurrentDirectory();
        state_ = std::make_unique<TAppState>();
        form_ = std::make_unique<MainWindow>(*state_);
        finish_ = new CompletionDialog(form_.get());
        form_->SetCompletionDialog(finish_);
        form_->ShowCentred();
        // Focus and key tests need an active window; a QVERIFY that fails here makes Qt Test skip
        // the test function and go to cleanup.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        watcher_ = std::make_unique<ModalWatcher>();
    }

    void cleanup() {
        // The order matters: first the watcher, so that no poll sees windows being destroyed, then
        // the window, then the state it refers to.
        watcher_.reset();
        form_.reset();
        state_.reset();
        // Leave the temporary folder before it is deleted, so the process is not left standing in
        // a directory that no longer exists.
        QDir::setCurrent(previousDirectory_);
        temp_.reset();
    }

    // ------------------------------------------------------------ layout

    void windows() {
        QCOMPARE(form_->windowTitle(), QString("Velmora Analysis"));
        QCOMPARE(form_->size(), QSize(613, 358));
        QCOMPARE(finish_->windowTitle(), QString("Finsh"));
        // Equal minimum and maximum sizes are what make the dialog impossible to resize.
        QCOMPARE(finish_->minimumSize(), QSize(306, 197));
        QCOMPARE(finish_->maximumSize(), QSize(306, 197));
        const Qt::WindowFlags flags = finish_->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!form_->windowIcon().isNull());
        QVERIFY(!finish_->windowIcon().isNull());
    }

    void controlGeometry_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");  // an empty size: the label's text decides it
        const auto row = [](const char* window, const char* name, int left, int top, int width, int height) {
            // QRect(12, 16, 0, 0) still has the top left corner (12, 16), so a label's position is
            // checked even though its size is left open.
            QTest::addRow("%s %s", window, name) << QString(window) << QString(name) << QRect(left, top, width, height);
        };
        row("main", "backgroundPanel", 0, 0, 613, 358);
        row("main", "conditionGroup", 13, 218, 328, 125);
        row("main", "pictureFrame", 21, 19, 304, 172);
        row("main", "gapPicture", 2, 2, 300, 168);
        row("main", "closeButton", 490, 296, 100, 40);
        row("main", "driveBox", 353, 21, 117, 18);
        row("main", "fileList", 481, 20, 124, 190);
        row("main", "folderTree", 351, 54, 117, 156);
        row("main", "resultNameGroup", 467, 229, 141, 49);
        row("main", "resultNameEdit", 20, 18, 101, 20);
        row("main", "runButton", 368, 298, 100, 40);
        row("main", "unitGroup", 361, 227, 81, 53);
        row("main", "widthEdit", 252, 16, 60, 21);
        row("main", "minimumGapEdit", 252, 34, 60, 21);
        row("main", "maximumGapEdit", 252, 52, 60, 21);
        row("main", "speedEdit", 252, 73, 60, 21);
        row("main", "viscosityEdit", 252, 90, 60, 21);
        row("main", "widthLabel", 12, 16, 0, 0);
        row("main", "minimumGapLabel", 11, 34, 0, 0);
        row("main", "maximumGapLabel", 11, 53, 0, 0);
        row("main", "speedLabel", 11, 75, 0, 0);
        row("main", "viscosityLabel", 11, 96, 0, 0);
        row("finish", "messagePanel", 16, 16, 273, 49);
        row("finish", "messageLabel", 18, 16, 0, 0);
        row("finish", "versionLabel", 70, 75, 0, 0);
        row("finish", "creditLabel", 101, 109, 0, 0);
        row("finish", "dateLabel", 113, 133, 0, 0);
        row("finish", "okButton", 112, 159, 73, 25);
    }

    void controlGeometry() {
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QWidget* control = Control(window, name);
        QVERIFY(control != nullptr);
        // pos() is relative to the control's parent, so the numbers in the table are offsets
        // inside a group or panel and not window coordinates.
        QCOMPARE(control->pos(), geometry.topLeft());
        if (geometry.width() > 0) {
            QCOMPARE(control->size(), geometry.size());
        } else {
            auto* label = qobject_cast<QLabel*>(control);
            QVERIFY(label != nullptr);
            const QFontMetrics metrics(label->font());
            // The label must fit its text exactly in the font it really uses, so the check holds
            // whichever font the machine provides.
            QCOMPARE(label->size(), QSize(metrics.horizontalAdvance(label->text()), metrics.height()));
            // The text stays inside the parent.
            QVERIFY(label->geometry().right() < label->parentWidget()->width());
        }
    }

    void captionsAndFonts_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelHeight");
        QTest::addColumn<QColor>("color");
        const auto row = [](const char* window, const char* name, const QString& text, int height, QRgb color) {
            // QColor made from a QRgb is opaque, so the comparison is with a solid colour.
            QTest::addRow("%s %s", window, name) << QString(window) << QString(name) << text << height << QColor(color);
        };
        row("main", "conditionGroup", "Operating Condition", 13, qRgb(0, 0, 0));
        row("main", "resultNameGroup", "Save File Name", 13, qRgb(255, 0, 0));
        row("main", "unitGroup", "Unit", 13, qRgb(0, 0, 0));
        row("main", "runButton", "OK", 16, qRgb(0, 0, 0));
        row("main", "closeButton", "Close(&C)", 16, qRgb(0, 0, 0));
        row("main", "resultNameEdit", "result.txt", 12, qRgb(0, 0, 0));
        row("main", "widthEdit", "40.0", 13, qRgb(0, 0, 0));
        row("main", "minimumGapEdit", "1.0", 13, qRgb(0, 0, 0));
        row("main", "maximumGapEdit", "5.0", 13, qRgb(0, 0, 0));
        row("main", "speedEdit", "40.0", 13, qRgb(0, 0, 0));
        row("main", "viscosityEdit", "50.0", 13, qRgb(0, 0, 0));
        row("main", "widthLabel", "Blade Width L (mm) ", 13, qRgb(0, 0, 255));
        row("main", "minimumGapLabel", "Minimum Gap H0 (mm) ", 13, qRgb(0, 0, 255));
        row("main", "maximumGapLabel", "Maximum Gap H1 (mm) ", 13, qRgb(0, 0, 255));
        row("main", "speedLabel", "Base Film Speed U (mm/s) ", 13, qRgb(0, 0, 255));
        row("main", "viscosityLabel", QString::fromUtf8("Viscosity \u03bc(Pa.s) "), 13, qRgb(0, 0, 255));
        row("finish", "messageLabel", "Calculation is successfully finished !", 16, qRgb(0, 0, 255));
        row("finish", "versionLabel", "Velmora Version 1.2", 15, qRgb(0, 0, 255));
        row("finish", "dateLabel", "2008.8.10", 15, qRgb(0, 0, 0));
        row("finish", "creditLabel", "by the Velmora developers", 16, qRgb(128, 0, 0));
        row("finish", "okButton", "OK", 12, qRgb(0, 0, 0));
    }

    void captionsAndFonts() {
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(int, pixelHeight);
        QFETCH(QColor, color);
        QWidget* control = Control(window, name);
        QVERIFY(control != nullptr);
        QString shown;
        // Labels and group boxes draw their text in WindowText; buttons and edits use other
        // palette roles, which the branches below select. A control of another kind leaves the
        // text empty and fails the first comparison.
        QPalette::ColorRole role = QPalette::WindowText;
        if (auto* label = qobject_cast<QLabel*>(control)) {
            shown = label->text();
        } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
            shown = group->title();
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            shown = button->text();
            role = QPalette::ButtonText;
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            shown = edit->text();
            role = QPalette::Text;
        }
        QCOMPARE(shown, text);
        // pixelSize() is -1 for a font set in points, so this also checks that the size was given
        // in pixels.
        QCOMPARE(control->font().pixelSize(), pixelHeight);
        QCOMPARE(control->palette().color(QPalette::Active, role), color);
    }

    void theViscosityLabelShowsMu() {
        const QFontMetrics metrics(form_->viscosityLabel->font());
        // The label uses the Greek letter U+03BC and not the micro sign U+00B5, so that is the
        // character the font has to contain.
        QVERIFY(metrics.inFont(QChar(0x03bc)));
    }

    void pictureIsShownUnscaledAtTopLeft() {
        const QPixmap shown = form_->gapPicture->pixmap();
        // The picture is 170 pixels high while the control is 168, so two rows do not fit. Scaling
        // would change the size seen here; top left alignment keeps the upper left corner in view.
        QCOMPARE(shown.size(), QSize(300, 170));
        QCOMPARE(form_->gapPicture->alignment(), Qt::AlignLeft | Qt::AlignTop);
        const QImage picture = shown.toImage();
        QCOMPARE(picture.pixelColor(0, 0), QColor(255, 255, 192));
        // The corner opposite to (0, 0): for 300 by 170 pixels the last one is (299, 169).
        QCOMPARE(picture.pixelColor(299, 169), QColor(255, 255, 192));
    }

    void buttonGlyphsHaveDisabledImages_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::newRow("main OK") << "main" << "runButton";
        QTest::newRow("main Close") << "main" << "closeButton";
        QTest::newRow("finish OK") << "finish" << "okButton";
    }

    void buttonGlyphsHaveDisabledImages() {
        QFETCH(QString, window);
        QFETCH(QString, name);
        auto* button = qobject_cast<QPushButton*>(Control(window, name));
        QVERIFY(button != nullptr);
        QCOMPARE(button->iconSize(), QSize(18, 18));
        const QImage normal = button->icon().pixmap(QSize(18, 18), QIcon::Normal).toImage();
        const QImage disabled = button->icon().pixmap(QSize(18, 18), QIcon::Disabled).toImage();
        QCOMPARE(normal.size(), QSize(18, 18));
        // Without a difference a disabled button could not be told from an enabled one by its
        // image.
        QVERIFY(normal != disabled);
        // The disabled image has no colour of its own.
        for (int y = 0; y < disabled.height(); ++y) {
            for (int x = 0; x < disabled.width(); ++x) {
                const QColor c = disabled.pixelColor(x, y);
                // A pixel is grey when its three parts are equal. Pixels that are not fully opaque
                // are skipped.
                if (c.alpha() == 255) QVERIFY(c.red() == c.green() && c.green() == c.blue());
            }
        }
    }

    void resizingMovesOnlyTheBackgroundPanel() {
        const QRect okBefore = form_->runButton->geometry();
        const QRect listBefore = form_->fileList->geometry();
        form_->resize(800, 500);
        // The window system may deliver the new size later, so the check is repeated until it
        // holds or times out. Once it does, the resize has been handled and the controls can be
        // compared directly.
        QTRY_COMPARE(form_->backgroundPanel->geometry(), QRect(0, 0, 800, 500));
        QCOMPARE(form_->runButton->geometry(), okBefore);
        QCOMPARE(form_->fileList->geometry(), listBefore);
    }

    // ------------------------------------------------------------ keyboard

    void focusStartsInEdit1() { QCOMPARE(QApplication::focusWidget(), form_->widthEdit); }

    void tabCyclesOverTheOpenBoxesAndTheSelectedUnit_data() {
        QTest::addColumn<int>("selectedItem");
        QTest::newRow("mm selected") << 0;
        QTest::newRow("cm selected") << 1;
    }

    void tabCyclesOverTheOpenBoxesAndTheSelectedUnit() {
        QFETCH(int, selectedItem);
        // Selecting the other unit first moves the tab stop: a radio group is entered at its
        // selected button.
        if (selectedItem == 1) QTest::mouseClick(form_->unitGroup->Item(1), Qt::LeftButton);
        QWidget* radio = form_->unitGroup->Item(selectedItem);
        form_->widthEdit->setFocus(Qt::OtherFocusReason);
        // The two gap boxes and the viscosity box are not in the cycle. The last step goes past
        // the starting point again, which proves that the order wraps around.
        const std::vector<QWidget*> forward{form_->speedEdit, radio, form_->widthEdit, form_->speedEdit};
        for (QWidget* expected : forward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), expected);
        }
        // Continues from speedEdit, where the forward walk ended, and takes the same cycle in
        // reverse.
        const std::vector<QWidget*> backward{form_->widthEdit, radio, form_->speedEdit};
        for (QWidget* expected : backward) {
            // Shift+Tab reaches a widget as Key_Backtab with Shift held, so both are sent.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), expected);
        }
        QVERIFY(watcher_->Seen.empty());
    }

    void enterRunsTheDefaultButton_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("key");
        QTest::newRow("widthEdit Return") << "widthEdit" << int(Qt::Key_Return);
        QTest::newRow("widthEdit keypad Enter") << "widthEdit" << int(Qt::Key_Enter);
        QTest::newRow("speedEdit") << "speedEdit" << int(Qt::Key_Return);
        QTest::newRow("unit selector") << "RadioItem0" << int(Qt::Key_Return);
        QTest::newRow("folder list") << "folderTree" << int(Qt::Key_Return);
        QTest::newRow("file list") << "fileList" << int(Qt::Key_Return);
        QTest::newRow("file name") << "resultNameEdit" << int(Qt::Key_Return);
    }

    void enterRunsTheDefaultButton() {
        QFETCH(QString, target);
        QFETCH(int, key);
        // A marked subfolder that Enter must not open.
        QVERIFY(QDir().mkdir("sub"));
        form_->folderTree->Update();
        // The marked row matters for the "folder list" case, where Enter must run the calculation
        // and leave the directory alone, as the last check confirms.
        form_->folderTree->setCurrentRow(RowOf(form_->folderTree, "sub"));
        QWidget* widget = FocusTarget(target);
        widget->setFocus(Qt::MouseFocusReason);
        // The keypad's Enter is a key of its own and carries the keypad modifier, unlike Return.
        QTest::keyClick(widget, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // The dialog is modal, so by the time keyClick returns the watcher has already seen and
        // closed it. A count of 2 would mean that both the list and the default button had
        // reacted.
        QCOMPARE(watcher_->Count("Finsh"), 1);
        QVERIFY(QFile::exists(folder_ + "/result.txt"));
        QCOMPARE(QDir::currentPath(), folder_);
    }

    void escapeDoesNothing() {
        QTest::keyClick(form_->widthEdit, Qt::Key_Escape);
        // Gives the watcher time for several polls, so a dialog opened by Esc would be recorded.
        QTest::qWait(50);
        QVERIFY(form_->isVisible());
        QVERIFY(watcher_->Seen.empty());
        QCOMPARE(form_->widthEdit->text(), QString("40.0"));
        QVERIFY(!QFile::exists(folder_ + "/result.txt"));
    }

    void closeKeys_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("closes");
        // The unit buttons take no text, so the bare letter reaches the Close button there; in an
        // edit box the same key is text and Alt is needed.
        QTest::newRow("C on the unit selector") << "RadioItem0" << int(Qt::NoModifier) << true;
        QTest::newRow("Shift+C on the unit selector") << "RadioItem0" << int(Qt::ShiftModifier) << true;
        QTest::newRow("Alt+C in widthEdit") << "widthEdit" << int(Qt::AltModifier) << true;
        QTest::newRow("Alt+C in the file list") << "fileList" << int(Qt::AltModifier) << true;
        QTest::newRow("C typed into widthEdit") << "widthEdit" << int(Qt::NoModifier) << false;
    }

    void closeKeys() {
        QFETCH(QString, target);
        QFETCH(int, modifiers);
        QFETCH(bool, closes);
        QWidget* widget = FocusTarget(target);
        widget->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(widget, Qt::Key_C, Qt::KeyboardModifiers(modifiers));
        if (closes) {
            // The shortcut clicks the button with a delay, so the window may still be visible
            // right after the key.
            QTRY_VERIFY(!form_->isVisible());
        } else {
            QTest::qWait(200);  // longer than the button's animated click
            QVERIFY(form_->isVisible());
        }
        QVERIFY(watcher_->Seen.empty());
    }

    void closeButtonClosesWithoutAsking() {
        form_->widthEdit->setText("unsaved");
        QTest::mouseClick(form_->closeButton, Qt::LeftButton);
        // No waiting here: a mouse click acts at once, unlike the shortcut key.
        QVERIFY(!form_->isVisible());
        QVERIFY(watcher_->Seen.empty());
    }

    // ------------------------------------------------------------ unit switch

    void unitSwitchBothWays() {
        const std::vector<FittedLabel*> labels{form_->widthLabel, form_->minimumGapLabel, form_->maximumGapLabel, form_->speedLabel};
        const std::vector<QLineEdit*> boxes{form_->widthEdit, form_->minimumGapEdit, form_->maximumGapEdit, form_->speedEdit, form_->viscosityEdit};
        // Checks run inside a lambda, so a failed QCOMPARE leaves the lambda and not the test.
        // Labels and boxes are compared by position, so the texts must follow the order of the two
        // vectors above.
        const auto check = [&](const QStringList& labelTexts, const QStringList& boxTexts) {
            for (std::size_t i = 0; i < labels.size(); ++i) {
                QCOMPARE(labels[i]->text(), labelTexts[int(i)]);
                // The new text must not be cut off, so the label has to grow with it.
                QVERIFY(labels[i]->width() >= QFontMetrics(labels[i]->font()).horizontalAdvance(labelTexts[int(i)]));
            }
            for (std::size_t i = 0; i < boxes.size(); ++i) QCOMPARE(boxes[i]->text(), boxTexts[int(i)]);
            QCOMPARE(form_->viscosityLabel->text(), QString::fromUtf8("Viscosity \u03bc(Pa.s) "));
        };

        // Clicking the item that is already selected switches nothing.
        QTest::mouseClick(form_->unitGroup->Item(0), Qt::LeftButton);
        check({"Blade Width L (mm) ", "Minimum Gap H0 (mm) ", "Maximum Gap H1 (mm) ", "Base Film Speed U (mm/s) "},
              {"40.0", "1.0", "5.0", "40.0", "50.0"});

        QTest::mouseClick(form_->unitGroup->Item(1), Qt::LeftButton);
        // Lengths and the speed are divided by ten: 40.0 becomes 4 and 1.0 becomes 0.1. The
        // viscosity keeps its text because its unit does not change.
        check({"Blade Width L (cm)", "Minimum Gap H0 (cm)", "Maximum Gap H1 (cm) ", "Base Film Speed Uf (cm/s) "},
              {"4", "0.1", "0.5", "4", "50.0"});
        QCOMPARE(state_->Report.LengthUnit, luCm);

        QTest::mouseClick(form_->unitGroup->Item(0), Qt::LeftButton);
        // Switching back does not restore the starting texts: the boxes are written from numbers,
        // so 4 comes back as 40 and not as 40.0, and the label texts differ from those at the
        // start as well.
        check({"Blade Width L (mm)", "Minimum Gap H0 (mm)", "Maximum Gapn H1 (mm) ", "Base Film Speed Uf (mm/s) "},
              {"40", "1", "5", "40", "50.0"});
        QCOMPARE(state_->Report.LengthUnit, luMm);
        QVERIFY(watcher_->Seen.empty());
    }

    void unitSwitchByArrowKey() {
        form_->unitGroup->Item(0)->setFocus(Qt::TabFocusReason);
        // An arrow key both selects the next unit and converts the boxes, just like a click: 40.0
        // mm becomes 4 cm.
        QTest::keyClick(form_->unitGroup->Item(0), Qt::Key_Down);
        QCOMPARE(form_->unitGroup->SelectedIndex(), 1);
        QCOMPARE(form_->widthEdit->text(), QString("4"));
    }

    void unitSwitchStopsAtABoxThatIsNotANumber() {
        // Selecting everything first makes the typed text replace the old number instead of being
        // added to it.
        form_->speedEdit->selectAll();
        QTest::keyClicks(form_->speedEdit, "abc");
        QTest::mouseClick(form_->unitGroup->Item(1), Qt::LeftButton);

        // One message and no more: the conversion stops at the first box it cannot read.
        QCOMPARE(watcher_->Seen.size(), std::size_t(1));
        const SeenModal& error = watcher_->Seen.front();
        QCOMPARE(error.Caption, Title());
        QCOMPARE(error.Icon, QMessageBox::Critical);
        QCOMPARE(error.Text, QString::fromUtf8("'abc' は浮動小数点数ではありません."));
        QCOMPARE(error.Buttons, 1);

        // The labels change before any box is converted, so even the speed label already shows cm
        // although its box was not converted.
        QCOMPARE(form_->widthLabel->text(), QString("Blade Width L (cm)"));
        QCOMPARE(form_->speedLabel->text(), QString("Base Film Speed Uf (cm/s) "));
        // The boxes are converted in order, so the three before the speed are already in cm: 40.0,
        // 1.0 and 5.0 became 4, 0.1 and 0.5. Nothing is rolled back, and the selector stays on cm.
        QCOMPARE(form_->widthEdit->text(), QString("4"));
        QCOMPARE(form_->minimumGapEdit->text(), QString("0.1"));
        QCOMPARE(form_->maximumGapEdit->text(), QString("0.5"));
        QCOMPARE(form_->speedEdit->text(), QString("abc"));
        QVERIFY(form_->unitGroup->Item(1)->isChecked());
        QVERIFY(form_->isVisible());
    }

    // ------------------------------------------------------------ runs

    void runFromTheDefaults() {
        QStringList listedWhileDialogOpen;
        // The list is read while the dialog is open. This is the one moment that shows whether the
        // refresh comes before or after the dialog is closed.
        watcher_->SetAction([&](QWidget* modal) {
            listedWhileDialogOpen = form_->fileList->Names();
            QTest::keyClick(modal, Qt::Key_Return);
        });
        QVERIFY(!form_->fileList->Names().contains("result.txt"));
        QTest::mouseClick(form_->runButton, Qt::LeftButton);

        QCOMPARE(watcher_->Seen.size(), std::size_t(1));
        QCOMPARE(watcher_->Seen.front().ClassName, QString("velmora::desktop::CompletionDialog"));
        QCOMPARE(watcher_->Seen.front().Caption, QString("Finsh"));
        // The report has been written by now, but the file list is refreshed after the dialog
        // closes, so the name must still be absent here and present one line further on.
        QVERIFY(!listedWhileDialogOpen.contains("result.txt"));
        QCOMPARE(form_->fileList->Names(), QStringList{"result.txt"});
        QFile report(folder_ + "/result.txt");
        QVERIFY(report.open(QIODevice::ReadOnly));
        QVERIFY(report.size() > 0);
        QVERIFY(state_->InputOk);

        // A second run shows the dialog again.
        QTest::mouseClick(form_->runButton, Qt::LeftButton);
        // The first run counted one, so two means that the dialog can be shown again and that an
        // existing report does not stop the run.
        QCOMPARE(watcher_->Count("Finsh"), 2);
    }

    void runReadsTheUnitSelectorAfresh() {
        QTest::mouseClick(form_->unitGroup->Item(1), Qt::LeftButton);  // boxes now 4, 0.1, 0.5, 4 in cm
        state_->Report.LengthUnit = luMm;                                    // not what the selector shows
        QTest::mouseClick(form_->runButton, Qt::LeftButton);
        QCOMPARE(watcher_->Count("Finsh"), 1);
        // The run takes the unit from the selector and stores it, so the wrong value set above is
        // overwritten.
        QCOMPARE(state_->Report.LengthUnit, luCm);
        // The solver gets the number as it stands in the box, 4.0 in cm, not converted to mm.
        QCOMPARE(state_->Solver.Condition.L, 4.0);
    }

    void runThatStopsEarly_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("reportOnDisk");
        // The three rows stop at successive stages: before the file is opened, while it is opened,
        // and after it has been created. Hence only the last one leaves a report on disk.
        QTest::newRow("input rejected") << "widthEdit" << "" << int(QMessageBox::NoIcon)
                                        << "Input data is not proper, try again!" << false;
        // The folder "missing" does not exist, so the file cannot be created in it.
        QTest::newRow("file not created") << "resultNameEdit" << "missing/result.txt" << int(QMessageBox::NoIcon)
                                          << "File can not open!" << false;
        QTest::newRow("solver failure") << "speedEdit" << "0" << int(QMessageBox::Critical)
                                        << QString::fromUtf8("不正な浮動小数点数演算命令.") << true;
    }

    void runThatStopsEarly() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(int, icon);
        QFETCH(QString, message);
        QFETCH(bool, reportOnDisk);
        qobject_cast<QLineEdit*>(Control("main", box))->setText(text);
        // Esc closes both kinds of message box.
        watcher_->SetAction([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        QTest::mouseClick(form_->runButton, Qt::LeftButton);

        QCOMPARE(watcher_->Seen.size(), std::size_t(1));
        // This reference is valid until another modal is recorded. The second run below adds to
        // Seen, so the checks that use it must stay above that run.
        const SeenModal& seen = watcher_->Seen.front();
        QCOMPARE(seen.Caption, Title());
        QCOMPARE(int(seen.Icon), icon);
        QCOMPARE(seen.Text, message);
        QVERIFY(seen.OneButtonForEnterAndEsc);
        // For the solver failure the file exists although the list below stays empty: listing
        // depends on the refresh, not on the file.
        QCOMPARE(QFile::exists(folder_ + "/result.txt"), reportOnDisk);
        // No completion dialog, so no refresh either.
        QVERIFY(form_->fileList->Names().isEmpty());
        QVERIFY(form_->isVisible());

        // The next run with sound values completes.
        qobject_cast<QLineEdit*>(Control("main", box))->setText(box == "resultNameEdit" ? "result.txt" : "40.0");
        // An empty action restores the Enter key, which the completion dialog needs; Esc does not
        // close that dialog.
        watcher_->SetAction({});
        QTest::mouseClick(form_->runButton, Qt::LeftButton);
        QCOMPARE(watcher_->Count("Finsh"), 1);
        QCOMPARE(form_->fileList->Names(), QStringList{"result.txt"});
    }

    void messageBoxesAreCentred() {
        form_->widthEdit->setText("x");
        QRect shown;
        watcher_->SetAction([&](QWidget* modal) {
            // The geometry has to be taken here, while the box is open. The frame is used rather
            // than the client area, so the title bar counts towards the centre.
            shown = modal->frameGeometry();
            QTest::keyClick(modal, Qt::Key_Return);
        });
        QTest::mouseClick(form_->runButton, Qt::LeftButton);
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        // The distance is the sum of both offsets; two pixels allow for rounding when sizes are
        // halved.
        QVERIFY2((shown.center() - centre).manhattanLength() <= 2, qPrintable(QString("box at %1,%2").arg(shown.x()).arg(shown.y())));
    }

    void decimalSeparatorFollowsALocaleChange() {
        // A character that the locale is not expected to use, so the comparison cannot succeed
        // just because nothing was changed.
        SetDecimalSeparator('#');
        QEvent change(QEvent::LocaleChange);
        // sendEvent delivers the event before it returns, so the result can be checked without
        // waiting.
        QCoreApplication::sendEvent(qApp, &change);
        QCOMPARE(DecimalSeparator(), LocaleDecimalSeparator());
    }

    // ------------------------------------------------------------ folders

    void foldersAtStart() {
        QCOMPARE(form_->folderTree->Directory(), folder_);
        QCOMPARE(form_->fileList->Directory(), folder_);
        const int current = form_->folderTree->currentRow();
        // The current row is the entry of the open folder itself, shown by its last path part and
        // not by its full path.
        QCOMPARE(form_->folderTree->item(current)->text(), QFileInfo(folder_).fileName());
        const std::vector<MountEntry>& drives = form_->driveBox->Entries();
        // The expected index is computed, not fixed, because the mounted file systems depend on
        // the machine.
        QCOMPARE(form_->driveBox->currentIndex(), HoldingEntry(drives, folder_));
        QVERIFY(form_->driveBox->currentIndex() >= 0);
        QVERIFY(!form_->driveBox->isEditable());
    }

    void folderListAfterOpeningASubfolder() {
        QVERIFY(QDir().mkpath("data/Beta"));
        QVERIFY(QDir().mkpath("data/alpha"));
        QVERIFY(QDir().mkpath("data/gamma"));
        QVERIFY(QDir().mkpath("data/.hidden"));
        OpenSubfolder("data");

        const FolderTree* list = form_->folderTree;
        const QStringList parts = folder_.split('/', Qt::SkipEmptyParts) << "data";
        QStringList expected{"/"};
        // For a temporary folder /tmp/abc the list is "/", tmp, abc, data, then the subfolders.
        // Case is ignored in sorting, so alpha comes before Beta, and the hidden folder is
        // missing.
        expected << parts << "alpha" << "Beta" << "gamma";
        QCOMPARE(Texts(list), expected);
        for (int row = 0; row < list->count(); ++row) {
            // In that example there are three parts: rows 0 to 3 are the path with levels 0 to 3,
            // and the subfolders below share level 4.
            const int level = row <= parts.size() ? row : int(parts.size()) + 1;
            QCOMPARE(list->item(row)->data(LevelRole).toInt(), level);
        }
        // The opened folder is the last entry of the path, just above its subfolders.
        QCOMPARE(list->currentRow(), int(parts.size()));
        QCOMPARE(list->Directory(), folder_ + "/data");
    }

    void openingAFolderEntry_data() {
        QTest::addColumn<QString>("entry");  // "<parent>" stands for the temporary folder's own entry
        QTest::addColumn<QString>("directory");
        QTest::newRow("subfolder") << "inner" << "/data/inner";
        QTest::newRow("current entry") << "data" << "/data";
        QTest::newRow("folder on the path") << "<parent>" << "";
        QTest::newRow("root") << "/" << "<root>";
    }

    void openingAFolderEntry() {
        QFETCH(QString, entry);
        QFETCH(QString, directory);
        QVERIFY(QDir().mkpath("data/inner"));
        WriteFile("data/inner/inside.txt");
        OpenSubfolder("data");
        const QStringList entriesBefore = Texts(form_->folderTree);
        // The name of the temporary folder is random, so the table uses a placeholder that is
        // replaced at run time.
        if (entry == "<parent>") entry = QFileInfo(folder_).fileName();
        // An empty directory text stands for the temporary folder itself, since folder_ + "" is
        // folder_.
        const QString expected = directory == "<root>" ? QString("/") : folder_ + directory;

        DoubleClickEntry(form_->folderTree, entry);

        QVERIFY(watcher_->Seen.empty());
        QCOMPARE(CurrentDirectory(), expected);
        QCOMPARE(form_->folderTree->Directory(), expected);
        // Opening a folder has to move three things together: the process's directory, the folder
        // list and the file list.
        QCOMPARE(form_->fileList->Directory(), expected);
        const QListWidgetItem* current = form_->folderTree->currentItem();
        QCOMPARE(current->text(), expected == "/" ? QString("/") : QFileInfo(expected).fileName());
        // The entry shows a short name but carries the full path as data, which is compared here.
        QCOMPARE(current->data(TargetRole).toString(), expected);
        if (entry == "data") QCOMPARE(Texts(form_->folderTree), entriesBefore);
        if (entry == "inner") QCOMPARE(form_->fileList->Names(), QStringList{"inside.txt"});
        if (entry == "/") {
            QCOMPARE(form_->folderTree->currentRow(), 0);
            // The root of the real machine is listed, so the check asks for just one of two common
            // folders. Row 0 is "/", hence greater than 0.
            QVERIFY(RowOf(form_->folderTree, "tmp") > 0 || RowOf(form_->folderTree, "usr") > 0);
        }
    }

    void runWritesIntoTheOpenedFolder() {
        OpenSubfolder("out");
        QTest::mouseClick(form_->runButton, Qt::LeftButton);
        QCOMPARE(watcher_->Count("Finsh"), 1);
        QVERIFY(QFile::exists(folder_ + "/out/result.txt"));
        // The run must follow the folder that is open, not the one in which the program was
        // started.
        QVERIFY(!QFile::exists(folder_ + "/result.txt"));
        QCOMPARE(form_->fileList->Names(), QStringList{"result.txt"});
    }

    void hiddenAndNonPlainEntriesAreNeverListed() {
        QVERIFY(QDir().mkpath("data/Folder"));
        QVERIFY(QDir().mkpath("data/.hiddenFolder"));
        WriteFile("data/visible.txt");
        WriteFile("data/B.dat");
        WriteFile("data/.hidden.txt");
        // A link's target is resolved from the folder the link is in, so "visible.txt" is the file
        // beside it. The link to an existing file is listed; the dangling one is not.
        QVERIFY(QFile::link("visible.txt", "data/link.txt"));
        QVERIFY(QFile::link("nowhere", "data/dangling"));
        // A named pipe is neither a folder nor a regular file, so it must appear in neither list.
        QCOMPARE(::mkfifo("data/pipe", 0600), 0);
        OpenSubfolder("data");

        QCOMPARE(form_->fileList->Names(), (QStringList{"B.dat", "link.txt", "visible.txt"}));
        const QStringList folders = Texts(form_->folderTree);
        QVERIFY(folders.contains("Folder"));
        QVERIFY(!folders.contains(".hiddenFolder"));
        QCOMPARE(folders.filter(QRegularExpression("^\\.")).size(), 0);
    }

    void clickingAFileOnlyMarksIt() {
        WriteFile("a.txt");
        form_->fileList->Update();
        const QListWidgetItem* item = form_->fileList->item(0);
        QTest::mouseClick(form_->fileList->viewport(), Qt::LeftButton, Qt::NoModifier,
                          form_->fileList->visualItemRect(item).center());
        QCOMPARE(form_->fileList->currentRow(), 0);
        // Marking a file does not put its name into the name box, so a run cannot overwrite it by
        // accident.
        QCOMPARE(form_->resultNameEdit->text(), QString("result.txt"));
        QCOMPARE(CurrentDirectory(), folder_);
        // Not a report: opening it would have shown a message.
        QTest::qWait(50);
        QVERIFY(watcher_->Seen.empty());
        QVERIFY(OpenViewers().isEmpty());
    }

    void failingFolderChangeKeepsDirectoryAndLists() {
        QVERIFY(QDir().mkpath("work/gone"));
        WriteFile("work/kept.txt");
        OpenSubfolder("work");
        const QStringList foldersBefore = Texts(form_->folderTree);
        const QStringList filesBefore = form_->fileList->Names();
        // The folder is removed behind the list's back, so the list still offers it. The path is
        // absolute because the current directory is now "work".
        QVERIFY(QDir().rmdir(folder_ + "/work/gone"));

        DoubleClickEntry(form_->folderTree, "gone");

        QCOMPARE(watcher_->Seen.size(), std::size_t(1));
        QCOMPARE(watcher_->Seen.front().Caption, Title());
        QCOMPARE(watcher_->Seen.front().Icon, QMessageBox::Critical);
        QCOMPARE(watcher_->Seen.front().Text, QString::fromUtf8("ファイルが見つかりません."));
        QCOMPARE(CurrentDirectory(), folder_ + "/work");
        // The lists keep their old contents, "gone" included: a failed change does not trigger a
        // new listing.
        QCOMPARE(Texts(form_->folderTree), foldersBefore);
        QCOMPARE(form_->folderTree->Directory(), folder_ + "/work");
        QCOMPARE(form_->fileList->Names(), filesBefore);
    }

    void refreshFailsWhenTheFolderHasGone() {
        QVERIFY(QDir().mkpath("work"));
        OpenSubfolder("work");
        WriteFile(folder_ + "/work/old.txt");
        form_->fileList->Update();
        QCOMPARE(form_->fileList->Names(), QStringList{"old.txt"});
        QVERIFY(QFile::remove(folder_ + "/work/old.txt"));
        // Removes the directory in which the process stands. The file has to go first, since rmdir
        // only takes empty folders.
        QVERIFY(QDir().rmdir(folder_ + "/work"));

        // Called directly and not through an event, so the exception reaches this check and no
        // message box is shown.
        QVERIFY_THROWS_EXCEPTION(EInOutError, form_->Screen().RefreshFileList());
        // The old names are still there although the file is gone: the list is not cleared when
        // the listing fails.
        QCOMPARE(form_->fileList->Names(), QStringList{"old.txt"});
    }

    // ------------------------------------------------------------ drives

    void mountTable_data() {
        QTest::addColumn<QString>("table");      // "T" stands for the temporary folder
        QTest::addColumn<QStringList>("texts");  // the entries offered, in order
        // Each table line holds device, mount point and type, then options that do not matter to
        // these rows.
        QTest::newRow("pseudo file systems left out")
            << "proc /proc proc rw 0 0\nsysfs /sys sysfs rw 0 0\ntmpfs /dev/shm tmpfs rw 0 0\n"
               "tmpfs /run tmpfs rw 0 0\n/dev/sda1 / ext4 rw 0 0\n"
            << QStringList{"/"};
        // The table does not mention "/", yet it is offered and comes first.
        QTest::newRow("root always offered") << "/dev/sdb1 T/disk ext4 rw 0 0\n" << QStringList{"/", "T/disk"};
        // A mount table writes a blank inside a path as \040, which must come back as a blank. The
        // root is second in the table but first in the result.
        QTest::newRow("escaped blank") << "/dev/sdb1 T/disk\\040one ext4 rw 0 0\n/dev/sda1 / ext4 rw 0 0\n"
                                       << QStringList{"/", "T/disk one"};
        QTest::newRow("network share") << "server:/export T/net nfs4 rw 0 0\n"
                                       << QStringList{"/", "T/net server:/export"};
        // Two mounts on the same folder: the later one covers the earlier, so one entry remains,
        // with the server's name added.
        QTest::newRow("later mount hides earlier")
            << "/dev/sdb1 T/net ext4 rw 0 0\nserver:/export T/net nfs rw 0 0\n"
            << QStringList{"/", "T/net server:/export"};
        // The mount point exists but is a regular file, and a file cannot be opened as a drive.
        QTest::newRow("file bound over a file left out") << "/dev/sda1 T/hosts ext4 rw 0 0\n" << QStringList{"/"};
    }

    void mountTable() {
        QFETCH(QString, table);
        QFETCH(QStringList, texts);
        QVERIFY(QDir().mkdir("disk"));
        QVERIFY(QDir().mkdir("disk one"));
        QVERIFY(QDir().mkdir("net"));
        WriteFile("hosts");
        QFile file("mounts");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The blank in front of T/ limits the replacement to mount points. The folders and the
        // file created above must exist, because these rows expect the entries' kind to be looked
        // at on disk.
        file.write(table.replace(" T/", " " + folder_ + "/").toUtf8());
        file.close();
        QStringList shown;
        for (const MountEntry& entry : MountedFileSystems("mounts")) shown << entry.Text;
        // The same replacement for the expected texts, at their start only, so the server name
        // after the path is untouched.
        QCOMPARE(shown, texts.replaceInStrings(QRegularExpression("^T/"), folder_ + "/"));
    }

    void holdingEntry_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("entry");
        QTest::newRow("deepest mount") << "/mnt/data/x" << 2;
        QTest::newRow("mount point itself") << "/mnt/data" << 2;
        // "/mnt/data" is a prefix of "/mnt/database" as text but not as a path, so the match has
        // to end at a path separator and /mnt, entry 1, is the answer.
        QTest::newRow("name prefix is not a folder") << "/mnt/database" << 1;
        QTest::newRow("root") << "/home" << 0;
        // A relative path is under none of the mount points, not even "/", which gives -1.
        QTest::newRow("relative path") << "home" << -1;
    }

    void holdingEntry() {
        QFETCH(QString, path);
        QFETCH(int, entry);
        const std::vector<MountEntry> entries{{"/", "/", DriveKind::Fixed}, {"/mnt", "/mnt", DriveKind::Fixed},
                                               {"/mnt/data", "/mnt/data", DriveKind::Fixed}};
        QCOMPARE(HoldingEntry(entries, path), entry);
    }

    void choosingADrive() {
        QVERIFY(QDir().mkpath("a/sub"));
        QVERIFY(QDir().mkdir("b"));
        WriteFile("a/in-a.txt");
        QFile table("mounts");
        QVERIFY(table.open(QIODevice::WriteOnly));
        // Together with the root, which is always offered, this gives index 0 for "/", 1 for a and
        // 2 for b.
        table.write(QString("/dev/sdb1 %1/a ext4 rw 0 0\n/dev/sdc1 %1/b ext4 rw 0 0\n").arg(folder_).toUtf8());
        table.close();
        // Declared before its three children, so they are destroyed first and take themselves off
        // the parent; the parent then does not delete objects that live on the stack.
        QWidget window;
        FileList files(&window);
        FolderTree folders(&window);
        DriveBox drives(&window, "mounts");
        // The chain is set up before the first update: the drive box moves the folder list, and
        // the folder list moves the file list.
        folders.SetFileList(&files);
        drives.SetDirList(&folders);
        folders.Update();
        drives.SelectHolding(folders.Directory());
        QCOMPARE(drives.currentIndex(), 0);  // "/" holds the temporary folder

        drives.ChooseEntry(1);
        QCOMPARE(CurrentDirectory(), folder_ + "/a");
        QCOMPARE(folders.Directory(), folder_ + "/a");
        QCOMPARE(files.Names(), QStringList{"in-a.txt"});
        QCOMPARE(drives.currentIndex(), 1);

        // The drive that already holds the folder: nothing happens.
        folders.ChangeDirectory(folder_ + "/a/sub");
        drives.ChooseEntry(1);
        QCOMPARE(CurrentDirectory(), folder_ + "/a/sub");

        // A drive that cannot be entered leaves everything as it was.
        QVERIFY(QDir().rmdir(folder_ + "/b"));
        const QStringList foldersBefore = Texts(&folders);
        try {
            // Called directly, so the failure arrives as an exception in this function and not as
            // a message box.
            drives.ChooseEntry(2);
            QFAIL("no failure");
        } catch (const EInOutError& failure) {
            QCOMPARE(failure.Code(), 2);
        }
        QCOMPARE(CurrentDirectory(), folder_ + "/a/sub");
        QCOMPARE(Texts(&folders), foldersBefore);
        QVERIFY(files.Names().isEmpty());
        // The box falls back to the drive that is still in use instead of staying on the one that
        // failed.
        QCOMPARE(drives.currentIndex(), 1);
    }

    // ------------------------------------------------------------ result viewer

    void viewerOpensFromADoubleClickAfterARun() {
        QTest::mouseClick(form_->runButton, Qt::LeftButton);
        QCOMPARE(watcher_->Count("Finsh"), 1);
        // Read from the window's own run, so the size of the table is compared with the solver and
        // not with a fixed number.
        const int n = state_->Solver.Tables.N;
        DoubleClickEntry(form_->fileList, "result.txt");

        const QList<ResultViewer*> open = OpenViewers();
        QCOMPARE(open.size(), 1);
        ResultViewer* viewer = open.front();
        QCOMPARE(viewer->Path(), folder_ + "/result.txt");
        QVERIFY(!viewer->isModal());
        QCOMPARE(watcher_->Seen.size(), std::size_t(1));  // the completion dialog only
        QVERIFY(QTest::qWaitForWindowActive(viewer));

        // One point per printed row, in the file's unit.
        const QList<QByteArray> lines = FileLines("result.txt");
        const QList<QPointF> points = viewer->PressureSeries->points();
        // Rows 0 to n are both edges and everything between them, n + 1 points.
        QCOMPARE(points.size(), n + 1);
        for (int row = 0; row <= n; ++row) {
            const QStringList tokens = RowTokens(lines, row);
            // The chart must show the printed, rounded values from the file, not the solver's full
            // precision.
            QCOMPARE(points[row], QPointF(Value(tokens[0]), Value(tokens[1])));
        }
        const QStringList peak = PeakTokens(lines);
        QCOMPARE(peak.size(), 2);
        // PeakTokens gives the pressure first, so the order is turned round here to make (x,
        // pressure).
        QCOMPARE(viewer->PeakSeries->points(), QList<QPointF>{QPointF(Value(peak[1]), Value(peak[0]))});

        // The condition and summary lines as the file has them (the mu of
        // the viscosity line decoded).
        const QStringList conditions = viewer->ConditionText->text().split('\n');
        QCOMPARE(conditions.size(), 5);
        for (int i = 0; i < 4; ++i) QCOMPARE(conditions[i], QString::fromLatin1(lines[2 + i]));
        QVERIFY(conditions[4].startsWith(QString::fromUtf8("  Viscosity \u03bc(Pa.s)")));
        QVERIFY(conditions[4].endsWith("= 50.00"));
        const QStringList summary = viewer->SummaryText->text().split('\n');
        QCOMPARE(summary.size(), 4);
        // The summary is the last four lines of the file, so they are counted from the end and do
        // not depend on the length of the table.
        for (int i = 0; i < 4; ++i) QCOMPARE(summary[i], QString::fromLatin1(lines[lines.size() - 4 + i]));
    }

    void aSecondDoubleClickRaisesTheSameViewer() {
        QVERIFY(WriteReport("result.txt") > 0);
        QVERIFY(WriteReport("other.txt") > 0);
        ResultViewer* first = OpenByDoubleClick("result.txt");
        QVERIFY(first != nullptr);
        QVERIFY(QTest::qWaitForWindowActive(first));
        first->RowSlider->setValue(0);  // a state a new window would not have
        form_->activateWindow();
        // The main window must be in front again; otherwise the check below that the viewer
        // becomes active would prove nothing.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));

        QCOMPARE(OpenByDoubleClick("result.txt"), first);
        QCOMPARE(OpenViewers(), QList<ResultViewer*>{first});
        // A fresh viewer starts at the peak row, so the 0 set above shows that the same window was
        // reused with its state.
        QCOMPARE(first->RowSlider->value(), 0);
        QVERIFY(QTest::qWaitForWindowActive(first));

        // Another file gets a window of its own.
        ResultViewer* other = OpenByDoubleClick("other.txt");
        QVERIFY(other != nullptr && other != first);
        QCOMPARE(OpenViewers().size(), 2);

        // A closed viewer is gone; the next double-click opens a fresh one.
        const QPointer<ResultViewer> closed(first);
        first->close();
        // The object is deleted some time after close() returns, so the test waits for it.
        QTRY_VERIFY(closed.isNull());
        ResultViewer* reopened = OpenByDoubleClick("result.txt");
        QVERIFY(reopened != nullptr && reopened->isVisible());
        // The new window is back at the peak row and does not remember the closed one's slider.
        QVERIFY(reopened->RowSlider->value() > 0);
        QCOMPARE(OpenViewers().size(), 2);
        QVERIFY(watcher_->Seen.empty());
    }

    void viewersCloseWithTheMainWindow() {
        QVERIFY(WriteReport("result.txt") > 0);
        const QPointer<ResultViewer> viewer(OpenByDoubleClick("result.txt"));
        QVERIFY(!viewer.isNull());
        // A viewer left open must not keep the application running after the main window has been
        // closed.
        QVERIFY(!viewer->testAttribute(Qt::WA_QuitOnClose));
        // The same order as in cleanup, which later finds both pointers empty and resets them
        // without effect.
        watcher_.reset();
        form_.reset();
        // Checked at once: the viewers go during the destruction of the main window, not in a
        // later event.
        QVERIFY(viewer.isNull());
    }

    void refusedFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("foreign");      // the bytes of a file of another program
        QTest::addColumn<int>("line");                // > 0: a report, edited at this line
        QTest::addColumn<QByteArray>("replacement");  // the line's new text; null: the file ends before it
        QTest::addColumn<QString>("message");         // a pattern of the whole message
        // These texts are regular expressions, so the dots are escaped; %1 is the file name,
        // itself escaped in the rows below.
        const QString notReport = "^%1 is not a Velmora report\\.$";
        const QString damaged = "^report\\.txt is a damaged Velmora report and cannot be shown\\.\\n"
                                "The first bad line is line %1: expected ";
        QTest::newRow("CSV of another program") << "data.csv" << QByteArray("x,y\r\n1,2\r\n") << 0 << QByteArray()
                                                << notReport.arg("data\\.csv");
        QTest::newRow("empty file") << "empty.txt" << QByteArray("") << 0 << QByteArray() << notReport.arg("empty\\.txt");
        // Starts with an empty line followed by a heading in brackets, so the file is refused for
        // what the heading says.
        QTest::newRow("empty line, other heading") << "notes.txt" << QByteArray("\r\n[NOTES]\r\n") << 0 << QByteArray()
                                                   << notReport.arg("notes\\.txt");
        QTest::newRow("changed column heading") << "report.txt" << QByteArray() << 10
                                                << QByteArray("   X      P   and so on") << damaged.arg(10);
        QTest::newRow("letters for a pressure")
            << "report.txt" << QByteArray() << 20
            << QByteArray("  0.08  abc       0.000  3.20E+02    4.99   40.0  28.8  19.2  11.2   4.8   0.0  -3.2  "
                          "-4.8  -4.8  -3.2   0.0 ")
            << damaged.arg(20);
        QTest::newRow("truncated in the table") << "report.txt" << QByteArray() << 100 << QByteArray()
                                                << damaged.arg(100);
    }

    void refusedFiles() {
        QFETCH(QString, name);
        QFETCH(QByteArray, foreign);
        QFETCH(int, line);
        QFETCH(QByteArray, replacement);
        QFETCH(QString, message);
        QByteArray bytes = foreign;
        if (line > 0) {
            // Starts from a real report, so exactly one thing is wrong with the file.
            QVERIFY(WriteReport(name) > 0);
            QFile report(name);
            QVERIFY(report.open(QIODevice::ReadOnly));
            QList<QByteArray> lines = report.readAll().split('\n');  // each line keeps its CR
            // Null and empty differ here: QByteArray() is null and cuts the file, while
            // QByteArray("") would put an empty line in place.
            if (replacement.isNull()) {
                lines = lines.mid(0, line - 1);
                // The empty last piece makes join() end the text with a line end, so the file
                // stops cleanly between two lines.
                lines.append(QByteArray());
            } else {
                // The split on \n left a CR on the other lines, so the new line needs one as well;
                // otherwise the line end would differ too.
                lines[line - 1] = replacement + '\r';
            }
            bytes = lines.join('\n');
        }
        QFile file(name);
        // Opening with WriteOnly empties the file first, so nothing of a longer report remains
        // behind a shortened one.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        form_->fileList->Update();

        DoubleClickEntry(form_->fileList, name);

        QCOMPARE(watcher_->Seen.size(), std::size_t(1));
        const SeenModal& seen = watcher_->Seen.front();
        QCOMPARE(seen.Caption, Title());
        QCOMPARE(seen.Icon, QMessageBox::NoIcon);
        QVERIFY(seen.OneButtonForEnterAndEsc);
        // A pattern is used because the end of the message, after "expected", is not fixed by this
        // test.
        QVERIFY2(QRegularExpression(message).match(seen.Text).hasMatch(), qPrintable(seen.Text));
        QVERIFY(OpenViewers().isEmpty());
        QVERIFY(form_->isVisible());
    }

    void chartsInTheFileUnit_data() { AddReportVariants(); }

    void chartsInTheFileUnit() {
        QFETCH(int, unit);
        QFETCH(QString, separator);
        QFETCH(QStringList, texts);
        const int n = WriteReport("report.txt", TLengthUnit(unit), separator[0].toLatin1(), texts);
        QVERIFY(n > 0);
        ResultViewer* viewer = OpenByDoubleClick("report.txt");
        QVERIFY(viewer != nullptr);
        // File units per centimetre. The blade is 4 cm wide, which gives 40 in a mm report and 4
        // in a cm report.
        const double perCm = unit == luMm ? 10.0 : 1.0;

        const QList<QPointF> pressure = viewer->PressureSeries->points();
        QCOMPARE(pressure.size(), n + 1);
        QCOMPARE(pressure.back().x(), 4.0 * perCm);

        // Closed form of the default gap: zero at both edges, 16000 Pa at x = L/1.2.
        QVERIFY(viewer->ClosedFormSeries != nullptr);
        const QList<QPointF> curve = viewer->ClosedFormSeries->points();
        QCOMPARE(curve.front().x(), 0.0);
        QVERIFY(std::abs(curve.back().x() - 4.0 * perCm) < 1e-12 * perCm);
        QVERIFY(std::abs(curve.front().y()) < 1e-6);
        QVERIFY(std::abs(curve.back().y()) < 1e-6);
        const QPointF top = *std::max_element(curve.begin(), curve.end(),
                                               [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
        // For the default gap x = 40 / 1.2 = 33.33 mm. The gap falls from 5 to 1 mm over 40 mm, so
        // it is 5 - 3.333 = 1.667 mm there. The tight tolerance requires the curve to have a point
        // at the peak itself.
        QVERIFY2(std::abs(top.x() - 4.0 * perCm / 1.2) < 1e-9 * perCm, qPrintable(QString::number(top.x())));
        // Pressures are in Pa in both units, so the peak of 16000 does not change with the unit.
        QVERIFY2(std::abs(top.y() - 16000.0) < 1e-6, qPrintable(QString::number(top.y(), 'g', 17)));
        // The report's pressure follows it to within the printed digits.
        for (int row = 0; row <= n; row += n / 8) {
            const QPointF& p = pressure[row];
            // The curve has its own spacing, so the closest point in x is compared. The tolerance
            // of 1 percent of the peak, 160 Pa, also covers this difference in position.
            const auto near = std::min_element(curve.begin(), curve.end(), [&](const QPointF& a, const QPointF& b) {
                return std::abs(a.x() - p.x()) < std::abs(b.x() - p.x());
            });
            QVERIFY2(std::abs(near->y() - p.y()) < 0.01 * 16000.0, qPrintable(QString("row %1").arg(row)));
        }

        // Hp = H0·H1 / (H0 + H1) = 1·5 / 6 = 0.83333 mm, or 0.083333 cm. The text uses the
        // separator of the report, not that of the program.
        const QString hp = QString("Hp = %1 %2").arg(unit == luMm ? "0.83333" : "0,083333", unit == luMm ? "mm" : "cm");
        QVERIFY2(viewer->ClosedFormText->text().contains(hp), qPrintable(viewer->ClosedFormText->text()));
    }

    void uniformGapHasNoClosedFormCurve() {
        const int n = WriteReport("report.txt");
        QVERIFY(n > 0);
        QFile file("report.txt");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        // Must match the report's line to the last blank; the check that follows stops the test if
        // the layout changes, since replace would then quietly do nothing.
        const QByteArray maxGap = "  Maximum Gap H1 (mm)            = 5.00\r\n";
        QVERIFY(bytes.contains(maxGap));
        // The condition line alone is changed, not the table. The report is still accepted, and
        // the viewer takes H1 for the closed form from this line.
        bytes.replace(maxGap, "  Maximum Gap H1 (mm)            = 1.00\r\n");  // H1 = H0
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        ResultViewer* viewer = OpenByDoubleClick("report.txt");
        QVERIFY(viewer != nullptr);
        QVERIFY(viewer->ClosedFormSeries == nullptr);
        QVERIFY2(viewer->ClosedFormText->text().contains("no closed-form pressure peak"),
                 qPrintable(viewer->ClosedFormText->text()));
        // The table was not touched, so the pressure curve is still complete with its n + 1
        // points.
        QCOMPARE(viewer->PressureSeries->count(), n + 1);
    }

    void profileSliderStartsAtThePeak() {
        QVERIFY(WriteReport("result.txt") > 0);
        ResultViewer* viewer = OpenByDoubleClick("result.txt");
        QVERIFY(viewer != nullptr);
        const QList<QByteArray> lines = FileLines("result.txt");

        // The peak row: the row printed at the summary's position of Pmax.
        const QStringList peak = PeakTokens(lines);
        QCOMPARE(peak.size(), 2);
        int peakRow = -1;
        // Five lines follow the table, so the last row is at index size - 6. The loop also ends at
        // the first match.
        for (int row = 0; peakRow < 0 && 11 + row < lines.size() - 5; ++row) {
            // The texts are compared, not the numbers, because the summary prints the position
            // with the same digits as the table.
            if (RowTokens(lines, row)[0] == peak[1]) peakRow = row;
        }
        QVERIFY(peakRow > 0);
        QCOMPARE(viewer->RowSlider->value(), peakRow);

        // The profile shown: V0..V10 at y = k·H/10 of the slider's row, the
        // negative ones again as backflow points, the pressure chart's
        // marker at the row's x.
        const auto check = [&](int row) {
            QCOMPARE(viewer->ProfileRow(), row);
            const QStringList tokens = RowTokens(lines, row);
            const QList<QPointF> profile = viewer->ProfileSeries->points();
            QCOMPARE(profile.size(), 11);
            // Eleven points from wall to wall. With H = 5.00 on the inlet row they lie at y = 0,
            // 0.5, 1.0 and so on up to 5.0.
            for (int k = 0; k <= 10; ++k) {
                QCOMPARE(profile[k].x(), Value(tokens[5 + k]));
                QCOMPARE(profile[k].y(), k * Value(tokens[4]) / 10);
            }
            QCOMPARE(viewer->BackflowSeries->count(), NegativeVelocities(tokens));
            // The marker is a vertical line, so its points share the same x.
            for (const QPointF& point : viewer->PositionLine->points()) QCOMPARE(point.x(), Value(tokens[0]));
        };
        check(peakRow);
        QCOMPARE(viewer->BackflowSeries->count(), 0);  // dP/dx = 0 at the peak: plain shear flow

        QTest::keyClick(viewer->RowSlider, Qt::Key_Home);
        check(0);
        QVERIFY(viewer->BackflowSeries->count() > 0);  // the inlet of the default gap reverses
        QTest::keyClick(viewer->RowSlider, Qt::Key_Right);
        check(1);
        QTest::keyClick(viewer->RowSlider, Qt::Key_End);
        // 11 lines before the table, n + 1 rows and 5 lines after it make n + 17 lines, so the
        // last row is the line count less 17.
        check(int(lines.size()) - 17);
    }

    void backflowZone_data() {
        QTest::addColumn<QString>("maxGap");
        QTest::addColumn<bool>("backflow");
        QTest::newRow("default gap") << "5.0" << true;
        // Hp = 1·1.8 / 2.8 = 0.643 mm, so 3·Hp = 1.93 mm, and the widest gap of 1.8 mm stays below
        // it.
        QTest::newRow("H1 = 1.8 mm") << "1.8" << false;  // below 3·Hp everywhere
    }

    void backflowZone() {
        QFETCH(QString, maxGap);
        QFETCH(bool, backflow);
        const int n = WriteReport("result.txt", luMm, '.', {"40.0", "1.0", maxGap, "40.0", "50.0"});
        QVERIFY(n > 0);
        ResultViewer* viewer = OpenByDoubleClick("result.txt");
        QVERIFY(viewer != nullptr);
        const QList<QByteArray> lines = FileLines("result.txt");

        // The zone from the printed rows: where one of V1..V9 is negative.
        int first = -1, last = -1;
        for (int row = 0; row <= n; ++row) {
            // Rows without a negative velocity are skipped; first keeps the earliest of the others
            // and last moves along to the latest.
            if (NegativeVelocities(RowTokens(lines, row)) == 0) continue;
            if (first < 0) first = row;
            last = row;
        }
        QCOMPARE(first >= 0, backflow);
        const QString text = viewer->BackflowText->text();
        if (backflow) {
            // The extent is built from the printed positions as text, so the viewer has to show
            // them with the same digits as the file.
            const QString extent =
                QString("from x = %1 to %2 mm").arg(RowTokens(lines, first)[0], RowTokens(lines, last)[0]);
            QVERIFY2(text.contains(extent), qPrintable(text + " / " + extent));
            // Lubrication theory puts its end where the gap is 3·Hp = 2.5 mm, at x = 25 mm.
            QVERIFY(Value(RowTokens(lines, last)[0]) < 25.0);
            viewer->RowSlider->setValue(first);
            QVERIFY(viewer->BackflowSeries->count() > 0);
        } else {
            QVERIFY2(text.startsWith("No backflow"), qPrintable(text));
            viewer->RowSlider->setValue(0);  // the widest gap
            QCOMPARE(viewer->BackflowSeries->count(), 0);
        }
    }

    void exportsReadBack_data() { AddReportVariants(); }

    void exportsReadBack() {
        QFETCH(int, unit);
        QFETCH(QString, separator);
        QFETCH(QStringList, texts);
        const int n = WriteReport("report.txt", TLengthUnit(unit), separator[0].toLatin1(), texts);
        QVERIFY(n > 0);
        ResultViewer* viewer = OpenByDoubleClick("report.txt");
        QVERIFY(viewer != nullptr);
        // The charts get their final size when the window is shown, and the exported images are
        // compared with that size.
        QVERIFY(QTest::qWaitForWindowExposed(viewer));

        for (const auto kind : {ResultViewer::Chart::Pressure, ResultViewer::Chart::Profile}) {
            // Taken again for each chart, since the two views need not be equally large. The same
            // file names are used for both, so the second export has to replace the first.
            const QSize size = viewer->View(kind)->size();
            viewer->ExportChartPng(kind, "chart.png");
            const QImage image("chart.png");
            QVERIFY(!image.isNull());
            QCOMPARE(image.size(), size);

            viewer->ExportChartSvg(kind, "chart.svg");
            QFile svg("chart.svg");
            QVERIFY(svg.open(QIODevice::ReadOnly));
            // Reads up to the first element. The loop also ends on malformed XML, since atEnd() is
            // true after an error, and the name check then fails.
            QXmlStreamReader xml(&svg);
            while (!xml.atEnd() && !xml.isStartElement()) xml.readNext();
            QCOMPARE(xml.name().toString(), QString("svg"));
            const QSvgRenderer drawing(QString("chart.svg"));
            QVERIFY(drawing.isValid());
            QCOMPARE(drawing.viewBox().size(), size);
        }

        viewer->ExportTableCsv("table.csv");
        const QList<QByteArray> csv = FileLines("table.csv");
        // One heading line and the n + 1 rows of the table.
        QCOMPARE(csv.size(), n + 2);
        // With a decimal comma the comma cannot separate fields as well, so the semicolon takes
        // its place.
        const QChar field = separator == "," ? ';' : ',';
        const QString length = unit == luMm ? "mm" : "cm";
        const QStringList header = QString::fromUtf8(csv[0]).split(field);
        // Five columns and then V0 to V10: 5 + 11 = 16.
        QCOMPARE(header.size(), 16);
        QCOMPARE(header.front(), "X (" + length + ")");
        QCOMPARE(header[3], "dP/dx (Pa/" + length + ")");
        QCOMPARE(header.back(), "V10 (" + length + "/s)");
        const QList<QByteArray> report = FileLines("report.txt");
        for (const int row : {0, n / 2, n}) {
            // The fields must be the report's own texts, digits and separator included, so nothing
            // is rounded a second time. The first, middle and last row are compared.
            QCOMPARE(QString::fromUtf8(csv[1 + row]).split(field), RowTokens(report, row));
        }
    }

    void exportToAFolderThatIsMissing_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("PNG") << "missing/chart.png";
        QTest::newRow("SVG") << "missing/chart.svg";
        QTest::newRow("CSV") << "missing/table.csv";
    }

    void exportToAFolderThatIsMissing() {
        QFETCH(QString, file);
        QVERIFY(WriteReport("result.txt") > 0);
        ResultViewer* viewer = OpenByDoubleClick("result.txt");
        QVERIFY(viewer != nullptr);
        try {
            // The ending of the name picks the export, so a row of the table runs exactly one of
            // these three.
            if (file.endsWith("png")) viewer->ExportChartPng(ResultViewer::Chart::Pressure, file);
            if (file.endsWith("svg")) viewer->ExportChartSvg(ResultViewer::Chart::Profile, file);
            if (file.endsWith("csv")) viewer->ExportTableCsv(file);
            // Reached when no exception came; it records the failure and returns from the test.
            QFAIL("no failure");
        } catch (const EExportError& failure) {
            // The message has to begin with the path exactly as it was passed in, not with an
            // absolute one.
            QVERIFY2(QString::fromStdString(failure.what()).startsWith(file + " cannot be written"), failure.what());
        }
        QVERIFY(!QFile::exists(file));
    }

    // ------------------------------------------------------------ completion dialog

    void dialogClosing_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Enter") << "Enter" << true;
        QTest::newRow("keypad Enter") << "keypad Enter" << true;
        QTest::newRow("OK click") << "OK click" << true;
        QTest::newRow("close box") << "close box" << true;
        QTest::newRow("Esc") << "Esc" << false;
    }

    void dialogClosing() {
        QFETCH(QString, way);
        QFETCH(bool, closes);
        bool okHadFocus = false;
        bool openAfterwards = false;
        // The lambda runs inside ShowModal, so its results are kept in locals that are checked
        // after the dialog has closed. The capture by reference is valid because the dialog closes
        // before this function ends.
        watcher_->SetAction([&](QWidget* modal) {
            okHadFocus = QApplication::focusWidget() == finish_->okButton;
            // Keys go to the widget with the focus, as they would from a real keyboard, which is
            // why the focus on OK is checked as well.
            if (way == "Enter") QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            if (way == "keypad Enter") QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
            if (way == "OK click") QTest::mouseClick(finish_->okButton, Qt::LeftButton);
            if (way == "close box") modal->close();
            if (way == "Esc") QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            openAfterwards = modal->isVisible();
            // Esc leaves the dialog open. Without this click ShowModal would not return and the
            // watcher would run the action again at the next tick, adding entries to Seen.
            if (openAfterwards) finish_->okButton->click();
        });
        finish_->ShowModal();
        QCOMPARE(watcher_->Seen.size(), std::size_t(1));
        QVERIFY(okHadFocus);
        // The state was noted before the click that clears up, so it shows what the tested way did
        // by itself.
        QCOMPARE(openAfterwards, !closes);
        QVERIFY(!finish_->isVisible());
    }

    void dialogRemembersWhereItWasClosed() {
        const QRect area = finish_->screen()->availableGeometry();
        watcher_->SetAction([&](QWidget* modal) {
            // Moves the dialog after the watcher has noted its first position, so Seen[0] still
            // has the place where it opened.
            modal->move(37, 51);
            QTest::keyClick(modal, Qt::Key_Return);
        });
        finish_->ShowModal();
        watcher_->SetAction({});
        finish_->ShowModal();

        QCOMPARE(watcher_->Seen.size(), std::size_t(2));
        // Half the dialog's size is taken off the centre: 306 by 197 gives 153 and 98. The one
        // pixel allowed below covers the rounding.
        const QPoint centred = area.center() - QPoint(finish_->width() / 2, finish_->height() / 2);
        QVERIFY((watcher_->Seen[0].Position - centred).manhattanLength() <= 1);
        // The second opening starts where the first was closed and is not centred again.
        QCOMPARE(watcher_->Seen[1].Position, QPoint(37, 51));
    }
};

// Creates the application object and runs the private slots in order, with init and cleanup around
// each one. The class with Q_OBJECT is defined in a source file, so the generated moc code has to
// be included after it.
QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
