// The "EDIT" class: single- and multi-line text fields. The text is the
// window's own text; the record keeps the selection (anchor and caret), the
// one-step undo, the modify flag, the limit and the scroll origin.
//
// Every change of the text by the user or by EM_REPLACESEL and EM_UNDO sends
// EN_UPDATE once the text is changed and before it is drawn, then EN_CHANGE
// once it is drawn. The parent may change the text again while it handles
// EN_UPDATE, so handlers look the record up afresh after each notification.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "win32/clipboard.h"
#include "win32/controls/control_support.h"
#include "win32/kernel.h"

namespace w32 {
namespace {

// Counts bytes, and holds for single-line fields until EM_LIMITTEXT changes it; OnNcCreate gives
// multi-line fields a larger limit.
constexpr size_t kDefaultLimit = 32767;

// Positions here are byte offsets into the window's text, so code that changes the text must also
// move or clamp them. A reference to this record may dangle once a notification has been sent,
// because the parent can destroy the window while handling it.
struct EditState : ControlState {
    // The anchor stays put while the caret moves, so either may be the larger; equal values mean
    // no selection. Shift+Left twice from 5 leaves anchor 5 and caret 3, selecting bytes 3 and 4.
    size_t anchor = 0, caret = 0;
    bool modified = false;
    // Decides alone whether undoText counts; the text is left in place when this is cleared.
    bool canUndo = false;
    std::string undoText;
    size_t undoAnchor = 0, undoCaret = 0;
    // Enforced in ReplaceSelection only; text that arrives by WM_SETTEXT may be longer.
    size_t limit = kDefaultLimit;
    // Zero turns the masking in Shown off, even while ES_PASSWORD is set.
    char passwordChar = '*';
    // Changes only what WM_GETTEXT and WM_GETTEXTLENGTH report; the stored text holds no marks for
    // wraps.
    bool fmtLines = false;
    HFONT font = 0;
    int scrollX = 0;      // pixels of the line start scrolled out on the left
    size_t topLine = 0;   // multi-line: first line shown
    // True between button down and button up. Mouse moves also check the capture, since that can
    // be lost without a button up.
    bool tracking = false;
    bool verticalBar = false;  // made with WS_VSCROLL: the bar comes and goes with the lines
};

// One displayed line: [begin, end) of the text, and where the next begins.
struct LineSpan {
    // The bytes from end to next are the line break, so "ab\r\ncd" gives {0,2,4} and {4,6,6}. At a
    // wrap nothing is skipped and end equals next.
    size_t begin, end, next;
    bool soft;  // ends at a wrap, not at a line break
};

// Returns the live string and does not check for a missing window, so call it only while the
// window is known to exist. References to it see later edits.
std::string& TextOf(HWND hwnd) { return Win(hwnd)->text; }
bool Multi(HWND hwnd) { return StyleOf(hwnd) & ES_MULTILINE; }
size_t SelMin(const EditState& s) { return std::min(s.anchor, s.caret); }
size_t SelMax(const EditState& s) { return std::max(s.anchor, s.caret); }

// What is drawn and measured: the password character in place of a
// single-line password field's text.
std::string Shown(HWND hwnd, const EditState& s, size_t begin, size_t end) {
    // The mask has one character for each byte hidden, so offsets, caret positions and hit testing
    // work the same on masked and plain text.
    const std::string& t = TextOf(hwnd);
    if ((StyleOf(hwnd) & ES_PASSWORD) && !Multi(hwnd) && s.passwordChar)
        return std::string(end - begin, s.passwordChar);
    return t.substr(begin, end - begin);
}

// Holds a screen DC with the control's font selected, so lines can be measured outside WM_PAINT.
// The DC lives as long as the object, so keep it a short-lived local.
struct Measure {
    HDC hdc;
    HGDIOBJ old;
    int height;
    explicit Measure(HFONT font) {
        hdc = GetDC(0);
        old = SelectObject(hdc, ControlFont(font));
        TEXTMETRICA tm{};
        GetTextMetricsA(hdc, &tm);
        // At least 1, because callers divide by the height.
        height = std::max<int>(tm.tmHeight, 1);
    }
    ~Measure() {
        // The previous font must go back before the DC is released.
        SelectObject(hdc, old);
        ReleaseDC(0, hdc);
    }
    int Width(const std::string& s) const {
        SIZE size{};
        GetTextExtentPointA(hdc, s.data(), static_cast<int>(s.size()), &size);
        return size.cx;
    }
};

RECT FormatRect(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    r.left += 1;
    // A client area too narrow for both margins gives a width of zero, not a negative one: client
    // width 0 yields left 1 and right 1.
    r.right = std::max(r.left, r.right - 1);
    return r;
}

// ES_AUTOHSCROLL makes a multi-line field scroll sideways instead of wrapping.
bool Wraps(HWND hwnd) { return Multi(hwnd) && !(StyleOf(hwnd) & ES_AUTOHSCROLL); }

// Lines at hard breaks ("\r\n" or "\n"), and, when the field wraps, at the
// last blank that still fits (or inside a word longer than the line).
std::vector<LineSpan> Lines(HWND hwnd, const EditState& s) {
    // Computed from the text on every call, so the result is stale after an edit, a resize or a
    // font change. It holds at least one line even for empty text, and callers rely on that when
    // they use size() - 1.
    const std::string& t = TextOf(hwnd);
    std::vector<LineSpan> out;
    if (!Multi(hwnd)) {
        out.push_back(LineSpan{0, t.size(), t.size(), false});
        return out;
    }
    bool wrap = Wraps(hwnd);
    Measure m(s.font);
    int width = FormatRect(hwnd).right - FormatRect(hwnd).left;
    size_t begin = 0;
    while (true) {
        size_t nl = t.find('\n', begin);
        size_t hardEnd = nl == std::string::npos ? t.size() : nl;
        // The CR of a pair is left out of the drawn part, and so is a CR that ends the whole text.
        size_t contentEnd = (hardEnd > begin && t[hardEnd - 1] == '\r') ? hardEnd - 1 : hardEnd;
        size_t start = begin;
        // A zero width would leave no room for even one byte, so wrapping is skipped then.
        while (wrap && width > 0 && m.Width(t.substr(start, contentEnd - start)) > width) {
            // Starting one byte in means each wrapped line takes at least one byte, even if that
            // byte is wider than the field; without this the loop could stand still.
            size_t fit = start + 1;
            while (fit < contentEnd && m.Width(t.substr(start, fit + 1 - start)) <= width) ++fit;
            size_t cut = fit;
            // The blank stays on the upper line. If 8 bytes of "hello world" fit, fit is 8, the
            // blank is found at index 5, and cut becomes 6: "hello " and then "world". With no
            // blank found, cut stays at fit and the word is split.
            for (size_t i = fit; i > start; --i)
                if (t[i - 1] == ' ') {
                    cut = i;
                    break;
                }
            out.push_back(LineSpan{start, cut, cut, true});
            start = cut;
        }
        if (nl == std::string::npos) {
            // Text that ends in a line break still gets this last, empty line, so the caret has
            // somewhere to stand: "ab\n" gives {0,2,3} and {3,3,3}.
            out.push_back(LineSpan{start, contentEnd, t.size(), false});
            break;
        }
        out.push_back(LineSpan{start, contentEnd, nl + 1, false});
        begin = nl + 1;
    }
    return out;
}

// A position at a wrap belongs to the lower line: with lines [0,6) and [6,11), position 6 answers
// 1. A position inside a CR LF pair belongs to the line it ends, and the end of the text to the
// last line. The list must not be empty.
size_t LineOf(const std::vector<LineSpan>& lines, size_t pos) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (pos < lines[i].next || i + 1 == lines.size()) {
            if (pos <= lines[i].end || !lines[i].soft) return i;
        }
    return lines.size() - 1;
}

// Client x of the line's first byte, shared by painting, caret placing and hit testing so that
// they agree. With room 100 and width 40, a right-aligned line starts 60 pixels in and a centred
// one 30. ES_RIGHT wins if both styles are set.
int LineLeft(HWND hwnd, const EditState& s, const LineSpan& l, const Measure& m) {
    RECT f = FormatRect(hwnd);
    DWORD style = StyleOf(hwnd);
    int width = m.Width(Shown(hwnd, s, l.begin, l.end));
    int room = f.right - f.left;
    if (style & ES_RIGHT) return f.left + room - width - s.scrollX;
    if (style & ES_CENTER) return f.left + (room - width) / 2 - s.scrollX;
    return f.left - s.scrollX;
}

POINT CaretPoint(HWND hwnd, const EditState& s) {
    std::vector<LineSpan> lines = Lines(hwnd, s);
    Measure m(s.font);
    size_t li = LineOf(lines, s.caret);
    const LineSpan& l = lines[li];
    // The caret offset is capped at the end of the drawn part, so a caret inside a line break is
    // shown just after the line's text.
    int x = LineLeft(hwnd, s, l, m) + m.Width(Shown(hwnd, s, l.begin, std::min(s.caret, l.end)));
    // A caret above the first shown line gets row 0; the inner min keeps the unsigned subtraction
    // from wrapping round.
    int y = static_cast<int>(li - std::min(li, s.topLine)) * m.height;
    return POINT{x, y};
}

// The text position under a client point.
size_t HitPosition(HWND hwnd, const EditState& s, int x, int y) {
    std::vector<LineSpan> lines = Lines(hwnd, s);
    Measure m(s.font);
    // Integer division rounds towards zero, so -5 / 16 would give row 0. Negative y is mapped to
    // -1 instead, which lets a drag above the field reach the line before topLine.
    int row = y < 0 ? -1 : y / m.height;
    // The row is clamped to existing lines, so a point below the text hits the last line.
    size_t li = std::min(lines.size() - 1,
                         static_cast<size_t>(std::max<long>(0, static_cast<long>(s.topLine) + row)));
    const LineSpan& l = lines[li];
    int left = LineLeft(hwnd, s, l, m);
    size_t best = l.begin;
    for (size_t i = l.begin; i < l.end; ++i) {
        int before = m.Width(Shown(hwnd, s, l.begin, i));
        int after = m.Width(Shown(hwnd, s, l.begin, i + 1));
        // The middle of a character decides: for one drawn from 10 to 18, x of 14 or more puts the
        // position after it. Points left of the line give its begin, points right of it its end.
        if (x >= left + (before + after) / 2) best = i + 1;
    }
    return best;
}

void PlaceCaret(HWND hwnd, const EditState& s) {
    // The system caret is shared, so a field without the focus must not move it.
    if (GetFocus() != hwnd) return;
    POINT p = CaretPoint(hwnd, s);
    SetCaretPos(p.x, p.y);
}

// Keeps the caret inside the field: horizontally for fields that scroll,
// vertically for multi-line fields.
void ScrollToCaret(HWND hwnd, EditState& s) {
    std::vector<LineSpan> lines = Lines(hwnd, s);
    RECT f = FormatRect(hwnd);
    Measure m(s.font);
    size_t li = LineOf(lines, s.caret);
    if (Multi(hwnd)) {
        // Only whole lines count, so the caret's line is not left half hidden at the bottom; a
        // field lower than one line still counts one.
        size_t visible = static_cast<size_t>(std::max<long>(1, (f.bottom - f.top) / m.height));
        if (li < s.topLine) s.topLine = li;
        if (li >= s.topLine + visible) s.topLine = li + 1 - visible;
    }
    // Wrapping and aligned fields do not scroll sideways, so an offset left from earlier is
    // dropped.
    if (!(StyleOf(hwnd) & ES_AUTOHSCROLL) || (StyleOf(hwnd) & (ES_RIGHT | ES_CENTER))) {
        s.scrollX = 0;
        return;
    }
    const LineSpan& l = lines[li];
    // Measured from the line's start, without alignment or scrolling, to be comparable with
    // scrollX.
    int x = m.Width(Shown(hwnd, s, l.begin, std::min(s.caret, l.end)));
    int room = f.right - f.left;
    // Jumps a third of the field past the caret so that typing does not scroll at every key. With
    // room 90 and scrollX 100, x 95 gives 65 here, while x 200 gives 141 below, leaving the caret
    // 59 pixels in.
    if (x < s.scrollX) s.scrollX = std::max(0, x - room / 3);
    if (x > s.scrollX + room - 1) s.scrollX = x - room + 1 + room / 3;
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// A multi-line field's own vertical bar: the lines, a page of them, the first shown.
void UpdateScrollBar(HWND hwnd, const EditState& s) {
    // Tests the flag taken at creation, not the current WS_VSCROLL style.
    if (!Multi(hwnd) || !s.verticalBar) return;
    RECT f = FormatRect(hwnd);
    Measure m(s.font);
    int lines = static_cast<int>(Lines(hwnd, s).size());
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, lines - 1),
                  static_cast<UINT>(std::max<long>(1, (f.bottom - f.top) / m.height)), static_cast<int>(s.topLine), 0};
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// The step after each change of text, selection or size. Scrolling comes first because the bar
// reads topLine and the caret position depends on both scroll values. It only invalidates; the
// drawing waits for WM_PAINT.
void Show(HWND hwnd, EditState& s) {
    ScrollToCaret(hwnd, s);
    UpdateScrollBar(hwnd, s);
    PlaceCaret(hwnd, s);
    Redraw(hwnd);
}

// EN_UPDATE, the redraw, EN_CHANGE.
void Changed(HWND hwnd) {
    NotifyParent(hwnd, EN_UPDATE);
    // The parent may have destroyed the window during EN_UPDATE.
    if (!Win(hwnd)) return;
    // Paints what Show invalidated now, so that EN_CHANGE arrives with the new text on screen.
    UpdateWindow(hwnd);
    NotifyParent(hwnd, EN_CHANGE);
}

std::string ApplyCase(HWND hwnd, std::string text) {
    DWORD style = StyleOf(hwnd);
    for (char& c : text) {
        // The cast to unsigned char is needed because toupper is undefined for negative values.
        // Bytes are mapped one for one, so the length stays the same. With both styles set, lower
        // case wins.
        if (style & ES_UPPERCASE) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (style & ES_LOWERCASE) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Whether text still fits a field that does not scroll.
bool FitsField(HWND hwnd, const EditState& s) {
    DWORD style = StyleOf(hwnd);
    RECT f = FormatRect(hwnd);
    if (!Multi(hwnd)) {
        if (style & ES_AUTOHSCROLL) return true;
        Measure m(s.font);
        return m.Width(Shown(hwnd, s, 0, TextOf(hwnd).size())) <= f.right - f.left;
    }
    if (style & ES_AUTOVSCROLL) return true;
    Measure m(s.font);
    // One line is accepted even in a field lower than a line; otherwise such a field would refuse
    // all input.
    return static_cast<long>(Lines(hwnd, s).size()) * m.height <= std::max<long>(m.height, f.bottom - f.top);
}

// Puts text in place of the selection. False when nothing could be put
// (the limit or the field's size refused it, EN_MAXTEXT sent).
bool ReplaceSelection(HWND hwnd, std::string insert, bool keepUndo, bool notify) {
    EditState* s = StateOf<EditState>(hwnd);
    if (!s) return false;
    std::string& text = TextOf(hwnd);
    size_t from = SelMin(*s), to = SelMax(*s);
    // The selection's bytes are freed first: limit 10, text 9 and selection 3 leave room for 4.
    // Comparing before subtracting avoids unsigned wrap-around when the text is already over the
    // limit.
    size_t room = s->limit > text.size() - (to - from) ? s->limit - (text.size() - (to - from)) : 0;
    bool cut = insert.size() > room;
    if (cut) insert.resize(room);
    // Nothing to insert or delete, so undo and modify flag stay as they are. With a selection an
    // empty insert goes on, which is how deletion works.
    if (insert.empty() && from == to) {
        if (cut) NotifyParent(hwnd, EN_MAXTEXT);
        return false;
    }
    // A full copy, serving both the rollback below and the undo record.
    std::string before = text;
    size_t beforeAnchor = s->anchor, beforeCaret = s->caret;
    text.replace(from, to - from, insert);
    s->anchor = s->caret = from + insert.size();
    if (!FitsField(hwnd, *s)) {
        // Text and selection are restored before the parent hears of it, so it sees the field as
        // it was.
        text = before;
        s->anchor = beforeAnchor;
        s->caret = beforeCaret;
        NotifyParent(hwnd, EN_MAXTEXT);
        return false;
    }
    if (keepUndo) {
        // The copy is moved from, so this must come after the rollback that may need it.
        s->undoText = std::move(before);
        s->undoAnchor = beforeAnchor;
        s->undoCaret = beforeCaret;
        s->canUndo = true;
    }
    s->modified = true;
    Show(hwnd, *s);
    // From here on the parent's code may run and destroy the window, so the record is not touched
    // again and the window is looked up before Changed. A shortened insert still answers true.
    if (cut) NotifyParent(hwnd, EN_MAXTEXT);
    if (notify && Win(hwnd)) Changed(hwnd);
    return true;
}

// Each user action checks this for itself; EM_REPLACESEL does not, so the program can write to a
// read-only field.
bool ReadOnly(HWND hwnd) { return StyleOf(hwnd) & ES_READONLY; }

void SetSelection(HWND hwnd, EditState& s, size_t anchor, size_t caret) {
    // Both ends are clamped to the text's length, so callers may pass positions past the end.
    size_t n = TextOf(hwnd).size();
    s.anchor = std::min(anchor, n);
    s.caret = std::min(caret, n);
    Show(hwnd, s);
}

// One character left or right, a CR LF pair counting as one.
size_t StepLeft(const std::string& t, size_t p) {
    if (p == 0) return 0;
    if (p >= 2 && t[p - 1] == '\n' && t[p - 2] == '\r') return p - 2;
    return p - 1;
}
size_t StepRight(const std::string& t, size_t p) {
    if (p >= t.size()) return t.size();
    if (t[p] == '\r' && p + 1 < t.size() && t[p + 1] == '\n') return p + 2;
    return p + 1;
}
// Skips the gap first, then the word, and so lands on a word's start: in "foo bar", 7 goes to 4
// and 4 goes to 0.
size_t WordLeft(const std::string& t, size_t p) {
    while (p > 0 && !IsWordByte(t[p - 1])) --p;
    while (p > 0 && IsWordByte(t[p - 1])) --p;
    return p;
}
// Skips the rest of the word and then the gap, so it also lands on a word's start: in "foo bar", 0
// goes to 4.
size_t WordRight(const std::string& t, size_t p) {
    while (p < t.size() && IsWordByte(t[p])) ++p;
    while (p < t.size() && !IsWordByte(t[p])) ++p;
    return p;
}

std::string SelectedText(HWND hwnd, const EditState& s) {
    return TextOf(hwnd).substr(SelMin(s), SelMax(s) - SelMin(s));
}

std::string WithSoftBreaks(HWND hwnd, const EditState& s) {
    if (!s.fmtLines || !Multi(hwnd)) return TextOf(hwnd);
    std::string out;
    const std::string& t = TextOf(hwnd);
    for (const LineSpan& l : Lines(hwnd, s)) {
        // Copies up to next, so hard breaks are kept as they stand in the text.
        out.append(t, l.begin, l.next - l.begin);
        // Marks a wrap in the copy only. "hello world" wrapped after the blank becomes "hello
        // \r\r\nworld", 14 bytes instead of 11.
        if (l.soft) out += "\r\r\n";
    }
    return out;
}

void DeleteAt(HWND hwnd, EditState& s, bool forward) {
    // With no selection, the neighbouring character is selected and then deleted like a selection,
    // so undo brings it back selected. At either end of the text nothing happens and nothing is
    // notified.
    if (s.anchor == s.caret) {
        const std::string& t = TextOf(hwnd);
        size_t other = forward ? StepRight(t, s.caret) : StepLeft(t, s.caret);
        if (other == s.caret) return;
        s.anchor = other;
    }
    ReplaceSelection(hwnd, "", true, true);
}

LRESULT OnNcCreate(HWND hwnd, LPARAM lParam);
LRESULT OnChar(HWND hwnd, WPARAM ch);
LRESULT OnKeyDown(HWND hwnd, WPARAM vk);
LRESULT OnSetFocus(HWND hwnd);
LRESULT OnKillFocus(HWND hwnd);
LRESULT OnLButtonDown(HWND hwnd, LPARAM lParam);
LRESULT OnLButtonDblClk(HWND hwnd);
LRESULT OnMouseMove(HWND hwnd, LPARAM lParam);
LRESULT OnLButtonUp(HWND hwnd);
LRESULT OnPaint(HWND hwnd);
LRESULT OnSetText(HWND hwnd, LPARAM lParam);
LRESULT OnGetText(HWND hwnd, WPARAM size, LPARAM buffer);
LRESULT OnGetTextLength(HWND hwnd);
LRESULT OnSetFont(HWND hwnd, WPARAM font, LPARAM redraw);
LRESULT OnGetFont(HWND hwnd);
LRESULT OnGetSel(HWND hwnd, WPARAM start, LPARAM end);
LRESULT OnSetSel(HWND hwnd, WPARAM start, LPARAM end);
LRESULT OnReplaceSel(HWND hwnd, WPARAM canUndo, LPARAM text);
LRESULT OnUndo(HWND hwnd);
LRESULT OnCanUndo(HWND hwnd);
LRESULT OnEmptyUndoBuffer(HWND hwnd);
LRESULT OnGetModify(HWND hwnd);
LRESULT OnSetModify(HWND hwnd, WPARAM flag);
LRESULT OnSetReadOnly(HWND hwnd, WPARAM on);
LRESULT OnLimitText(HWND hwnd, WPARAM limit);
LRESULT OnGetLimitText(HWND hwnd);
LRESULT OnSetPasswordChar(HWND hwnd, WPARAM ch);
LRESULT OnGetPasswordChar(HWND hwnd);
LRESULT OnFmtLines(HWND hwnd, WPARAM on);
LRESULT OnGetLineCount(HWND hwnd);
LRESULT OnLineIndex(HWND hwnd, WPARAM line);
LRESULT OnLineLength(HWND hwnd, WPARAM index);
LRESULT OnLineFromChar(HWND hwnd, WPARAM index);
LRESULT OnGetLine(HWND hwnd, WPARAM line, LPARAM buffer);
LRESULT OnGetFirstVisibleLine(HWND hwnd);
LRESULT OnLineScroll(HWND hwnd, LPARAM lines);
LRESULT OnScrollCaret(HWND hwnd);
LRESULT OnGetRect(HWND hwnd, LPARAM rect);
LRESULT OnVScroll(HWND hwnd, WPARAM code);
LRESULT OnCut(HWND hwnd);
LRESULT OnCopy(HWND hwnd);
LRESULT OnPaste(HWND hwnd);
LRESULT OnClear(HWND hwnd);
LRESULT OnGetDlgCode(HWND hwnd);
LRESULT OnSize(HWND hwnd);

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that come before WM_NCCREATE or after the record is gone get default handling. The
    // handlers below depend on this check: most of them dereference the record without testing it.
    if (message != WM_NCCREATE && !StateOf<EditState>(hwnd)) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE: return OnNcCreate(hwnd, lParam);
    case WM_CHAR: return OnChar(hwnd, wParam);
    case WM_KEYDOWN: return OnKeyDown(hwnd, wParam);
    case WM_SETFOCUS: return OnSetFocus(hwnd);
    case WM_KILLFOCUS: return OnKillFocus(hwnd);
    case WM_LBUTTONDOWN: return OnLButtonDown(hwnd, lParam);
    case WM_LBUTTONDBLCLK: return OnLButtonDblClk(hwnd);
    case WM_MOUSEMOVE: return OnMouseMove(hwnd, lParam);
    case WM_LBUTTONUP: return OnLButtonUp(hwnd);
    case WM_PAINT: return OnPaint(hwnd);
    case WM_SETTEXT: return OnSetText(hwnd, lParam);
    case WM_GETTEXT: return OnGetText(hwnd, wParam, lParam);
    case WM_GETTEXTLENGTH: return OnGetTextLength(hwnd);
    case WM_SETFONT: return OnSetFont(hwnd, wParam, lParam);
    case WM_GETFONT: return OnGetFont(hwnd);
    case WM_SIZE: return OnSize(hwnd);
    case WM_VSCROLL: return OnVScroll(hwnd, wParam);
    case WM_CUT: return OnCut(hwnd);
    case WM_COPY: return OnCopy(hwnd);
    case WM_PASTE: return OnPaste(hwnd);
    case WM_CLEAR: return OnClear(hwnd);
    case WM_UNDO: return OnUndo(hwnd);
    case WM_GETDLGCODE: return OnGetDlgCode(hwnd);
    case WM_ENABLE: Redraw(hwnd); return 0;
    case EM_GETSEL: return OnGetSel(hwnd, wParam, lParam);
    case EM_SETSEL: return OnSetSel(hwnd, wParam, lParam);
    case EM_REPLACESEL: return OnReplaceSel(hwnd, wParam, lParam);
    case EM_UNDO: return OnUndo(hwnd);
    case EM_CANUNDO: return OnCanUndo(hwnd);
    case EM_EMPTYUNDOBUFFER: return OnEmptyUndoBuffer(hwnd);
    case EM_GETMODIFY: return OnGetModify(hwnd);
    case EM_SETMODIFY: return OnSetModify(hwnd, wParam);
    case EM_SETREADONLY: return OnSetReadOnly(hwnd, wParam);
    case EM_LIMITTEXT: return OnLimitText(hwnd, wParam);
    case EM_GETLIMITTEXT: return OnGetLimitText(hwnd);
    case EM_SETPASSWORDCHAR: return OnSetPasswordChar(hwnd, wParam);
    case EM_GETPASSWORDCHAR: return OnGetPasswordChar(hwnd);
    case EM_FMTLINES: return OnFmtLines(hwnd, wParam);
    case EM_GETLINECOUNT: return OnGetLineCount(hwnd);
    case EM_LINEINDEX: return OnLineIndex(hwnd, wParam);
    case EM_LINELENGTH: return OnLineLength(hwnd, wParam);
    case EM_LINEFROMCHAR: return OnLineFromChar(hwnd, wParam);
    case EM_GETLINE: return OnGetLine(hwnd, wParam, lParam);
    case EM_GETFIRSTVISIBLELINE: return OnGetFirstVisibleLine(hwnd);
    case EM_LINESCROLL: return OnLineScroll(hwnd, lParam);
    case EM_SCROLLCARET: return OnScrollCaret(hwnd);
    case EM_GETRECT: return OnGetRect(hwnd, lParam);
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

LRESULT OnNcCreate(HWND hwnd, LPARAM lParam) {
    // Must come first, since the limit and the bar flag are stored in the record.
    EditState& s = AttachState<EditState>(hwnd);
    if (StyleOf(hwnd) & ES_MULTILINE) s.limit = 0xFFFFFFFFu;
    s.verticalBar = (StyleOf(hwnd) & (ES_MULTILINE | WS_VSCROLL)) == (ES_MULTILINE | WS_VSCROLL);
    // Styles that do not suit the kind of field are dropped here, so later code can test
    // ES_PASSWORD or WS_VSCROLL alone.
    if (Window* w = Win(hwnd)) {
        if (w->style & ES_MULTILINE) w->style &= ~ES_PASSWORD;
        if (!(w->style & ES_MULTILINE)) w->style &= ~(WS_VSCROLL);
    }
    return DefWindowProcA(hwnd, WM_NCCREATE, 0, lParam);
}

LRESULT OnChar(HWND hwnd, WPARAM wParam) {
    char c = static_cast<char>(wParam);
    // Ctrl+C, V, X and Z arrive as the control codes 3, 22, 24 and 26. They come before the
    // read-only test so that copying still works there; the other three check it themselves.
    switch (c) {
    case 3: return OnCopy(hwnd);
    case 22: return OnPaste(hwnd);
    case 24: return OnCut(hwnd);
    case 26: return OnUndo(hwnd);
    default: break;
    }
    if (ReadOnly(hwnd)) return 0;
    EditState& s = *StateOf<EditState>(hwnd);
    if (c == '\b') {
        DeleteAt(hwnd, s, false);
        return 0;
    }
    // Either code inserts a full CR LF pair. A single-line field drops it.
    if (c == '\r' || c == '\n') {
        if (Multi(hwnd)) ReplaceSelection(hwnd, "\r\n", true, true);
        return 0;
    }
    if (c == '\t') {
        if (Multi(hwnd)) ReplaceSelection(hwnd, "\t", true, true);
        return 0;
    }
    // Compared as unsigned, since bytes from 0x80 up are negative in a signed char and would be
    // thrown away here.
    if (static_cast<unsigned char>(c) < 0x20) return 0;
    // Filters typed characters only; pasted text does not pass through this test.
    if ((StyleOf(hwnd) & ES_NUMBER) && !std::isdigit(static_cast<unsigned char>(c))) {
        MessageBeep(0);
        return 0;
    }
    ReplaceSelection(hwnd, ApplyCase(hwnd, std::string(1, c)), true, true);
    return 0;
}

// Movement keys only work out a target in to; the shared last step moves the caret there and, with
// Shift held, leaves the anchor. Editing keys return before that step.
LRESULT OnKeyDown(HWND hwnd, WPARAM vk) {
    EditState& s = *StateOf<EditState>(hwnd);
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    const std::string& t = TextOf(hwnd);
    std::vector<LineSpan> lines = Lines(hwnd, s);
    size_t li = LineOf(lines, s.caret);
    size_t to = s.caret;
    switch (vk) {
    case VK_LEFT:
        // Without Shift or Ctrl, an arrow key first collapses a selection to the matching side:
        // with bytes 3 to 7 selected, Left goes to 3 and Right to 7.
        to = ctrl ? WordLeft(t, s.caret) : (!shift && s.anchor != s.caret) ? SelMin(s) : StepLeft(t, s.caret);
        break;
    case VK_RIGHT:
        to = ctrl ? WordRight(t, s.caret) : (!shift && s.anchor != s.caret) ? SelMax(s) : StepRight(t, s.caret);
        break;
    case VK_HOME: to = ctrl ? 0 : lines[li].begin; break;
    case VK_END: to = ctrl ? t.size() : lines[li].end; break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        // In a single-line field Up and Down act as Left and Right, and the page keys leave the
        // caret in place.
        if (!Multi(hwnd)) {
            if (vk == VK_UP) to = StepLeft(t, s.caret);
            if (vk == VK_DOWN) to = StepRight(t, s.caret);
            break;
        }
        Measure m(s.font);
        RECT f = FormatRect(hwnd);
        long page = std::max<long>(1, (f.bottom - f.top) / m.height);
        long step = vk == VK_UP ? -1 : vk == VK_DOWN ? 1 : vk == VK_PRIOR ? -page : page;
        // Moves past the first or last line stop there.
        long target = std::clamp<long>(static_cast<long>(li) + step, 0, static_cast<long>(lines.size()) - 1);
        // The caret's own x, with alignment and scrolling included, because HitPosition expects
        // client coordinates. It keeps the column when lines differ in length.
        int x = LineLeft(hwnd, s, lines[li], m) +
                m.Width(Shown(hwnd, s, lines[li].begin, std::min(s.caret, lines[li].end)));
        long row = target - static_cast<long>(s.topLine);
        to = HitPosition(hwnd, s, x, static_cast<int>(row * m.height));
        break;
    }
    case VK_DELETE:
        if (ReadOnly(hwnd)) return 0;
        if (shift) return OnCut(hwnd);
        DeleteAt(hwnd, s, true);
        // Returns at once: the deletion has notified the parent, so s may no longer be valid.
        return 0;
    case VK_INSERT:
        if (ctrl) return OnCopy(hwnd);
        if (shift) return OnPaste(hwnd);
        return 0;
    default: return 0;
    }
    SetSelection(hwnd, s, shift ? s.anchor : to, to);
    return 0;
}

LRESULT OnSetFocus(HWND hwnd) {
    EditState& s = *StateOf<EditState>(hwnd);
    Measure m(s.font);
    // Made anew at each focus, as tall as a line of the current font. It is placed before it is
    // shown so that it does not appear at an old position.
    CreateCaret(hwnd, 0, 1, m.height);
    PlaceCaret(hwnd, s);
    ShowCaret(hwnd);
    // The selection is drawn only with the focus unless ES_NOHIDESEL is set, so gaining the focus
    // changes the picture.
    Redraw(hwnd);
    NotifyParent(hwnd, EN_SETFOCUS);
    return 0;
}

LRESULT OnKillFocus(HWND hwnd) {
    DestroyCaret();
    Redraw(hwnd);
    NotifyParent(hwnd, EN_KILLFOCUS);
    return 0;
}

LRESULT OnLButtonDown(HWND hwnd, LPARAM lParam) {
    if (GetFocus() != hwnd) SetFocus(hwnd);
    // SetFocus sends messages that can run the parent's code, so the record is looked up only
    // after it.
    EditState* s = StateOf<EditState>(hwnd);
    if (!s) return 0;
    size_t at = HitPosition(hwnd, *s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    SetSelection(hwnd, *s, GetKeyState(VK_SHIFT) < 0 ? s->anchor : at, at);
    s->tracking = true;
    // Keeps mouse moves coming while the pointer is dragged outside the field.
    SetCapture(hwnd);
    return 0;
}

LRESULT OnLButtonDblClk(HWND hwnd) {
    EditState& s = *StateOf<EditState>(hwnd);
    const std::string& t = TextOf(hwnd);
    // Starts from the caret, which the first click of the pair has already placed. In "foo bar"
    // with the caret at 5 this selects 4 to 7; with no word byte on either side the selection is
    // empty.
    size_t begin = s.caret, end = s.caret;
    while (begin > 0 && IsWordByte(t[begin - 1])) --begin;
    while (end < t.size() && IsWordByte(t[end])) ++end;
    SetSelection(hwnd, s, begin, end);
    return 0;
}

LRESULT OnMouseMove(HWND hwnd, LPARAM lParam) {
    EditState& s = *StateOf<EditState>(hwnd);
    if (!s.tracking || GetCapture() != hwnd) return 0;
    size_t at = HitPosition(hwnd, s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    // Moves within the same character cause no redraw.
    if (at != s.caret) SetSelection(hwnd, s, s.anchor, at);
    return 0;
}

LRESULT OnLButtonUp(HWND hwnd) {
    EditState& s = *StateOf<EditState>(hwnd);
    // Releases the capture only if it is still this window's, so another window's is left alone.
    if (s.tracking && GetCapture() == hwnd) ReleaseCapture();
    s.tracking = false;
    return 0;
}

void PaintLine(HDC hdc, HWND hwnd, const EditState& s, const LineSpan& l, int y, const Measure& m,
               bool showSelection, COLORREF text) {
    int x = LineLeft(hwnd, s, l, m);
    // Clamping cuts the selection down to this line: for 3 to 20 on a line from 6 to 11 the whole
    // line is selected. A line outside the selection gets an empty middle part.
    size_t from = std::clamp(SelMin(s), l.begin, l.end), to = std::clamp(SelMax(s), l.begin, l.end);
    // Puts the whole line into the first part, so nothing is highlighted.
    if (!showSelection) from = to = l.end;
    std::string before = Shown(hwnd, s, l.begin, from), sel = Shown(hwnd, s, from, to),
                after = Shown(hwnd, s, to, l.end);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, text);
    TextOutA(hdc, x, y, before.data(), static_cast<int>(before.size()));
    // The next part starts where the measured width ends, so m must use the same font as hdc.
    x += m.Width(before);
    if (!sel.empty()) {
        SetBkMode(hdc, OPAQUE);
        SetBkColor(hdc, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        TextOutA(hdc, x, y, sel.data(), static_cast<int>(sel.size()));
        x += m.Width(sel);
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, text);
    }
    TextOutA(hdc, x, y, after.data(), static_cast<int>(after.size()));
}

LRESULT OnPaint(HWND hwnd) {
    EditState& s = *StateOf<EditState>(hwnd);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    bool enabled = IsWindowEnabled(hwnd);
    // Read-only and disabled fields take the colours of static text.
    HBRUSH brush = ControlColours(hwnd, hdc, (!enabled || ReadOnly(hwnd)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    // Read after ControlColours, since the parent may have set the text colour in the DC. A
    // disabled field is grey whatever the parent chose.
    COLORREF text = enabled ? GetTextColor(hdc) : GetSysColor(COLOR_GRAYTEXT);
    RECT client;
    GetClientRect(hwnd, &client);
    // Filled before the clip region is narrowed, so the margins get the background too.
    FillRect(hdc, &client, brush);
    HGDIOBJ old = SelectObject(hdc, ControlFont(s.font));
    Measure m(s.font);
    RECT f = FormatRect(hwnd);
    // Keeps text scrolled sideways from being drawn over the margins.
    IntersectClipRect(hdc, f.left, f.top, f.right, f.bottom);
    bool showSelection = GetFocus() == hwnd || (StyleOf(hwnd) & ES_NOHIDESEL);
    std::vector<LineSpan> lines = Lines(hwnd, s);
    int y = f.top;
    // A last line that is only partly visible is still drawn.
    for (size_t i = s.topLine; i < lines.size() && y < f.bottom; ++i, y += m.height)
        PaintLine(hdc, hwnd, s, lines[i], y, m, showSelection, text);
    SelectObject(hdc, old);
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT OnSetText(HWND hwnd, LPARAM lParam) {
    EditState& s = *StateOf<EditState>(hwnd);
    // A null pointer empties the field. Neither the limit nor the field's size is checked here.
    TextOf(hwnd) = lParam ? reinterpret_cast<const char*>(lParam) : "";
    s.anchor = s.caret = 0;
    s.scrollX = 0;
    s.topLine = 0;
    s.modified = false;
    // The saved text belongs to the contents just replaced, so undo must not bring it back.
    s.canUndo = false;
    Show(hwnd, s);
    // A multi-line field tells nothing about text set by the program.
    if (!Multi(hwnd)) Changed(hwnd);
    return TRUE;
}

LRESULT OnGetText(HWND hwnd, WPARAM size, LPARAM buffer) {
    return CopyTextOut(WithSoftBreaks(hwnd, *StateOf<EditState>(hwnd)), size, buffer);
}

LRESULT OnGetTextLength(HWND hwnd) {
    // Counts the inserted wrap marks as well, so a buffer of this size plus one byte holds what
    // WM_GETTEXT copies.
    return static_cast<LRESULT>(WithSoftBreaks(hwnd, *StateOf<EditState>(hwnd)).size());
}

LRESULT OnSetFont(HWND hwnd, WPARAM font, LPARAM redraw) {
    EditState& s = *StateOf<EditState>(hwnd);
    s.font = static_cast<HFONT>(font);
    if (GetFocus() == hwnd) {
        Measure m(s.font);
        // The caret's height follows the font, so it is made again; a new caret starts hidden and
        // has to be shown.
        CreateCaret(hwnd, 0, 1, m.height);
        ShowCaret(hwnd);
    }
    ScrollToCaret(hwnd, s);
    PlaceCaret(hwnd, s);
    if (redraw) Redraw(hwnd);
    return 0;
}

LRESULT OnGetFont(HWND hwnd) { return static_cast<LRESULT>(StateOf<EditState>(hwnd)->font); }

LRESULT OnSize(HWND hwnd) {
    EditState& s = *StateOf<EditState>(hwnd);
    // A new width can move the wraps and a new height the page size, so scrolling, bar and caret
    // are worked out again.
    Show(hwnd, s);
    return 0;
}

LRESULT OnGetSel(HWND hwnd, WPARAM start, LPARAM end) {
    EditState& s = *StateOf<EditState>(hwnd);
    DWORD from = static_cast<DWORD>(SelMin(s)), to = static_cast<DWORD>(SelMax(s));
    if (start) *reinterpret_cast<DWORD*>(start) = from;
    if (end) *reinterpret_cast<DWORD*>(end) = to;
    // The packed result has 16 bits for each end. Larger positions answer -1 and can be had only
    // through the two pointers.
    if (from > 0xFFFF || to > 0xFFFF) return -1;
    return MAKELRESULT(static_cast<WORD>(from), static_cast<WORD>(to));
}

// (0, -1) selects everything; a start of -1 takes the selection away and
// leaves the caret where it is; the caret goes to the end given second.
LRESULT OnSetSel(HWND hwnd, WPARAM start, LPARAM end) {
    EditState& s = *StateOf<EditState>(hwnd);
    size_t n = TextOf(hwnd).size();
    // Going through int turns a 32-bit 0xFFFFFFFF into -1 even where WPARAM is wider.
    long a = static_cast<long>(static_cast<int>(start)), b = static_cast<long>(static_cast<int>(end));
    if (a == -1) {
        SetSelection(hwnd, s, s.caret, s.caret);
        return 0;
    }
    // The ends are not sorted: (8, 3) leaves the anchor at 8 and the caret at 3. With 12 bytes of
    // text, (0, -1) gives anchor 0 and caret 12.
    size_t from = a < 0 ? n : static_cast<size_t>(a), to = b < 0 ? n : static_cast<size_t>(b);
    SetSelection(hwnd, s, from, to);
    return 0;
}

LRESULT OnReplaceSel(HWND hwnd, WPARAM canUndo, LPARAM text) {
    std::string insert = text ? reinterpret_cast<const char*>(text) : "";
    // A single-line field takes the text before the first break; with no break found, substr keeps
    // everything.
    if (!Multi(hwnd)) insert = insert.substr(0, insert.find_first_of("\r\n"));
    ReplaceSelection(hwnd, insert, canUndo != 0, true);
    return 0;
}

// One step: the text and selection before the last change come back, and
// the undone text becomes what a second undo restores.
LRESULT OnUndo(HWND hwnd) {
    EditState& s = *StateOf<EditState>(hwnd);
    if (!s.canUndo || ReadOnly(hwnd)) return FALSE;
    // The swap makes undo its own reverse. After typing "d" onto "abc", one undo gives "abc" with
    // the caret at 3, and the next gives "abcd" with the caret at 4.
    std::swap(TextOf(hwnd), s.undoText);
    size_t anchor = s.anchor, caret = s.caret;
    s.anchor = std::min(s.undoAnchor, TextOf(hwnd).size());
    s.caret = std::min(s.undoCaret, TextOf(hwnd).size());
    s.undoAnchor = anchor;
    s.undoCaret = caret;
    s.modified = true;
    Show(hwnd, s);
    Changed(hwnd);
    return TRUE;
}

LRESULT OnCanUndo(HWND hwnd) { return StateOf<EditState>(hwnd)->canUndo ? TRUE : FALSE; }

LRESULT OnEmptyUndoBuffer(HWND hwnd) {
    StateOf<EditState>(hwnd)->canUndo = false;
    return 0;
}

LRESULT OnGetModify(HWND hwnd) { return StateOf<EditState>(hwnd)->modified ? TRUE : FALSE; }

LRESULT OnSetModify(HWND hwnd, WPARAM flag) {
    StateOf<EditState>(hwnd)->modified = flag != 0;
    return 0;
}

LRESULT OnSetReadOnly(HWND hwnd, WPARAM on) {
    Window* w = Win(hwnd);
    // The style bit is the only place this is kept, and ReadOnly reads it afresh each time. The
    // redraw is needed because the colours change too.
    w->style = on ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
    Redraw(hwnd);
    return TRUE;
}

LRESULT OnLimitText(HWND hwnd, WPARAM limit) {
    EditState& s = *StateOf<EditState>(hwnd);
    // Zero asks for the largest limit of the field's kind. Text already longer is not cut; it only
    // leaves no room for more.
    s.limit = limit ? static_cast<size_t>(limit) : Multi(hwnd) ? 0xFFFFFFFFu : 0x7FFFFFFEu;
    return 0;
}

LRESULT OnGetLimitText(HWND hwnd) { return static_cast<LRESULT>(StateOf<EditState>(hwnd)->limit); }

LRESULT OnSetPasswordChar(HWND hwnd, WPARAM ch) {
    if (Multi(hwnd)) return 0;
    Window* w = Win(hwnd);
    StateOf<EditState>(hwnd)->passwordChar = static_cast<char>(ch);
    // Character and style bit change together: zero clears ES_PASSWORD and the text is shown as it
    // is.
    w->style = ch ? (w->style | ES_PASSWORD) : (w->style & ~ES_PASSWORD);
    Redraw(hwnd);
    return 0;
}

LRESULT OnGetPasswordChar(HWND hwnd) {
    if (!(StyleOf(hwnd) & ES_PASSWORD)) return 0;
    // Widened as unsigned, so a character from 0x80 up does not come back negative.
    return static_cast<unsigned char>(StateOf<EditState>(hwnd)->passwordChar);
}

LRESULT OnFmtLines(HWND hwnd, WPARAM on) {
    if (!Multi(hwnd)) return FALSE;
    StateOf<EditState>(hwnd)->fmtLines = on != 0;
    return on ? TRUE : FALSE;
}

LRESULT OnGetLineCount(HWND hwnd) {
    return static_cast<LRESULT>(Lines(hwnd, *StateOf<EditState>(hwnd)).size());
}

LRESULT OnLineIndex(HWND hwnd, WPARAM line) {
    EditState& s = *StateOf<EditState>(hwnd);
    std::vector<LineSpan> lines = Lines(hwnd, s);
    long l = static_cast<int>(line);
    // A line of -1 means the one holding the caret; a line past the end answers -1.
    size_t li = l < 0 ? LineOf(lines, s.caret) : static_cast<size_t>(l);
    if (li >= lines.size()) return -1;
    return static_cast<LRESULT>(lines[li].begin);
}

LRESULT OnLineLength(HWND hwnd, WPARAM index) {
    EditState& s = *StateOf<EditState>(hwnd);
    std::vector<LineSpan> lines = Lines(hwnd, s);
    long i = static_cast<int>(index);
    // The index is a byte position, not a line number, and the length answered leaves out the line
    // break. A negative index means the caret's line.
    size_t at = i < 0 ? s.caret : std::min(static_cast<size_t>(i), TextOf(hwnd).size());
    const LineSpan& l = lines[LineOf(lines, at)];
    return static_cast<LRESULT>(l.end - l.begin);
}

LRESULT OnLineFromChar(HWND hwnd, WPARAM index) {
    EditState& s = *StateOf<EditState>(hwnd);
    long i = static_cast<int>(index);
    // A negative index means the line where the selection begins, which may differ from the
    // caret's.
    size_t at = i < 0 ? SelMin(s) : std::min(static_cast<size_t>(i), TextOf(hwnd).size());
    return static_cast<LRESULT>(LineOf(Lines(hwnd, s), at));
}

// The buffer's first word holds its size; the line is copied without an end byte.
LRESULT OnGetLine(HWND hwnd, WPARAM line, LPARAM buffer) {
    if (!buffer) return 0;
    EditState& s = *StateOf<EditState>(hwnd);
    std::vector<LineSpan> lines = Lines(hwnd, s);
    size_t li = Multi(hwnd) ? static_cast<size_t>(line) : 0;
    if (li >= lines.size()) return 0;
    char* out = reinterpret_cast<char*>(buffer);
    WORD size;
    // Read before the copy below overwrites it, and with memcpy because the buffer need not be
    // aligned for a WORD.
    std::memcpy(&size, out, sizeof size);
    size_t n = std::min<size_t>(size, lines[li].end - lines[li].begin);
    std::memcpy(out, TextOf(hwnd).data() + lines[li].begin, n);
    return static_cast<LRESULT>(n);
}

LRESULT OnGetFirstVisibleLine(HWND hwnd) {
    EditState& s = *StateOf<EditState>(hwnd);
    if (Multi(hwnd)) return static_cast<LRESULT>(s.topLine);
    // For a single-line field the answer is the first visible character, found by hit testing the
    // left edge.
    return HitPosition(hwnd, s, FormatRect(hwnd).left, 0);
}

LRESULT OnLineScroll(HWND hwnd, LPARAM lines) {
    EditState& s = *StateOf<EditState>(hwnd);
    if (!Multi(hwnd)) return FALSE;
    long n = static_cast<long>(Lines(hwnd, s).size());
    // The count is at least 1, so the range is valid, and even the last line can be scrolled to
    // the top.
    s.topLine = static_cast<size_t>(std::clamp<long>(static_cast<long>(s.topLine) + lines, 0, n - 1));
    UpdateScrollBar(hwnd, s);
    // Show is not used here: it would scroll straight back to the caret, which may lie outside the
    // view after this.
    PlaceCaret(hwnd, s);
    Redraw(hwnd);
    return TRUE;
}

LRESULT OnScrollCaret(HWND hwnd) {
    Show(hwnd, *StateOf<EditState>(hwnd));
    return TRUE;
}

LRESULT OnGetRect(HWND hwnd, LPARAM rect) {
    if (rect) *reinterpret_cast<RECT*>(rect) = FormatRect(hwnd);
    return 0;
}

LRESULT OnVScroll(HWND hwnd, WPARAM code) {
    EditState& s = *StateOf<EditState>(hwnd);
    Measure m(s.font);
    RECT f = FormatRect(hwnd);
    long page = std::max<long>(1, (f.bottom - f.top) / m.height);
    switch (LOWORD(code)) {
    case SB_LINEUP: return OnLineScroll(hwnd, -1);
    case SB_LINEDOWN: return OnLineScroll(hwnd, 1);
    case SB_PAGEUP: return OnLineScroll(hwnd, -page);
    case SB_PAGEDOWN: return OnLineScroll(hwnd, page);
    case SB_THUMBPOSITION:
    // The thumb reports a line number while OnLineScroll wants a distance: with topLine 10 and the
    // thumb at 25 it scrolls by 15.
    case SB_THUMBTRACK: return OnLineScroll(hwnd, static_cast<long>(HIWORD(code)) - static_cast<long>(s.topLine));
    default: return 0;
    }
}

LRESULT OnCopy(HWND hwnd) {
    EditState& s = *StateOf<EditState>(hwnd);
    if (s.anchor == s.caret || (StyleOf(hwnd) & ES_PASSWORD)) return 0;
    std::string text = SelectedText(hwnd, s);
    if (!OpenClipboard(hwnd)) return 0;
    EmptyClipboard();
    // One byte more than the text, because CF_TEXT ends with a zero byte. Clipboard blocks have to
    // be movable.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (block) {
        if (char* p = static_cast<char*>(GlobalLock(block))) {
            std::memcpy(p, text.c_str(), text.size() + 1);
            // Unlocked before it is handed over. The clipboard owns the block once
            // SetClipboardData has taken it, so it is freed here only when locking failed.
            GlobalUnlock(block);
            SetClipboardData(CF_TEXT, block);
        } else {
            GlobalFree(block);
        }
    }
    CloseClipboard();
    return 0;
}

LRESULT OnCut(HWND hwnd) {
    // Password fields are refused here as well, since OnCopy would copy nothing and OnClear would
    // still delete the text.
    if (ReadOnly(hwnd) || (StyleOf(hwnd) & ES_PASSWORD)) return 0;
    OnCopy(hwnd);
    return OnClear(hwnd);
}

LRESULT OnClear(HWND hwnd) {
    EditState& s = *StateOf<EditState>(hwnd);
    if (ReadOnly(hwnd) || s.anchor == s.caret) return 0;
    ReplaceSelection(hwnd, "", true, true);
    return 0;
}

LRESULT OnPaste(HWND hwnd) {
    if (ReadOnly(hwnd) || !OpenClipboard(hwnd)) return 0;
    std::string text;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(block))) {
            // The block's size bounds the search, because another program may have left out the
            // end byte.
            text.assign(p, strnlen(p, GlobalSize(block)));
            GlobalUnlock(block);
        }
    }
    // Closed before the text goes in, since the notifications run the parent's code, which may
    // want the clipboard itself.
    CloseClipboard();
    // A single-line field takes the first line only.
    if (!Multi(hwnd)) text = text.substr(0, text.find_first_of("\r\n"));
    // An empty paste leaves the selection alone instead of deleting it.
    if (!text.empty()) ReplaceSelection(hwnd, ApplyCase(hwnd, text), true, true);
    return 0;
}

LRESULT OnGetDlgCode(HWND hwnd) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    // Lets Enter and Tab reach a multi-line field inside a dialog instead of being used for the
    // default button and for moving on.
    if (Multi(hwnd)) code |= DLGC_WANTALLKEYS;
    return code;
}

}  // namespace

// CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive; without it word selection would not work.
void RegisterEditClass() { AddControlClass("EDIT", EditProc, CS_DBLCLKS, LoadCursorA(0, IDC_IBEAM)); }

}  // namespace w32
