#pragma once
// The program's pictures, drawn with QPainter when first needed: the side
// view of the coating gap, the two button glyphs, the application icon and
// the small icons of the drive and folder lists.
#include <QIcon>
#include <QImage>

namespace velmora::desktop {

// Side view of the coating gap, 300 x 170 pixels, 24-bit colour.
QImage CoatingGapPicture();

// 18 x 18 glyphs with a disabled image of their own.
QIcon OkGlyph();     // green check mark
QIcon CloseGlyph();  // open door under a green exit sign

// The 32 x 32 icon of the application and of both windows.
QIcon ApplicationIcon();

// Icons of the folder list entries.
enum class FolderIconKind { Open, Current, Closed };
QIcon FolderIcon(FolderIconKind kind);

// Icons of the drive box entries.
enum class DriveKind { Removable, Fixed, Network, CdRom, RamDisk };
QIcon DriveIcon(DriveKind kind);

}  // namespace velmora::desktop
