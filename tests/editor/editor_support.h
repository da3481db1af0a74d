// The editor run as RUN-EDITOR runs it, on the built kiv.pan (found along
// ?DIR) and a user library in the test's own directory, with the scripted
// display playing the user's events. Message boxes and the file dialog are
// answered by stand-ins for their call codes, which record what was asked.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/editor_ops.h"
#include "runtime/handler_table.h"
#include "runtime/library_file.h"
#include "tests/runtime/panel_test_support.h"

namespace kiv::test {

struct AskedBox {
    std::string text, title;
    std::string letters;  // icon, buttons, third
};

struct EditorDialogs {
    std::vector<AskedBox> asked;
    std::deque<char> answers;         // an empty queue answers 'n' (No, or OK closed)
    std::deque<std::string> files;    // chosen paths; "" cancels
    bool systemDialog = true;         // false: FILE-DIALOG answers 1, not available
    int fileDialogs = 0;
    std::vector<std::string> patterns;  // what each file dialog was given
};

inline EditorDialogs& Dialogs() {
    static EditorDialogs d;
    return d;
}

inline int16_t MessageBoxStandIn(uint8_t* block) {
    AskedBox box;
    box.title = std::string(reinterpret_cast<const char*>(block + 20), 80).c_str();
    box.text = std::string(reinterpret_cast<const char*>(block + 100), 80).c_str();
    box.letters = std::string(reinterpret_cast<const char*>(block + 16), 3).c_str();
    Dialogs().asked.push_back(box);
    char answer = 'n';
    if (!Dialogs().answers.empty()) {
        answer = Dialogs().answers.front();
        Dialogs().answers.pop_front();
    } else if (block[17] != 'y' && block[17] != 'n') {
        answer = 'o';
    }
    block[19] = static_cast<uint8_t>(answer);
    return 0;
}

inline int16_t FileDialogStandIn(uint8_t* block) {
    ++Dialogs().fileDialogs;
    Dialogs().patterns.push_back(std::string(reinterpret_cast<const char*>(block + 14), 12));
    if (!Dialogs().systemDialog) return 1;
    std::string path;
    if (!Dialogs().files.empty()) {
        path = Dialogs().files.front();
        Dialogs().files.pop_front();
    }
    std::memset(block + 14, ' ', 260);
    if (path.empty()) block[14] = 0;
    else std::memcpy(block + 14, path.data(), path.size());
    return 0;
}

// A typed text: one event a character.
inline void TypeText(std::vector<scripted::Event>& events, const std::string& text) {
    for (char c : text) events.push_back(scripted::Character(static_cast<uint8_t>(c)));
}

// A RunEditorBlock with every part.
struct EditorBlock {
    std::vector<uint8_t> bytes;
    EditorBlock(const std::string& panel, const std::string& options, std::vector<int16_t> keys,
                std::vector<int16_t> menuIds, const std::string& library) {
        bytes.assign(2 + 14 + 16 + 11 + 2 * keys.size() + 2 * menuIds.size() + library.size(), 0);
        const int16_t table[7] = {14, 16, 11, 0, static_cast<int16_t>(2 * keys.size()),
                                  static_cast<int16_t>(2 * menuIds.size()), static_cast<int16_t>(library.size())};
        for (int i = 0; i < 7; ++i) StoreI16(&bytes[2 + 2 * i], table[i]);
        size_t at = 32;
        const std::string name = PaddedName(panel);
        std::memcpy(&bytes[at], name.data(), 8);
        std::memcpy(&bytes[at + 8], options.data(), std::min<size_t>(options.size(), 3));
        at += 11;
        for (int16_t k : keys) {
            StoreI16(&bytes[at], k);
            at += 2;
        }
        for (int16_t m : menuIds) {
            StoreI16(&bytes[at], m);
            at += 2;
        }
        std::memcpy(&bytes[at], library.data(), library.size());
    }
    int16_t Result(int word) const { return LoadI16(&bytes[16 + 2 * static_cast<size_t>(word)]); }
    std::string PanelName() const { return std::string(&bytes[32], &bytes[40]); }
    uint8_t* data() { return bytes.data(); }
};

class EditorTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        editor::ResetEditorState();
        Dialogs() = EditorDialogs{};
        oldBox_ = ReplaceHandlerForTests(MESSAGE_BOX, &MessageBoxStandIn);
        oldFile_ = ReplaceHandlerForTests(FILE_DIALOG, &FileDialogStandIn);
        SetConfig("DIR", KIV_EDITOR_PANELS_DIR);
        library_ = dir_.path() + "/app.pan";
    }
    void TearDown() override {
        ReplaceHandlerForTests(MESSAGE_BOX, oldBox_);
        ReplaceHandlerForTests(FILE_DIALOG, oldFile_);
        editor::ResetEditorState();
        RuntimeTest::TearDown();
    }
    // A library that exists and holds nothing.
    void MakeLibrary() {
        ASSERT_EQ(CreateLib(library_), 0);
        Call(CLOSE_LIBRARY);
    }
    int16_t RunEditor(EditorBlock& block) { return editor::RunEditorSession(block.data()); }
    std::vector<std::string> AskedTexts() const {
        std::vector<std::string> t;
        for (const AskedBox& b : Dialogs().asked) t.push_back(b.text);
        return t;
    }
    std::string library_;
    Handler oldBox_ = nullptr, oldFile_ = nullptr;
};

}  // namespace kiv::test
