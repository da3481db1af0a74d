// Test support for the controls: a visible panel window to hold them, input
// written as data (typed text, keys, clicks, messages), and the events a
// control caused, as lines ("edit EN_UPDATE", "edit WM_PAINT") named by the
// control's class, so that a case states the whole sequence.
#pragma once

#include <string>
#include <vector>

#include "tests/win32/win32_test_support.h"

namespace w32test {

namespace headless = w32::headless;

// The same number means different things in different classes, LBN_SELCHANGE and CBN_SELCHANGE
// both being 1 for example, so the lookup takes class and code together. The class must be upper
// case, as ClassOf gives it. A pair that is not in the table comes back as text such as "EDIT code
// 7", so it still shows in a failed comparison.
inline std::string NotificationName(const std::string& cls, WORD code) {
    struct Name {
        const char* cls;
        WORD code;
        const char* name;
    };
    static const Name names[] = {
        {"EDIT", EN_SETFOCUS, "EN_SETFOCUS"}, {"EDIT", EN_KILLFOCUS, "EN_KILLFOCUS"},
        {"EDIT", EN_CHANGE, "EN_CHANGE"}, {"EDIT", EN_UPDATE, "EN_UPDATE"},
        {"EDIT", EN_MAXTEXT, "EN_MAXTEXT"}, {"BUTTON", BN_CLICKED, "BN_CLICKED"},
        {"BUTTON", BN_SETFOCUS, "BN_SETFOCUS"}, {"BUTTON", BN_KILLFOCUS, "BN_KILLFOCUS"},
        {"STATIC", STN_CLICKED, "STN_CLICKED"}, {"STATIC", STN_DBLCLK, "STN_DBLCLK"},
        {"LISTBOX", LBN_SELCHANGE, "LBN_SELCHANGE"}, {"LISTBOX", LBN_DBLCLK, "LBN_DBLCLK"},
        {"LISTBOX", LBN_SELCANCEL, "LBN_SELCANCEL"}, {"LISTBOX", LBN_SETFOCUS, "LBN_SETFOCUS"},
        {"LISTBOX", LBN_KILLFOCUS, "LBN_KILLFOCUS"}, {"COMBOBOX", CBN_SELCHANGE, "CBN_SELCHANGE"},
        {"COMBOBOX", CBN_DBLCLK, "CBN_DBLCLK"}, {"COMBOBOX", CBN_SETFOCUS, "CBN_SETFOCUS"},
        {"COMBOBOX", CBN_KILLFOCUS, "CBN_KILLFOCUS"}, {"COMBOBOX", CBN_EDITCHANGE, "CBN_EDITCHANGE"},
        {"COMBOBOX", CBN_EDITUPDATE, "CBN_EDITUPDATE"}, {"COMBOBOX", CBN_DROPDOWN, "CBN_DROPDOWN"},
        {"COMBOBOX", CBN_CLOSEUP, "CBN_CLOSEUP"}, {"COMBOBOX", CBN_SELENDOK, "CBN_SELENDOK"},
        {"COMBOBOX", CBN_SELENDCANCEL, "CBN_SELENDCANCEL"},
    };
    for (const Name& n : names)
        if (cls == n.cls && code == n.code) return n.name;
    return cls + " code " + std::to_string(code);
}

// The table is indexed by the code itself, so its order has to follow the SB_ values from
// SB_LINEUP, 0, to SB_ENDSCROLL, 8. Larger codes are caught first and read "SB_?".
inline std::string ScrollCodeName(WORD code) {
    static const char* names[] = {"SB_LINEUP",     "SB_LINEDOWN",  "SB_PAGEUP", "SB_PAGEDOWN", "SB_THUMBPOSITION",
                                  "SB_THUMBTRACK", "SB_TOP",       "SB_BOTTOM", "SB_ENDSCROLL"};
    return code <= SB_ENDSCROLL ? names[code] : "SB_?";
}

inline std::string ClassOf(HWND hwnd) {
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    std::string s = name;
    // toupper takes only values an unsigned char can hold, or EOF, so a negative char has to be
    // converted first.
    for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return s;
}

// One step of input.
struct Input {
    // kind decides which of the fields below Play reads; the others keep their defaults.
    enum Kind { Type, Key, Click, DoubleClick, Message, Focus } kind = Type;
    std::string text{};  // Type
    int vk = 0;         // Key
    unsigned mods = 0;  // Key
    POINT at{};         // Click: client point of the target
    UINT message = 0;   // Message
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
inline Input Step(Input::Kind kind) {
    Input i{kind};
    return i;
}
inline Input Typed(std::string text) {
    Input i = Step(Input::Type);
    i.text = std::move(text);
    return i;
}
inline Input Pressed(int vk, unsigned mods = 0) {
    Input i = Step(Input::Key);
    i.vk = vk;
    i.mods = mods;
    return i;
}
inline Input ClickAt(int x, int y) {
    Input i = Step(Input::Click);
    i.at = POINT{x, y};
    return i;
}
inline Input DoubleClickAt(int x, int y) {
    Input i = ClickAt(x, y);
    i.kind = Input::DoubleClick;
    return i;
}
inline Input Sent(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    Input i = Step(Input::Message);
    i.message = message;
    i.wParam = wParam;
    i.lParam = lParam;
    return i;
}
// Stores no window: Play gives the focus to its own target.
inline Input Focused() { return Step(Input::Focus); }

// Play feeds input to a control on the panel while a message trace runs, and Events turns the
// trace into lines. Meanwhile the panel's WM_NOTIFY handler fills notified_ and answers through
// notifyAnswer_. A control has to be registered with Name, as Control does, for its paints to be
// reported.
class ControlTest : public Win32Test {
protected:
    void SetUp() override {
        Win32Test::SetUp();
        panel_ = Make("panel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420, 320);
        // The header of a WM_NOTIFY lives only while it is sent: it is read here.
        Handlers()[WM_NOTIFY] = [this](HWND, UINT, WPARAM, LPARAM lParam) -> LRESULT {
            const auto* h = reinterpret_cast<const NMHDR*>(lParam);
            notified_.push_back(NameOf(h->hwndFrom) + " WM_NOTIFY " + std::to_string(static_cast<int>(h->code)));
            return notifyAnswer_ ? notifyAnswer_(*h) : 0;
        };
        headless::RunUntilIdle();
    }

    HWND Control(const char* name, const char* cls, DWORD style, int x, int y, int w, int h, int id,
                 const char* text = "") {
        HWND hwnd = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, panel_,
                                    static_cast<HMENU>(id), 0, nullptr);
        // EXPECT rather than ASSERT, since fatal assertions can only be used in functions that
        // return void.
        EXPECT_NE(hwnd, 0u) << name;
        Name(name, hwnd);
        headless::RunUntilIdle();
        return hwnd;
    }

