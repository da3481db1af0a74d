// A panel held by the runtime, a template written as kiv.cbx in the test's
// own directory, and the generator run on the panel as the editor runs it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/generator/code_generator.h"
#include "runtime/field_record.h"
#include "runtime/group_record.h"
#include "runtime/picture.h"
#include "runtime/section_edit.h"
#include "runtime/static_items.h"
#include "tests/runtime/field_test_support.h"
#include "tests/runtime/panel_test_support.h"

namespace kiv::test {

// A file that was never created reads as "<missing>", so a test can tell it from one created but
// left empty. Binary mode keeps CR LF pairs as written.
inline std::string ReadFileText(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool FileExists(const std::string& name) { return std::ifstream(name).good(); }

class GeneratorTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // Some generator state outlives a run. A test that runs several templates resets it again
        // wherever a case needs a fresh start.
        ResetGeneratorPersistentState();
        // Zero lifts a limit set by a test; it does not forbid output.
        SetGeneratorOutputLimit(0);
        SetGeneratorLineLimit(0);
        panel_ = PanelBlock(kPanel, {0, 0});
        // Expected pixel values rest on this cell size: columns 2 to 10 measure 8 x 8 = 64.
        panel_.SetB(17, 8);   // cell width in pixels
        panel_.SetB(18, 16);  // cell height
        ASSERT_EQ(Call(SET_PANEL, panel_), 0);
    }
    void TearDown() override {
        SetGeneratorOutputLimit(0);
        SetGeneratorLineLimit(0);
        RuntimeTest::TearDown();
    }
    // The panel's properties changed through SET-PANEL, as the editor does.
    void SetPanelLetter(size_t at, uint8_t v) {
        // The block keeps earlier changes, so setting letter 31 and then 32 sends both.
        panel_.C(at) = v;
        ASSERT_EQ(Call(SET_PANEL, panel_), 0);
    }
    // The field goes to the panel set last. Its width is the length of the picture's text, not of
    // the value: "X(8)" gives 4 characters and 40 tenths.
    FieldView Add(int id, int row, int column, const std::string& picture, const std::string& name,
                  uint8_t dataClass = 0, uint8_t kind = 0, const std::string& initial = "") {
        FieldBytes f;
        f.Id(id).At(row, column).Name(name).Number(fb::widthChars, static_cast<int>(picture.size()))
            .Number(fb::widthTenths, 10 * static_cast<int>(picture.size()))
            .Letter(fc::dataClass, dataClass).Letter(fc::controlKind, kind).Piece(1, picture).Piece(3, initial);
        std::vector<uint8_t> b = f.Block();
        EXPECT_EQ(Call(SET_FIELD, b), 0);
        return FieldById(id);
    }
    void AddOccurrence(int id, int base, int occurrence, int row, int column) {
        FieldBytes o;
        o.Id(id).At(row, column).OccurrenceOf(base, occurrence);
        std::vector<uint8_t> b = o.Block();
        EXPECT_EQ(Call(SET_FIELD, b), 0);
    }
    void AddStatic(int id, int row, int column, const std::string& text, uint8_t kind = 't') {
        // The text part is rounded up to an even size, 3 characters taking 4 bytes, while the last
        // entry keeps the true length.
        const int16_t d = static_cast<int16_t>((text.size() + 1) & ~size_t{1});
        std::vector<uint8_t> e = NewElement({10, 12, 4, d, static_cast<int16_t>(text.size())});
        const ElementRecord r(ByteView(e.data(), e.size()));
        r.PartB().SetI16(sb::id, static_cast<int16_t>(id));
        r.PartB().SetI16(sb::row, static_cast<int16_t>(row));
        r.PartB().SetI16(sb::column, static_cast<int16_t>(column));
        r.PartB().SetI16(sb::width, static_cast<int16_t>(10 * text.size()));
        r.PartB().SetI16(sb::height, 10);
        r.PartC().SetByte(sc::kind, kind);
        r.PartD().CopyIn(0, text.data(), text.size());
        AddElement(kStaticSection, e);
    }
    // Selecting first makes kPanel the target even when another panel is current. Replacing zero
    // elements at the section's end appends.
    void AddElement(int section, std::vector<uint8_t> e) {
        SelectPanelByName(Name8(kPanel).data());
        ASSERT_TRUE(ReplaceSectionElement(section, CurrentSection(section).size(), 0, e));
    }
    // The temporary stream closes at the end of the statement, so the template is complete before
    // the generator reads it.
    void WriteTemplate(const std::string& text) { std::ofstream("kiv.cbx", std::ios::binary) << text; }
    int Generate() { return GenerateForPanel(Name8(kPanel).data(), "/libs/app.pan"); }
    // The template run; what it wrote to out.txt.
    std::string Run(const std::string& text) {
        // This first line directs output to out.txt until the body names another target.
        WriteTemplate("$000out.txt\n" + text);
        EXPECT_EQ(Generate(), 0);
        return ReadFileText("out.txt");
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const scripted::MessageBoxCall& m : scripted::MessageBoxes()) texts.push_back(m.text);
        return texts;
    }
    static constexpr const char* kPanel = "GENPAN";
    // Empty until SetUp fills it.
    Block panel_{{0, 0, 0}, 0};
};

}  // namespace kiv::test
