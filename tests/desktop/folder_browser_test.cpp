// The folder browser: the folder list, the file list and the drive box, and
// runs into the folders they open.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSlider>
#include <QSvgRenderer>
#include <QTest>
#include <QXmlStreamReader>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>

#include <sys/stat.h>
#include <unistd.h>

#include "CompletionDialog.h"
#include "MainWindow.h"

#include "FolderBrowser.h"
#include "app/operating_conditions.h"
#include "desktop_fixture.h"
#include "report/decimal_separator.h"
#include "report/report_errors.h"

using namespace velmora;
using namespace velmora::desktop;
using namespace velmora::desktop::testing;

// Drives the folder list, file list and drive box through mouse events and direct calls, then
// checks the process's working directory, the rows shown and the dialogs raised. Opening a folder
// changes the working directory, and runs write their report there, so the tests compare that
// directory with what both lists claim to show. Relative paths in a test therefore change meaning
// once it has opened a folder; later steps build on folder_ instead. The watcher's Seen list grows
// through a test, so its expected size is a running total. Slots ending in _data supply rows to
// the slot of the same name, which runs once per row.
class FolderBrowserTest : public MainWindowFixture {
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ folders

    void foldersAtStart() {
        QCOMPARE(window_->folderTree->Directory(), folder_);
        QCOMPARE(window_->fileList->Directory(), folder_);
        const int current = window_->folderTree->currentRow();
        QCOMPARE(window_->folderTree->item(current)->text(), QFileInfo(folder_).fileName());
        const std::vector<MountEntry>& drives = window_->driveBox->Entries();
        QCOMPARE(window_->driveBox->currentIndex(), HoldingEntry(drives, folder_));
        // HoldingEntry gives -1 when no entry holds a path, and the comparison above would accept
        // -1 on both sides, so a real selection is required separately.
        QVERIFY(window_->driveBox->currentIndex() >= 0);
        QVERIFY(!window_->driveBox->isEditable());
    }

    // The list shows the open folder's path from the root down, one row per folder, followed by
    // its subfolders. With /tmp/x/data open the rows are "/", "tmp", "x", "data", "alpha", "Beta",
    // "gamma": the subfolders sort without regard to case, and .hidden is left out.
    void folderListAfterOpeningASubfolder() {
        QVERIFY(QDir().mkpath("data/Beta"));
        QVERIFY(QDir().mkpath("data/alpha"));
        QVERIFY(QDir().mkpath("data/gamma"));
        QVERIFY(QDir().mkpath("data/.hidden"));
        OpenSubfolder("data");

        const FolderTree* list = window_->folderTree;
        const QStringList parts = QString(folder_).split(QChar('/'), Qt::SkipEmptyParts) << "data";
        QStringList expected{"/"};
        expected << parts << "alpha" << "Beta" << "gamma";
        QCOMPARE(Texts(list), expected);
        for (int row = 0; row < list->count(); ++row) {
            // Path rows are indented one step each and the subfolders share the next level. For
            // /tmp/x/data there are three parts, so rows 0 to 3 have levels 0 to 3 and every later
            // row has level 4.
            const int level = row <= parts.size() ? row : int(parts.size()) + 1;
            QCOMPARE(list->item(row)->data(LevelRole).toInt(), level);
        }
        // Row 0 is "/", which is not among the parts, so the last part, the open folder, stands on
        // the row numbered parts.size().
        QCOMPARE(list->currentRow(), int(parts.size()));
        QCOMPARE(list->Directory(), folder_ + "/data");
    }

