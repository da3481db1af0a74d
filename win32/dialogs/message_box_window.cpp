// The message box as a window, when dialogs are shown: the icon, the text in
// a STATIC control, a row of BUTTON controls (the default one as the type
// asks), sized to the text and run as a modal dialog.
#include <algorithm>
#include <string>

#include "win32/controls/controls.h"
#include "win32/dialogs/modal_dialog.h"
#include "win32/gdi.h"
#include "win32/message_box.h"

namespace w32 {
namespace {

constexpr int kMargin = 12, kIcon = 32, kButtonWidth = 75, kButtonHeight = 23, kGap = 6;

struct Button {
    int id;
    const char* text;
};

std::vector<Button> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

// The icons: a red disc with a cross, a yellow disc with '!', a white disc
// with a blue '?' or 'i'.
void PaintIcon(HDC hdc, UINT icon) {
    if (!icon) return;
    COLORREF face = RGB(255, 255, 255), ink = RGB(0, 0, 255);
    const char* glyph = icon == MB_ICONQUESTION ? "?" : "i";
    if (icon == MB_ICONHAND) {
        face = RGB(255, 0, 0);
        ink = RGB(255, 255, 255);
        glyph = "X";
    } else if (icon == MB_ICONEXCLAMATION) {
        face = RGB(255, 255, 0);
        ink = RGB(0, 0, 0);
        glyph = "!";
    }
    HBRUSH brush = CreateSolidBrush(face);
    HGDIOBJ oldBrush = SelectObject(hdc, brush);
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    Ellipse(hdc, kMargin, kMargin, kMargin + kIcon, kMargin + kIcon);
    HFONT font = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Arial");
    HGDIOBJ oldFont = SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, ink);
    RECT r{kMargin, kMargin, kMargin + kIcon, kMargin + kIcon};
    DrawTextA(hdc, glyph, 1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    SelectObject(hdc, oldFont);
    DeleteObject(font);
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    DeleteObject(brush);
}

}  // namespace

int ShowMessageBoxWindow(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    std::vector<Button> buttons = ButtonsOf(type);
    UINT icon = type & MB_ICONMASK;
    // The text's size, wrapped at most five eighths of the screen wide.
    HDC hdc = GetDC(0);
    HFONT font = CreateDialogFont();
    HGDIOBJ old = SelectObject(hdc, font);
    RECT measured{0, 0, GetSystemMetrics(SM_CXSCREEN) * 5 / 8, 0};
    DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &measured,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(hdc, old);
    DeleteObject(font);
    ReleaseDC(0, hdc);
    int textLeft = kMargin + (icon ? kIcon + kMargin : 0);
    int textWidth = measured.right - measured.left, textHeight = std::max<int>(measured.bottom - measured.top, 13);
    int row = static_cast<int>(buttons.size()) * (kButtonWidth + kGap) - kGap;
    int width = std::max(textLeft + textWidth + kMargin, row + 2 * kMargin);
    int body = std::max(textHeight, icon ? kIcon : 0);
    int height = kMargin + body + kMargin + kButtonHeight + kMargin;
    DialogSpec spec;
    spec.caption = caption;
    spec.client = SIZE{width, height};
    int textTop = kMargin + (body - textHeight) / 2;
    spec.items.push_back(DialogItem{"STATIC", text, SS_NOPREFIX, -1,
                                    RECT{textLeft, textTop, textLeft + textWidth + 1, textTop + textHeight}});
    size_t def = std::min<size_t>((type & MB_DEFMASK) >> 8, buttons.size() - 1);
    int x = (width - row) / 2, y = height - kMargin - kButtonHeight;
    for (size_t i = 0; i < buttons.size(); ++i) {
        spec.items.push_back(DialogItem{"BUTTON", buttons[i].text,
                                        (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP, buttons[i].id,
                                        RECT{x, y, x + kButtonWidth, y + kButtonHeight}});
        x += kButtonWidth + kGap;
    }
    spec.defaultId = buttons[def].id;
    // Esc and the close box answer Cancel where there is one, OK for a lone OK.
    bool cancel = std::any_of(buttons.begin(), buttons.end(), [](const Button& b) { return b.id == IDCANCEL; });
    spec.cancelId = cancel ? IDCANCEL : buttons.size() == 1 ? IDOK : 0;
    spec.disableTask = (type & MB_TASKMODAL) != 0;
    spec.paint = [icon](HDC dc, HWND) { PaintIcon(dc, icon); };
    int answer = RunModalDialog(owner, spec);
    return answer < 0 ? ClosingAnswer(type) : answer;
}

}  // namespace w32
