/*
 * Lets tests run the runtime with no window on screen: most display functions in namespace kiv
 * record their name and arguments and return an answer set beforehand, or 0. All state sits in one
 * ScriptedDisplay, which Reset replaces. A test queues events, box answers and drags first;
 * WaitForEvent then plays the events in order, writes each into the current pointer words and
 * returns what ended the wait. Time is a counter moved by sleeps, by the elapsed time of events
 * and by AdvanceClock. Afterwards the test reads back the recorded calls and message boxes.
 */
#include "tests/support/scripted_display.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/build.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_record.h"
#include "runtime/object_store.h"
#include "runtime/runtime_clock.h"
#include "runtime/session.h"
#include "runtime/window_list.h"

namespace kiv::scripted {
namespace {

struct ScriptedClock final : RuntimeClock {
    // Returns at once and only moves the counter: SleepSeconds(2) adds 2000. Zero and negative
    // values are skipped, since a negative one would wrap to a huge unsigned number in the cast.
    void SleepSeconds(int seconds) override {
        if (seconds > 0) now += static_cast<uint64_t>(seconds) * 1000;
    }
    uint64_t NowMilliseconds() override { return now; }
    uint64_t now = 0;
};

// Everything the scripted display keeps between calls.
struct ScriptedDisplay {
    std::vector<std::string> calls;
    // Keyed by function name. std::less<> lets Call::Answer look up by string_view without
    // building a string for each call.
    std::map<std::string, int, std::less<>> answers;
    // One text serves every function that reads from a control or list: ReadControlText,
    // GetControlText, GetListSelectionText and GetListSelections.
    std::string controlText;
    int selectionStart = 0, selectionLength = 0;
    std::vector<MessageBoxCall> boxes;
    // Each message box takes one from the front; with none left the answer is No.
    std::deque<Answer> boxAnswers;
    int shutdowns = 0;
    // Governs the lists of calls and boxes only. Answers, queues and the clock work the same when
    // it is off.
    bool recording = true;
    bool frameDrawn = false;  // the editor's selection frame
    std::deque<std::array<int16_t, 5>> drags;  // mode, then the rectangle
    std::deque<int16_t> splitterDistances;
    std::deque<int> nudgeAnswers;
    std::deque<Event> events;
    // The standing words (PendingField, SwitchWindow) the wait last answered
    // from, and how many waits in a row answered them again with no event.
    std::array<int16_t, 2> standing{};
    int standingRepeats = 0;
    int idleTimeOuts = 0;  // time-outs in a row with the script used up
    ScriptedClock clock;
};
ScriptedDisplay display;

}  // namespace

// Assigns in place, so references from DisplayCalls, MessageBoxes and ProcessClock stay valid and
// see the emptied state, with the time at 0 and recording on again. The words in CurrentPointers()
// are not part of this object and keep their values.
void Reset() { display = ScriptedDisplay(); }
void SetRecording(bool on) { display.recording = on; }

std::vector<std::string>& DisplayCalls() { return display.calls; }

// Compares the part before the first '('. A call without arguments has no parenthesis, so find
// gives npos and substr keeps the whole string. An empty list selects every call; the order of
// recording is kept.
std::vector<std::string> CallsNamed(const std::vector<std::string>& only) {
    std::vector<std::string> out;
    for (const std::string& call : display.calls) {
        const std::string name = call.substr(0, call.find('('));
        bool wanted = only.empty();
        for (const std::string& n : only) wanted = wanted || n == name;
        if (wanted) out.push_back(call);
    }
    return out;
}

// The answer stays until it is replaced or Reset runs; it is not used up by a call. The name must
// match the string the function passes to Call, or the entry has no effect.
void SetAnswer(const std::string& name, int answer) { display.answers[name] = answer; }
void SetControlText(const std::string& text) { display.controlText = text; }
void QueueDraggedRectangle(uint8_t mode, int16_t column, int16_t row, int16_t width, int16_t height) {
    display.drags.push_back({mode, column, row, width, height});
}
void QueueNudgeAnswer(int answer) { display.nudgeAnswers.push_back(answer); }
void QueueSplitterDistance(int16_t distance) { display.splitterDistances.push_back(distance); }
void SetControlSelection(int start, int length) {
    display.selectionStart = start;
    display.selectionLength = length;
}
std::vector<MessageBoxCall>& MessageBoxes() { return display.boxes; }
void QueueAnswer(Answer answer) { display.boxAnswers.push_back(answer); }
int ShutdownCount() { return display.shutdowns; }

// The code must not be 0: WaitForEvent takes a zero PendingEvent as nothing pending and goes on to
// the next event.
Event Key(int16_t keyCode) { return Event{.pendingEvent = keyCode}; }
Event Character(uint8_t c) { return Event{.pendingEvent = c}; }
Event Command(int16_t id) { return Event{.pendingEvent = kMenuEvent, .commandId = id}; }
// A click on a field leaves PendingEvent at 0 and sets only PendingField, from which WaitForEvent
// answers kPointerEvent. A click on no field (0) has no such word to end the wait, so it carries
// kPointerEvent itself.
Event Click(int16_t field, int16_t x, int16_t y) {
    return Event{.pendingEvent = field ? int16_t{0} : kPointerEvent, .pendingField = field, .movesPointer = true,
                 .pointerX = x, .pointerY = y};
}
// The field number travels in CommandId, not in PendingField, so the wait ends through
// PendingEvent and the word is cleared there.
Event ButtonPress(int16_t field, int16_t key) {
    return Event{.pendingEvent = kDisplayOnlyButtonEvent, .commandId = field, .buttonKey = key};
}
// The clock moves by ms when the event is played, not when it is queued.
Event TimeOut(uint32_t ms) { return Event{.pendingEvent = kTimeoutEvent, .elapsedMs = ms}; }

void QueueEvent(const Event& event) { display.events.push_back(event); }
void QueueEvents(const std::vector<Event>& events) { display.events.insert(display.events.end(), events.begin(), events.end()); }
size_t EventsLeft() { return display.events.size(); }

uint64_t Now() { return display.clock.now; }
void AdvanceClock(uint64_t ms) { display.clock.now += ms; }

namespace {

// One recorded call: its name and arguments, answered from the answer table.
// The checks are inline and the recording out of line, so that a call nobody
// keeps costs next to nothing.
class Call {
public:
    // The recording switch is read once here, so a call is kept whole or not at all, even if the
    // switch changes before Done. The name is held as a pointer and must outlive the Call; string
    // literals do.
    explicit Call(const char* name) : name_(name), on_(display.recording) {
        if (on_) Begin();
    }
    Call& N(int v) {
        if (on_) AppendNumber(v);
        return *this;
    }
    Call& L(uint8_t letter) {
        if (on_) AppendLetter(letter);
        return *this;
    }
    Call& T(const uint8_t* text, int length) {
        if (on_) AppendText(text, length);
        return *this;
    }
    Call& T(ByteView v) { return T(v.data(), static_cast<int>(v.size())); }
    Call& T(const char* text) {
        if (on_) AppendString(text);
        return *this;
    }
    // Must end the chain: the text reaches the list of calls only here. The answer is looked up
    // whether or not recording is on.
    int Done() {
        if (on_) Keep();
        if (display.answers.empty()) return 0;
        return Answer();
    }

private:
    [[gnu::noinline]] void Begin() {
        text_.reserve(48);
        text_ += name_;
    }
    // The longest int, -2147483648, takes 11 characters, so to_chars cannot run out of the 16. It
    // writes no terminator, hence the length from the end pointer.
    [[gnu::noinline]] void AppendNumber(int v) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
        Open();
        text_.append(digits, static_cast<size_t>(end - digits));
    }
    // A zero byte is written as '0' to keep a NUL out of the recorded string, so a letter that is
    // 0 and the character '0' look alike in the record.
    [[gnu::noinline]] void AppendLetter(uint8_t letter) {
        Open();
        text_ += letter ? static_cast<char>(letter) : '0';
    }
    // Null text or a length of 0 or less still opens an argument, which keeps the later ones in
    // their places: an empty text followed by 7 gives "(,7)".
    [[gnu::noinline]] void AppendText(const uint8_t* text, int length) {
        Open();
        for (int i = 0; text && i < length; ++i) AppendPrintable(text[i]);
    }
    // Unlike AppendText this copies the string as it is, without turning control characters into
    // hex.
    [[gnu::noinline]] void AppendString(const char* text) {
        Open();
        if (text) text_ += text;
    }
    // With no arguments there is no parenthesis to close: a bare call is kept as "Name", one with
    // 3 and 4 as "Name(3,4)". text_ is moved out, so nothing may be appended after this.
    [[gnu::noinline]] void Keep() {
        if (args_) text_ += ")";
        display.calls.push_back(std::move(text_));
    }
    [[gnu::noinline]] int Answer() const {
        auto it = display.answers.find(std::string_view(name_));
        return it == display.answers.end() ? 0 : it->second;
    }
    // Bytes 32 to 126 stand for themselves, others become four characters: 10 is written as \x0A.
    // That keeps a recorded call on one line and comparable as plain text.
    void AppendPrintable(uint8_t c) {
        if (c >= 32 && c < 127) {
            text_ += static_cast<char>(c);
            return;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        text_ += hex;
    }
    // args_ is tested before it is raised, so the first argument sees 0 and writes '(' and later
    // ones write ','.
    void Open() { text_ += args_++ ? ',' : '('; }
    const char* name_;
    bool on_;
    std::string text_;
    int args_ = 0;
};

// Copies at most capacity bytes and adds no terminator; the result is the only sign of the length.
// A text of 12 with capacity 8 gives 8. A null buffer gets the same count with nothing written,
// and a negative capacity gives 0.
int16_t CopyControlText(uint8_t* buffer, int capacity) {
    int n = static_cast<int>(display.controlText.size());
    if (n > capacity) n = capacity;
    for (int i = 0; buffer && i < n; ++i) buffer[i] = static_cast<uint8_t>(display.controlText[i]);
    return static_cast<int16_t>(n < 0 ? 0 : n);
}

// PendingEvent and PendingField are always overwritten, even with 0. The other words change only
// when the event names a value, so a 0 there leaves what an earlier event or the program put in.
// The pointer position has a flag of its own because 0 is a valid coordinate.
void Apply(const Event& e) {
    CurrentPointerTable& words = CurrentPointers();
    display.clock.now += e.elapsedMs;
    words.PendingEvent = e.pendingEvent;
    words.PendingField = e.pendingField;
    if (e.commandId) words.CommandId = e.commandId;
    if (e.switchWindow) words.SwitchWindow = e.switchWindow;
    if (e.buttonKey) words.ButtonKey = e.buttonKey;
    if (e.clickedField) words.ClickedField = e.clickedField;
    if (e.movesPointer) {
        words.PointerX = e.pointerX;
        words.PointerY = e.pointerY;
    }
}

}  // namespace
}  // namespace kiv::scripted

