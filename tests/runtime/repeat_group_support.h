// A panel with three members in a row and the repeat-group block that
// repeats them, the data record its rows are read from, and readers of what
// the group built and showed, for the repeat-group tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/field_record.h"
#include "runtime/group_record.h"
#include "runtime/object_store.h"
#include "runtime/panel_object.h"
#include "runtime/repeat_group.h"
#include "tests/runtime/field_test_support.h"
#include "tests/runtime/panel_test_support.h"

namespace kiv::test {

// RepeatGroupBlock: table {10, 44, 4, D, member-id bytes}.
struct RepeatGroupBlock : Block {
    RepeatGroupBlock(int id, int row, int column, std::vector<int> members, int16_t d = -1)
        : Block({0, 44, 4, d < 0 ? static_cast<int16_t>(2 * members.size()) : d,
                 static_cast<int16_t>(2 * members.size())},
                ClampSize(d < 0 ? static_cast<int16_t>(2 * members.size()) : d)) {
        SetB(0, static_cast<int16_t>(id));
        SetB(1, static_cast<int16_t>(row));
        SetB(2, static_cast<int16_t>(column));
        SetB(rb::memberCount / 2, static_cast<int16_t>(members.size()));
        for (size_t i = 0; i < members.size(); ++i) StoreI16(&bytes[DAt() + 2 * i], static_cast<int16_t>(members[i]));
    }
    // Part D: the member ids, then the table of initial texts (each `length` bytes).
    void InitialTexts(const std::vector<std::vector<std::string>>& texts, int length) {
        const size_t members = texts.size();
        std::vector<uint8_t> d(bytes.begin() + static_cast<long>(DAt()), bytes.begin() + static_cast<long>(DAt() + 2 * members));
        auto word = [&](int v) {
            d.push_back(static_cast<uint8_t>(v));
            d.push_back(static_cast<uint8_t>(v >> 8));
        };
        for (const auto& t : texts) word(static_cast<int>(t.size()));
        for (const auto& t : texts) word(t.empty() ? 0 : length);
        for (const auto& t : texts)
            for (const auto& s : t)
                for (int i = 0; i < length; ++i) d.push_back(i < static_cast<int>(s.size()) ? s[i] : ' ');
        if (d.size() & 1) d.push_back(0);
        bytes.resize(DAt());
        bytes.insert(bytes.end(), d.begin(), d.end());
        table[3] = static_cast<int16_t>(d.size());
        StoreI16(&bytes[2 + 6], table[3]);
    }
    // Part D: the member ids, then the file-rows marker and the name.
    void FileRows(const std::string& name) {
        const size_t members = ClampSize(table[4]);
        bytes.resize(DAt() + members);
        const std::vector<uint8_t> tail = {0xFF, 0xFF, static_cast<uint8_t>(name.size()), static_cast<uint8_t>(name.size() >> 8)};
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        bytes.insert(bytes.end(), name.begin(), name.end());
        if ((members + 4 + name.size()) & 1) bytes.push_back(' ');
        table[3] = static_cast<int16_t>(bytes.size() - DAt());
        StoreI16(&bytes[2 + 6], table[3]);
    }
};

// BindRepeatGroupBlock: table {16, 18, 0, part 3, parts 4-6, 16}.
struct BindBlock {
    std::vector<uint8_t> bytes;
    BindBlock(int group, int kind, int firstHeld, int rowsHeld, int part3 = 24, std::vector<std::string> rows = {})
        : sizes{18, 0, static_cast<int16_t>(part3), 0, 0, 0, 16} {
        for (size_t k = 0; k < rows.size() && k < 3; ++k) sizes[3 + k] = static_cast<int16_t>(rows[k].size());
        bytes.assign(2 + 16, 0);
        StoreI16(&bytes[2], 16);
        for (int k = 0; k < 7; ++k) StoreI16(&bytes[4 + 2 * k], sizes[k]);
        for (int k = 0; k < 7; ++k) {
            at[k] = bytes.size();
            bytes.resize(bytes.size() + ClampSize(sizes[k]), 0);
        }
        for (size_t k = 0; k < rows.size() && k < 3; ++k)
            std::copy(rows[k].begin(), rows[k].end(), bytes.begin() + static_cast<long>(at[3 + k]));
        Word(0, group);
        Word(4, kind);
        Word(5, firstHeld);
        Word(6, rowsHeld);
    }
    void Word(int w, int v) { StoreI16(&bytes[at[0] + 2 * static_cast<size_t>(w)], static_cast<int16_t>(v)); }
    void Address(int k, const void* p) { StoreU64(&bytes[at[2] + 8 * static_cast<size_t>(k)], reinterpret_cast<uintptr_t>(p)); }
    void Small(int k, uint32_t v) { StoreU32(&bytes[at[2] + 4 * static_cast<size_t>(k)], v); }
    void FirstVisible(int first) {
        Word(2, 1);
        Word(3, first);
    }
    int32_t Position(int k) const { return LoadI32(&bytes[at[6] + 4 * static_cast<size_t>(k)]); }
    void SetPosition(int k, int32_t v) { StoreI32(&bytes[at[6] + 4 * static_cast<size_t>(k)], v); }
    int16_t sizes[7];
    size_t at[7] = {};
};

struct Occurrence {
    int id, base, occurrence, row, column, dataOffset;
};

// The rows of text the group's members are read from: row k, member m is
// "R<k>M<m>", 5 characters.
inline std::string RowText(int row, int member) {
    char s[8];
    std::snprintf(s, sizeof s, "R%02dM%d", row % 100, member);
    return s;
}

// The arguments of a recorded call "Name(a,b,...)".
inline std::vector<std::string> CallArguments(const std::string& call) {
    std::vector<std::string> args;
    std::string a;
    for (char ch : call.substr(call.find('(') + 1)) {
        if (ch == ',' || ch == ')') {
            args.push_back(a);
            a.clear();
        } else {
            a += ch;
        }
    }
    return args;
}

// The DrawFieldText calls since the last reset: column and text.
inline std::vector<std::pair<int, std::string>> ShownTexts() {
    std::vector<std::pair<int, std::string>> shown;
    for (const std::string& c : scripted::CallsNamed({"DrawFieldText"})) {
        const std::vector<std::string> args = CallArguments(c);
        if (args.size() >= 5) shown.push_back({std::stoi(args[1]), args[4]});
    }
    return shown;
}

inline std::string LastCall(const std::string& name) {
    const std::vector<std::string> calls = scripted::CallsNamed({name});
    return calls.empty() ? "" : calls.back();
}

class RepeatGroupTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        MakePanel();
    }
    // Panel "ROWS": members 1-3 at row 3, columns 1, 11 and 21, 5 characters
    // of data each, and the bound areas in use (as after OPEN-WINDOW).
    // With key lists (cursor keys, exit keys as words) for a converse.
    void MakePanel(const std::string& cursorKeys = "", const std::string& exitKeys = "") {
        Block panel = cursorKeys.empty() ? PanelBlock("ROWS", {0, 0})
                                         : PanelBlock("ROWS", {0, 0, static_cast<int16_t>(cursorKeys.size()),
                                                               static_cast<int16_t>(exitKeys.size())});
        if (!cursorKeys.empty()) panel.SetD(0, cursorKeys + exitKeys);
        ASSERT_EQ(Call(SET_PANEL, panel), 0);
        for (int id = 1; id <= 3; ++id) {
            FieldBytes f;
            f.Id(id).At(3, 1 + 10 * (id - 1)).Name("M" + std::to_string(id)).Number(fb::widthChars, 5)
                .Number(fb::widthTenths, 100).Number(fb::heightTenths, 10).Number(fb::dataLength, 5)
                .Number(fb::dataOffset, 5 * (id - 1)).Number(fb::tabPosition, id);
            Bytes b = f.Block();
            ASSERT_EQ(Call(SET_FIELD, b), 0);
        }
        CurrentPointers().RuntimeMode = 0;
    }
    // The group over members 1-3: a frame at row 2 five rows high (room for
    // 4 rows of occurrences), 10 rows, columns 30 apart.
    static RepeatGroupBlock Group(int id = 1) {
        RepeatGroupBlock g(id, 2, 0, {1, 2, 3});
        g.SetB(rb::width / 2, 400);
        g.SetB(rb::height / 2, 50);
        g.SetB(rb::rowCount / 2, 10);
        g.SetB(rb::columnGap / 2, 20);
        return g;
    }
    void AddScrollBar(int id, uint8_t kind) {
        FieldBytes f;
        f.Id(id).At(12 + id, 1).Name("BAR" + std::to_string(id)).Number(fb::widthTenths, 100)
            .Number(fb::heightTenths, 10).Letter(fc::controlKind, kind).Letter(fc::inputState, 'y');
        Bytes b = f.Block();
        ASSERT_EQ(Call(SET_FIELD, b), 0);
    }
    static int16_t Set(RepeatGroupBlock g) { return Call(SET_REPEAT_GROUP, g); }
    static ByteView GroupB(int id) { return RepeatGroupElement(id).PartB(); }
    static std::vector<Occurrence> Occurrences() {
        std::vector<Occurrence> all;
        for (ElementRecord r : SectionElements(CurrentPointers().fieldSection)) {
            const FieldView o(r.Parts());
            if (o.IsOccurrence())
                all.push_back({o.Id(), o.Number(fb::baseFieldId), o.Number(fb::occurrence), o.Number(fb::row),
                               o.Number(fb::column), o.Number(fb::dataOffset)});
        }
        return all;
    }
    // A data record of `occurrences` rows bound as the DataArea.
    void FillDataRecord(int occurrences) {
        data_.clear();
        for (int k = 0; k < occurrences; ++k)
            for (int m = 1; m <= 3; ++m) data_ += RowText(k, m);
        BindPanelArea(kRuntimeDataArea, data_.data());
        SetPanelWord(6, static_cast<int16_t>(data_.size()));
    }
    // The texts shown in member 1's columns, in the order shown.
    static std::vector<std::string> FirstMemberTexts(const std::vector<std::pair<int, std::string>>& shown) {
        std::vector<std::string> t;
        for (const auto& s : shown)
            if (s.first == 1 || s.first == 31) t.push_back(s.second);
        return t;
    }
    // Makes occurrence n (counted from the first visible row) of a member current.
    static void SelectOccurrence(int member, int n) {
        if (n <= 1) {
            ASSERT_EQ(SelectFieldById(member), 0);
            return;
        }
        for (ElementRecord r : SectionElements(CurrentPointers().fieldSection)) {
            const FieldView o(r.Parts());
            if (o.IsOccurrence() && o.Number(fb::baseFieldId) == member && o.Number(fb::occurrence) == n) {
                ASSERT_EQ(SelectFieldRecord(r.Bytes()), 0);
                return;
            }
        }
        FAIL() << "no occurrence " << n << " of " << member;
    }
    // Leaves the panel object about `room` bytes short of its largest size.
    void FillStoreLeaving(size_t room) {
        const size_t element = 2 + 12 + 14 + 48;
        for (int id = 1; id <= 4; ++id) {
            const size_t size = StoreObjectView(CurrentPanelObject()).size();
            if (size + element + room >= kMaxObjectLength) break;
            const size_t title = std::min<size_t>(kMaxObjectLength - size - element - room, 32000) & ~size_t{1};
            Block g({0, 14, 48, static_cast<int16_t>(title), 0, static_cast<int16_t>(title)}, title);
            g.SetB(0, static_cast<int16_t>(id));
            g.SetB(1, static_cast<int16_t>(30 + id));
            ASSERT_EQ(Call(SET_GROUP, g), 0);
        }
    }
    std::string data_;
};

}  // namespace kiv::test