    void openingAFolderEntry_data() {
        QTest::addColumn<QString>("entry");  // "<parent>" stands for the temporary folder's own entry
        // A suffix to the temporary folder's path, so an empty one means that folder itself;
        // "<root>" marks the one target outside it.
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
        const QStringList entriesBefore = Texts(window_->folderTree);
        // The temporary folder's name is known only at run time, so the placeholder is resolved
        // here and not in the data table.
        if (entry == "<parent>") entry = QFileInfo(folder_).fileName();
        const QString expected = directory == "<root>" ? QString("/") : folder_ + directory;

        DoubleClickEntry(window_->folderTree, entry);

        QVERIFY(watcher_->Seen.empty());
        QCOMPARE(CurrentDirectory(), expected);
        QCOMPARE(window_->folderTree->Directory(), expected);
        QCOMPARE(window_->fileList->Directory(), expected);
        const QListWidgetItem* current = window_->folderTree->currentItem();
        QCOMPARE(current->text(), expected == "/" ? QString("/") : QFileInfo(expected).fileName());
        // The row's text is just the last path part; the full path that opening it leads to is
        // kept under TargetRole.
        QCOMPARE(current->data(TargetRole).toString(), expected);
        // Opening the folder that is already open must rebuild the same rows, without adding or
        // losing any.
        if (entry == "data") QCOMPARE(Texts(window_->folderTree), entriesBefore);
        if (entry == "inner") QCOMPARE(window_->fileList->Names(), QStringList{"inside.txt"});
        if (entry == "/") {
            QCOMPARE(window_->folderTree->currentRow(), 0);
            // Below "/" the list must go on with the root's own subfolders. Either of two common
            // names is enough, as systems differ in what they hold there.
            QVERIFY(RowOf(window_->folderTree, "tmp") > 0 || RowOf(window_->folderTree, "usr") > 0);
        }
    }

    void runWritesIntoTheOpenedFolder() {
        OpenSubfolder("out");
        QTest::mouseClick(window_->runButton, Qt::LeftButton);
        QCOMPARE(watcher_->Count("Finsh"), 1);
        QVERIFY(QFile::exists(folder_ + "/out/result.txt"));
        // Catches a run that still writes to the folder the window started in.
        QVERIFY(!QFile::exists(folder_ + "/result.txt"));
        // The test does not call Update(), so the run itself must have refreshed the file list.
        QCOMPARE(window_->fileList->Names(), QStringList{"result.txt"});
    }

    // Fills one folder with plain files, hidden entries, links and a pipe, and checks which of
    // them reach the two lists.
    void hiddenAndNonPlainEntriesAreNeverListed() {
        QVERIFY(QDir().mkpath("data/Folder"));
        QVERIFY(QDir().mkpath("data/.hiddenFolder"));
        WriteFile("data/visible.txt");
        WriteFile("data/B.dat");
        WriteFile("data/.hidden.txt");
        // A link's target is resolved from the link's own folder, so this one leads to
        // data/visible.txt and is listed like a plain file, while the next leads nowhere and is
        // left out.
        QVERIFY(QFile::link("visible.txt", "data/link.txt"));
        QVERIFY(QFile::link("nowhere", "data/dangling"));
        // A named pipe exists and has an ordinary name, but is not a regular file, so it must not
        // be listed.
        QCOMPARE(::mkfifo("data/pipe", 0600), 0);
        OpenSubfolder("data");

        QCOMPARE(window_->fileList->Names(), (QStringList{"B.dat", "link.txt", "visible.txt"}));
        const QStringList folders = Texts(window_->folderTree);
        QVERIFY(folders.contains("Folder"));
        QVERIFY(!folders.contains(".hiddenFolder"));
        // Also rules out "." and "..", which a folder listing can contain.
        QCOMPARE(folders.filter(QRegularExpression("^\\.")).size(), 0);
    }

    void clickingAFileOnlyMarksIt() {
        WriteFile("a.txt");
        // The file was written after the list was filled, so the list has to be read again before
        // it has a row to click.
        window_->fileList->Update();
        const QListWidgetItem* item = window_->fileList->item(0);
        // Item views receive mouse events on their viewport, and visualItemRect gives its
        // rectangle in viewport coordinates.
        QTest::mouseClick(window_->fileList->viewport(), Qt::LeftButton, Qt::NoModifier,
                          window_->fileList->visualItemRect(item).center());
        QCOMPARE(window_->fileList->currentRow(), 0);
        // A click must not copy the file's name into the result name box, or the next run would
        // overwrite that file.
        QCOMPARE(window_->resultNameEdit->text(), QString("result.txt"));
        QCOMPARE(CurrentDirectory(), folder_);
        // Not a report: opening it would have shown a message.
        QTest::qWait(50);
        QVERIFY(watcher_->Seen.empty());
        QVERIFY(OpenViewers().isEmpty());
    }

