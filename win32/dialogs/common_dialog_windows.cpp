// The common dialogs as windows, when dialogs are shown: a file chosen from
// a list of the directory or typed, a font (a face from the list of faces or
// typed, size, style) or a colour (red, green, blue), with OK and Cancel.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "win32/controls/controls.h"
#include "win32/dialogs/common_dialog_windows.h"
#include "win32/dialogs/modal_dialog.h"
#include "win32/gdi.h"

namespace w32 {
namespace {

// The file and face edits can share 1152 because they belong to different dialogs. Controls that
// are looked up within one dialog need distinct ids, since GetDlgItem finds them by id.
constexpr int kFaceList = 1136, kFileList = 1120, kDirLabel = 1088, kFileEdit = 1152, kFaceEdit = 1152, kSizeEdit = 1153, kRedEdit = 706, kGreenEdit = 707,
              kBlueEdit = 708, kBold = 1040, kItalic = 1041, kStrikeOut = 1042, kUnderline = 1043;

std::string TextOf(HWND dialog, int id) {
    // Text longer than 1023 characters comes back cut, as the last byte is kept for the NUL.
    char text[1024] = {};
    GetWindowTextA(GetDlgItem(dialog, id), text, sizeof text);
    return text;
}

bool Checked(HWND dialog, int id) { return SendMessageA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

// A whole number within [low, high], or -1.
long NumberIn(const std::string& text, long low, long high) {
    // Trailing characters, as in "12a", leave end short of the NUL and fail. Empty text needs its
    // own test, because strtol then stops on the NUL at once and gives 0. -1 can only stand for
    // failure while low is 0 or more.
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || v < low || v > high) return -1;
    return v;
}

// The text sits 3 pixels below y to line up with an edit placed 2 pixels higher: y 14 gives 17 to
// 30, beside an edit at 12 to 33.
DialogItem Label(const char* text, int x, int y, int w) { return DialogItem{"STATIC", text, 0, -1, RECT{x, y + 3, x + w, y + 16}}; }

DialogItem Edit(int id, const std::string& text, int x, int y, int w) {
    return DialogItem{"EDIT", text, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, id, RECT{x, y, x + w, y + 21}};
}

void AddOkCancel(DialogSpec& spec, int y) {
    // Positions are counted back from the right edge, so spec.client must be set before the call.
    // A width of 360 puts OK at 192 to 267 and Cancel at 273 to 348.
    int right = spec.client.cx - 12;
    spec.items.push_back(DialogItem{"BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, RECT{right - 156, y, right - 81, y + 23}});
    spec.items.push_back(DialogItem{"BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, RECT{right - 75, y, right, y + 23}});
}

}  // namespace

// The callbacks below share dir, pattern, first and answer by reference. These are locals of this
// call, so no callback may run after it returns. The answer stays Cancel unless closing accepts a
// path.
DialogAnswer ShowFileDialogWindow(HWND owner, const std::string& title, const std::string& initial,
                                  const std::string& filter, const std::string& startDir, bool mustExist) {
    DialogSpec spec;
    spec.caption = title;
    spec.client = SIZE{360, 250};
    spec.items.push_back(Label("File &name:", 12, 14, 80));
    spec.items.push_back(Edit(kFileEdit, initial, 96, 12, 252));
    spec.items.push_back(DialogItem{"STATIC", "", SS_NOPREFIX, kDirLabel, RECT{12, 42, 348, 55}});
    spec.items.push_back(DialogItem{"LISTBOX", "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, kFileList,
                                    RECT{12, 60, 348, 180}});
    spec.items.push_back(Label("Files of type:", 12, 190, 80));
    spec.items.push_back(DialogItem{"STATIC", "", SS_NOPREFIX, -1, RECT{96, 193, 348, 206}});
    AddOkCancel(spec, 216);
    spec.focusId = kFileEdit;
    std::string dir = startDir;
    // The pattern of the first filter, "(*.txt)" in "Select files (*.txt)"; a
    // name with a wild card given at the start replaces it.
    std::string pattern = "*";
    // The last parentheses count, so earlier ones in the description do no harm. Without a pair,
    // or with an empty "()", the pattern stays "*".
    size_t open = filter.rfind('('), close = filter.rfind(')');
    if (open != std::string::npos && close != std::string::npos && close > open + 1)
        pattern = filter.substr(open + 1, close - open - 1);
    std::string first = initial;
    if (first.find_first_of("*?") != std::string::npos) {
        pattern = first;
        // Emptied so that init clears the edit, which was created with the wild card in it.
        first.clear();
    }
    auto fill = [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, kFileList);
        // LB_DIR adds to what the list holds, so the old entries must go first.
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        std::string spec = dir + "/" + pattern;
        SendMessageA(list, LB_DIR, DDL_DIRECTORY, reinterpret_cast<LPARAM>(spec.c_str()));
        SetWindowTextA(GetDlgItem(dialog, kDirLabel), dir.c_str());
    };
    auto enter = [&](HWND dialog, const std::string& name) {
        if (name == "..") {
            size_t slash = dir.find_last_of('/');
            // "/home/me" becomes "/home", and "/home" becomes "/", as does "/" itself. The root is
            // a special case because cutting at slash 0 would leave an empty string.
            dir = slash == 0 || slash == std::string::npos ? "/" : dir.substr(0, slash);
        } else {
            dir = (dir == "/" ? "" : dir) + "/" + name;
        }
        fill(dialog);
    };
    DialogAnswer answer;
    spec.command = [&](HWND dialog, int id, WORD code) {
        if (id != kFileList) return;
        HWND list = GetDlgItem(dialog, kFileList);
        LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (sel < 0) return;
        char text[512] = {};
        // LB_GETTEXT takes no buffer size, so the length is checked first: at most 511 characters
        // fit with the NUL.
        if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0) >= static_cast<LRESULT>(sizeof text)) return;
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
        std::string item = text;
        // LB_DIR writes directories as "[name]"; the size test asks for at least one character
        // between the brackets.
        bool isDir = item.size() > 2 && item.front() == '[' && item.back() == ']';
        if (code == LBN_SELCHANGE && !isDir) SetWindowTextA(GetDlgItem(dialog, kFileEdit), item.c_str());
        if (code == LBN_DBLCLK) {
            if (isDir) {
                // The brackets come off first, so "[..]" reaches enter as ".." and goes up one
                // level.
                enter(dialog, item.substr(1, item.size() - 2));
            } else {
                // Takes the same path as a click on OK. The name is not written here, so closing
                // reads what an earlier LBN_SELCHANGE put in the edit.
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
            }
        }
    };
    spec.init = [&](HWND dialog) {
        SetWindowTextA(GetDlgItem(dialog, kFileEdit), first.c_str());
        fill(dialog);
    };
    // Returning false keeps the dialog open. A wild card or a directory is taken as a request to
    // browse: it changes the pattern or dir, refills the list and does not close.
    spec.closing = [&](HWND dialog, int id) {
        if (id != IDOK) return true;
        std::string name = TextOf(dialog, kFileEdit);
        if (name.empty()) return false;
        if (name.find_first_of("*?") != std::string::npos) {
            pattern = name;
            fill(dialog);
            return false;
        }
        // A name from the root stands as it is, others are joined to dir: "a.txt" in "/home/me"
        // gives "/home/me/a.txt". For the root, dir is dropped so that the slash is not doubled.
        std::string path = name[0] == '/' ? name : (dir == "/" ? "" : dir) + "/" + name;
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            dir = path;
            SetWindowTextA(GetDlgItem(dialog, kFileEdit), "");
            fill(dialog);
            return false;
        }
        if (mustExist && access(path.c_str(), F_OK) != 0) {
            MessageBoxA(dialog, (path + "\rFile not found.\rCheck the file name and try again.").c_str(),
                        title.c_str(), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        answer = DialogAnswer{DialogAnswer::File, path};
        return true;
    };
    // The return value is not needed, since closing has already stored the path in answer.
    RunModalDialog(owner, spec);
    return answer;
}

DialogAnswer ShowFontDialogWindow(HWND owner, const std::string& face, bool effects) {
    DialogSpec spec;
    spec.caption = "Font";
    // The list moves down 26 pixels to make room for the second row of check boxes, and the height
    // follows: 261 with effects, 235 without.
    int listTop = effects ? 126 : 100;
    spec.client = SIZE{300, listTop + 90 + 45};
    spec.items.push_back(Label("&Font:", 12, 14, 50));
    spec.items.push_back(Edit(kFaceEdit, face, 70, 12, 218));
    spec.items.push_back(Label("&Size:", 12, 44, 50));
    spec.items.push_back(Edit(kSizeEdit, "10", 70, 42, 50));
    DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
    spec.items.push_back(DialogItem{"BUTTON", "&Bold", check, kBold, RECT{12, 74, 100, 90}});
    spec.items.push_back(DialogItem{"BUTTON", "&Italic", check, kItalic, RECT{110, 74, 200, 90}});
    if (effects) {
        spec.items.push_back(DialogItem{"BUTTON", "Stri&keout", check, kStrikeOut, RECT{12, 100, 100, 116}});
        spec.items.push_back(DialogItem{"BUTTON", "&Underline", check, kUnderline, RECT{110, 100, 200, 116}});
    }
    spec.items.push_back(DialogItem{"LISTBOX", "", LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                                    kFaceList, RECT{12, listTop, 288, listTop + 90}});
    AddOkCancel(spec, spec.client.cy - 35);
    spec.focusId = kFaceEdit;
    // The faces the window system has; choosing one writes it as the face.
    spec.init = [](HWND dialog) {
        HWND list = GetDlgItem(dialog, kFaceList);
        HDC hdc = GetDC(dialog);
        // The callback must be a plain function pointer and so cannot capture; the list's handle
        // travels through the LPARAM instead.
        EnumFontFamiliesA(hdc, nullptr, [](const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM to) -> int {
            auto box = static_cast<HWND>(to);
            // A face may be reported more than once, so it is added only when no entry equals it;
            // -1 searches the whole list.
            if (SendMessageA(box, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(lf->lfFaceName)) < 0)
                SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lf->lfFaceName));
            // Nonzero asks for the next font; 0 would end the enumeration.
            return 1;
        }, static_cast<LPARAM>(list));
        ReleaseDC(dialog, hdc);
    };
    spec.command = [](HWND dialog, int id, WORD code) {
        if (id != kFaceList || code != LBN_SELCHANGE) return;
        HWND list = GetDlgItem(dialog, kFaceList);
        LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
        // Room for LF_FACESIZE characters and the NUL. Longer entries are refused below, before
        // LB_GETTEXT copies without a limit.
        char face[LF_FACESIZE + 1] = {};
        if (sel < 0 || SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0) > LF_FACESIZE) return;
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(face));
        SetWindowTextA(GetDlgItem(dialog, kFaceEdit), face);
    };
    DialogAnswer answer;
    spec.closing = [&](HWND dialog, int id) {
        if (id != IDOK) return true;
        std::string chosen = TextOf(dialog, kFaceEdit);
        long points = NumberIn(TextOf(dialog, kSizeEdit), 1, 1638);
        // A LOGFONT face holds 32 bytes with its NUL, hence 31. A size that is not a whole number
        // from 1 to 1638 arrives here as -1. Either one beeps and keeps the dialog open.
        if (chosen.empty() || chosen.size() > 31 || points < 0) {
            MessageBeep(0);
            return false;
        }
        answer = DialogAnswer{DialogAnswer::Font, chosen};
        answer.tenthsOfPoint = static_cast<int>(points * 10);
        answer.bold = Checked(dialog, kBold);
        answer.italic = Checked(dialog, kItalic);
        // Without effects these two boxes were never created, so they are not asked.
        answer.strikeOut = effects && Checked(dialog, kStrikeOut);
        answer.underline = effects && Checked(dialog, kUnderline);
        return true;
    };
    RunModalDialog(owner, spec);
    return answer;
}

