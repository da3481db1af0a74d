// The "EDIT" class: the notifications and their order for typing, undo,
// focus changes and text set by the program; the text, selection and modify
// flag after keys; styles; the clipboard keys; soft line breaks; pixels.
#include <cstring>

#include "tests/win32/controls_test_support.h"

namespace {

using namespace w32test;

// Adds nothing to its base. It gives these tests a suite name of their own, while helpers such as
// Control, Play, Text and Handlers come in through ControlTest and the support header.
class EditTest : public ControlTest {};

// The id for tests that work on one field. Tests with several fields alive at once give them small
// ids of their own (1, 2, 3), so that no two share one.
constexpr int kEditId = 101;

TEST_F(EditTest, NotificationsComeInThePlatformsOrder) {
    struct Case {
        const char* name;
        DWORD style;
        const char* initial;
        // Played in order by one Play call, so the expected events cover all the steps together
        // and not just the last one.
        std::vector<Input> steps;
        // The complete sequence, compared as joined text: an extra, missing or swapped
        // notification fails the case. An empty list means that nothing at all may arrive.
        std::vector<std::string> events;
        const char* text;
    };
    // What one accepted edit produces in a single-line field. Undo and backspace give the same
    // three events as a typed character, so the cases build longer sequences from this one.
    const std::vector<std::string> typed{"edit EN_UPDATE", "edit WM_PAINT", "edit EN_CHANGE"};
    // Two characters give six events, not three: the field must finish update, paint and change
    // for the first before it takes the second.
    auto twice = [&] {
        std::vector<std::string> v = typed;
        v.insert(v.end(), typed.begin(), typed.end());
        return v;
    };
    // Traces: typing "ab" and then undoing gives 6 + 3 = 9 events and leaves "a". With a limit of
    // 1, "a" gives the usual three and "b" adds only EN_MAXTEXT. EM_SETSEL repaints without
    // notifying, so replacing the first letter of "abc" gives one paint, then the three events,
    // and "Xbc". The single-line cases carry ES_AUTOHSCROLL because without it the width of the
    // field would also limit the typing.
    const Case cases[] = {
        {"one character: update before the redraw, change after", ES_AUTOHSCROLL, "", {Typed("a")}, typed, "a"},
        {"each character on its own", ES_AUTOHSCROLL, "", {Typed("ab")}, twice(), "ab"},
        {"undo takes back only the last character", ES_AUTOHSCROLL, "", {Typed("ab"), Sent(EM_UNDO)},
         [&] { auto v = twice(); v.insert(v.end(), typed.begin(), typed.end()); return v; }(), "a"},
        {"backspace", ES_AUTOHSCROLL, "", {Typed("ab"), Pressed(VK_BACK)},
         [&] { auto v = twice(); v.insert(v.end(), typed.begin(), typed.end()); return v; }(), "a"},
        {"delete at the end changes nothing", ES_AUTOHSCROLL, "", {Typed("a"), Pressed(VK_DELETE)}, typed, "a"},
        {"read-only takes no typing", ES_AUTOHSCROLL | ES_READONLY, "x", {Typed("a"), Pressed(VK_BACK)}, {}, "x"},
        {"the limit stops typing with EN_MAXTEXT", ES_AUTOHSCROLL, "",
         {Sent(EM_LIMITTEXT, 1), Typed("ab")}, {"edit EN_UPDATE", "edit WM_PAINT", "edit EN_CHANGE", "edit EN_MAXTEXT"}, "a"},
        {"text set by the program, single line", ES_AUTOHSCROLL, "", {Sent(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("new"))},
         typed, "new"},
        {"text set by the program, multi-line: no notification", ES_MULTILINE, "",
         {Sent(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("new"))}, {"edit WM_PAINT"}, "new"},
        {"replacing the selection", ES_AUTOHSCROLL, "abc",
         {Sent(EM_SETSEL, 0, 1), Sent(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("X"))},
         [&] { std::vector<std::string> v{"edit WM_PAINT"}; v.insert(v.end(), typed.begin(), typed.end()); return v; }(),
         "Xbc"},
        {"Ctrl+Z undoes", ES_AUTOHSCROLL, "", {Typed("a"), Pressed('Z', headless::kCtrl)},
         [&] { auto v = typed; v.insert(v.end(), typed.begin(), typed.end()); return v; }(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new field for each case, so that a text limit, a selection or an undo state from one
        // case can't reach the next.
        HWND edit = Control("edit", "EDIT", c.style, 10, 10, 200, 24, kEditId, c.initial);
        SetFocus(edit);
        // Works off the notification and painting caused by creating and focusing the field before
        // Play starts. The read-only case expects no events, so leftovers would fail it.
        headless::RunUntilIdle();
        EXPECT_EQ(Joined(Play(edit, c.steps)), Joined(c.events));
        EXPECT_EQ(Text(edit), c.text);
        // The next case creates a field with the same name and id, so this one has to go first.
        DestroyWindow(edit);
    }
}

TEST_F(EditTest, FocusChangesTellTheParent) {
    HWND first = Control("first", "EDIT", ES_AUTOHSCROLL, 10, 10, 100, 24, 1);
    HWND second = Control("second", "EDIT", ES_AUTOHSCROLL, 10, 40, 100, 24, 2);
    // Nothing has the focus from this test yet, so the only notification is the one for gaining
    // it; the paint follows.
    std::vector<std::string> events = Play(first, {Focused()});
    EXPECT_EQ(Joined(events), Joined({"first EN_SETFOCUS", "first WM_PAINT"}));
    events = Play(second, {Focused()});
    // The notifications are sent while the focus moves, the loser's before the winner's. The
    // paints come after both, and here the newly focused field is painted first.
    EXPECT_EQ(Joined(events), Joined({"first EN_KILLFOCUS", "second EN_SETFOCUS", "second WM_PAINT", "first WM_PAINT"}));
    headless::CaretState caret = headless::Caret();
    // The caret has to move along with the focus and not stay with the first field.
    EXPECT_EQ(caret.owner, second);
}

// Notifications sent from inside EN_UPDATE (the runtime rewrites the text
// there) come before the outer EN_CHANGE, and the rewritten text stays.
TEST_F(EditTest, TheParentMayRewriteTheTextInsideEnUpdate) {
    HWND edit = Control("edit", "EDIT", ES_AUTOHSCROLL, 10, 10, 200, 24, kEditId, "abc");
    SetFocus(edit);
    // Puts the caret between "a" and "b", so a typed X makes "aXbc" and leaves the caret at 2. The
    // handler below turns that insertion into overtyping.
    SendMessageA(edit, EM_SETSEL, 1, 1);
    // The undo and the SetWindowTextA in the handler send EN_UPDATE themselves in a single-line
    // field. Without this flag the handler would call itself again and again.
    bool guard = false;
    // Runs inside the SendMessage that delivers EN_UPDATE, before the field has finished the
    // keystroke. It captures guard by reference, so the nested calls see the value set by the
    // outer one.
    Handlers()[WM_COMMAND] = [&](HWND, UINT, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (HIWORD(wParam) != EN_UPDATE || guard) return 0;
        guard = true;
        HWND control = static_cast<HWND>(lParam);
        DWORD start = 0, end = 0;
        // The position must be read before the undo and the new text, since both move the caret.
        // It is put back at the end of the handler.
        SendMessageA(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 2u);  // the caret is past the typed character already
        // Takes the X out again. That the text is "abc" afterwards shows that the edit is already
        // on the undo record when EN_UPDATE is sent.
        SendMessageA(control, EM_UNDO, 0, 0);
        EXPECT_EQ(Text(control), "abc");
        SetWindowTextA(control, "aXc");  // overtype
        // Setting the text clears the modify flag, although the user did type something, so the
        // handler sets it again. The check after Play relies on this.
        SendMessageA(control, EM_SETMODIFY, TRUE, 0);
        SendMessageA(control, EM_SETSEL, start, start);
        guard = false;
        return 0;
    };
    std::vector<std::string> events = Play(edit, {Typed("X")});
    EXPECT_EQ(Text(edit), "aXc");
    EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
    EXPECT_EQ(LOWORD(SendMessageA(edit, EM_GETSEL, 0, 0)), 2);
    // front() and back() on an empty vector are undefined, so the test has to stop here if no
    // events were recorded.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "edit EN_UPDATE");
    // Only the two ends of the sequence are checked. The nested notifications lie between them,
    // and their number is left open.
    EXPECT_EQ(events.back(), "edit EN_CHANGE");
}

TEST_F(EditTest, KeysMoveTheCaretAndShiftSelects) {
    struct Case {
        const char* name;
        DWORD style;
        const char* text;
        std::vector<Input> steps;
        // Character offsets with start never above end, whichever way the selection was made:
        // Shift+Home from 5 gives 0 and 5. A line break counts as two characters.
        DWORD start, end;
    };
    // In "ab\r\ncd" the letters sit at 0, 1, 4 and 5 and the break at 2 and 3. Right from 2 must
    // therefore land on 4, never between the two break characters. Down from column 1 goes to 4 +
    // 1 = 5, and End on the first line stops at 2, before the break. Ctrl+Right in "one two"
    // passes the space and stops at 4. Removing a selection of 0 to 3 with -1 leaves the caret at
    // its end, 3.
    const Case cases[] = {
        {"home", ES_AUTOHSCROLL, "hello", {Pressed(VK_HOME)}, 0, 0},
        {"end after home", ES_AUTOHSCROLL, "hello", {Pressed(VK_HOME), Pressed(VK_END)}, 5, 5},
        {"shift+home selects to the start", ES_AUTOHSCROLL, "hello", {Pressed(VK_END), Pressed(VK_HOME, headless::kShift)}, 0, 5},
        {"shift+left twice", ES_AUTOHSCROLL, "hello", {Pressed(VK_END), Pressed(VK_LEFT, headless::kShift), Pressed(VK_LEFT, headless::kShift)}, 3, 5},
        {"left ends a selection at its start", ES_AUTOHSCROLL, "hello", {Sent(EM_SETSEL, 1, 4), Pressed(VK_LEFT)}, 1, 1},
        {"right ends a selection at its end", ES_AUTOHSCROLL, "hello", {Sent(EM_SETSEL, 1, 4), Pressed(VK_RIGHT)}, 4, 4},
        {"ctrl+right moves by word", ES_AUTOHSCROLL, "one two", {Pressed(VK_HOME), Pressed(VK_RIGHT, headless::kCtrl)}, 4, 4},
        {"a line break is one step", ES_MULTILINE, "ab\r\ncd", {Sent(EM_SETSEL, 2, 2), Pressed(VK_RIGHT)}, 4, 4},
        {"down keeps the column", ES_MULTILINE | ES_AUTOHSCROLL, "ab\r\ncd", {Sent(EM_SETSEL, 1, 1), Pressed(VK_DOWN)}, 5, 5},
        {"end of a line in a multi-line field", ES_MULTILINE | ES_AUTOHSCROLL, "ab\r\ncd", {Sent(EM_SETSEL, 0, 0), Pressed(VK_END)}, 2, 2},
        {"0, -1 selects everything", ES_AUTOHSCROLL, "hello", {Sent(EM_SETSEL, 0, static_cast<LPARAM>(-1))}, 0, 5},
        {"-1 takes the selection away", ES_AUTOHSCROLL, "hello", {Sent(EM_SETSEL, 0, 3), Sent(EM_SETSEL, static_cast<WPARAM>(-1), 0)}, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND edit = Control("edit", "EDIT", c.style, 10, 10, 200, 60, kEditId, c.text);
        SetFocus(edit);
        Play(edit, c.steps);
        // Lies past the end of every text used here, so a message that fails to write its results
        // can't pass by chance.
        DWORD start = 99, end = 99;
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        DestroyWindow(edit);
    }
}

TEST_F(EditTest, StylesShapeWhatIsTypedAndShown) {
    struct Case {
        const char* name;
        DWORD style;
        std::vector<Input> typed;
        // Null means that the exact text depends on the font width; such a case is only checked
        // against bounds.
        const char* text;
    };
    // The field is 80 pixels wide, so 31 letters would fit only if a W took less than about 2.6
    // pixels. This way the case needs no exact font metrics.
    const std::string wide(31, 'W');
    // Case styles change the stored text, while the password style changes only what is shown.
    // Return adds "\r\n" in the multi-line field, and in the single-line field it is dropped
    // without stopping the typing that follows.
    const Case cases[] = {
        {"upper case", ES_UPPERCASE | ES_AUTOHSCROLL, {Typed("Ab1")}, "AB1"},
        {"lower case", ES_LOWERCASE | ES_AUTOHSCROLL, {Typed("Ab1")}, "ab1"},
        {"a password keeps the real text", ES_PASSWORD | ES_AUTOHSCROLL, {Typed("Ab1")}, "Ab1"},
        {"return in a multi-line field", ES_MULTILINE | ES_WANTRETURN, {Typed("a"), Pressed(VK_RETURN), Typed("b")}, "a\r\nb"},
        {"return in a single-line field", ES_AUTOHSCROLL, {Typed("a"), Pressed(VK_RETURN), Typed("b")}, "ab"},
        // Without ES_AUTOHSCROLL a single line takes no more than fits.
        {"a field that does not scroll", 0, {Typed(wide)}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND edit = Control("edit", "EDIT", c.style, 10, 10, 80, 40, kEditId);
        SetFocus(edit);
        Play(edit, c.typed);
        if (c.text) {
            EXPECT_EQ(Text(edit), c.text);
        } else {
            std::string t = Text(edit);
            // Both bounds matter: a field that refuses all input would pass the upper one alone,
            // and one that takes everything would pass the lower one.
            EXPECT_GT(t.size(), 0u);
            EXPECT_LT(t.size(), wide.size());
        }
        // Holds for all the cases, as each of them gets at least one character into the field.
        EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
        DestroyWindow(edit);
    }
}

TEST_F(EditTest, TheModifyFlagFollowsTheUserNotTheProgram) {
    HWND edit = Control("edit", "EDIT", ES_AUTOHSCROLL, 10, 10, 200, 24, kEditId);
    // The field is new and empty here, so this is the flag's starting state, before any input.
    EXPECT_FALSE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
    SetFocus(edit);
    Play(edit, {Typed("a")});
    EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
    SetWindowTextA(edit, "set");
    EXPECT_FALSE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
    // Text set by the program also ends the undo history, so the typed "a" can't be brought back
    // over "set".
    EXPECT_FALSE(SendMessageA(edit, EM_CANUNDO, 0, 0));
    // The flag can still be raised by hand. The EN_UPDATE test depends on this after it replaces
    // the text.
    SendMessageA(edit, EM_SETMODIFY, TRUE, 0);
    EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
}

TEST_F(EditTest, ClipboardKeysCutCopyAndPaste) {
    HWND edit = Control("edit", "EDIT", ES_AUTOHSCROLL, 10, 10, 200, 24, kEditId, "hello world");
    SetFocus(edit);
    Play(edit, {Sent(EM_SETSEL, 0, 5), Pressed('C', headless::kCtrl)});
    EXPECT_EQ(headless::SystemClipboardText(), "hello");
    // End first drops the selection and puts the caret at 11. Without it the paste would replace
    // the selected "hello" with itself and leave the text unchanged.
    Play(edit, {Pressed(VK_END), Pressed('V', headless::kCtrl)});
    EXPECT_EQ(Text(edit), "hello worldhello");
    // Offsets 5 to 11 cover the six characters " world" in "hello worldhello", so the two words
    // "hello" join up. The space shows that the cut takes the exact range.
    Play(edit, {Sent(EM_SETSEL, 5, 11), Pressed('X', headless::kCtrl)});
    EXPECT_EQ(Text(edit), "hellohello");
    EXPECT_EQ(headless::SystemClipboardText(), " world");
    // Shift+Insert is the second key for pasting. From position 0 it puts the cut text in front.
    Play(edit, {Pressed(VK_HOME), Pressed(VK_INSERT, headless::kShift)});
    EXPECT_EQ(Text(edit), " worldhellohello");
    // A password field gives nothing away.
    HWND secret = Control("secret", "EDIT", ES_AUTOHSCROLL | ES_PASSWORD, 10, 40, 200, 24, 2, "pw");
    SetFocus(secret);
    // Everything is selected, so the only reason not to copy is the style. The refusal shows in
    // the clipboard, which still holds the " world" cut above.
    Play(secret, {Sent(EM_SETSEL, 0, -1), Pressed('C', headless::kCtrl)});
    EXPECT_EQ(headless::SystemClipboardText(), " world");
}

TEST_F(EditTest, FormattedLinesShowTheSoftBreaks) {
    // Without ES_AUTOHSCROLL the 60-pixel width makes the field wrap its single line.
    HWND edit = Control("edit", "EDIT", ES_MULTILINE, 10, 10, 60, 100, kEditId, "aaa bbb ccc");
    LRESULT lines = SendMessageA(edit, EM_GETLINECOUNT, 0, 0);
    // If the text did not wrap there would be no soft break to look for, and the rest of the test
    // would mean nothing.
    ASSERT_GT(lines, 1);
    // A soft break is layout only and stays out of the text until EM_FMTLINES asks for it.
    EXPECT_EQ(Text(edit), "aaa bbb ccc");
    EXPECT_TRUE(SendMessageA(edit, EM_FMTLINES, TRUE, 0));
    std::string formatted = Text(edit);
    EXPECT_NE(formatted.find("\r\r\n"), std::string::npos);
    std::string plain;
    // Takes the soft breaks out again. What remains must be the original text with its spaces, so
    // a break is added after a space and doesn't replace it. Near the end compare sees fewer than
    // three characters and simply reports a difference.
    for (size_t i = 0; i < formatted.size(); ++i) {
        if (formatted.compare(i, 3, "\r\r\n") == 0) {
            // With the loop's own ++i this skips the three characters of the break.
            i += 2;
            continue;
        }
        plain += formatted[i];
    }
    EXPECT_EQ(plain, "aaa bbb ccc");
    // The length has to count the inserted breaks too, or a caller who sizes a buffer by it would
    // lose the end of the formatted text.
    EXPECT_EQ(GetWindowTextLengthA(edit), static_cast<int>(formatted.size()));
    SendMessageA(edit, EM_FMTLINES, FALSE, 0);
    EXPECT_EQ(Text(edit), "aaa bbb ccc");
}

TEST_F(EditTest, LineQueries) {
    // Offsets: "one" 0 to 2, its break 3 and 4, "two2" 5 to 8, its break 9 and 10. The final break
    // opens a third, empty line at 11, which is why the line count is 3.
    HWND edit = Control("edit", "EDIT", ES_MULTILINE | ES_AUTOHSCROLL, 10, 10, 200, 100, kEditId, "one\r\ntwo2\r\n");
    EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(edit, EM_LINEINDEX, 1, 0), 5);
    // Lines count from 0, so 3 is one past the last line and gives -1.
    EXPECT_EQ(SendMessageA(edit, EM_LINEINDEX, 3, 0), -1);
    // Takes a character offset, not a line number: 6 lies in "two2", whose length without the
    // break is 4.
    EXPECT_EQ(SendMessageA(edit, EM_LINELENGTH, 6, 0), 4);
    EXPECT_EQ(SendMessageA(edit, EM_LINEFROMCHAR, 6, 0), 1);
    char buffer[16] = {};
    WORD size = sizeof buffer;
    // EM_GETLINE reads the size of the buffer from its first WORD, so it must be stored there
    // before the call. The returned text overwrites it.
    std::memcpy(buffer, &size, sizeof size);
    EXPECT_EQ(SendMessageA(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buffer)), 4);
    // The message adds no terminating null, so the string is built from the returned length.
    EXPECT_EQ(std::string(buffer, 4), "two2");
}

// A multi-line field with WS_VSCROLL keeps its bar to its lines, and the
// bar's codes scroll it.
TEST_F(EditTest, AMultiLineFieldScrollsItsLines) {
    HWND edit = Control("edit", "EDIT", ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 10, 10, 150, 60, kEditId);
    std::string text;
    for (int i = 0; i < 20; ++i) text += "line " + std::to_string(i) + "\r\n";
    SetWindowTextA(edit, text.c_str());
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(edit, SB_VERT, &si);
    EXPECT_EQ(si.nMax, 20);  // 21 lines, the last empty
    EXPECT_GT(si.nPage, 0u);
    // There are 21 lines in all. A page of 21 or more would mean that everything fits, and the
    // scrolling below would have nothing to do.
    EXPECT_LT(si.nPage, 21u);
    EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & WS_VSCROLL);
    SendMessageA(edit, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), static_cast<LRESULT>(si.nPage));
    GetScrollInfo(edit, SB_VERT, &si);
    EXPECT_EQ(si.nPos, static_cast<int>(si.nPage));
    // The caret kept in view: the end of the text shows the last lines.
    SetFocus(edit);
    Play(edit, {Pressed(VK_END, headless::kCtrl)});
    EXPECT_GT(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 20 - static_cast<LRESULT>(si.nPage));
}

TEST_F(EditTest, ClickPlacesTheCaretAndDragSelects) {
    HWND edit = Control("edit", "EDIT", ES_AUTOHSCROLL, 10, 10, 200, 24, kEditId, "hello");
    // x = 150 is right of the end of "hello", so the caret goes to the nearest position, 5. The
    // click also brings the focus, and its notification comes first.
    std::vector<std::string> events = Play(edit, {ClickAt(150, 5)});
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(events.front(), "edit EN_SETFOCUS");
    EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELRESULT(5, 5));
    // Pressed at the left edge, before the first letter, and released far right of the last one:
    // the selection runs from 0 to 5. The move between the two is what makes it a drag.
    headless::ButtonDown(headless::Button::Left, headless::ScreenPoint(edit, 1, 5));
    headless::MoveMouse(headless::ScreenPoint(edit, 190, 5));
    headless::ButtonUp(headless::Button::Left, headless::ScreenPoint(edit, 190, 5));
    headless::RunUntilIdle();
    EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELRESULT(0, 5));
    // The field captures the mouse for the drag and must let go when the button comes up, or later
    // mouse input would still go to it.
    EXPECT_EQ(GetCapture(), 0u);
}