    // Plays the steps against the control, with the events they caused.
    std::vector<std::string> Play(HWND target, const std::vector<Input>& steps) {
        // This list and the trace must start together, because Events pairs the nth WM_NOTIFY of
        // the trace with the nth entry here.
        notified_.clear();
        headless::StartMessageTrace();
        for (const Input& s : steps) {
            switch (s.kind) {
            case Input::Type: headless::TypeText(s.text); break;
            // Keys, like typed text, are sent without naming target, so a test sets the focus
            // first.
            case Input::Key: headless::PressKey(s.vk, s.mods); break;
            case Input::Click: headless::Click(headless::Button::Left, headless::ScreenPoint(target, s.at.x, s.at.y)); break;
            case Input::DoubleClick:
                headless::DoubleClick(headless::Button::Left, headless::ScreenPoint(target, s.at.x, s.at.y));
                break;
            case Input::Message: SendMessageA(target, s.message, s.wParam, s.lParam); break;
            case Input::Focus: SetFocus(target); break;
            }
            // Lets a step's effects finish before the next one, so that the events follow the
            // order of the steps.
            headless::RunUntilIdle();
        }
        return Events(headless::StopMessageTrace());
    }

    // Notifications to the panel, scroll messages, and the paints of named controls.
    std::vector<std::string> Events(const std::vector<headless::TracedMessage>& trace) const {
        std::vector<std::string> out;
        size_t notes = 0;
        for (const auto& t : trace) {
            // A control puts its window into lParam; a menu command has 0 there and is left out.
            if (t.hwnd == panel_ && t.message == WM_COMMAND && t.lParam) {
                HWND from = static_cast<HWND>(t.lParam);
                out.push_back(NameOf(from) + " " + NotificationName(ClassOf(from), HIWORD(t.wParam)));
            } else if (t.hwnd == panel_ && (t.message == WM_VSCROLL || t.message == WM_HSCROLL) && t.lParam) {
                out.push_back(NameOf(static_cast<HWND>(t.lParam)) + " " + MessageName(t.message) + " " +
                              ScrollCodeName(LOWORD(t.wParam)));
            } else if (t.hwnd == panel_ && t.message == WM_NOTIFY) {
                // The header that lParam pointed to may be gone by now, so the text saved by the
                // handler is used, one entry per WM_NOTIFY in order. The fallback shows that the
                // trace holds more of them than the handler read.
                out.push_back(notes < notified_.size() ? notified_[notes++] : "WM_NOTIFY not seen by the panel");
            } else if (t.message == WM_PAINT && names_.count(t.hwnd) && t.hwnd != panel_) {
                out.push_back(NameOf(t.hwnd) + " WM_PAINT");
            }
        }
        return out;
    }

    static std::string Text(HWND hwnd) {
        char buffer[4096] = {};
        GetWindowTextA(hwnd, buffer, sizeof buffer);
        return buffer;
    }

    // How many pixels of the client rectangle r have the colour.
    static int CountColour(HWND hwnd, RECT r, COLORREF colour) {
        int n = 0;
        // right and bottom are exclusive, so a rectangle of 12 by 12 covers 144 pixels and an
        // empty one gives 0.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += headless::ClientPixel(hwnd, x, y) == colour;
        return n;
    }
    static RECT ClientOf(HWND hwnd) {
        RECT r{};
        GetClientRect(hwnd, &r);
        return r;
    }

    HWND panel_ = 0;
    std::vector<std::string> notified_;                 // WM_NOTIFY as the panel read them
    // A test whose answer captures locals by reference must set this back to nullptr before they
    // go out of scope.
    std::function<LRESULT(const NMHDR&)> notifyAnswer_;  // what the panel answers, 0 without
};

}  // namespace w32test
