#pragma once
// Why a file could not be opened or written, in plain English: the texts
// every front end shows after a file's name.
#include <string>

#include "files/file_open_cause.h"

namespace velmora {

// Why a file could not be opened ("no such folder"), followed by the
// system's own message for `systemError` when there is one.
std::string OpenFailureReason(FileOpenCause cause, int systemError);

// What a failed write with this errno means ("the disk is full", "the
// program reading the output has closed it"); empty for 0.
std::string WriteFailureReason(int systemError);

}  // namespace velmora
