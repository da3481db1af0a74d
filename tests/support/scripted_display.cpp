#include "tests/support/scripted_display.h"

#include <deque>

#include "runtime/build.h"
#include "runtime/display_ops.h"
#include "runtime/object_store.h"
#include "runtime/session.h"

namespace kiv::scripted {
namespace {
std::vector<MessageBoxCall> boxes;
std::deque<Answer> answers;
int shutdowns = 0;
}  // namespace

void Reset() {
    boxes.clear();
    answers.clear();
    shutdowns = 0;
}
std::vector<MessageBoxCall>& MessageBoxes() { return boxes; }
void QueueAnswer(Answer answer) { answers.push_back(answer); }
int ShutdownCount() { return shutdowns; }

}  // namespace kiv::scripted

namespace kiv {

int IsWindowedRuntime() { return kLocalBuild ? 0 : 1; }
int GetDisplayKind() { return kLocalBuild ? 4 : 1; }
int ReportDisplayKind() { return GetDisplayKind(); }

int ShowMessageBox(const char* text, const char* title) {
    using namespace scripted;
    boxes.push_back({text ? text : "", title ? title : ""});
    bool question = text && title && text[0] == '$' && title[0] == '$';
    Answer a = Answer::No;
    if (!answers.empty()) {
        a = answers.front();
        answers.pop_front();
    }
    if (question && a == Answer::Yes) CloseAllAndExit();
    return 0;
}

int ShutdownWindowLayer() {
    ++scripted::shutdowns;
    FreeObjectStore();
    return 0;
}

}  // namespace kiv
