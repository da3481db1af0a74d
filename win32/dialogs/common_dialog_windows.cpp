// The common dialogs as windows, when dialogs are shown: a file name, a
// font (face, size, style) or a colour (red, green, blue) typed into EDIT
// controls, with OK and Cancel.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "win32/controls/controls.h"
#include "win32/dialogs/common_dialog_windows.h"
#include "win32/dialogs/modal_dialog.h"

namespace w32 {
namespace {

constexpr int kFileEdit = 1152, kFaceEdit = 1152, kSizeEdit = 1153, kRedEdit = 706, kGreenEdit = 707,
              kBlueEdit = 708, kBold = 1040, kItalic = 1041, kStrikeOut = 1042, kUnderline = 1043;

std::string TextOf(HWND dialog, int id) {
    char text[1024] = {};
    GetWindowTextA(GetDlgItem(dialog, id), text, sizeof text);
    return text;
}

bool Checked(HWND dialog, int id) { return SendMessageA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

// A whole number within [low, high], or -1.
long NumberIn(const std::string& text, long low, long high) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || v < low || v > high) return -1;
    return v;
}

DialogItem Label(const char* text, int x, int y, int w) { return DialogItem{"STATIC", text, 0, -1, RECT{x, y + 3, x + w, y + 16}}; }

DialogItem Edit(int id, const std::string& text, int x, int y, int w) {
    return DialogItem{"EDIT", text, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, id, RECT{x, y, x + w, y + 21}};
}

void AddOkCancel(DialogSpec& spec, int y) {
    int right = spec.client.cx - 12;
    spec.items.push_back(DialogItem{"BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, RECT{right - 156, y, right - 81, y + 23}});
    spec.items.push_back(DialogItem{"BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, RECT{right - 75, y, right, y + 23}});
}

}  // namespace

DialogAnswer ShowFileDialogWindow(HWND owner, const std::string& title, const std::string& initial,
                                  const std::string& filter, bool mustExist) {
    DialogSpec spec;
    spec.caption = title;
    spec.client = SIZE{360, 110};
    spec.items.push_back(Label("File &name:", 12, 14, 80));
    spec.items.push_back(Edit(kFileEdit, initial, 96, 12, 252));
    spec.items.push_back(Label("Files of type:", 12, 44, 80));
    spec.items.push_back(DialogItem{"STATIC", filter, SS_NOPREFIX, -1, RECT{96, 47, 348, 60}});
    AddOkCancel(spec, 76);
    spec.focusId = kFileEdit;
    DialogAnswer answer;
    spec.closing = [&](HWND dialog, int id) {
        if (id != IDOK) return true;
        std::string name = TextOf(dialog, kFileEdit);
        if (name.empty()) return false;
        if (name[0] != '/') {
            char cwd[4096];
            if (getcwd(cwd, sizeof cwd)) name = std::string(cwd) + "/" + name;
        }
        if (mustExist && access(name.c_str(), F_OK) != 0) {
            MessageBoxA(dialog, (name + "\rFile not found.\rCheck the file name and try again.").c_str(),
                        title.c_str(), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        answer = DialogAnswer{DialogAnswer::File, name};
        return true;
    };
    RunModalDialog(owner, spec);
    return answer;
}

DialogAnswer ShowFontDialogWindow(HWND owner, const std::string& face, bool effects) {
    DialogSpec spec;
    spec.caption = "Font";
    spec.client = SIZE{300, effects ? 170 : 140};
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
    AddOkCancel(spec, spec.client.cy - 35);
    spec.focusId = kFaceEdit;
    DialogAnswer answer;
    spec.closing = [&](HWND dialog, int id) {
        if (id != IDOK) return true;
        std::string chosen = TextOf(dialog, kFaceEdit);
        long points = NumberIn(TextOf(dialog, kSizeEdit), 1, 1638);
        if (chosen.empty() || chosen.size() > 31 || points < 0) {
            MessageBeep(0);
            return false;
        }
        answer = DialogAnswer{DialogAnswer::Font, chosen};
        answer.tenthsOfPoint = static_cast<int>(points * 10);
        answer.bold = Checked(dialog, kBold);
        answer.italic = Checked(dialog, kItalic);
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
    spec.closing = [&](HWND dialog, int id) {
        if (id != IDOK) return true;
        long v[3];
        for (int i = 0; i < 3; ++i)
            if ((v[i] = NumberIn(TextOf(dialog, ids[i]), 0, 255)) < 0) {
                MessageBeep(0);
                return false;
            }
        answer = DialogAnswer{DialogAnswer::Colour};
        answer.colour = RGB(static_cast<BYTE>(v[0]), static_cast<BYTE>(v[1]), static_cast<BYTE>(v[2]));
        return true;
    };
    RunModalDialog(owner, spec);
    return answer;
}

}  // namespace w32
