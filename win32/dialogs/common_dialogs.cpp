// The common dialogs answered without a display: the caller's structure is
// checked, the answer taken (win32/dialogs/dialog_answers.h) and written back
// as the dialog would write it.
#include "win32/common_dialogs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "win32/dialogs/common_dialog_windows.h"
#include "win32/dialogs/dialog_answers.h"
#include "win32/kernel.h"

namespace w32 {
namespace {

// Each dialog call sets this to 0 at its start, and a cancelled dialog leaves it so. A caller that
// got FALSE can thus tell Cancel (0) from a failure through CommDlgExtendedError.
DWORD lastError = 0;

bool Fail(DWORD error) {
    lastError = error;
    return false;
}

// The filter list: pairs of NUL-ended texts ended by an empty one; read no
// further than a sane length, as the caller's buffer is of unknown size.
std::vector<std::string> Filters(LPCSTR list) {
    // "Text\0*.txt\0\0" gives "Text" and "*.txt", with total going to 5 and then 11, and stops at
    // the empty text. A null or empty list gives no filters.
    std::vector<std::string> out;
    constexpr size_t kMaxFilterText = 64 * 1024;
    size_t total = 0;
    for (const char* p = list; p && *p && total < kMaxFilterText;) {
        size_t n = strnlen(p, kMaxFilterText - total);
        out.emplace_back(p, n);
        total += n + 1;
        p += n + 1;
    }
    return out;
}

// A null pointer counts as empty text, and a buffer without a NUL is read for max bytes at most.
std::string Text(LPCSTR s, size_t max) { return s ? std::string(s, strnlen(s, max)) : std::string(); }

// A queued answer first; else the dialog as a window when dialogs are shown.
template <class Show>
DialogAnswer Answer(DialogAnswer::Kind kind, Show show) {
    // With nothing queued and no dialogs shown, TakeDialogAnswer gives Cancel, so the caller does
    // not wait for a user.
    if (!DialogAnswerQueued() && DialogsShown()) return show();
    return TakeDialogAnswer(kind);
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The structure is checked before an answer is taken, so a call that fails there uses up no queued
// answer and logs nothing. From then on every outcome is logged once.
BOOL FileDialog(LPOPENFILENAMEA ofn, bool save) {
    lastError = 0;
    // The shorter, older structure is accepted too, as only fields that both layouts have are used
    // here.
    if (!ofn || (ofn->lStructSize != sizeof(OPENFILENAMEA) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A))
        return Fail(CDERR_STRUCTSIZE);
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) return Fail(CDERR_INITIALIZATION);
    DialogRecord r;
    r.kind = DialogAnswer::File;
    r.owner = ofn->hwndOwner;
    r.title = Text(ofn->lpstrTitle, 256);
    r.filters = Filters(ofn->lpstrFilter);
    r.initialFile = Text(ofn->lpstrFile, ofn->nMaxFile);
    r.flags = ofn->Flags;
    DialogAnswer a = Answer(DialogAnswer::File, [&] {
        // The first entry is a description; the window takes its pattern from the parentheses in
        // it.
        std::string filter = r.filters.empty() ? std::string() : r.filters[0];
        std::string title = r.title.empty() ? (save ? "Save As" : "Open") : r.title;
        std::string dir = Text(ofn->lpstrInitialDir, 4096);
        if (dir.empty()) {
            char cwd[4096];
            // getcwd gives null when the path does not fit or cannot be found; the list then
            // starts at the root.
            dir = getcwd(cwd, sizeof cwd) ? cwd : "/";
        }
        return ShowFileDialogWindow(ofn->hwndOwner, title, r.initialFile, filter, dir,
                                    !save && (ofn->Flags & OFN_FILEMUSTEXIST));
    });
    std::string path = a.text;
    bool ok = a.kind == DialogAnswer::File && !path.empty();
    // The dialog would not close on a file that must exist and does not.
    if (ok && !save && (ofn->Flags & OFN_FILEMUSTEXIST) && !Exists(path)) ok = false;
    if (ok && path.size() + 1 > ofn->nMaxFile) {
        // As the platform does: the size needed in the buffer's first word.
        if (ofn->nMaxFile >= 2) {
            // A path of 300 characters stores 301, counting the NUL. The word overwrites the start
            // of the caller's file name, and memcpy avoids relying on the buffer's alignment.
            WORD need = static_cast<WORD>(std::min<size_t>(path.size() + 1, 0xFFFF));
            std::memcpy(ofn->lpstrFile, &need, 2);
        }
        r.result = path;
        LogDialog(r);
        return Fail(FNERR_BUFFERTOOSMALL);
    }
    if (!ok) {
        // Logged with chosen false; lastError is still 0, which reads as Cancel.
        LogDialog(r);
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    size_t slash = path.find_last_of('/');
    size_t name = slash == std::string::npos ? 0 : slash + 1;
    // "/home/me/a.txt" gives a file offset of 9 and an extension offset of 11, just past the dot.
    // A dot in a directory's name lies before name and does not count, so the extension is then 0.
    size_t dot = path.find_last_of('.');
    ofn->nFileOffset = static_cast<WORD>(std::min<size_t>(name, 0xFFFF));
    ofn->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot >= name ? std::min<size_t>(dot + 1, 0xFFFF) : 0);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        std::string title = path.substr(name);
        // A longer title is cut to fit with its NUL. The test for a size above 0 keeps the
        // subtraction from wrapping.
        size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, title.data(), n);
        ofn->lpstrFileTitle[n] = 0;
    }
    // The dialog leaves the current directory where the file is, unless asked not to.
    if (!(ofn->Flags & OFN_NOCHANGEDIR) && name > 0) {
        // The slash is dropped, "/home/me/" to "/home/me", except for a file in the root, where
        // "/" must remain.
        std::string dir = path.substr(0, name > 1 ? name - 1 : 1);
        if (chdir(dir.c_str()) != 0) {
            // A directory that cannot be entered leaves the current one.
        }
    }
    r.chosen = true;
    r.result = path;
    LogDialog(r);
    return TRUE;
}

}  // namespace
}  // namespace w32

