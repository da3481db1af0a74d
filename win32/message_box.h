// Message boxes: MessageBoxA answers at once, from the answers a test queued,
// else from the policy a test set; else, when dialogs are shown, the box is a
// window the user answers; else it is closed (Cancel where it has one, No
// for Yes/No, Abort for Abort/Retry/Ignore, OK for OK). Every box is kept in
// a log for tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win32/user.h"

namespace w32 {

struct MessageBoxRecord {
    HWND owner = 0;
    std::string text;
    std::string caption;
    UINT type = 0;
    int answer = 0;
};

int ClosingAnswer(UINT type);
// The box as a modal window of STATIC and BUTTON controls, when dialogs are
// shown (win32/dialogs/message_box_window.cpp).
int ShowMessageBoxWindow(HWND owner, const std::string& text, const std::string& caption, UINT type);
void QueueMessageBoxAnswer(int answer);
void SetMessageBoxPolicy(std::function<int(const MessageBoxRecord&)> policy);
const std::vector<MessageBoxRecord>& MessageBoxLog();
int BeepCount();
void ResetMessageBoxes();

}  // namespace w32
