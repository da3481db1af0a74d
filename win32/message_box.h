// Message boxes without a display: MessageBoxA answers at once, from the
// answers a test queued, else from the policy a test set, else by closing the
// box (Cancel where it has one, No for Yes/No, Abort for Abort/Retry/Ignore,
// OK for OK). Every box is kept in a log for tests. Calls nothing else.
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
void QueueMessageBoxAnswer(int answer);
void SetMessageBoxPolicy(std::function<int(const MessageBoxRecord&)> policy);
const std::vector<MessageBoxRecord>& MessageBoxLog();
int BeepCount();
void ResetMessageBoxes();

}  // namespace w32
