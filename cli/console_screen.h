#pragma once
// The screen of the batch front end: messages are collected for the caller,
// the completion dialog and the file list do not exist.
#include <string>
#include <vector>

#include "report/screen.h"

namespace velmora::cli {

class ConsoleScreen : public IScreen {
public:
    std::vector<std::string> Messages;
    bool Completed = false;

    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
    void ShowCompletionDialog() override { Completed = true; }
    void RefreshFileList() override {}
};

}  // namespace velmora::cli
