#pragma once
// The file system as the folder browser sees it. Paths and names are the
// file system's own bytes (QByteArray), whatever their encoding; only the
// text shown for them is decoded (DisplayName), so a folder whose name is
// not valid UTF-8 can be listed, entered and written into like any other.
#include <QByteArray>
#include <QList>
#include <QString>

namespace velmora::desktop {

using PathBytes = QByteArray;

// The text shown for a name or path: UTF-8, with U+FFFD for bytes that are
// not UTF-8.
QString DisplayName(const PathBytes& name);

// The subfolders and plain files of a folder, without hidden names (those
// beginning with "."), each sorted by their shown text without regard to
// letter case.
struct FolderContents {
    QList<PathBytes> Folders;
    QList<PathBytes> Files;
};

// Reads a folder; a folder that cannot be read throws EInOutError.
FolderContents ReadFolder(const PathBytes& path);

// The process's current directory as the system reports it; throws EInOutError.
PathBytes CurrentDirectory();

// Makes `path` the process's current directory; throws EInOutError.
void EnterDirectory(const PathBytes& path);

// `name` in `folder` ("/" + name for the root).
PathBytes JoinPath(const PathBytes& folder, const PathBytes& name);

// Alphabetical order of the shown texts without regard to letter case
// (ties in the order of the bytes).
void SortWithoutCase(QList<PathBytes>& names);

}  // namespace velmora::desktop
