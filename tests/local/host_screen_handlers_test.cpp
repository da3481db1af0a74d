// The interpreter's codes through the call interface, in both builds: KIV's
// hooks answer 0 and do nothing; the display-less build runs them.
#include <gtest/gtest.h>

#include "runtime/build.h"
#include "runtime/current_pointers.h"
#include "runtime/screen_command_hooks.h"
#include "tests/runtime/panel_test_support.h"

namespace kiv::test {
namespace {

class HostScreenHandlers : public RuntimeTest {};

TEST_F(HostScreenHandlers, HostCommandAndKeyListsStoreNoResult) {
    // The descriptor's first bytes are the command's address: a result stored
    // there would lose it.
    char command[3] = {'x', 'y', 'z'};
    std::vector<uint8_t> descriptor(360, 0);
    char* address = command;
    std::memcpy(descriptor.data(), &address, 8);
    const std::vector<uint8_t> before = descriptor;
    uint8_t code[2];
    StoreI16(code, HOST_SCREEN_COMMAND);
    DispatchCall(code, descriptor.data());
    EXPECT_EQ(descriptor, before);
    EXPECT_EQ(std::string(command, 3), kLocalBuild ? "FUN" : "xyz");
    for (int16_t c : {SET_HOST_KEY_LIST, SET_HOST_SECOND_KEY_LIST}) {
        SCOPED_TRACE(c);
        std::vector<int16_t> list = {13, 0};
        StoreI16(code, c);
        DispatchCall(code, list.data());
        EXPECT_EQ(list, (std::vector<int16_t>{13, 0}));
    }
    SetHostExitKeys(nullptr);
    SetHostUncheckedKeys(nullptr);
}

TEST_F(HostScreenHandlers, ControlClearsThePendingEventOnlyWithoutADisplay) {
    std::vector<uint8_t> block(26, 0);
    StoreI16(&block[2], 26);
    StoreI16(&block[4], 6);
    CurrentPointers().PendingEvent = -3;
    EXPECT_EQ(Call(CONTROL_HOST_SCREEN, block.data()), 0);
    EXPECT_EQ(CurrentPointers().PendingEvent, kLocalBuild ? 0 : -3);
}

TEST_F(HostScreenHandlers, HostListsDecideKeysOnlyWithoutADisplay) {
    std::vector<int16_t> list = {513, 0};
    uint8_t code[2];
    StoreI16(code, SET_HOST_KEY_LIST);
    DispatchCall(code, list.data());
    EXPECT_EQ(ClassifyKeyByHostLists(65, 0), kLocalBuild ? 0x400 : 0);
    SetHostExitKeys(nullptr);
}

}  // namespace
}  // namespace kiv::test
