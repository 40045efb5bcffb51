#pragma once
// The output folder browser: the drive box offering the mounted file
// systems, the folder list of the current folder and the file list of its
// plain files, coupled one way (drive box -> folder list -> file list). The
// process's current directory is the single record of the chosen folder.
#include "DriveBox.h"
#include "FileList.h"
#include "FolderAccess.h"
#include "FolderTree.h"
#include "ListItemDelegate.h"
#include "MountTable.h"
