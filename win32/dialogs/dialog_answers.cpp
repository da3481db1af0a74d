/*
 * Keeps the state behind the common dialogs in one static object: the shown flag, a queue of
 * prepared answers and a log. Answers leave the queue in the order they were added, one for each
 * dialog that takes one. The log grows until a reset.
 */
#include "win32/dialogs/dialog_answers.h"

#include <cstdio>
#include <deque>

namespace w32 {
namespace {

struct Answers {
    bool shown = false;
    std::deque<DialogAnswer> queued;
    std::vector<DialogRecord> log;
};

Answers& A() {
    static Answers answers;
    return answers;
}

const char* KindName(DialogAnswer::Kind k) {
    switch (k) {
    case DialogAnswer::File: return "file";
    case DialogAnswer::Font: return "font";
    case DialogAnswer::Colour: return "colour";
    default: return "cancel";
    }
}

}  // namespace

bool DialogsShown() { return A().shown; }

void SetDialogsShown(bool shown) { A().shown = shown; }

void QueueDialogAnswer(const DialogAnswer& answer) { A().queued.push_back(answer); }

bool DialogAnswerQueued() { return !A().queued.empty(); }

DialogAnswer TakeDialogAnswer(DialogAnswer::Kind kind) {
    Answers& a = A();
    if (a.queued.empty()) {
        std::fprintf(stderr, "%s dialog: no answer given, cancelled\n", KindName(kind));
        return DialogAnswer{};
    }
    DialogAnswer answer = a.queued.front();
    a.queued.pop_front();
    // Cancel suits any kind of dialog. An answer of the wrong kind has already left the queue, so
    // the next dialog gets the one after it.
    if (answer.kind != DialogAnswer::Cancel && answer.kind != kind) {
        std::fprintf(stderr, "%s dialog: the next answer is a %s, cancelled\n", KindName(kind),
                     KindName(answer.kind));
        return DialogAnswer{};
    }
    return answer;
}

void LogDialog(const DialogRecord& record) { A().log.push_back(record); }

const std::vector<DialogRecord>& DialogLog() { return A().log; }

// Also turns dialogs shown back off.
void ResetDialogs() { A() = Answers{}; }

}  // namespace w32
