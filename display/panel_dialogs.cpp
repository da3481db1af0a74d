// Message boxes, help and the common dialogs of KIV, through the window
// system's MessageBoxA, WinHelpA and common dialogs. Without a display the
// window system answers boxes and dialogs at once by the policy a test or an
// input script set, so nothing here ever waits for a user who is not there.
//
// The MESSAGE-BOX and FILE-DIALOG blocks are laid out in
// runtime/service_blocks.h; the font and colour dialogs take a FontRecord
// and a ColourRecord block.
//
// Rules:
//  1. Nothing is read or written outside the parts the caller's sizes give;
//     the title and text buffers (80 and 5,000 bytes with the terminator)
//     take what fits and cut the rest.
//  2. A file dialog with a title in the buffer's second half gets only the
//     first half for the name, so that the chosen name never overwrites the
//     title it is still showing.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "display/field_controls.h"
#include "display/window_layer.h"
#include "runtime/blocks.h"
#include "runtime/config.h"
#include "runtime/converse.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/file_layer.h"
#include "runtime/library_file.h"
#include "runtime/national.h"
#include "runtime/service_blocks.h"
#include "runtime/session.h"
#include "runtime/window_list.h"
#include "win32/common_dialogs.h"
#include "win32/services.h"

namespace kiv {
namespace {

constexpr size_t kTitleCapacity = 80;
constexpr size_t kTextCapacity = 5000;
constexpr size_t kHelpFileNameLimit = 8;
constexpr size_t kHelpTopicLimit = 80;

// -1 never tried, 0 a help file was found, 1 help is off.
int helpSuspension = -1;
int helpOpened = 0;
// The word SuspendHelp(1) put aside; none while help is not suspended.
std::optional<int> helpBeforeSuspension;

// Without trailing blanks and zeros.
size_t Trimmed(ByteView text) {
    size_t n = text.size();
    while (n > 0 && (text.Byte(n - 1) == ' ' || text.Byte(n - 1) == 0)) --n;
    return n;
}

std::string DisplayText(ByteView text) {
    std::string s(Trimmed(text), '\0');
    if (!s.empty()) ConvertOemToAnsi(static_cast<int>(s.size()), text.data(), reinterpret_cast<uint8_t*>(s.data()));
    return s;
}

// The foreground window when it is one of this process's.
HWND GetProcessForegroundWindow() {
    HWND window = GetForegroundWindow();
    DWORD pid = 0;
    if (window) GetWindowThreadProcessId(window, &pid);
    return pid == static_cast<DWORD>(getpid()) ? window : 0;
}

HWND CurrentWindowOrForeground() {
    HWND window = CurrentWindowRecord() ? LoadTargetWindow() : 0;
    return window && IsWindow(window) ? window : GetProcessForegroundWindow();
}

bool DialogsOff() {
    const char* value = LookupConfigKey("?CDB");
    return value && value[0] == '1';
}

UINT DefinedBoxStyle(uint8_t icon, uint8_t buttons, uint8_t third) {
    UINT style = MB_TASKMODAL;
    switch (icon) {
        case 'b': style |= MB_ICONEXCLAMATION; break;
        case 's': style |= MB_ICONSTOP; break;
        case 'i': style |= MB_ICONINFORMATION; break;
        case 'q': style |= MB_ICONQUESTION; break;
        default: break;
    }
    if (buttons == 'y' || buttons == 'n') {
        style |= third == 'y' ? MB_YESNOCANCEL : MB_YESNO;
        if (buttons == 'n') style |= MB_DEFBUTTON2;
    } else if (buttons == 'r') {
        style |= MB_RETRYCANCEL;
    } else {
        style |= third == 'y' ? MB_OKCANCEL : MB_OK;
    }
    return style;
}

uint8_t AnswerLetter(int answer) {
    switch (answer) {
        case IDCANCEL: return 'c';
        case IDNO: return 'n';
        case IDRETRY: return 'r';
        case IDYES: return 'y';
        default: return 'o';
    }
}

// ShowHelp's file and topic for a text "/file/topic" (types 2 and 3).
bool SplitHelpReference(int16_t type, ByteView text, std::string& file, std::string& topic) {
    if (text.Byte(0) != '/') return false;
    size_t end = 1;
    while (end < text.size() && end <= kHelpFileNameLimit + 1 && text.Byte(end) != '/') ++end;
    // Without a second '/' close enough, the whole text names the file.
    if (end >= text.size() || text.Byte(end) != '/') return false;
    file.assign(reinterpret_cast<const char*>(text.data()) + 1, end - 1);
    file += ".hlp";
    ByteView rest = text.From(end + 1);
    if (type == 3) rest = rest.Sub(0, kHelpTopicLimit - 2 - (end - 1));
    topic.assign(reinterpret_cast<const char*>(rest.data()), Trimmed(rest));
    return true;
}

}  // namespace

int ShowMessageBox(const char* text, const char* title) {
    text = text ? text : "";
    title = title ? title : "";
    // A hot spot held down would still hold the capture over the box.
    if (const HWND spot = PressedHotSpot()) {
        HotSpotAction(spot, -1);
        if (GetCapture() == spot) ReleaseCapture();
    }
    const bool question = text[0] == '$' && title[0] == '$';
    UINT style = MB_TASKMODAL | MB_ICONEXCLAMATION | (question ? MB_YESNO : MB_OK);
    HWND window = CurrentWindowRecord() ? LoadTargetWindow() : 0;
    if (window && !IsWindow(window)) window = 0;
    const bool child = window && (static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & WS_CHILD);
    // The box's own messages must not switch the converse to another window.
    const ByteView converse = CurrentPointers().converse.character;
    const bool holdSwitch = child && converse.size() > cc::switchLetter;
    const uint8_t switchLetter = holdSwitch ? converse.Byte(cc::switchLetter) : 0;
    if (holdSwitch) converse.SetByte(cc::switchLetter, 0);
    const HWND owner = window ? GetOwnerWindowHandle(0) : GetProcessForegroundWindow();
    const int answer = MessageBoxA(owner, question ? text + 1 : text, question ? title + 1 : title, style);
    if (question && answer == IDYES) CloseAllAndExit();
    if (child) {
        DrainMessages();
        if (holdSwitch) converse.SetByte(cc::switchLetter, switchLetter);
        if (IsWindow(window)) {
            SetActiveWindow(window);
            SetFocus(window);
        }
    }
    return 0;
}

int ShowDefinedMessageBox(uint8_t* block) {
    const CompositeBlock box(block, kPartDSizeWord);
    const ByteView letters = box.PartC(), text = box.PartD();
    const size_t titleLength = ClampSize(box.Word(kMessageTitleLengthWord));
    const size_t lineLength = ClampSize(box.Word(kMessageLineLengthWord));
    const int lines = std::max<int>(0, box.PartB().I16(kMessageLineCount));
    std::string title = DisplayText(text.Sub(0, titleLength));
    if (title.size() > kTitleCapacity - 1) title.resize(kTitleCapacity - 1);
    std::string joined;
    for (int i = 0; i < lines && lineLength > 0; ++i) {
        const size_t at = titleLength + static_cast<size_t>(i) * lineLength;
        if (at >= text.size()) break;
        if (i > 0) joined += '\r';
        joined += DisplayText(text.Sub(at, lineLength));
        if (joined.size() >= kTextCapacity - 1) break;
    }
    if (joined.size() > kTextCapacity - 1) joined.resize(kTextCapacity - 1);
    const UINT style = DefinedBoxStyle(letters.Byte(kMessageIcon), letters.Byte(kMessageButtons), letters.Byte(kMessageThird));
    const int answer = MessageBoxA(CurrentWindowOrForeground(), joined.c_str(), title.c_str(), style);
    letters.SetByte(kMessageAnswer, AnswerLetter(answer));
    return 0;
}

// No help viewer exists here, so a help file that is found still shows
// nothing: the answer is 0 and the converse falls back to its own help.
int16_t ShowHelp(int16_t type, ByteView text) {
    std::string file, topic;
    if (!((type == 2 || type == 3) && SplitHelpReference(type, text, file, topic))) {
        if (helpSuspension == 1) return 0;
        file = MakeIconFileName("hlp");
        topic.assign(reinterpret_cast<const char*>(text.data()), Trimmed(text.Sub(0, kHelpTopicLimit)));
    }
    char path[kPathCapacity] = {};
    file.copy(path, sizeof path - 1);
    if (file.empty() || FileExistsOnPath(path, kSearchDirListGivePath) != kFileFound) {
        if (helpSuspension == -1) helpSuspension = 1;
        return 0;
    }
    if (helpSuspension == -1) helpSuspension = 0;
    HWND window = CurrentWindowOrForeground();
    BOOL shown;
    if (type == 2 || (type == 3 && topic.rfind("HELP_CONTENTS", 0) != 0))
        shown = WinHelpA(window, path, HELP_KEY, reinterpret_cast<ULONG_PTR>(topic.c_str()));
    else if (type == 0 && !topic.empty())
        shown = WinHelpA(window, path, HELP_KEY, reinterpret_cast<ULONG_PTR>(topic.c_str()));
    else
        shown = WinHelpA(window, path, HELP_CONTENTS, 0);
    if (!shown) return 0;
    ++helpOpened;
    return 1;
}

// A second suspension keeps the word the first put aside, so that the
// restore cannot leave help switched off for good.
int SuspendHelp(int16_t suspend) {
    if (suspend == 1) {
        if (!helpBeforeSuspension) helpBeforeSuspension = helpSuspension;
        helpSuspension = 1;
    } else if (suspend == 0 && helpBeforeSuspension) {
        helpSuspension = *helpBeforeSuspension;
        helpBeforeSuspension.reset();
    }
    return 0;
}

int CloseHelp() {
    if (helpOpened == 0) return 0;
    WinHelpA(CurrentWindowOrForeground(), nullptr, HELP_QUIT, 0);
    helpOpened = 0;
    return 0;
}

int16_t ShowFontDialog(uint8_t* block) {
    if (DialogsOff()) return 1;
    const CompositeBlock font(block, kPartDSizeWord);
    LOGFONTA chosen{};
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = GetProcessForegroundWindow();
    cf.lpLogFont = &chosen;
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS | (font.PartC().Byte(5) == 0 ? CF_ANSIONLY : 0);
    cf.nFontType = SCREEN_FONTTYPE;
    if (!ChooseFontA(&cf)) return 0;
    HDC dc = GetDC(0);
    HFONT made = CreateFontIndirectA(&chosen);
    HGDIOBJ old = SelectObject(dc, made);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    DeleteObject(made);
    ReleaseDC(0, dc);
    const ByteView b = font.PartB(), c = font.PartC();
    b.SetI16(2, static_cast<int16_t>(tm.tmAveCharWidth));
    b.SetI16(4, static_cast<int16_t>(tm.tmHeight));
    if (b.size() >= 12) b.SetI16(10, static_cast<int16_t>(cf.iPointSize));
    if (tm.tmMaxCharWidth == tm.tmAveCharWidth || !(tm.tmPitchAndFamily & TMPF_FIXED_PITCH)) c.SetByte(0, 'f');
    if (chosen.lfWeight == FW_BOLD) c.SetByte(1, 'b');
    if (chosen.lfItalic) c.SetByte(2, 'y');
    if (chosen.lfStrikeOut) c.SetByte(3, 'y');
    if (chosen.lfUnderline) c.SetByte(4, 'y');
    c.SetByte(5, chosen.lfCharSet);
    font.PartD().CopyIn(0, chosen.lfFaceName, strnlen(chosen.lfFaceName, sizeof chosen.lfFaceName));
    return 0;
}

int16_t ShowColourDialog(uint8_t* block) {
    if (DialogsOff()) return 1;
    const CompositeBlock colour(block, kPartDSizeWord);
    COLORREF custom[16];
    std::fill(std::begin(custom), std::end(custom), RGB(255, 255, 255));
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = GetProcessForegroundWindow();
    cc.lpCustColors = custom;
    if (!ChooseColorA(&cc)) return 0;
    for (size_t at : {size_t{0}, size_t{8}}) {
        const ByteView spec = colour.PartC().Sub(at, 8);
        if (spec.size() < 7 || spec.Byte(1) != '?') continue;
        spec.SetByte(1, 'r');
        spec.SetByte(4, GetRValue(cc.rgbResult));
        spec.SetByte(5, GetGValue(cc.rgbResult));
        spec.SetByte(6, GetBValue(cc.rgbResult));
        break;
    }
    return 0;
}

int16_t ShowFileDialog(uint8_t* block) {
    if (DialogsOff()) return 1;
    const CompositeBlock dialog(block, kPartDSizeWord);
    const uint8_t titleLetter = dialog.PartC().Byte(kFileDialogTitleLetter);
    const uint8_t options = dialog.PartC().Byte(kFileDialogOptions);
    const ByteView buffer = dialog.PartD();
    // Rule 2.
    const size_t usable = titleLetter == 't' ? buffer.size() / 2 : buffer.size();
    if (usable < 2) return 0;
    const ByteView name = buffer.Sub(0, usable);
    std::string title;
    if (titleLetter == 'n') title = "New";
    else if (titleLetter == 'a') title = "Save As";
    else if (titleLetter == 't') title = DisplayText(buffer.Sub(usable, buffer.size() - usable));
    const std::string given(reinterpret_cast<const char*>(name.data()), Trimmed(name));
    std::string filters;
    std::string file(usable, '\0');
    if (!(options & 4)) {
        if (!given.empty()) filters.append("Select files (" + given + ")").append(1, '\0').append(given).append(1, '\0');
    } else {
        given.copy(file.data(), usable - 1);
    }
    filters.append("All files (*.*)").append(1, '\0').append("*.*").append(2, '\0');
    OPENFILENAMEA ofn{};
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    ofn.hwndOwner = GetProcessForegroundWindow();
    ofn.lpstrFilter = filters.c_str();
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(usable);
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.Flags = (options & 2) ? OFN_NOCHANGEDIR : 0;
    if (!GetOpenFileNameA(&ofn)) {
        name.Fill(0);
        return 0;
    }
    std::string chosen(file.c_str());
    if (options & 1) {
        std::string shortPath(usable, '\0');
        const DWORD n = GetShortPathNameA(chosen.c_str(), shortPath.data(), static_cast<DWORD>(usable));
        if (n > 0 && n < usable) chosen.assign(shortPath.c_str());
    }
    name.Fill(' ');
    name.CopyIn(0, chosen.data(), chosen.size());
    return 0;
}

}  // namespace kiv
