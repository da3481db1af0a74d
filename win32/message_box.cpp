/*
 * Settles each message box by trying several sources of an answer in turn, then records the box
 * and its answer. MessageBoxA fills a record, takes the first source available and replaces an
 * answer the button set lacks with the closing one. The queue, policy, log and beep count share
 * one static object, which ResetMessageBoxes puts back to its initial state. Queued answers are
 * used up in order, one per box, and must be set before the box is raised.
 */
#include "win32/message_box.h"

#include <cstdio>
#include <deque>

#include "win32/dialogs/dialog_answers.h"

namespace w32 {
namespace {

struct MessageBoxAnswers {
    std::deque<int> queued;
    std::function<int(const MessageBoxRecord&)> policy;
    std::vector<MessageBoxRecord> log;
    int beeps = 0;
};

MessageBoxAnswers& Answers() {
    static MessageBoxAnswers boxes;
    return boxes;
}

// An unknown button set offers nothing, so any answer to it is replaced by ClosingAnswer's
// default, IDOK.
bool Offers(UINT type, int answer) {
    switch (type & MB_TYPEMASK) {
    case MB_OK: return answer == IDOK;
    case MB_OKCANCEL: return answer == IDOK || answer == IDCANCEL;
    case MB_ABORTRETRYIGNORE: return answer == IDABORT || answer == IDRETRY || answer == IDIGNORE;
    case MB_YESNOCANCEL: return answer == IDYES || answer == IDNO || answer == IDCANCEL;
    case MB_YESNO: return answer == IDYES || answer == IDNO;
    case MB_RETRYCANCEL: return answer == IDRETRY || answer == IDCANCEL;
    default: return false;
    }
}

}  // namespace

int ClosingAnswer(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
    }
}

void QueueMessageBoxAnswer(int answer) { Answers().queued.push_back(answer); }

void SetMessageBoxPolicy(std::function<int(const MessageBoxRecord&)> policy) {
    Answers().policy = std::move(policy);
}

const std::vector<MessageBoxRecord>& MessageBoxLog() { return Answers().log; }

int BeepCount() { return Answers().beeps; }

void ResetMessageBoxes() { Answers() = MessageBoxAnswers{}; }

}  // namespace w32

using namespace w32;

extern "C" {

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    MessageBoxAnswers& b = Answers();
    MessageBoxRecord r;
    r.owner = owner;
    r.text = text ? text : "";
    r.caption = caption ? caption : "Error";
    r.type = type;
    bool chosen = false;
    if (!b.queued.empty()) {
        r.answer = b.queued.front();
        b.queued.pop_front();
        chosen = true;
    } else if (b.policy) {
        // The policy sees the record with its answer still 0, and the log doesn't yet contain this
        // box.
        r.answer = b.policy(r);
        chosen = true;
    } else if (DialogsShown()) {
        r.answer = ShowMessageBoxWindow(owner, r.text, r.caption, type);
        chosen = true;
    }
    // An answer the box does not offer is taken as closing it.
    if (!Offers(type, r.answer)) r.answer = ClosingAnswer(type);
    if (!chosen)
        std::fprintf(stderr, "message box \"%s\": %s (answered %d)\n", r.caption.c_str(),
                     r.text.c_str(), r.answer);
    b.log.push_back(r);
    return r.answer;
}

BOOL MessageBeep(UINT) {
    ++Answers().beeps;
    return TRUE;
}

}  // extern "C"