    // A folder whose name is not UTF-8 is shown decoded and entered, listed
    // and written into by its bytes.
    void folderWhoseNameIsNotUtf8() {
        // The name is held as bytes: converted to QString, 0xE9 would become U+FFFD, and
        // converting back would name a different folder.
        const PathBytes name("caf\xe9");
        const QString shown = QString::fromUtf8("caf\xef\xbf\xbd");  // the byte 0xE9 shows as U+FFFD
        QCOMPARE(::mkdir(name.constData(), 0755), 0);
        QCOMPARE(::mkdir((name + "/inner").constData(), 0755), 0);
        window_->folderTree->Update();

        DoubleClickEntry(window_->folderTree, shown);
        QVERIFY(watcher_->Seen.empty());
        const PathBytes folder = folder_ + "/" + name;
        QCOMPARE(CurrentDirectory(), folder);
        QCOMPARE(window_->folderTree->Directory(), folder);
        QCOMPARE(window_->folderTree->currentItem()->text(), shown);
        QVERIFY(Texts(window_->folderTree).contains("inner"));

        // A run writes there; the report is listed and opens in the viewer.
        QTest::mouseClick(window_->runButton, Qt::LeftButton);
        QCOMPARE(watcher_->Count("Finsh"), 1);
        QCOMPARE(watcher_->Seen.size(), std::size_t(1));
        // Checked with access() on the raw bytes, because a path that went through QString could
        // not reach this folder.
        QCOMPARE(::access((folder + "/result.txt").constData(), R_OK), 0);
        QCOMPARE(window_->fileList->Names(), QStringList{"result.txt"});

        // A report whose own name is not UTF-8 opens as well.
        QCOMPARE(::rename("result.txt", "r\xe9sult.txt"), 0);
        // The rename went past the window, so the list must be read again. Its relative names
        // worked because the opened folder is now the working directory.
        window_->fileList->Update();
        const QString shownFile = QString::fromUtf8("r\xef\xbf\xbdsult.txt");
        QCOMPARE(window_->fileList->Names(), QStringList{shownFile});
        DoubleClickEntry(window_->fileList, shownFile);
        // The viewer is found by the file's real bytes, not by the text shown in the list.
        QVERIFY(window_->ResultViewers().Find(folder + "/r\xe9sult.txt") != nullptr);
        // Still only the completion dialog of the run: opening the report raised no message.
        QCOMPARE(watcher_->Seen.size(), std::size_t(1));

        // Down into a subfolder and back up through the folder's path entry.
        DoubleClickEntry(window_->folderTree, "inner");
        QCOMPARE(CurrentDirectory(), folder + "/inner");
        DoubleClickEntry(window_->folderTree, shown);
        QCOMPARE(CurrentDirectory(), folder);
        QCOMPARE(watcher_->Seen.size(), std::size_t(1));
    }

