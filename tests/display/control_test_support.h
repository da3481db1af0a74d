// A panel window with a real panel in the ObjectStore for the control,
// pointer and image tests: fields are added through SET-FIELD and the
// window record names the panel, so the window procedures find it again.
#pragma once

#include <string>

#include "display/field_controls.h"
#include "runtime/field_define.h"
#include "tests/display/display_test_support.h"
#include "tests/runtime/field_test_support.h"

namespace kiv::test {

// The state words a window procedure leaves.
struct Words {
    int16_t event = 0, field = 0, command = 0, key = 0;
    bool operator==(const Words&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Words& w) {
    return o << "{event " << w.event << ", field " << w.field << ", command " << w.command << ", key " << w.key << "}";
}

class ControlTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        Open("CTRL", 40, 10);
        window_ = Handle();
        ASSERT_NE(window_, 0u);
        ASSERT_NE(MakeStorePanel("CTRL    "), nullptr);
        CurrentPointers().window.c.CopyIn(wc::panel, reinterpret_cast<const uint8_t*>("CTRL    "), 8);
        CurrentPointers().RuntimeMode = 0;
        LoadTargetWindow();
    }
    // SET-FIELD; the field is current afterwards.
    int16_t Add(const FieldBytes& field) {
        Bytes block = field.Block();
        EXPECT_EQ(SetField(block.data()), 0);
        return CurrentField().Exists() ? CurrentField().Id() : 0;
    }
    static FieldBytes Field(int id, uint8_t kind, int row = 1, int column = 1, int widthChars = 10) {
        return FieldBytes().Id(id).At(row, column).Letter(fc::controlKind, kind).Number(fb::widthChars, widthChars)
            .Number(fb::widthTenths, widthChars * 10).Number(fb::dataLength, widthChars);
    }
    static HWND Control() { return windowLayer.TargetControl; }
    static std::string TextOf(HWND h) {
        char buffer[1024] = {};
        GetWindowTextA(h, buffer, sizeof buffer);
        return buffer;
    }
    static DWORD Style(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }
    static std::string ClassOf(HWND h) {
        char buffer[64] = {};
        GetClassNameA(h, buffer, sizeof buffer - 1);
        return buffer;
    }
    static Words TakeWords() {
        CurrentPointerTable& p = CurrentPointers();
        Words w{p.PendingEvent, p.PendingField, p.CommandId, p.ButtonKey};
        p.PendingEvent = p.PendingField = p.CommandId = p.ButtonKey = 0;
        return w;
    }
    HWND window_ = 0;
};

}  // namespace kiv::test