using namespace w32;

extern "C" {

BOOL ChooseFontA(LPCHOOSEFONTA cf) {
    lastError = 0;
    if (!cf || cf->lStructSize != sizeof(CHOOSEFONTA)) return Fail(CDERR_STRUCTSIZE);
    if (!cf->lpLogFont) return Fail(CDERR_INITIALIZATION);
    DialogRecord r;
    r.kind = DialogAnswer::Font;
    r.owner = cf->hwndOwner;
    r.flags = cf->Flags;
    // The face is read only under this flag, since otherwise the caller need not have filled the
    // structure in.
    if (cf->Flags & CF_INITTOLOGFONTSTRUCT) r.initialFile = Text(cf->lpLogFont->lfFaceName, LF_FACESIZE);
    DialogAnswer a = Answer(DialogAnswer::Font, [&] {
        return ShowFontDialogWindow(cf->hwndOwner, r.initialFile, (cf->Flags & CF_EFFECTS) != 0);
    });
    if (a.kind != DialogAnswer::Font || a.text.empty() || a.tenthsOfPoint <= 0) {
        LogDialog(r);
        return FALSE;
    }
    int tenths = a.tenthsOfPoint;
    // std::clamp needs its limits in order, so limits that are not are ignored. With 8 to 12
    // points allowed, 140 tenths become 120.
    if ((cf->Flags & CF_LIMITSIZE) && cf->nSizeMin > 0 && cf->nSizeMax >= cf->nSizeMin)
        tenths = std::clamp(tenths, cf->nSizeMin * 10, cf->nSizeMax * 10);
    LOGFONTA& lf = *cf->lpLogFont;
    // Clearing everything leaves underline and strikeout at 0 without CF_EFFECTS, and supplies the
    // NUL after a face of up to 31 characters.
    lf = LOGFONTA{};
    // Points to pixels at the screen's 96 dots an inch, as a negative (character) height.
    lf.lfHeight = -static_cast<LONG>(std::lround(tenths * 96.0 / 720.0));
    lf.lfWeight = a.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = a.italic ? 1 : 0;
    if (cf->Flags & CF_EFFECTS) {
        lf.lfUnderline = a.underline ? 1 : 0;
        lf.lfStrikeOut = a.strikeOut ? 1 : 0;
    }
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    size_t n = std::min<size_t>(a.text.size(), LF_FACESIZE - 1);
    std::memcpy(lf.lfFaceName, a.text.data(), n);
    cf->iPointSize = tenths;
    cf->nFontType = static_cast<WORD>(SCREEN_FONTTYPE | (a.bold ? BOLD_FONTTYPE : REGULAR_FONTTYPE) |
                                      (a.italic ? ITALIC_FONTTYPE : 0));
    r.chosen = true;
    r.result = std::string(lf.lfFaceName);
    LogDialog(r);
    return TRUE;
}

BOOL ChooseColorA(LPCHOOSECOLORA cc) {
    lastError = 0;
    if (!cc || cc->lStructSize != sizeof(CHOOSECOLORA)) return Fail(CDERR_STRUCTSIZE);
    // The custom colours must be given but are neither read nor changed here.
    if (!cc->lpCustColors) return Fail(CDERR_INITIALIZATION);
    DialogRecord r;
    r.kind = DialogAnswer::Colour;
    r.owner = cc->hwndOwner;
    r.flags = cc->Flags;
    DialogAnswer a = Answer(DialogAnswer::Colour, [&] {
        return ShowColourDialogWindow(cc->hwndOwner, (cc->Flags & CC_RGBINIT) ? cc->rgbResult : RGB(0, 0, 0));
    });
    if (a.kind != DialogAnswer::Colour) {
        LogDialog(r);
        return FALSE;
    }
    // Keeps the three colour bytes, which also holds the text below to six digits. A COLORREF has
    // red in its lowest byte, so pure red is logged as "0000FF".
    cc->rgbResult = a.colour & 0x00FFFFFF;
    r.chosen = true;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(cc->rgbResult));
    r.result = hex;
    LogDialog(r);
    return TRUE;
}

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) { return FileDialog(ofn, false); }

BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) { return FileDialog(ofn, true); }

DWORD CommDlgExtendedError() { return lastError; }

DWORD GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD size) {
    if (!longPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string path(longPath, strnlen(longPath, 4096));
    if (!Exists(path)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    // The two results count differently: "/tmp/a.txt" asks for 11 bytes with the NUL, but returns
    // 10 once copied.
    if (!shortPath || size < path.size() + 1) return static_cast<DWORD>(path.size() + 1);
    // The path is handed back unshortened.
    std::memmove(shortPath, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

}  // extern "C"
