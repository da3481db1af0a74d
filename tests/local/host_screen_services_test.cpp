// The interpreter's services: the ?QSV flags, the host key lists, the control
// function and the message texts.
#include <gtest/gtest.h>

#include "runtime/current_pointers.h"
#include "runtime/field_record.h"
#include "runtime/window_list.h"
#include "tests/local/screen_test_support.h"

namespace kiv::test {
namespace {

// Calls the interpreter's services directly and checks their answers; only the debug-file check
// runs a command. The services share state that outlives a call: the configured flags, the two key
// lists, the current pointers, the open libraries and the current panel and field. A case
// therefore sets or resets what it depends on before it asks, and the attribute check needs a
// panel set and a field selected first.
class HostScreen : public ScreenTest {};

TEST_F(HostScreen, ScreenFlagsComeFromTheFirstElevenLetters) {
    struct Case {
        const char* value;  // null: unset
        const char* on;     // one letter per flag
    } cases[] = {
        {nullptr, "nnnnnnnnnnn"},
        {"yn", "ynnnnnnnnnn"},
        {"nnnnnnnnnny", "nnnnnnnnnny"},
        {"yyyyyyyyyyyyyyy", "yyyyyyyyyyy"},  // only the first 11 count
        {"nynYy", "nynny"
                  "nnnnnn"},  // only 'y' is on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        config_.clear();
        SetConfigText("", 0);
        if (c.value) SetConfig("QSV", c.value);
        ResetScreenServicesForTests();
        std::string got;
        // Twelve flags are asked for although eleven letters count, so the last answer must be
        // off: fifteen times 'y' gives eleven 'y' and one 'n'.
        for (int n = 0; n < 12; ++n) got += GetScreenFlag(n) ? 'y' : 'n';
        EXPECT_EQ(got, std::string(c.on) + "n");
    }
}

TEST_F(HostScreen, NoDebugFileWithoutTheFlag) {
    Host host;
    ASSERT_EQ(host.Run("res"), 0);
    EXPECT_FALSE(std::filesystem::exists("qsv.dbg"));
}

TEST_F(HostScreen, DebugLinesAreAddedToTheEndOfAnExistingFile) {
    SetConfig("QSV", "y");
    { std::ofstream("qsv.dbg", std::ios::binary) << "old\r\n"; }
    // The stream above lives in a block of its own, so its bytes are in the file before the first
    // log call. Numbers take three characters, the sign included: 13 becomes 013 and -5 becomes
    // -05.
    LogScreenText("sav");
    LogScreenNumber("RKEY=", 13);
    LogScreenNumber("CFLD=", -5);
    EXPECT_EQ(ReadFile("qsv.dbg"), "old\r\nsav\r\nRKEY=013\r\nCFLD=-05\r\n");
}

TEST_F(HostScreen, KeysAreClassifiedByTheHostLists) {
    // The answer is made of bits: 1 for a key missing from list A, 0x400 for an exit key, 0x800
    // for a key found in list B. 513 at the head of list A lets other keys through, so 27 gives
    // 0x400 + 0x800 = 0xC00 when list B holds it, and 28 gives only 0x400.
    struct Case {
        std::vector<int16_t> a, b;  // empty: no list
        int16_t key, flag, answer;
    } cases[] = {
        {{}, {}, 13, 0, 0},
        {{513, 0}, {}, 77, 0, 0x400},
        {{513, 0}, {27, 0}, 27, 0, 0xC00},
        {{513, 0}, {27, 0}, 28, 0, 0x400},
        {{13, 0}, {}, 13, 0, 0x400},
        {{13, 0}, {}, 27, 0, 1},
        {{13, 0}, {27, 0}, 27, 0, 1},       // not an exit key: list B is not asked
        {{13, 0}, {27, 0}, 27, 1, 0x801},   // unless the caller asks
        {{}, {27, 0}, 27, 1, 0x800},
        {{13, 0, 27}, {}, 27, 0, 1},        // the list ends at its 0 word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ResetHostKeysForTests();
        std::vector<int16_t> a = c.a, b = c.b;
        if (!a.empty()) SetHostExitKeys(reinterpret_cast<uint8_t*>(a.data()));
        if (!b.empty()) SetHostUncheckedKeys(reinterpret_cast<uint8_t*>(b.data()));
        EXPECT_EQ(ClassifyKeyByHostLists(c.key, c.flag), c.answer);
    }
}

TEST_F(HostScreen, AListWithoutItsEndIsReadNoFurtherThanTheLimit) {
    // The 13 stands in the first place past the limit but still inside the vector, so reading one
    // word too many would show as 0x400 for key 13 and not as a stray memory access.
    std::vector<int16_t> a(kMaxHostKeys, 5);
    a.push_back(13);  // past the limit
    SetHostExitKeys(reinterpret_cast<uint8_t*>(a.data()));
    EXPECT_EQ(ClassifyKeyByHostLists(5, 0), 0x400);
    EXPECT_EQ(ClassifyKeyByHostLists(13, 0), 1);
}

TEST_F(HostScreen, ControlSubFunctions) {
    auto& t = CurrentPointers();
    std::vector<uint8_t> b = ControlBytes(CTL_CLEAR_EVENT);
    t.PendingEvent = -7;
    EXPECT_EQ(RunControlFunction(b.data()), 0);
    EXPECT_EQ(t.PendingEvent, 0);

    b = ControlBytes(CTL_SET_POINTER);
    StoreI16(&b[22], 12);
    StoreI16(&b[24], 34);
    EXPECT_EQ(RunControlFunction(b.data()), 0);
    EXPECT_EQ(t.PointerY, 12);
    EXPECT_EQ(t.PointerX, 34);

    for (int16_t sub : {0, 2, 3, 7, 8, 9, -1}) {
        SCOPED_TRACE(sub);
        b = ControlBytes(sub);
        // The 77 shows that the result word is really written with 0 and not merely left alone.
        StoreI16(&b[0], 77);
        EXPECT_EQ(RunControlFunction(b.data()), 0);
        EXPECT_EQ(LoadI16(&b[0]), 0);
    }
}

TEST_F(HostScreen, OpenWindowAnswersThroughTheCallInterface) {
    // A panel that is nowhere cannot size a window: the refusal reaches the
    // host's result word instead of a success written over it.
    std::vector<uint8_t> b = ControlBytes(CTL_OPEN_WINDOW, "NONE");
    EXPECT_NE(Call(CONTROL_HOST_SCREEN, b.data()), 0);
    EXPECT_EQ(CurrentWindowRecord(), nullptr);
}

TEST_F(HostScreen, MessagesFromTheReferenceOrTheMessageLibrary) {
    uint8_t text[80];
    size_t n = 0;
    struct Case {
        // The first word is the message number, or -1 when the number is in the second word. Two
        // zeros mean no message: answer 0 and no text.
        std::vector<int16_t> words;
        int answer;
        std::string text;
    } cases[] = {
        {{0, 0}, 0, ""},
        {{12, 0}, 1, "message 012 not found"},
        {{-1, 345}, 1, "message 345 not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint8_t> ref(kMessageReferenceSize, ' ');
        for (size_t k = 0; k < c.words.size(); ++k) StoreI16(&ref[2 * k], c.words[k]);
        EXPECT_EQ(LookupScreenMessage(ByteView(ref.data(), ref.size()), text, &n), c.answer);
        EXPECT_EQ(std::string(text, text + n), c.text);
    }
    std::vector<uint8_t> ref(kMessageReferenceSize, 'x');
    StoreI16(&ref[0], -1);
    StoreI16(&ref[2], -1);
    // With -1 in both words the reference carries the text itself, from byte 7 on. The length is
    // the full 80 and not the 12 characters copied here.
    std::memcpy(&ref[7], "Stock is low", 12);
    ASSERT_EQ(LookupScreenMessage(ByteView(ref.data(), ref.size()), text, &n), 1);
    EXPECT_EQ(n, 80u);
    EXPECT_EQ(std::string(text, text + 12), "Stock is low");
}

TEST_F(HostScreen, MessageTextsFromALibraryMember) {
    ASSERT_EQ(CreateLib("msgs.DM6"), 0);
    const std::string stored = "Customer not on file";
    // The member name is the number as three digits, padded with blanks to eight characters. The
    // libraries are closed afterwards, so the lookup has to open the file itself.
    ASSERT_EQ(WriteMember(reinterpret_cast<const uint8_t*>("012     "), reinterpret_cast<const uint8_t*>(stored.data()),
                          static_cast<uint16_t>(stored.size())),
              0);
    CloseAllLibraries();
    std::vector<uint8_t> ref(kMessageReferenceSize, 0);
    StoreI16(&ref[0], 12);
    uint8_t text[80];
    size_t n = 0;
    ASSERT_EQ(LookupScreenMessage(ByteView(ref.data(), ref.size()), text, &n), 1);
    EXPECT_EQ(std::string(text, text + n), stored);
    // Held open by the program, the library stays open and current after a lookup.
    ASSERT_EQ(OpenLib("msgs.DM6"), 0);
    const int slot = GetCurrentLibrarySlot();
    ASSERT_EQ(LookupScreenMessage(ByteView(ref.data(), ref.size()), text, &n), 1);
    EXPECT_EQ(GetCurrentLibrarySlot(), slot);
    EXPECT_EQ(SelectLibrarySlot(slot), 0);
}

TEST_F(HostScreen, CellAttributeCodes) {
    Block panel = PanelBlock("FORM", {});
    ASSERT_EQ(Call(SET_PANEL, panel), 0);
    struct Case {
        uint8_t border, state;
        uint8_t attribute, mode, want;
    } cases[] = {
        {0, 0, 0x11, 't', 104},   // equal halves
        {0, 0, 0x00, 't', 104},
        {0, 0, 0x18, 't', 103},   // low half 8
        {0, 0, 0x12, 't', 0x12},  // nothing applies
        {'l', 0, 'o', 't', 103},  // a line border with the code 'o'
        {'l', 0, 'p', 't', 'p'},
        {0, 0, '?', 'x', 2},      // a field drawn as text
        {0, 0, 'a', 'x', 'a'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.attribute));
        std::vector<uint8_t> f(2 + 26 + 44 + 74 + 2, 0);
        StoreI16(&f[2], 26);
        StoreI16(&f[4], 44);
        StoreI16(&f[6], 74);
        StoreI16(&f[28], 1);
        // The parts of 26, 44 and 74 bytes follow the two result bytes, so the third one starts at
        // 2 + 26 + 44 = 72. The id 1 at byte 28 is the first word of the second part.
        f[72 + fc::borderStyle] = c.border;
        f[72 + fc::inputState] = c.state;
        ASSERT_EQ(Call(SET_FIELD, f), 0);
        ASSERT_EQ(SelectFieldById(1), 0);
        uint8_t a = c.attribute;
        GetCellAttributeCode(&a, 1, c.mode);
        EXPECT_EQ(a, c.want);
    }
}

}  // namespace
}  // namespace kiv::test