    // Started in a folder whose path is not UTF-8: shown as any other, and
    // a run lands there.
    void startFolderWhosePathIsNotUtf8() {
        // A hex escape takes in all hex digits that follow it. It ends after \xfc here because "s"
        // is not one.
        const PathBytes start = folder_ + "/d\xfcsseldorf";
        QCOMPARE(::mkdir(start.constData(), 0755), 0);
        // The window takes its start folder from the working directory, so this must come before
        // the window is constructed.
        QCOMPARE(::chdir(start.constData()), 0);
        TAppState state;
        MainWindow window(state);
        window.SetCompletionDialog(new CompletionDialog(&window));
        window.ShowCentred();
        // The click on the run button further down needs a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.folderTree->Directory(), start);
        QCOMPARE(window.fileList->Directory(), start);
        QCOMPARE(window.folderTree->currentItem()->text(), QString::fromUtf8("d\xef\xbf\xbdsseldorf"));
        QTest::mouseClick(window.runButton, Qt::LeftButton);
        QCOMPARE(watcher_->Count("Finsh"), 1);
        QCOMPARE(watcher_->Seen.size(), std::size_t(1));
        QCOMPARE(window.fileList->Names(), QStringList{"result.txt"});
    }

    // Started in a folder that can be entered and written but not listed
    // (0311): both lists show the folder, one error comes after the window
    // is shown, and runs there and elsewhere end normally.
    void startFolderThatCannotBeListed() {
        // Permission bits do not hold back root, so the check means something only without
        // privileges. When the helper returns false, this process must not go on with the body.
        if (!RunUnprivileged("startFolderThatCannotBeListed")) return;
        QVERIFY(QDir().mkdir("start"));
        WriteFile("start/unseen.txt");
        // For the owner 0311 is write and execute without read: files can be created and reached
        // by name, but reading the list of names fails.
        QCOMPARE(::chmod("start", 0311), 0);
        QCOMPARE(::chdir("start"), 0);
        const PathBytes start = folder_ + "/start";

        TAppState state;
        MainWindow window(state);
        window.SetCompletionDialog(new CompletionDialog(&window));
        bool windowWasShown = false;
        // Runs when the error dialog is up. It notes whether the main window was visible at that
        // moment, then closes the dialog with Return.
        watcher_->SetAction([&](QWidget* modal) {
            windowWasShown = window.isVisible();
            QTest::keyClick(modal, Qt::Key_Return);
        });
        // Lets the event loop run before the window is shown, so an error queued by the
        // constructor would surface here and fail the next check.
        QTest::qWait(50);
        QVERIFY(watcher_->Seen.empty());  // nothing before the window
        window.ShowCentred();
        // The message may arrive after ShowCentred has returned, so this keeps processing events
        // until it does or the time runs out.
        QTRY_COMPARE(watcher_->Seen.size(), std::size_t(1));
        QVERIFY(windowWasShown);
        QCOMPARE(watcher_->Seen[0].Icon, QMessageBox::Critical);
        QCOMPARE(watcher_->Seen[0].Text, QString::fromUtf8("ファイルへのアクセスが拒否されました."));

        QStringList expected{"/"};
        expected << QString(folder_).split(QChar('/'), Qt::SkipEmptyParts) << "start";
        // The path rows come from the path itself, so they are complete even though the folder
        // cannot be read; no subfolder rows follow.
        QCOMPARE(Texts(window.folderTree), expected);
        QCOMPARE(window.folderTree->currentRow(), int(expected.size()) - 1);
        QCOMPARE(window.folderTree->Directory(), start);
        QCOMPARE(window.fileList->Directory(), start);
        QVERIFY(window.fileList->Names().isEmpty());
        QVERIFY(window.driveBox->currentIndex() >= 0);

        // A run into the folder ends with the completion dialog only.
        watcher_->SetAction({});
        QTest::mouseClick(window.runButton, Qt::LeftButton);
        QCOMPARE(watcher_->Count("Finsh"), 1);
        // The first access error plus this run's completion dialog. A further error from
        // refreshing the unreadable list would make it three.
        QCOMPARE(watcher_->Seen.size(), std::size_t(2));
        QCOMPARE(::access((start + "/result.txt").constData(), F_OK), 0);
        // The folder now holds unseen.txt and result.txt, yet neither can be listed; the list
        // stays empty without a message.
        QVERIFY(window.fileList->Names().isEmpty());

        // Moving to the parent and running there ends normally too.
        DoubleClickEntry(window.folderTree, QFileInfo(QString(folder_)).fileName());
        QCOMPARE(CurrentDirectory(), folder_);
        QTest::mouseClick(window.runButton, Qt::LeftButton);
        QCOMPARE(watcher_->Count("Finsh"), 2);
        // Two completion dialogs and the single error from the start; leaving the folder and
        // running in its parent added no error.
        QCOMPARE(watcher_->Seen.size(), std::size_t(3));
        QVERIFY(window.fileList->Names().contains("result.txt"));
    }

