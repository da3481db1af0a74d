// The scripted display: records the display operations the core calls and
// answers them as the test sets. Message boxes are answered from a queue (an
// empty queue answers No); a Yes runs CloseAllAndExit as the real box does.
#pragma once

#include <string>
#include <vector>

namespace kiv::scripted {

struct MessageBoxCall {
    std::string text;
    std::string title;
};

enum class Answer { No, Yes };

void Reset();
std::vector<MessageBoxCall>& MessageBoxes();
void QueueAnswer(Answer answer);
int ShutdownCount();

// Every other display call, as "Name" or "Name(arguments)", in order.
std::vector<std::string>& DisplayCalls();
// What GetControlText and the list reads of the current control give.
void SetControlText(const std::string& text);

}  // namespace kiv::scripted
