// The clipboard: a round trip of CF_TEXT, who may open it, what the calls do
// while it is closed, blocks it owns, and text shared with other programs
// through the system clipboard of the back end.
#include <cstring>
#include <string>

#include "tests/win32/win32_test_support.h"

namespace {

using namespace w32test;

// Checks the clipboard calls against the rules of ownership and opening, using small helpers that
// build, store and read CF_TEXT blocks. A block that SetClipboardData accepts belongs to the
// clipboard from then on and must not be freed by the test, while a refused one stays with its
// maker. Put and ReadText each open and close the clipboard themselves, so they are called while
// it is closed. The terminator can be left out of a block to test reading by size.
HGLOBAL TextBlock(const std::string& text, bool terminated = true) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + (terminated ? 1 : 0));
    char* p = static_cast<char*>(GlobalLock(block));
    std::memcpy(p, text.data(), text.size());
    if (terminated) p[text.size()] = 0;
    GlobalUnlock(block);
    return block;
}

// Failures come back as marker texts, so a comparison shows whether opening failed or there was no
// text.
std::string ReadText(HWND hwnd) {
    if (!OpenClipboard(hwnd)) return "<cannot open>";
    HANDLE block = GetClipboardData(CF_TEXT);
    std::string text = "<none>";
    if (const char* p = static_cast<const char*>(GlobalLock(block))) {
        // The length is bounded by the block's size, so a block without a terminator is not read
        // past its end.
        text.assign(p, strnlen(p, GlobalSize(block)));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

bool Put(HWND hwnd, const std::string& text) {
    if (!OpenClipboard(hwnd)) return false;
    // Emptying comes first because it makes hwnd the owner. If it fails, no block is allocated
    // that nobody would own.
    bool ok = EmptyClipboard() && SetClipboardData(CF_TEXT, TextBlock(text)) != 0;
    // Closing is the left operand so that it happens even when storing failed; the other way
    // round, the clipboard would stay open for later calls.
    return CloseClipboard() && ok;
}

class ClipboardTest : public Win32Test {};

TEST_F(ClipboardTest, TextMakesTheRoundTripAndTheWindowOwnsIt) {
    HWND w = Make("main", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150);
    ASSERT_TRUE(Put(w, "copied line\r\nsecond"));
    EXPECT_EQ(GetClipboardOwner(), w);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_EQ(ReadText(w), "copied line\r\nsecond");
    EXPECT_EQ(ReadText(0), "copied line\r\nsecond");  // any window may read it
}

TEST_F(ClipboardTest, CallsNeedTheClipboardOpen) {
    HWND w = Make("main", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150);
    HGLOBAL block = TextBlock("x");
    EXPECT_FALSE(CloseClipboard());
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), 0u);
    EXPECT_EQ(GetClipboardData(CF_TEXT), 0u);
    ASSERT_TRUE(OpenClipboard(w));
    EXPECT_EQ(GetOpenClipboardWindow(), w);
    EXPECT_TRUE(OpenClipboard(w));  // the same window again
    EXPECT_FALSE(OpenClipboard(Make("other", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150)));
    EXPECT_FALSE(OpenClipboard(0xDEAD0001));  // no such window
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GetOpenClipboardWindow(), 0u);
    // The refused call above did not take the block, so it is still the test's to free.
    GlobalFree(block);
}

TEST_F(ClipboardTest, TheClipboardOwnsItsBlocksUntilEmptied) {
    HWND w = Make("main", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150);
    ASSERT_TRUE(OpenClipboard(w));
    ASSERT_TRUE(EmptyClipboard());
    HGLOBAL first = TextBlock("first");
    EXPECT_EQ(SetClipboardData(CF_TEXT, first), first);
    HGLOBAL second = TextBlock("second");
    EXPECT_EQ(SetClipboardData(CF_TEXT, second), second);
    EXPECT_EQ(GlobalLock(first), nullptr) << "a replaced block is freed";
    EXPECT_EQ(SetClipboardData(CF_TEXT, 0xDEAD0002), 0u) << "not a memory block";
    // The refused handle must leave the earlier block in place.
    EXPECT_EQ(GetClipboardData(CF_TEXT), second);
    // Storing the same format twice replaces the entry, so one format is counted and not two.
    EXPECT_EQ(CountClipboardFormats(), 1);
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(GlobalLock(second), nullptr);
    EXPECT_EQ(GetClipboardData(CF_TEXT), 0u);
    CloseClipboard();
}

TEST_F(ClipboardTest, ClosingPublishesTheTextToTheSystemClipboard) {
    HWND w = Make("main", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150);
    // A block without a terminator is read up to its end and no further.
    ASSERT_TRUE(OpenClipboard(w));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, TextBlock("unterminated", false));
    EXPECT_EQ(w32::headless::SystemClipboardText(), "") << "published only when closed";
    CloseClipboard();
    EXPECT_EQ(w32::headless::SystemClipboardText(), "unterminated");
    // Emptying alone publishes an empty clipboard.
    OpenClipboard(w);
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(w32::headless::SystemClipboardText(), "");
}

TEST_F(ClipboardTest, TextFromAnotherProgramReplacesTheProcessClipboard) {
    HWND w = Make("main", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150);
    ASSERT_TRUE(Put(w, "ours"));
    w32::headless::SetSystemClipboardText("theirs");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(ReadText(w), "theirs");
    EXPECT_EQ(GetClipboardOwner(), 0u) << "another program owns it now";
    // ReadText opened and closed the clipboard without emptying it, and that must not publish the
    // old text over the new.
    EXPECT_EQ(w32::headless::SystemClipboardText(), "theirs");
}

}  // namespace