namespace kiv {
using scripted::Call;
using scripted::display;

// The build's identity: asked of the build, not of a display, so not recorded.
int IsWindowedRuntime() { return kLocalBuild ? 0 : 1; }
int GetDisplayKind() { return kLocalBuild ? 4 : 1; }
int ReportDisplayKind() { return GetDisplayKind(); }

// The plain form most functions below share: record, then return the set answer.
// SetAnswer("CreatePanelWindow", 1) makes this return 1 until Reset.
int CreatePanelWindow() { return Call("CreatePanelWindow").Done(); }
int PlacePanelWindow(int16_t first) { return Call("PlacePanelWindow").N(first).Done(); }
int SetWindowCaption() { return Call("SetWindowCaption").Done(); }
int SelectWindowHandle() { return Call("SelectWindowHandle").Done(); }
int SelectClosingWindowHandle() { return Call("SelectClosingWindowHandle").Done(); }
int ActivateCurrentWindow() { return Call("ActivateCurrentWindow").Done(); }
int ShowCurrentWindow() { return Call("ShowCurrentWindow").Done(); }
int ApplyShowMode(uint8_t letter) { return Call("ApplyShowMode").L(letter).Done(); }
int ShowWindowMenu() { return Call("ShowWindowMenu").Done(); }
int RemoveWindowMenu() { return Call("RemoveWindowMenu").Done(); }
int AttachWindowMenu() { return Call("AttachWindowMenu").Done(); }
// Closing a window discards its children's records as the display-less build
// does (with a display their own window procedures would).
int DestroyCurrentWindow() {
    // Runs before the record is kept, so any display call made inside it stands ahead of
    // DestroyCurrentWindow in the list.
    DiscardChildWindows();
    return Call("DestroyCurrentWindow").Done();
}
int FillWindowBackground() { return Call("FillWindowBackground").Done(); }
int16_t BeginWindowDrawing() { return static_cast<int16_t>(Call("BeginWindowDrawing").Done()); }
int EndWindowDrawing(int16_t release) { return Call("EndWindowDrawing").N(release).Done(); }
int DrainMessages() { return Call("DrainMessages").Done(); }
int16_t GetStandardControlHeight() { return static_cast<int16_t>(Call("GetStandardControlHeight").Done()); }
int16_t StopAtTabControl(int16_t flag) { return static_cast<int16_t>(Call("StopAtTabControl").N(flag).Done()); }
int HoldWindowRedraw(int16_t hold) { return Call("HoldWindowRedraw").N(hold).Done(); }
// Handles above 2147483647 appear as negative numbers in the record: 0xFFFFFFFF as -1.
int SetOutsideParentWindow(uint32_t handle) { return Call("SetOutsideParentWindow").N(static_cast<int>(handle)).Done(); }
int ShutdownWindowLayer() {
    // Counted apart from the calls, so ShutdownCount is right with recording off too.
    ++display.shutdowns;
    FreeObjectStore();
    return Call("ShutdownWindowLayer").Done();
}

int RelocateContextStack(int32_t delta) { return Call("RelocateContextStack").N(delta).Done(); }

// Words already set on entry are answered without taking an event. Otherwise events are played
// until one sets SwitchWindow, PendingField or PendingEvent; an event that sets none of them, such
// as one that only moves the clock, just takes effect on the way. An answer set for the name
// WaitForEvent is ignored.
int16_t WaitForEvent() {
    Call("WaitForEvent").Done();
    CurrentPointerTable& words = CurrentPointers();
    bool played = false;
    while (!words.SwitchWindow && !words.PendingField && !words.PendingEvent) {
        if (display.events.empty()) {
            // A converse that answers every time-out by waiting again would
            // spin for ever: end the run instead of hanging it.
            constexpr int kIdleTimeOuts = 10000;
            // The first 10,000 such waits in a row return a time-out and the next one aborts.
            // Playing any event, a queued TimeOut included, starts the count again.
            if (++display.idleTimeOuts > kIdleTimeOuts) {
                std::fprintf(stderr, "scripted display: still waiting after %d time-outs in a row\n", kIdleTimeOuts);
                std::abort();
            }
            // The clock stands still here; a test that needs time to pass must queue a TimeOut
            // with its milliseconds.
            return scripted::kTimeoutEvent;
        }
        display.idleTimeOuts = 0;
        scripted::Apply(display.events.front());
        display.events.pop_front();
        played = true;
    }
    const int16_t rowRequest = -7;
    // Looked at before the standing words, so it is answered first even when a field or window
    // switch is pending. Those words stay set for the next wait, and clearing `standing` makes
    // that wait count as a first answer, not a repeat.
    if (words.PendingEvent == rowRequest) {
        words.PendingEvent = 0;
        display.standing = {};
        return rowRequest;
    }
    if (words.SwitchWindow || words.PendingField) {
        // A word nobody takes would be answered for ever: the script is
        // bounded, so a repeat ends as a time-out once the events are used up
        // without a display (whose wait only times out), or after a few.
        const std::array<int16_t, 2> standing{words.PendingField, words.SwitchWindow};
        // An event played in this wait makes the answer new even if the words are the same, so two
        // clicks on one field are two answers.
        const bool repeat = !played && standing == display.standing;
        display.standing = standing;
        display.standingRepeats = repeat ? display.standingRepeats + 1 : 0;
        constexpr int kStandingRepeats = 8;
        // The words are not cleared here; the program has to take them. With events still queued,
        // the first answer and 8 repeats return the word, and the ninth repeat becomes a time-out.
        // In the local build with the queue empty the first repeat already does.
        if (repeat && ((kLocalBuild && display.events.empty()) || display.standingRepeats > kStandingRepeats))
            return scripted::kTimeoutEvent;
        // SwitchWindow goes before PendingField. A PendingEvent set along with either is left in
        // place for a later wait.
        return words.SwitchWindow ? int16_t{-3} : scripted::kPointerEvent;
    }
    display.standing = {};
    const int16_t event = words.PendingEvent;
    // Unlike the standing words an event is used up by its answer; left set, it would end the next
    // wait as well.
    words.PendingEvent = 0;
    return event;
}
uint8_t AltKeyToLetter(int16_t keyCode) { return static_cast<uint8_t>(Call("AltKeyToLetter").N(keyCode).Done()); }
// Only the length is recorded, so a test cannot see the keys themselves.
int SetTypeAheadKeys(const uint8_t*, int length) { return Call("SetTypeAheadKeys").N(length).Done(); }
// The reference points into `display`, so code that keeps it follows AdvanceClock and Reset.
RuntimeClock& ProcessClock() { return display.clock; }

int CreateEditControl() { return Call("CreateEditControl").Done(); }
int SetControlText(int16_t occurrence, const uint8_t* text, int length) {
    return Call("SetControlText").N(occurrence).T(text, length).Done();
}
int SelectControlText(int16_t start, int16_t length) { return Call("SelectControlText").N(start).N(length).Done(); }
// Reports what SetControlSelection stored. SelectControlText is only recorded and does not change
// it.
int GetControlSelection(int16_t* start, int16_t* length) {
    if (start) *start = static_cast<int16_t>(display.selectionStart);
    if (length) *length = static_cast<int16_t>(display.selectionLength);
    return Call("GetControlSelection").Done();
}
int SetControlState(int16_t state) { return Call("SetControlState").N(state).Done(); }
int SetControlCheck(int16_t check, ByteView) { return Call("SetControlCheck").N(check).Done(); }
int FocusFieldControl() { return Call("FocusFieldControl").Done(); }
int EndControlInput() { return Call("EndControlInput").Done(); }
int FocusCurrentWindow() { return Call("FocusCurrentWindow").Done(); }
// Answer 1 (SetAnswer) says the control was modified: its text is read.
int16_t ReadControlText(ByteView buffer) {
    const int modified = Call("ReadControlText").Done();
    // With answer 0 the buffer is untouched. With any other, bytes behind a shorter text keep
    // their old contents, as nothing is blank-padded.
    if (modified) scripted::CopyControlText(buffer.data(), static_cast<int>(buffer.size()));
    return static_cast<int16_t>(modified);
}
// Returns the number of bytes copied; an answer set for this name has no effect.
int16_t GetControlText(uint8_t* buffer, int capacity) {
    Call("GetControlText").N(capacity).Done();
    return scripted::CopyControlText(buffer, capacity);
}
int CreatePushButton(ByteView caption) { return Call("CreatePushButton").T(caption).Done(); }
int16_t FindCharacterAtMouse(const FieldTextBox& box) {
    return static_cast<int16_t>(Call("FindCharacterAtMouse").N(box.row).N(box.column).Done());
}
int CreateCheckOrRadioButton(ByteView caption) { return Call("CreateCheckOrRadioButton").T(caption).Done(); }
int SetControlCaption(const uint8_t* text, int length) { return Call("SetControlCaption").T(text, length).Done(); }
int SetDefaultButtonStyle(int16_t on) { return Call("SetDefaultButtonStyle").N(on).Done(); }
int CreateScrollBarControl() { return Call("CreateScrollBarControl").Done(); }
int SetScrollBarPosition(int16_t position, uint8_t letter) {
    return Call("SetScrollBarPosition").N(position).L(letter).Done();
}

int CreateListBox(const uint8_t* value, int length) { return Call("CreateListBox").T(value, length).Done(); }
int RefreshEditControl() { return Call("RefreshEditControl").Done(); }
int FillDirectoryList(uint8_t* path, int pathLength, int kind) {
    return Call("FillDirectoryList").T(path, pathLength).N(kind).Done();
}
int FillListItems(const uint8_t*, int length) { return Call("FillListItems").N(length).Done(); }
int SelectListValue(ByteView values, int16_t occurrence) {
    return Call("SelectListValue").T(values).N(occurrence).Done();
}
int SelectListString(ByteView text) { return Call("SelectListString").T(text).Done(); }
int16_t GetListSelectionText(uint8_t* output, int position, int kind) {
    Call("GetListSelectionText").N(position).N(kind).Done();
    // The function is given no capacity, so 500 is the limit: the caller's output must have room
    // for the control text up to that length.
    return scripted::CopyControlText(output, 500);
}
int16_t GetListSelections(uint8_t* output, int length, int kind) {
    Call("GetListSelections").N(length).N(kind).Done();
    return scripted::CopyControlText(output, length);
}
int CreateComboBox(const uint8_t* value, int length) { return Call("CreateComboBox").T(value, length).Done(); }
int SelectComboValue(const uint8_t* value, int length) { return Call("SelectComboValue").T(value, length).Done(); }
int FillComboItems(const uint8_t*, int length) { return Call("FillComboItems").N(length).Done(); }

int ScrollWindowCells(int16_t oldRow, int16_t oldColumn) {
    return Call("ScrollWindowCells").N(oldRow).N(oldColumn).Done();
}
int DestroyFieldControl() { return Call("DestroyFieldControl").Done(); }
int StopPanelMedia(int16_t flag) { return Call("StopPanelMedia").N(flag).Done(); }
// The control is painted in the field's own colour: recorded with it.
int RepaintFieldControl() { return Call("RepaintFieldControl").N(CurrentField().Letter(fc::colourId)).Done(); }
int UpdateCurrentWindow() { return Call("UpdateCurrentWindow").Done(); }
int SetStatusBarText(int16_t rule, const uint8_t* text, int length) {
    return Call("SetStatusBarText").N(rule).T(text, length).Done();
}
int16_t SetMousePointer(int16_t number) { return static_cast<int16_t>(Call("SetMousePointer").N(number).Done()); }
int16_t ExchangeControlHandle(int16_t direction) {
    return static_cast<int16_t>(Call("ExchangeControlHandle").N(direction).Done());
}
// Nothing is converted: both values stay as passed in, and a null pointer is recorded as -1.
int ConvertHundredthsToCells(int16_t* width, int16_t* height) {
    return Call("ConvertHundredthsToCells").N(width ? *width : -1).N(height ? *height : -1).Done();
}

int StartFieldMedia(ByteView clipName) { return Call("StartFieldMedia").T(clipName).Done(); }
int CloseWindowMedia(int kind) { return Call("CloseWindowMedia").N(kind).Done(); }

int SetMouseTracking(int16_t request, int16_t keep) { return Call("SetMouseTracking").N(request).N(keep).Done(); }

int DrawFieldText(const FieldTextBox& b) {
    Call call("DrawFieldText");
    // A box at row 2, column 5, 10 wide and 1 high with text AB, colour 7 and border 0 gives
    // "DrawFieldText(2,5,10,1,AB,7,0)". When ListPositionOverride is set, "run" and three numbers
    // follow, as in ",run,1,3,9)": two 16-bit values from bytes 0 and 2, then byte 4.
    call.N(b.row).N(b.column).N(b.width).N(b.height).T(b.text, b.length).N(b.colour).L(b.border);
    // A highlighted run: start, length and colour.
    if (const auto* run = static_cast<const uint8_t*>(CurrentPointers().ListPositionOverride))
        call.T("run").N(LoadI16(run)).N(LoadI16(run + 2)).N(run[4]);
    return call.Done();
}
int FillCellRectangle(int16_t row, int16_t offsetTenths, int16_t column, int16_t width, int16_t height,
                      uint8_t colour) {
    return Call("FillCellRectangle").N(row).N(offsetTenths).N(column).N(width).N(height).N(colour).Done();
}
int FillFineRectangle(int16_t top, int16_t left, int16_t width, int16_t height, uint8_t colour) {
    return Call("FillFineRectangle").N(top).N(left).N(width).N(height).N(colour).Done();
}
int InvalidatePanelArea(int top, int left, int width, int height) {
    return Call("InvalidatePanelArea").N(top).N(left).N(width).N(height).Done();
}
int16_t PlaceTextCaret(const CaretRequest& c) {
    return static_cast<int16_t>(Call("PlaceTextCaret").N(c.row).N(c.column).N(c.before).N(c.widthTenths)
                                    .L(c.caret).Done());
}
int ClearCaretPosition() { return Call("ClearCaretPosition").Done(); }
int DrawFocusFrame() { return Call("DrawFocusFrame").Done(); }
int EraseFocusFrame() { return Call("EraseFocusFrame").Done(); }
int DrawFieldFrame(int16_t row, int16_t column, int16_t width, int16_t height, uint8_t border, uint8_t erase,
                   uint8_t fillColour) {
    return Call("DrawFieldFrame").N(row).N(column).N(width).N(height).L(border).L(erase).N(fillColour).Done();
}
int UnderlineMnemonic(int16_t row, int16_t column, int16_t index, ByteView text, uint8_t colour) {
    return Call("UnderlineMnemonic").N(row).N(column).N(index).T(text).N(colour).Done();
}
int DrawVerticalCellLine(int16_t row, int16_t column, int16_t length, uint8_t colour, uint8_t border) {
    return Call("DrawVerticalCellLine").N(row).N(column).N(length).N(colour).L(border).Done();
}
int DrawHorizontalCellLine(int16_t row, int16_t column, int16_t length, uint8_t colour, uint8_t border) {
    return Call("DrawHorizontalCellLine").N(row).N(column).N(length).N(colour).L(border).Done();
}
int DrawBoxCharacter(int16_t row, int16_t column, uint8_t character, uint8_t colour) {
    return Call("DrawBoxCharacter").N(row).N(column).N(character).N(colour).Done();
}
int DrawLabelText(int16_t row, int16_t column, const uint8_t* text, int length, uint8_t border, uint8_t erase) {
    return Call("DrawLabelText").N(row).N(column).T(text, length).L(border).L(erase).Done();
}
// Only recorded; the frameDrawn state belongs to FrameSelectedItem and does not change here.
int ToggleSelectionFrame() { return Call("ToggleSelectionFrame").Done(); }
int ResizeFieldControl() { return Call("ResizeFieldControl").Done(); }
int ComputeWindowCellSize() { return Call("ComputeWindowCellSize").Done(); }

int16_t ExportStandardColourPair(uint8_t colourId, ByteView) {
    return static_cast<int16_t>(Call("ExportStandardColourPair").N(colourId).Done());
}

int GetStockFontForKind(uint8_t kind) { return Call("GetStockFontForKind").L(kind).Done(); }
int UseStockFont(int16_t code) { return Call("UseStockFont").N(code).Done(); }
int CreateDefinedFont() { return Call("CreateDefinedFont").Done(); }
int DeleteAllFonts() { return Call("DeleteAllFonts").Done(); }
int DeleteFontObject(ByteView) { return Call("DeleteFontObject").Done(); }
int16_t MeasureStaticTextWidth(const uint8_t* text, int length, int16_t fontId) {
    return static_cast<int16_t>(Call("MeasureStaticTextWidth").T(text, length).N(fontId).Done());
}

int LoadFieldImage(ByteView name) { return Call("LoadFieldImage").T(name).Done(); }
int DrawImageField(ByteView name, int16_t pressed) { return Call("DrawImageField").T(name).N(pressed).Done(); }

int16_t CallCustomControl(int16_t code, uint8_t*) {
    return static_cast<int16_t>(Call("CallCustomControl").N(code).Done());
}
int16_t SendCustomControlEvent(int16_t*, int16_t eventCode, ByteView) {
    return static_cast<int16_t>(Call("SendCustomControlEvent").N(eventCode).Done());
}

int RenderPanelToDevice(uint8_t*) { return Call("RenderPanelToDevice").Done(); }

int BuildWindowMenu() { return Call("BuildWindowMenu").Done(); }
int ChangeMenuItem(ByteView, int16_t operation, int16_t where, uint8_t type) {
    return Call("ChangeMenuItem").N(operation).N(where).L(type).Done();
}

int ShowMessageBox(const char* text, const char* title) {
    // Kept as a pair besides the call text, with null stored as an empty string.
    if (display.recording) display.boxes.push_back({text ? text : "", title ? title : ""});
    Call("ShowMessageBox").T(text).T(title).Done();
    // Only a box whose text and title both begin with '$' is a question that can end the program.
    const bool question = text && title && text[0] == '$' && title[0] == '$';
    scripted::Answer a = scripted::Answer::No;
    if (!display.boxAnswers.empty()) {
        // Every box takes an answer, question or not, so a test must queue one for each plain box
        // that comes before the question it means to answer.
        a = display.boxAnswers.front();
        display.boxAnswers.pop_front();
    }
    // Comes last, so the box is recorded and its answer taken before closing begins. Without a Yes
    // to a question the function just returns 0.
    if (question && a == scripted::Answer::Yes) CloseAllAndExit();
    return 0;
}
int ShowDefinedMessageBox(uint8_t*) { return Call("ShowDefinedMessageBox").Done(); }
int16_t ShowHelp(int16_t type, ByteView text) { return static_cast<int16_t>(Call("ShowHelp").N(type).T(text).Done()); }
int SuspendHelp(int16_t suspend) { return Call("SuspendHelp").N(suspend).Done(); }
int16_t ShowFontDialog(uint8_t*) { return static_cast<int16_t>(Call("ShowFontDialog").Done()); }
int16_t ShowColourDialog(uint8_t*) { return static_cast<int16_t>(Call("ShowColourDialog").Done()); }
int16_t ShowFileDialog(uint8_t*) { return static_cast<int16_t>(Call("ShowFileDialog").Done()); }

int16_t PutClipboardText(uint8_t*) { return static_cast<int16_t>(Call("PutClipboardText").Done()); }
// The area passed in is not filled; a set answer changes the return value only.
int16_t GetClipboardText(uint8_t*) { return static_cast<int16_t>(Call("GetClipboardText").Done()); }
// No program is started; the command line is recorded and the set answer returned.
int16_t RunProgram(const char* commandLine) { return static_cast<int16_t>(Call("RunProgram").T(commandLine).Done()); }
int NotifyDisplayUpdated() { return Call("NotifyDisplayUpdated").Done(); }

// The selection frame toggles as the real one does; a key that is no nudge
// key answers 2 unless the test set an answer.
int FrameSelectedItem(int16_t item, int16_t removeOnly, int16_t groupId) {
    const int answer = Call("FrameSelectedItem").N(item).N(removeOnly).N(groupId).Done();
    // A request to remove a frame that is not drawn returns -1 whatever answer is set, and must
    // not toggle, or it would mark a frame as drawn.
    if (removeOnly && !display.frameDrawn) return -1;
    display.frameDrawn = !display.frameDrawn;
    return answer;
}
int CommitItemGeometry(uint8_t*) { return Call("CommitItemGeometry").Done(); }
int SuspendItemFrame(int16_t beforeScroll) { return Call("SuspendItemFrame").N(beforeScroll).Done(); }
int NudgeSelectedItem(int16_t key, int16_t mouseRow, int16_t mouseColumn, int16_t row, int16_t column) {
    const int answer = Call("NudgeSelectedItem").N(key).N(mouseRow).N(mouseColumn).N(row).N(column).Done();
    const bool nudge = key == 328 || key == 336 || key == 331 || key == 333 || key == 397 || key == 401 ||
                       key == 371 || key == 372;
    // A queued answer goes before one from SetAnswer, and only nudge keys take from the queue: key
    // 336 uses the front entry, key 13 leaves it for the next nudge.
    if (nudge && !display.nudgeAnswers.empty()) {
        const int queued = display.nudgeAnswers.front();
        display.nudgeAnswers.pop_front();
        return queued;
    }
    // Tests for the entry, not its value, so a set answer of 0 is returned for a key that is no
    // nudge key instead of 2.
    return nudge || display.answers.count("NudgeSelectedItem") ? answer : 2;
}
uint8_t GetDraggedRectangle(int16_t* rectangle) {
    Call("GetDraggedRectangle").Done();
    // With no drag queued, the mode and all four rectangle values are 0.
    std::array<int16_t, 5> drag{};
    if (!display.drags.empty()) {
        drag = display.drags.front();
        display.drags.pop_front();
    }
    // Element 0 is the mode, so the rectangle starts at 1: column, row, width, height. A null
    // pointer skips the copy, but the drag is used up all the same.
    for (int i = 0; rectangle && i < 4; ++i) rectangle[i] = drag[static_cast<size_t>(i) + 1];
    return static_cast<uint8_t>(drag[0]);
}
int GetSplitterDistance(int16_t* distance) {
    Call("GetSplitterDistance").N(distance ? 1 : 0).Done();
    if (display.splitterDistances.empty()) return 0;
    // Null only asks whether a distance is waiting: the answer is 1 and the entry stays queued. A
    // call with a pointer takes it.
    if (distance) {
        *distance = display.splitterDistances.front();
        display.splitterDistances.pop_front();
    }
    return 1;
}
int16_t RunPanelEditor(uint8_t*) { return static_cast<int16_t>(Call("RunPanelEditor").Done()); }
// The result is an empty view whatever answer is set; the same holds for GetPreviewColourSpec.
ByteView GetPreviewFontRecord() {
    Call("GetPreviewFontRecord").Done();
    return ByteView();
}
ByteView GetPreviewColourSpec(uint8_t) {
    Call("GetPreviewColourSpec").Done();
    return ByteView();
}
int FreePreviewColourSlots() { return Call("FreePreviewColourSlots").Done(); }
int MarkActiveInputControl(int remember) { return Call("MarkActiveInputControl").N(remember).Done(); }

}  // namespace kiv
