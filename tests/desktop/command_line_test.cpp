// The desktop program's command line: the parse, --help, --version and
// usage errors of the real program without a display, and REPORT and
// --study as RunDesktopCommand carries them out.
#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include "desktop/Application.h"
#include "desktop/DesktopCommand.h"
#include "desktop_fixture.h"

using namespace velmora;
using namespace velmora::desktop;
using namespace velmora::desktop::testing;

Q_DECLARE_METATYPE(DesktopCommand::Kind)

namespace {

struct Finished {
    int Status = -1;
    QString Out, Err;
};

// The installed program as a user runs it from a terminal without a display.
Finished RunProgram(const QStringList& arguments) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    program.setProcessEnvironment(environment);
    program.start(VELMORA_PROGRAM, arguments);
    program.waitForFinished(20000);
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromUtf8(program.readAllStandardOutput()), QString::fromUtf8(program.readAllStandardError())};
}

}  // namespace

class CommandLineTest : public MainWindowFixture {
    Q_OBJECT

private slots:
    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<DesktopCommand::Kind>("kind");
        QTest::addColumn<QString>("file");  // the report or the case
        using Kind = DesktopCommand::Kind;
        QTest::newRow("nothing") << QStringList{} << Kind::MainWindow << "";
        QTest::newRow("toolkit options") << QStringList{"-style", "-reverse"} << Kind::MainWindow << "";
        QTest::newRow("report") << QStringList{"result.txt"} << Kind::Report << "result.txt";
        QTest::newRow("report named like an option") << QStringList{"--", "--odd.txt"} << Kind::Report << "--odd.txt";
        QTest::newRow("study") << QStringList{"--study"} << Kind::Study << "";
        QTest::newRow("study with a case") << QStringList{"--study", "case.toml"} << Kind::Study << "case.toml";
        QTest::newRow("help wins") << QStringList{"result.txt", "--help"} << Kind::Help << "";
        QTest::newRow("short help") << QStringList{"-h"} << Kind::Help << "";
        QTest::newRow("version") << QStringList{"--version"} << Kind::Version << "";
        QTest::newRow("unknown option") << QStringList{"--width", "40"} << Kind::UsageError << "";
        QTest::newRow("two reports") << QStringList{"a.txt", "b.txt"} << Kind::UsageError << "";
    }

    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(DesktopCommand::Kind, kind);
        QFETCH(QString, file);
        std::vector<std::string> args;
        for (const QString& argument : arguments) args.push_back(argument.toStdString());
        const DesktopCommand command = ParseDesktopCommand(args);
        QCOMPARE(command.What, kind);
        if (kind == DesktopCommand::Kind::Report) QCOMPARE(QString::fromStdString(command.Report), file);
        if (kind == DesktopCommand::Kind::Study) QCOMPARE(QString::fromStdString(command.StudyCase), file);
        if (kind == DesktopCommand::Kind::UsageError) QVERIFY(!command.Error.empty());
    }

    void helpAndVersionWithoutADisplay() {
        const Finished help = RunProgram({"--help"});
        QCOMPARE(help.Status, 0);
        QVERIFY2(help.Out.startsWith("Usage: velmora [REPORT]\n"), qPrintable(help.Out));
        for (const char* option : {"--study [CASE]", "--help", "--version", "REPORT"}) QVERIFY(help.Out.contains(option));
        QVERIFY(help.Err.isEmpty());

        const Finished version = RunProgram({"--version"});
        QCOMPARE(version.Status, 0);
        QVERIFY2(QRegularExpression("^velmora [0-9]+\\.[0-9]+(\\.[0-9]+)?\n$").match(version.Out).hasMatch(),
                 qPrintable(version.Out));

        const Finished wrong = RunProgram({"--width", "40"});
        QCOMPARE(wrong.Status, 2);
        QCOMPARE(wrong.Err, QString("velmora: unknown option '--width' (see --help)\n"));
        QVERIFY(wrong.Out.isEmpty());
    }

    void reportOpensInTheViewerAlone() {
        QVERIFY(WriteReport("result.txt") > 0);
        window_->hide();
        // As in the program: closing the last window ends the event loop.
        qApp->setQuitOnLastWindowClosed(true);
        const auto restore = qScopeGuard([] { qApp->setQuitOnLastWindowClosed(false); });
        QTimer::singleShot(200, [] {
            for (ResultViewer* viewer : OpenViewers()) viewer->close();
        });
        QStringList shown;
        QTimer::singleShot(100, [&] {
            for (ResultViewer* viewer : OpenViewers()) shown << viewer->Path();
        });
        DesktopCommand command;
        command.What = DesktopCommand::Kind::Report;
        command.Report = "result.txt";
        QCOMPARE(RunDesktopCommand(*qApp, command), 0);
        QCOMPARE(shown, QStringList{QString(folder_ + "/result.txt")});
        QVERIFY(watcher_->Seen.empty());
    }

    void reportThatCannotBeShown() {
        WriteFile("notes.txt");
        DesktopCommand command;
        command.What = DesktopCommand::Kind::Report;
        command.Report = "notes.txt";
        QCOMPARE(RunDesktopCommand(*qApp, command), 1);
        QCOMPARE(watcher_->Seen.size(), std::size_t(1));
        QCOMPARE(watcher_->Seen[0].Text, QString("notes.txt is not a Velmora report."));
    }
};

QTEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