    void failingFolderChangeKeepsDirectoryAndLists() {
        QVERIFY(QDir().mkpath("work/gone"));
        WriteFile("work/kept.txt");
        OpenSubfolder("work");
        const QStringList foldersBefore = Texts(window_->folderTree);
        const QStringList filesBefore = window_->fileList->Names();
        // Removed after the list was read, so its row is still there to be double-clicked. The
        // path is absolute because the working directory is now work.
        QVERIFY(QDir().rmdir(folder_ + "/work/gone"));

        DoubleClickEntry(window_->folderTree, "gone");

        QCOMPARE(watcher_->Seen.size(), std::size_t(1));
        QCOMPARE(watcher_->Seen.front().Caption, Title());
        QCOMPARE(watcher_->Seen.front().Icon, QMessageBox::Critical);
        QCOMPARE(watcher_->Seen.front().Text, QString::fromUtf8("ファイルが見つかりません."));
        QCOMPARE(CurrentDirectory(), folder_ + "/work");
        // The row "gone" stays as well: a failed change does not read the folder again.
        QCOMPARE(Texts(window_->folderTree), foldersBefore);
        QCOMPARE(window_->folderTree->Directory(), folder_ + "/work");
        QCOMPARE(window_->fileList->Names(), filesBefore);
    }

    // Unlike a double-click on a missing folder, which ends in a message, a refresh through
    // Screen() passes the failure to its caller as EInOutError and leaves the old names in place.
    void refreshFailsWhenTheFolderHasGone() {
        QVERIFY(QDir().mkpath("work"));
        OpenSubfolder("work");
        WriteFile(folder_ + "/work/old.txt");
        window_->fileList->Update();
        QCOMPARE(window_->fileList->Names(), QStringList{"old.txt"});
        QVERIFY(QFile::remove(folder_ + "/work/old.txt"));
        // The process is still inside this folder. Linux allows its removal once it is empty,
        // which is why the file goes first.
        QVERIFY(QDir().rmdir(folder_ + "/work"));

        QVERIFY_THROWS_EXCEPTION(EInOutError, window_->Screen().RefreshFileList());
        QCOMPARE(window_->fileList->Names(), QStringList{"old.txt"});
    }

    // ------------------------------------------------------------ drives

    void mountTable_data() {
        QTest::addColumn<QString>("table");      // "T" stands for the temporary folder
        QTest::addColumn<QStringList>("texts");  // the entries offered, in order
        // Each table line has the layout of a Linux mount table: source, mount point, type,
        // options and two numbers. Only the ext4 line for "/" survives here.
        QTest::newRow("pseudo file systems left out")
            << "proc /proc proc rw 0 0\nsysfs /sys sysfs rw 0 0\ntmpfs T/scratch tmpfs rw 0 0\n"
               "tmpfs /run tmpfs rw 0 0\n/dev/sda1 / ext4 rw 0 0\n/dev/loop3 T/disk squashfs ro 0 0\n"
               "overlay T/net overlay rw 0 0\n"
            << QStringList{"/"};
        QTest::newRow("tmpfs at /tmp") << "tmpfs /tmp tmpfs rw 0 0\n" << QStringList{"/", "/tmp"};
        // The table has no line for "/", yet the entry is offered, ahead of the one that is
        // listed.
        QTest::newRow("root always offered") << "/dev/sdb1 T/disk ext4 rw 0 0\n" << QStringList{"/", "T/disk"};
        // The file receives the characters \040, the octal code by which mount tables write a
        // blank inside a field, since plain blanks separate the fields. The entry must show the
        // decoded name.
        QTest::newRow("escaped blank") << "/dev/sdb1 T/disk\\040one ext4 rw 0 0\n/dev/sda1 / ext4 rw 0 0\n"
                                       << QStringList{"/", "T/disk one"};
        // For a network share the text is the mount point followed by the share's source; local
        // disks show the mount point alone.
        QTest::newRow("network share") << "server:/export T/net nfs4 rw 0 0\n"
                                       << QStringList{"/", "T/net server:/export"};
        // Two lines name the same mount point. Only the later one can be reached, so there is one
        // entry, with the share's text.
        QTest::newRow("later mount hides earlier")
            << "/dev/sdb1 T/net ext4 rw 0 0\nserver:/export T/net nfs rw 0 0\n"
            << QStringList{"/", "T/net server:/export"};
        QTest::newRow("file bound over a file left out") << "/dev/sda1 T/hosts ext4 rw 0 0\n" << QStringList{"/"};
    }

