// The editor on the headless window system: each test starts and ends with
// no windows, stores, libraries or configuration, and kiv.pan along KIVDIR.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "editor/editor_state.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/library_file.h"
#include "runtime/object_store.h"
#include "runtime/window_list.h"
#include "tests/support/temp_dir.h"
#include "win32/headless.h"

namespace kiv::test {

class WindowSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Fresh();
        const std::string config = std::string("KIVDIR=") + KIV_EDITOR_PANELS_DIR + " ";
        SetConfigText(config.c_str(), static_cast<int>(config.size()));
    }
    void TearDown() override { Fresh(); }
    static void Fresh() {
        editor::ResetEditorState();
        CloseAllWindows();
        FreeObjectStore();
        CloseAllLibraries();
        ResetCurrentPointerTable();
        SetConfigText("", 0);
        w32::headless::Reset();
    }
    TempDir dir_;
};

}  // namespace kiv::test
