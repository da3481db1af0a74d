// The scripted display: a binding of every display operation for the tests.
// It records each call, in order, as "Name" or "Name(arguments)", answers
// as the test sets, and plays a queue of events the way window procedures
// would leave them in the CurrentPointerTable, through the event wait.
//
// Message boxes are also answered from a queue (an empty queue answers No);
// a Yes to a question runs CloseAllAndExit as the real box does. Time runs on
// a clock of its own that only the test and the events move.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::scripted {

// Back to no calls, no answers, no events and the clock at 0.
void Reset();
// Off: calls and message boxes are answered but not recorded (a benchmark
// measures the runtime, not the record). Reset turns it on.
void SetRecording(bool on);

// The calls, in order. Arguments: numbers as decimals, letters as themselves
// (0 as "0"), texts as their bytes, a caller's block as nothing.
std::vector<std::string>& DisplayCalls();
// The calls whose name is in `only` (all when it is empty).
std::vector<std::string> CallsNamed(const std::vector<std::string>& only);

// What every later call of the operation `name` answers (by default 0).
void SetAnswer(const std::string& name, int answer);

// What the next GetDraggedRectangle answers: the drag mode letter and the
// rectangle (column, row, width, height) or the distance moved (column, row).
// Without one queued it answers 0.
void QueueDraggedRectangle(uint8_t mode, int16_t column, int16_t row, int16_t width = 0, int16_t height = 0);
// What the next NudgeSelectedItem of a nudge key answers (before any answer
// set for every call): 0 done, 1 the key does not fit the drag.
void QueueNudgeAnswer(int answer);
// The next GetSplitterDistance finds a dividing line dragged by this distance.
void QueueSplitterDistance(int16_t distance);

// What GetControlText, ReadControlText and the list reads give.
void SetControlText(const std::string& text);
// What GetControlSelection gives.
void SetControlSelection(int start, int length);

struct MessageBoxCall {
    std::string text;
    std::string title;
};
enum class Answer { No, Yes };
std::vector<MessageBoxCall>& MessageBoxes();
void QueueAnswer(Answer answer);
int ShutdownCount();

// One event: the state words a window procedure would leave. The event wait
// takes events until one of PendingEvent, PendingField and SwitchWindow is
// set, then answers as the real wait does: ROW-REQUEST-EVENT (-7) first, then
// WINDOW-SWITCH-EVENT (-3) while SwitchWindow is set, then POINTER-EVENT (-10)
// while PendingField is set, else PendingEvent (cleared). With no event left
// it answers TIMEOUT-EVENT (-1), as the display-less wait does. A standing
// word answered again by a wait that played no event is a repeat: without a
// display it times out once the queue is empty, and in either build after
// eight repeats in a row, so that no script can spin.
struct Event {
    int16_t pendingEvent = 0;
    int16_t pendingField = 0;
    int16_t commandId = 0;
    int16_t switchWindow = 0;
    int16_t buttonKey = 0;
    int16_t clickedField = 0;
    bool movesPointer = false;
    int16_t pointerX = 0;
    int16_t pointerY = 0;
    uint32_t elapsedMs = 0;  // the clock moves by this before the event
};

inline constexpr int16_t kTimeoutEvent = -1;
inline constexpr int16_t kMenuEvent = -6;
inline constexpr int16_t kDisplayOnlyButtonEvent = -8;
inline constexpr int16_t kPointerEvent = -10;

Event Key(int16_t keyCode);        // a mapped key: PendingEvent
Event Character(uint8_t c);        // a typed character: PendingEvent
Event Command(int16_t id);         // a menu command: CommandId, MENU-EVENT
Event Click(int16_t field, int16_t x, int16_t y);  // the pointer, and PendingField
Event ButtonPress(int16_t field, int16_t key);     // a display-only push button
Event TimeOut(uint32_t ms);        // the accept timer: the clock moves, TIMEOUT-EVENT

void QueueEvent(const Event& event);
void QueueEvents(const std::vector<Event>& events);
size_t EventsLeft();

// The scripted clock in milliseconds.
uint64_t Now();
void AdvanceClock(uint64_t ms);

}  // namespace kiv::scripted
