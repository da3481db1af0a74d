// Core routines that answer differently in the display-less build, each
// checked in both builds.
#include <gtest/gtest.h>

#include "runtime/build.h"
#include "runtime/field_display.h"
#include "runtime/field_record.h"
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
        test::Bytes f = test::FieldBytes()
                            .Id(++id)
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

}  // namespace
}  // namespace kiv
