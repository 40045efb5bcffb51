/*
 * Maps each report's absolute path to its window, so that opening a path again raises the viewer
 * already there. The entries are guarded pointers: a viewer that has deleted itself leaves a null
 * one, which Find returns as no viewer and Open later sweeps out. OpenResultFile wraps Open and
 * turns its report-reading exceptions into messages.
 */
#include "desktop/viewer/ResultViewerSet.h"

#include <QFile>
#include <filesystem>

#include "desktop/common/Dialogs.h"

namespace velmora::desktop {

namespace {

// A path that is already absolute is the key exactly as spelled; links and ".." in it are not
// resolved.
PathBytes AbsolutePath(const PathBytes& path) {
    return path.startsWith('/') ? path : JoinPath(CurrentDirectory(), path);
}

void BringToFront(QWidget* window) {
    // Only the minimized flag is cleared, so a maximized window stays maximized.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

ResultViewerSet::~ResultViewerSet() {
    // Entries of viewers already closed hold null, on which delete does nothing.
    for (auto& [path, viewer] : open_) delete viewer.data();
}

ResultViewer* ResultViewerSet::Find(const PathBytes& path) const {
    const auto found = open_.find(AbsolutePath(path));
    return found == open_.end() ? nullptr : found->second.data();
}

ResultViewer* ResultViewerSet::Open(const PathBytes& path, std::optional<TOperatingCondition> exact) {
    const PathBytes key = AbsolutePath(path);
    // An open viewer is shown as it is: the file is not read again and `exact` is not used.
    if (ResultViewer* open = Find(key)) {
        BringToFront(open);
        return open;
    }
    std::erase_if(open_, [](const auto& entry) { return entry.second.isNull(); });
    // Reading comes before the window is made and recorded, so a report that throws leaves neither
    // a viewer nor an entry.
    TResultReport report = ReadResultReport(std::filesystem::path(key.toStdString()));
    auto* viewer = new ResultViewer(key, std::move(report), exact);
    open_[key] = viewer;
    BringToFront(viewer);
    return viewer;
}

void OpenResultFile(ResultViewerSet& viewers, const PathBytes& path, std::optional<TOperatingCondition> exact) {
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole name.
    const QString name = DisplayName(path.mid(path.lastIndexOf('/') + 1));
    try {
        viewers.Open(path, exact);
    } catch (const ENotVelmoraReport&) {
        ShowSimpleMessage(name + " is not a Velmora report.");
    } catch (const EDamagedReport& damaged) {
        const QString detail = QString::fromStdString(damaged.Detail());
        ShowSimpleMessage(name + " is a damaged Velmora report and cannot be shown.\nThe first bad line is " + detail);
    } catch (const EResultReadError& unreadable) {
        ShowSimpleMessage(QString::fromStdString(unreadable.what()));
    }
}

}  // namespace velmora::desktop
