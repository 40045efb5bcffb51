#pragma once
// The open result viewers, one per file, and what a double-click on a file
// does with them.
#include <QPointer>
#include <map>

#include "desktop/common/FolderAccess.h"
#include "desktop/viewer/ResultViewer.h"

namespace velmora::desktop {

// The open viewers, at most one per file (by absolute path). Viewers that
// are still open when the set is destroyed are closed with it.
class ResultViewerSet {
public:
    ResultViewerSet() = default;
    ResultViewerSet(const ResultViewerSet&) = delete;
    ResultViewerSet& operator=(const ResultViewerSet&) = delete;
    ~ResultViewerSet();

    // Brings the viewer of `path` to the front, or reads the file and opens
    // a viewer for it (with the run's exact conditions when given; see
    // ResultViewer). Throws what ReadResultReport throws.
    ResultViewer* Open(const PathBytes& path, std::optional<TOperatingCondition> exact = std::nullopt);
    // The open viewer of `path`, or nullptr.
    ResultViewer* Find(const PathBytes& path) const;

private:
    std::map<PathBytes, QPointer<ResultViewer>> open_;
};

// What a double-click on a file does: opens or raises its viewer. A file of
// another program gets the simple message saying it is not a Velmora
// report; a damaged report or one that cannot be read gets the simple
// message naming the reason (for a damaged file the first bad line). Other
// failures leave as exceptions.
void OpenResultFile(ResultViewerSet& viewers, const PathBytes& path,
                    std::optional<TOperatingCondition> exact = std::nullopt);

}  // namespace velmora::desktop
