// The code generator as the user runs it from the editor's menu: on the
// panel as designed, with its progress panel shown and closed again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "runtime/window_list.h"
#include "tests/editor/builder_support.h"
#include "tests/editor/editor_support.h"

namespace kiv::test {
namespace {

using scripted::Command;
using scripted::Key;

// Design values the editing ones differ from in every word: size 160 x 60,
// position 0,0, colour 4 and no help key while the panel is edited.
constexpr const char* kLibrary = R"(panel ORDERS size=40,12 position=3,5 colour=6 help=316 title="Orders"
field 1 at=1,1 width=10 name=ORD-CODE
end
)";

class GeneratorSessionTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        BuildLibraryOrFail(kLibrary, library_);
        // The template is looked for along ?DIR, as the installed one beside kiv.pan is.
        config_.clear();
        SetConfig("DIR", dir_.path() + ";" + KIV_EDITOR_PANELS_DIR);
    }
    // Generates once from the main window's menu with `text` as the template;
    // what it wrote to out.txt.
    std::string GenerateFromEditor(const std::string& text) {
        std::ofstream(dir_.path() + "/kiv.cbx", std::ios::binary) << "$000out.txt\n" << text;
        EditorBlock block("ORDERS", "n", {}, {1025}, library_);
        scripted::QueueEvents({Key(27), Command(25)});
        EXPECT_EQ(RunEditor(block), 0);
        EXPECT_EQ(block.Result(1), 25);
        for (const scripted::MessageBoxCall& m : scripted::MessageBoxes()) ADD_FAILURE() << m.title << ": " << m.text;
        std::ifstream in("out.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    int16_t EditBlockWord(int word) const { return LoadI16(&editor::Editor().panelBlock[2 + 24 + 2 * word]); }
    // GET-WINDOW of a window by name into a block; its answer.
    int16_t GetWindow(const std::string& name, std::vector<uint8_t>& b) {
        b.assign(2 + 10 + 42 + 38 + 20, 0);
        const int16_t table[5] = {10, 42, 38, 20, 0};
        for (int i = 0; i < 5; ++i) StoreI16(&b[2 + 2 * i], table[i]);
        std::memcpy(&b[2 + 10 + 42], PaddedName(name).data(), 8);
        return Call(GET_WINDOW, b);
    }
};

TEST_F(GeneratorSessionTest, CodeGeneratedInTheEditorCarriesThePanelsDesignProperties) {
    const std::string out = GenerateFromEditor(
        "SIZE $032N0(2) $032N2(2) AT $032N4(2) $032N6(2) HELP $032N14(2) COLOUR $032C38(1)\n");
    EXPECT_EQ(out, "SIZE 40 12 AT 3 5 HELP 316 COLOUR X'06'\n");
    // The editor's block has the editing values back for the runtime's copy.
    EXPECT_EQ(EditBlockWord(0), 1280 / 8);
    EXPECT_EQ(EditBlockWord(1), 960 / 16);
    EXPECT_EQ(EditBlockWord(7), 0);
}

TEST_F(GeneratorSessionTest, TheProgressPanelShowsTheTargetAndItsLinesAndIsClosedAtTheEnd) {
    scripted::DisplayCalls().clear();
    EXPECT_EQ(GenerateFromEditor("ONE\nTWO\n$020\nTHREE\n"), "ONE\nTWO\nTHREE\n");
    // The panel's data as last shown: the target, and two lines at $020.
    const uint8_t* data = &editor::Editor().workBlock[2 + 20 + 40 + 106 + 6 + 2];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), 16), "out.txt     0002");
    // After the converse that took the command: one window made and closed.
    std::vector<std::string> calls = scripted::DisplayCalls();
    const auto wait = std::find(calls.rbegin(), calls.rend(), "WaitForEvent");
    ASSERT_NE(wait, calls.rend());
    calls.erase(calls.begin(), wait.base());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "CreatePanelWindow"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "DestroyCurrentWindow"), 1);
    std::vector<uint8_t> w;
    EXPECT_NE(GetWindow("$genpanl", w), 0);  // closed
    ASSERT_EQ(GetWindow("$tempwin", w), 0);  // the edit window stays, its show letter back
    EXPECT_EQ(w[2 + 10 + 42 + wc::show], 0);
}

}  // namespace
}  // namespace kiv::test
