#pragma once
// The output folder browser: the drive box offering the mounted file
// systems, the folder list of the current folder and the file list of its
// plain files, coupled one way (drive box -> folder list -> file list). The
// process's current directory is the single record of the chosen folder.
#include "desktop/calculator/DriveBox.h"
#include "desktop/calculator/FileList.h"
#include "desktop/common/FolderAccess.h"
#include "desktop/calculator/FolderTree.h"
#include "desktop/common/ListItemDelegate.h"
#include "desktop/calculator/MountTable.h"
