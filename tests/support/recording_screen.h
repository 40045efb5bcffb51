#pragma once
// Test double of the screen interface: records every call in order.
#include <string>
#include <vector>

#include "calculator/screen.h"

namespace velmora::testing {

class RecordingScreen : public IScreen {
public:
    std::vector<std::string> messages;  // texts of the simple message box
    int dialogs = 0;                    // completion dialogs shown
    int refreshes = 0;                  // file-list refreshes
    std::vector<std::string> events;    // "message:<text>", "dialog", "refresh" in call order

    void ShowMessage(const std::string& text) override {
        messages.push_back(text);
        events.push_back("message:" + text);
    }
    void ShowCompletionDialog() override {
        ++dialogs;
        events.push_back("dialog");
    }
    void RefreshFileList() override {
        ++refreshes;
        events.push_back("refresh");
    }
};

}  // namespace velmora::testing
