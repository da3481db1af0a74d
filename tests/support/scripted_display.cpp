#include "tests/support/scripted_display.h"

#include <deque>
#include <initializer_list>
#include <string>
#include <utility>

#include "runtime/build.h"
#include "runtime/display_ops.h"
#include "runtime/object_store.h"
#include "runtime/session.h"
#include "runtime/window_list.h"

namespace kiv::scripted {
namespace {
std::vector<MessageBoxCall> boxes;
std::deque<Answer> answers;
int shutdowns = 0;
std::vector<std::string> calls;
std::string controlText;
}  // namespace

void Reset() {
    boxes.clear();
    answers.clear();
    shutdowns = 0;
    calls.clear();
    controlText.clear();
}
std::vector<std::string>& DisplayCalls() { return calls; }
void SetControlText(const std::string& text) { controlText = text; }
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

namespace {
int Record(std::string call) {
    scripted::calls.push_back(std::move(call));
    return 0;
}
std::string Args(std::initializer_list<int> values) {
    std::string s = "(";
    for (int v : values) s += (s.size() > 1 ? "," : "") + std::to_string(v);
    return s + ")";
}
int16_t CopyControlText(uint8_t* buffer, int capacity) {
    int n = static_cast<int>(scripted::controlText.size());
    if (n > capacity) n = capacity;
    for (int i = 0; buffer && i < n; ++i) buffer[i] = static_cast<uint8_t>(scripted::controlText[i]);
    return static_cast<int16_t>(n < 0 ? 0 : n);
}
}  // namespace

int FocusFieldControl() { return Record("FocusFieldControl"); }
int FocusCurrentWindow() { return Record("FocusCurrentWindow"); }
int DestroyFieldControl() { return Record("DestroyFieldControl"); }
int CloseWindowMedia(int kind) { return Record("CloseWindowMedia" + Args({kind})); }
int InvalidatePanelArea(int top, int left, int width, int height) {
    return Record("InvalidatePanelArea" + Args({top, left, width, height}));
}
int16_t GetStandardControlHeight() { return 0; }
int SetDefaultButtonStyle(int16_t on) { return Record("SetDefaultButtonStyle" + Args({on})); }
int SetControlCaption(const uint8_t* text, int length) {
    return Record("SetControlCaption(" + std::string(text, text + (length > 0 ? length : 0)) + ")");
}
int ResizeFieldControl() { return Record("ResizeFieldControl"); }
int FillListItems(const uint8_t*, int length) { return Record("FillListItems" + Args({length})); }
int FillComboItems(const uint8_t*, int length) { return Record("FillComboItems" + Args({length})); }
int16_t GetControlText(uint8_t* buffer, int capacity) { return CopyControlText(buffer, capacity); }
int16_t GetListSelections(uint8_t* output, int length, int) { return CopyControlText(output, length); }
int16_t GetListSelectionText(uint8_t* output, int, int) { return CopyControlText(output, 500); }

// Windows: recorded; closing one discards its children's records as the
// display-less build does (with a display their own window procedures would).
int CreatePanelWindow() { return Record("CreatePanelWindow"); }
int DestroyCurrentWindow() {
    DiscardChildWindows();
    return Record("DestroyCurrentWindow");
}
int SelectWindowHandle() { return Record("SelectWindowHandle"); }
int SelectClosingWindowHandle() { return Record("SelectClosingWindowHandle"); }
int ActivateCurrentWindow() { return Record("ActivateCurrentWindow"); }
int PlacePanelWindow(int16_t first) { return Record("PlacePanelWindow" + Args({first})); }
int SetWindowCaption() { return Record("SetWindowCaption"); }
int ApplyShowMode(uint8_t letter) { return Record("ApplyShowMode(" + std::string(1, static_cast<char>(letter)) + ")"); }
int ScrollWindowCells(int16_t oldRow, int16_t oldColumn) {
    return Record("ScrollWindowCells" + Args({oldRow, oldColumn}));
}
int SetScrollBarPosition(int16_t position, uint8_t letter) {
    return Record("SetScrollBarPosition(" + std::to_string(position) + "," + std::string(1, static_cast<char>(letter)) + ")");
}
int StopPanelMedia(int16_t flag) { return Record("StopPanelMedia" + Args({flag})); }
int ConvertHundredthsToCells(int16_t* width, int16_t* height) {
    return Record("ConvertHundredthsToCells" + Args({width ? *width : -1, height ? *height : -1}));
}

}  // namespace kiv