DialogAnswer ShowColourDialogWindow(HWND owner, COLORREF initial) {
    DialogSpec spec;
    spec.caption = "Color";
    spec.client = SIZE{240, 150};
    const char* labels[] = {"&Red:", "&Green:", "&Blue:"};
    int ids[] = {kRedEdit, kGreenEdit, kBlueEdit};
    int parts[] = {GetRValue(initial), GetGValue(initial), GetBValue(initial)};
    for (int i = 0; i < 3; ++i) {
        spec.items.push_back(Label(labels[i], 12, 12 + 30 * i, 50));
        spec.items.push_back(Edit(ids[i], std::to_string(parts[i]), 70, 10 + 30 * i, 50));
    }
    AddOkCancel(spec, 112);
    spec.focusId = kRedEdit;
    DialogAnswer answer;
    // Each field must hold a whole number from 0 to 255. The first that does not beeps and keeps
    // the dialog open, so the colour is built only from three valid parts.
    spec.closing = [&](HWND dialog, int id) {
        if (id != IDOK) return true;
        long v[3];
        for (int i = 0; i < 3; ++i)
            if ((v[i] = NumberIn(TextOf(dialog, ids[i]), 0, 255)) < 0) {
                MessageBeep(0);
                return false;
            }
        answer = DialogAnswer{DialogAnswer::Colour, {}};
        answer.colour = RGB(static_cast<BYTE>(v[0]), static_cast<BYTE>(v[1]), static_cast<BYTE>(v[2]));
        return true;
    };
    RunModalDialog(owner, spec);
    return answer;
}

}  // namespace w32
