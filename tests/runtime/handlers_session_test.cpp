// The handlers of the session and its services, called as a caller's block would
// reach them through the dispatcher.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/build.h"
#include "runtime/bytes.h"
#include "runtime/call_interface.h"
#include "runtime/call_trace.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/file_layer.h"
#include "runtime/object_store.h"
#include "tests/support/scripted_display.h"
#include "tests/support/temp_dir.h"

namespace kiv {
namespace {

// Puts the code into a two-byte block of its own, as the dispatcher takes both arguments by
// address, and narrows the result to 16 bits.
int16_t Call(int16_t code, uint8_t* block) {
    uint8_t codeBlock[2];
    StoreI16(codeBlock, code);
    return static_cast<int16_t>(DispatchCall(codeBlock, block));
}

// The prefix and the configuration outlive a single test, so they are put back both before and
// after it.
class SessionHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCallTraceForTests();
        CloseConfigFile();
        SetPrefix(kInitialPrefix);
        scripted::Reset();
    }
    void TearDown() override {
        CloseConfigFile();
        SetPrefix(kInitialPrefix);
    }
    test::TempDir dir;
};

TEST_F(SessionHandlers, GetVersionCopiesAtMostTheLengthWordAndKeepsIt) {
    // Both versions have 11 characters, so length 11 is an exact fit and 40 asks for more than
    // there is.
    const std::string version = kLocalBuild ? "3.6.31.beta" : "1.6.73.beta";
    struct Case {
        int16_t length;
        std::string copied;
    } cases[] = {{5, version.substr(0, 5)}, {11, version}, {40, version}, {0, ""}, {-3, ""}};
    for (const Case& c : cases) {
        uint8_t block[48];
        // The stars show how far the handler wrote: it adds neither a terminator nor blanks behind
        // the copied text.
        std::memset(block, '*', sizeof block);
        StoreI16(block + 2, c.length);
        EXPECT_EQ(Call(GET_VERSION, block), 0) << c.length;
        // The word keeps the length asked for, even 40 where 11 characters were copied.
        EXPECT_EQ(LoadI16(block + 2), c.length);
        std::string text(reinterpret_cast<char*>(block + 4), 44);
        EXPECT_EQ(text, c.copied + std::string(44 - c.copied.size(), '*')) << c.length;
    }
}

TEST_F(SessionHandlers, DisplayKindIsTheBuildsAnswerAndNeverAsks) {
    // The debug key is given under both prefixes, so the text applies in either build. Still no
    // message box may appear.
    SetConfigText("KIVDBG=1 DM6DBG=1", 17);
    uint8_t block[2] = {};
    EXPECT_EQ(Call(QUERY_DISPLAY_KIND, block), kLocalBuild ? 4 : 1);
    EXPECT_EQ(LoadI16(block), kLocalBuild ? 4 : 1);
    EXPECT_EQ(Call(NOT_AVAILABLE, block), 1);
    EXPECT_TRUE(scripted::MessageBoxes().empty());
}

TEST_F(SessionHandlers, ConfigurationTextAndPrefixReachTheLookup) {
    // The name starts at byte 2 and is blank-padded to eight characters. The padding is cut,
    // leaving "APP".
    uint8_t name[10] = {0, 0, 'A', 'P', 'P', ' ', ' ', ' ', ' ', ' '};
    EXPECT_EQ(Call(SET_PREFIX, name), 0);
    EXPECT_STREQ(GetPrefix(), "APP");
    const char text[] = "APPDIR=panels KIVDIR=other";
    uint8_t block[4 + sizeof text];
    StoreI16(block + 2, static_cast<int16_t>(sizeof text - 1));
    // The text is copied without its closing zero, so the length word alone tells where it ends.
    std::memcpy(block + 4, text, sizeof text - 1);
    EXPECT_EQ(Call(SET_CONFIGURATION_TEXT, block), 0);
    // The question mark stands for the current prefix: with "APP" set it finds APPDIR, and KIVDIR
    // is passed over.
    const char* dir = LookupConfigKey("?DIR");
    ASSERT_NE(dir, nullptr);
    EXPECT_STREQ(dir, "panels");

    // A negative length sets no text.
    StoreI16(block + 2, -5);
    EXPECT_EQ(Call(SET_CONFIGURATION_TEXT, block), 0);
    EXPECT_EQ(LookupConfigKey("?DIR"), nullptr);
}

TEST_F(SessionHandlers, EndSessionClosesTheRowFileAndTheConfigurationAndFreesTheStores) {
    int slot = CreateDataFile("rows.dat");
    ASSERT_GE(slot, 0);
    SetConfigText("KIVDIR=x DM6DIR=x", 17);
    ASSERT_NE(LookupConfigKey("?DIR"), nullptr);
    // The session end closes the row file through this slot number, so it must be set before the
    // call.
    CurrentPointers().RowFileSlot = slot;
    // An object is allocated first, so that the empty store found at the end is the work of the
    // handler.
    ASSERT_NE(AllocateObject(100), nullptr);

    uint8_t block[2] = {};
    EXPECT_EQ(Call(END_SESSION, block), 0);
    EXPECT_EQ(CurrentPointers().RowFileSlot, -1);
    EXPECT_EQ(SlotDescriptor(slot), -1);
    EXPECT_EQ(LookupConfigKey("?DIR"), nullptr);
    EXPECT_EQ(scripted::ShutdownCount(), 1);
    EXPECT_EQ(NextStoreObject(nullptr), nullptr);  // a fresh, empty store
}

}  // namespace
}  // namespace kiv
