// The display binding each library links: the answers that differ from
// "0, nothing done", the closing of child windows and the end of the window
// layer, through the call interface where a caller meets them.
#include <gtest/gtest.h>

#include "runtime/build.h"
#include "runtime/display_ops.h"
#include "runtime/function_codes.h"
#include "tests/runtime/panel_test_support.h"

namespace kiv {
namespace {

using test::Block;
using test::Call;
using test::NameBlock;
using test::WindowBlock;

class DisplayBinding : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    void TearDown() override { Fresh(); }
    static void Fresh() {
        CloseAllWindows();
        FreeObjectStore();
        ResetCurrentPointerTable();
    }
    static int Windows() {
        int n = 0;
        for (uint8_t* r = NextWindowRecord(nullptr); r; r = NextWindowRecord(r)) ++n;
        return n;
    }
};

TEST_F(DisplayBinding, AnswersOfTheBuild) {
    uint8_t block[2] = {};
    uint8_t plainEditorBlock[16] = {};  // a RUN-EDITOR block without parts
    uint8_t clipboard[10] = {0, 0, 8};  // a table of four words, every part empty
    EXPECT_EQ(Call(QUERY_DISPLAY_KIND, block), kLocalBuild ? 4 : 1);
    struct Case {
        const char* operation;
        int answer, expected;
    } cases[] = {
        {"IsWindowedRuntime", IsWindowedRuntime(), kLocalBuild ? 0 : 1},
        {"GetDisplayKind", GetDisplayKind(), kLocalBuild ? 4 : 1},
        {"ReportDisplayKind", ReportDisplayKind(), kLocalBuild ? 4 : 1},
        // No clipboard without a display: said, not pretended.
        {"PutClipboardText", PutClipboardText(clipboard), kLocalBuild ? 1 : 0},
        {"GetClipboardText", GetClipboardText(clipboard), kLocalBuild ? 1 : 0},
        // KIV's editor cannot start here: no kiv.pan along ?DIR.
        {"RunPanelEditor", RunPanelEditor(plainEditorBlock), kLocalBuild ? 1 : 2},
        // No input can arrive: the wait ends as a check that found no key.
        {"WaitForEvent", WaitForEvent(), -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.answer, c.expected) << c.operation;
    EXPECT_FALSE(GetPreviewFontRecord());
}

TEST_F(DisplayBinding, ClosingAWindowDiscardsItsChildren) {
    Block first = WindowBlock("ONE", 40, 10);
    ASSERT_EQ(Call(OPEN_WINDOW, first), 0);
    Block second = WindowBlock("TWO", 20, 5);
    second.SetB(1, 1);  // child of window 1
    ASSERT_EQ(Call(OPEN_WINDOW, second), 0);
    ASSERT_EQ(Windows(), 2);
    auto one = NameBlock("ONE");
    ASSERT_EQ(Call(SELECT_WINDOW, one), 0);
    ASSERT_EQ(Call(CLOSE_WINDOW), 0);
    EXPECT_EQ(Windows(), 0);
}

TEST_F(DisplayBinding, EndSessionFreesTheStore) {
    ASSERT_NE(AllocateObject(100), nullptr);
    ASSERT_NE(NextStoreObject(nullptr), nullptr);
    ASSERT_EQ(Call(END_SESSION), 0);
    EXPECT_EQ(NextStoreObject(nullptr), nullptr);
}

}  // namespace
}  // namespace kiv