// Probe points: the background, the ink of the text, the selection.
TEST_F(EditTest, PixelsInEachState) {
    const COLORREF window = GetSysColor(COLOR_WINDOW), text = GetSysColor(COLOR_WINDOWTEXT),
                   face = GetSysColor(COLOR_BTNFACE), grey = GetSysColor(COLOR_GRAYTEXT),
                   highlight = GetSysColor(COLOR_HIGHLIGHT);
    HWND edit = Control("edit", "EDIT", ES_AUTOHSCROLL, 10, 10, 120, 24, kEditId, "MMMM");
    RECT all = ClientOf(edit);
    // A strip to the right of the text, where each pixel must be plain background.
    RECT right{100, 0, all.right, all.bottom};
    // Normal.
    EXPECT_EQ(CountColour(edit, right, window), (right.right - right.left) * (right.bottom - right.top));
    // The limits on ink are low on purpose: they prove that something was drawn without depending
    // on the exact glyph shapes.
    EXPECT_GT(CountColour(edit, all, text), 10);
    EXPECT_EQ(CountColour(edit, all, highlight), 0);
    // Focused with everything selected: the selection shows.
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    headless::RunUntilIdle();
    EXPECT_GT(CountColour(edit, all, highlight), 20);
    EXPECT_TRUE(headless::Caret().visible);
    // Without the focus the selection is hidden.
    SetFocus(panel_);
    headless::RunUntilIdle();
    EXPECT_EQ(CountColour(edit, all, highlight), 0);
    // Disabled: the face colour and grey ink.
    EnableWindow(edit, FALSE);
    headless::RunUntilIdle();
    // Two pixels in from the top right corner, clear of the letters, so this reads the background.
    EXPECT_EQ(headless::ClientPixel(edit, all.right - 2, 2), face);
    EXPECT_GT(CountColour(edit, all, grey), 10);
    EXPECT_EQ(CountColour(edit, all, text), 0);
    // A password field shows stars, not the letters: less ink than "MMMM".
    HWND secret = Control("secret", "EDIT", ES_AUTOHSCROLL | ES_PASSWORD, 10, 40, 120, 24, 2, "MMMM");
    HWND plain = Control("plain", "EDIT", ES_AUTOHSCROLL, 10, 70, 120, 24, 3, "MMMM");
    // The two fields differ only in the password style and their position, so a different amount
    // of ink shows that the style changed the drawing.
    EXPECT_NE(CountColour(secret, ClientOf(secret), text), CountColour(plain, ClientOf(plain), text));
}

}  // namespace
