// How the common dialogs are answered without a display: one queue of
// answers (a file, a font, a colour, or Cancel) that tests and input scripts
// fill, and a log of every dialog asked, for tests. Calls nothing else of ours.
#pragma once

#include <string>
#include <vector>

#include "win32/base_types.h"

namespace w32 {

struct DialogAnswer {
    enum Kind : uint8_t { Cancel, File, Font, Colour };
    Kind kind = Cancel;
    std::string text;  // the file, or the font's face
    int tenthsOfPoint = 0;
    bool bold = false, italic = false, underline = false, strikeOut = false;
    COLORREF colour = 0;
};

struct DialogRecord {
    DialogAnswer::Kind kind = DialogAnswer::Cancel;  // which dialog
    HWND owner = 0;
    std::string title;
    std::vector<std::string> filters;  // description and pattern, in turn
    std::string initialFile;
    DWORD flags = 0;
    bool chosen = false;
    std::string result;  // the file or face chosen
};

// Whether message boxes are shown as windows for the user (a test, or later
// a display) instead of being answered at once.
bool DialogsShown();
void SetDialogsShown(bool shown);

void QueueDialogAnswer(const DialogAnswer& answer);
bool DialogAnswerQueued();
// The answer for a dialog of this kind: the next queued one, or Cancel when
// none is queued or the next is for another kind of dialog (said on standard
// error, so that a script that went wrong shows where).
DialogAnswer TakeDialogAnswer(DialogAnswer::Kind kind);
void LogDialog(const DialogRecord& record);
const std::vector<DialogRecord>& DialogLog();
void ResetDialogs();

}  // namespace w32
