// Input scripts: what a whole program headless is given as its user. One
// step per line; '#' starts a comment; words are separated by blanks.
//
//   key NAME[+NAME...]   press and release a key, with modifiers first:
//                        "key Enter", "key Ctrl+Shift+F1", "key Alt+A"
//   down NAME / up NAME  hold a key down / let it go
//   type TEXT            the rest of the line, typed as a US keyboard types it
//   click X Y            left click at X,Y in the client area of the active window
//   rclick X Y           right click;  dclick X Y: left double click
//   press X Y / release X Y / move X Y   left button down, up, mouse move
//   wait MS              the clock moves on by MS milliseconds (timers fall due)
//   answer WORD          answer of the next message box: ok, cancel, yes, no,
//                        retry, abort, ignore, or its number
//   capture FILE         the active window as a PNG image
//   capture-screen FILE  the whole screen as a PNG image
//   choose-file PATH     the next common dialog chooses that file (the rest
//                        of the line)
//   choose-font SIZE [bold] [italic] [underline] [strikeout] FACE
//                        ... that font: SIZE in points (one decimal allowed),
//                        the rest of the line the face, e.g.
//                        "choose-font 10.5 bold Courier New"
//   choose-colour R G B  ... that colour, each part 0-255
//   cancel-dialog        ... is cancelled
//   show-dialogs on|off  message boxes and common dialogs without an answer
//                        given are shown as windows, which the next steps
//                        answer with keys and clicks (off: they are closed)
//
// Key names: A-Z, 0-9, F1-F24, Enter, Tab, Esc, Space, Backspace, Insert,
// Delete, Home, End, PgUp, PgDn, Up, Down, Left, Right, Shift, Ctrl, Alt,
// Add, Subtract, Multiply, Divide, Decimal, Num0-Num9, and the punctuation
// characters of the US keyboard. Names are compared without case.
//
// The parser reads outside input: it accepts only what is above and says
// which line it refused. Calls nothing else of ours.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace w32 {

struct ScriptStep {
    enum Kind : uint8_t {
        Key,
        KeyDown,
        KeyUp,
        Type,
        Click,
        RightClick,
        DoubleClick,
        Press,
        Release,
        Move,
        Wait,
        Answer,
        Capture,
        CaptureScreen,
        ChooseFile,
        ChooseFont,
        ChooseColour,
        CancelDialog,
        ShowDialogs,
    };
    Kind kind = Key;
    std::vector<int> keys;  // Key: modifiers then the key; KeyDown/KeyUp: one key
    std::string text;       // Type: characters; Capture, ChooseFile: file name; ChooseFont: face
    int x = 0, y = 0;
    uint32_t ms = 0;
    int answer = 0;
    int tenthsOfPoint = 0;  // ChooseFont
    unsigned fontStyle = 0;  // ChooseFont: kBold | kItalic | kUnderline | kStrikeOut
    uint32_t colour = 0;    // ChooseColour: a COLORREF
    bool on = false;        // ShowDialogs
    int line = 0;
    static constexpr unsigned kBold = 1, kItalic = 2, kUnderline = 4, kStrikeOut = 8;
};

bool ParseInputScript(std::string_view text, std::vector<ScriptStep>& steps, std::string& error);
// The virtual key of a key name, or 0.
int KeyByName(std::string_view name);
// The key and whether Shift is needed to type a character on a US keyboard;
// false for characters the keyboard has no key for.
bool KeyForCharacter(char c, int& vk, bool& shift);

}  // namespace w32
