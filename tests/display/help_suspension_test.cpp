// Help switched off while the editor tries a panel and given back after,
// seen through a help viewer that notes what it is asked to show. Its own
// process: the viewer stands in for the window system's.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "runtime/bytes.h"
#include "runtime/display_ops.h"
#include "runtime/library_file.h"
#include "tests/support/temp_dir.h"
#include "win32/services.h"

namespace {
std::vector<std::string> shownTopics;
}  // namespace

extern "C" BOOL WinHelpA(HWND, LPCSTR, UINT command, ULONG_PTR data) {
    if (command == HELP_KEY) shownTopics.emplace_back(reinterpret_cast<const char*>(data));
    return command == HELP_QUIT ? TRUE : FALSE;
}

namespace kiv::test {
namespace {

// The panel's help topic asked for, as the converse asks on F1: the number
// of requests the viewer saw.
size_t AskForTopic() {
    const std::string topic = "ORDERS";
    ShowHelp(0, ByteView(reinterpret_cast<uint8_t*>(const_cast<char*>(topic.data())), topic.size()));
    return shownTopics.size();
}

TEST(HelpSuspensionTest, SuspendedHelpAsksNothingAndTheRestoreGivesBackWhatHelpWas) {
    TempDir dir;
    std::ofstream("app.hlp") << "help";
    SetIconBaseNameFromPath("app.pan");

    // Suspended before help was ever tried: nothing asked, and the restore
    // does not leave help switched off.
    SuspendHelp(1);
    EXPECT_EQ(AskForTopic(), 0u);
    SuspendHelp(0);
    EXPECT_EQ(AskForTopic(), 1u);
    EXPECT_EQ(shownTopics.back(), "ORDERS");

    // A second suspension keeps the first one's word: one restore is enough.
    SuspendHelp(1);
    SuspendHelp(1);
    EXPECT_EQ(AskForTopic(), 1u);
    SuspendHelp(0);
    EXPECT_EQ(AskForTopic(), 2u);
    // A restore without a suspension changes nothing.
    SuspendHelp(0);
    EXPECT_EQ(AskForTopic(), 3u);
}

}  // namespace
}  // namespace kiv::test
