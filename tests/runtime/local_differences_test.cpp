// Core routines that answer differently in the display-less build, each
// checked in both builds.
#include <gtest/gtest.h>

#include "runtime/build.h"
#include "runtime/field_display.h"
#include "runtime/field_record.h"
#include "runtime/window_list.h"
#include "tests/runtime/field_test_support.h"
#include "tests/runtime/panel_test_support.h"

namespace kiv {
namespace {

class LocalDifferences : public test::RuntimeTest {};

TEST_F(LocalDifferences, OnlyInputStateYMakesAnEditControlReadOnlyWithoutADisplay) {
    test::Block panel = test::PanelBlock("FORM", {});
    ASSERT_EQ(test::Call(SET_PANEL, panel), 0);
    struct Case {
        uint8_t state;
        int16_t kiv, dm6;
    } cases[] = {{'y', kStateReadOnly, kStateReadOnly}, {'p', kStateReadOnly, kStateNone}, {0, kStateNone, kStateNone}};
    int16_t id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        ++id;
        test::Bytes f = test::FieldBytes()
                            .Id(id)
                            .At(id, 1)
                            .Number(fb::widthTenths, 100)
                            .Number(fb::heightTenths, 10)
                            .Letter(fc::controlKind, 'e')
                            .Letter(fc::inputState, c.state)
                            .Block();
        ASSERT_EQ(test::Call(SET_FIELD, f), 0);
        CurrentPointers().RuntimeMode = 0;
        ASSERT_EQ(SelectFieldById(id), 0);
        EXPECT_EQ(ComputeControlState(), kLocalBuild ? c.dm6 : c.kiv);
    }
}

TEST_F(LocalDifferences, AMenuOnlyWindowIsShownAsAnyOtherWithoutADisplay) {
    test::Block window = test::WindowBlock("MENUS", 40, 5);
    window.C(wc::type) = 'm';
    ASSERT_EQ(test::Call(OPEN_WINDOW, window), 0);
    test::Block panel = test::PanelBlock("FORM", {});
    ASSERT_EQ(test::Call(SET_PANEL, panel), 0);
    test::Bytes f = test::FieldBytes().Id(1).At(1, 1).Number(fb::widthTenths, 100).Number(fb::heightTenths, 10).Block();
    ASSERT_EQ(test::Call(SET_FIELD, f), 0);
    ASSERT_EQ(SelectFieldById(1), 0);
    scripted::Reset();
    ASSERT_EQ(test::Call(SHOW_WINDOW), 0);
    // KIV only gives the window its menu again; the display-less build shows it.
    EXPECT_EQ(scripted::CallsNamed({"ShowWindowMenu"}).size(), kLocalBuild ? 0u : 1u);
    EXPECT_EQ(scripted::CallsNamed({"ShowCurrentWindow"}).size(), kLocalBuild ? 1u : 0u);
}

}  // namespace
}  // namespace kiv