    void mountTable() {
        QFETCH(QString, table);
        QFETCH(QStringList, texts);
        // These mount points are real folders, so an entry left out in a row that uses them is not
        // left out because its folder is missing. hosts is a plain file for the row that needs
        // one.
        QVERIFY(QDir().mkdir("disk"));
        QVERIFY(QDir().mkdir("disk one"));
        QVERIFY(QDir().mkdir("net"));
        QVERIFY(QDir().mkdir("scratch"));
        WriteFile("hosts");
        QFile file("mounts");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The leading blank limits the replacement to a "T/" that starts a field.
        file.write(table.replace(" T/", " " + folder_ + "/").toUtf8());
        file.close();
        QStringList shown;
        for (const MountEntry& entry : MountedFileSystems("mounts")) shown << entry.Text;
        // The expected texts begin with the mount point, so the pattern is anchored there and a
        // source such as "server:/export" after it stays untouched.
        QCOMPARE(shown, texts.replaceInStrings(QRegularExpression("^T/"), folder_ + "/"));
    }

    void offeredFileSystems_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("mountPoint");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("offered");
        const auto row = [](const char* type, const char* mountPoint, bool writable, bool offered) {
            // The suffix keeps row names apart where only the writable flag differs, as for tmpfs
            // on /tmp.
            QTest::addRow("%s %s%s", type, mountPoint, writable ? "" : " read-only")
                << QString(type) << QString(mountPoint) << writable << offered;
        };
        row("proc", "/proc", true, false);
        row("sysfs", "/sys", true, false);
        row("devtmpfs", "/dev", true, false);
        row("devpts", "/dev/pts", true, false);
        row("cgroup2", "/sys/fs/cgroup", true, false);
        row("autofs", "/misc", true, false);
        row("squashfs", "/snap/core22/1380", false, false);
        row("fuse.snapfuse", "/snap/firefox/42", false, false);
        row("overlay", "/var/lib/docker/overlay2/abc/merged", true, false);
        row("erofs", "/opt/image", false, false);
        // Memory file systems depend on place and access: offered on /tmp and /dev/shm when
        // writable, refused on a read-only /tmp, under /run/user and in a home folder.
        row("tmpfs", "/tmp", true, true);
        row("tmpfs", "/tmp", false, false);
        row("tmpfs", "/dev/shm", true, true);
        row("tmpfs", "/run/user/1000", true, false);
        row("tmpfs", "/home/alice/scratch", true, false);
        row("fuse.gvfsd-fuse", "/run/user/1000/gvfs", true, false);
        // An ordinary disk type is refused here under /run, but removable media under /run/media
        // and network shares under /run/user are offered below.
        row("ext4", "/run/lock", true, false);
        row("ext4", "/", true, true);
        // Being read-only does not rule out a disk or a CD, as their files can still be opened.
        row("ext4", "/home", false, true);
        row("vfat", "/media/alice/USB", true, true);
        row("exfat", "/run/media/alice/CARD", true, true);
        row("iso9660", "/media/cdrom", false, true);
        row("nfs4", "/mnt/share", true, true);
        row("cifs", "/run/user/1000/smb", true, true);
        row("ext4", "relative", true, false);
    }

    void offeredFileSystems() {
        QFETCH(QString, type);
        QFETCH(QString, mountPoint);
        QFETCH(bool, writable);
        QFETCH(bool, offered);
        QCOMPARE(IsOfferedFileSystem(type, mountPoint.toUtf8(), writable), offered);
    }

    void holdingEntry_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("entry");
        // The numbers are positions in the list "/", "/mnt", "/mnt/data". All three hold
        // /mnt/data/x, and the deepest, 2, wins.
        QTest::newRow("deepest mount") << "/mnt/data/x" << 2;
        QTest::newRow("mount point itself") << "/mnt/data" << 2;
        // "/mnt/database" begins with the characters of "/mnt/data", but no slash follows them, so
        // only "/mnt" at 1 holds it.
        QTest::newRow("name prefix is not a folder") << "/mnt/database" << 1;
        QTest::newRow("root") << "/home" << 0;
        QTest::newRow("relative path") << "home" << -1;
    }

    void holdingEntry() {
        QFETCH(QString, path);
        QFETCH(int, entry);
        const std::vector<MountEntry> entries{{"/", "/", DriveKind::Fixed}, {"/mnt", "/mnt", DriveKind::Fixed},
                                               {"/mnt/data", "/mnt/data", DriveKind::Fixed}};
        QCOMPARE(HoldingEntry(entries, path.toUtf8()), entry);
    }

    // Wires the three widgets together by hand with a made-up mount table, so that a choice can be
    // followed from the drive box to the folder list and on to the file list.
    void choosingADrive() {
        QVERIFY(QDir().mkpath("a/sub"));
        QVERIFY(QDir().mkdir("b"));
        WriteFile("a/in-a.txt");
        QFile table("mounts");
        QVERIFY(table.open(QIODevice::WriteOnly));
        // Both %1 marks are filled by the single arg(). With "/" added, the entries are 0 for the
        // root, 1 for a and 2 for b.
        table.write(QString("/dev/sdb1 %1/a ext4 rw 0 0\n/dev/sdc1 %1/b ext4 rw 0 0\n").arg(folder_).toUtf8());
        table.close();
        QWidget window;
        FileList files(&window);
        FolderTree folders(&window);
        DriveBox drives(&window, "mounts");
        // The links run one way: the drive box changes the folder list, which in turn updates the
        // file list. Both must be set before the first Update().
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
        // Entry 1 already holds a/sub, so choosing it must not take the user back up to a.
        drives.ChooseEntry(1);
        QCOMPARE(CurrentDirectory(), folder_ + "/a/sub");

        // A drive that cannot be entered leaves everything as it was.
        QVERIFY(QDir().rmdir(folder_ + "/b"));
        const QStringList foldersBefore = Texts(&folders);
        try {
            // The failure reaches the caller as an exception. QFAIL leaves the test if none comes,
            // so the checks below run only after a failed choice.
            drives.ChooseEntry(2);
            QFAIL("no failure");
        } catch (const EInOutError& failure) {
            QCOMPARE(failure.Code(), 2);
        }
        QCOMPARE(CurrentDirectory(), folder_ + "/a/sub");
        QCOMPARE(Texts(&folders), foldersBefore);
        // a/sub has no files; an in-a.txt here would mean the list had moved to another folder.
        QVERIFY(files.Names().isEmpty());
        // The box must return to the drive that holds the current folder and not stay on the one
        // that could not be entered.
        QCOMPARE(drives.currentIndex(), 1);
    }

};

// Supplies main(), which creates the application and runs the slots. The moc include after it is
// needed because a Q_OBJECT class is defined in a source file.
QTEST_MAIN(FolderBrowserTest)
#include "folder_browser_test.moc"
