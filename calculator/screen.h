#pragma once
// The one small interface through which a front end shows what a run came
// to (ShowOutcome in run_command.h). The desktop shell and tests implement it.
#include <string>

namespace velmora {

class IScreen {
public:
    virtual ~IScreen() = default;
    // The simple message box: shows the text and returns when it is closed.
    virtual void ShowMessage(const std::string& text) = 0;
    // The modal completion dialog: returns when the user has closed it.
    virtual void ShowCompletionDialog() = 0;
    // Re-reads the file list of the current folder.
    virtual void RefreshFileList() = 0;
};

}  // namespace velmora
