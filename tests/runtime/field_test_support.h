// Field records and FieldBlocks built as bytes for the field tests, a
// panel's field lists held in buffers that the current-pointer table can be
// pointed at (for the routines that only read the lists), and a real panel
// in the ObjectStore with the checks every change must pass.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/field_define.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/object_store.h"
#include "runtime/national.h"
#include "runtime/panel_object.h"
#include "tests/support/scripted_display.h"

namespace kiv::test {

using Bytes = std::vector<uint8_t>;

inline std::string Text(ByteView v) { return std::string(v.data(), v.data() + v.size()); }

// One field as bytes: numbers and letters by their offsets, the name, the pieces.
class FieldBytes {
public:
    FieldBytes() : b_(kFieldPartBSize, 0), c_(kFieldPartCSize, 0) { Name(""); }

    FieldBytes& Id(int id) { return Number(fb::fieldId, id); }
    FieldBytes& At(int row, int column) { return Number(fb::row, row).Number(fb::column, column); }
    FieldBytes& Number(size_t offset, int v) {
        StoreI16(&b_[offset], static_cast<int16_t>(v));
        return *this;
    }
    FieldBytes& Letter(size_t offset, uint8_t v) {
        c_[offset] = v;
        return *this;
    }
    FieldBytes& Name(const std::string& name) {
        for (size_t i = 0; i < kFieldNameSize; ++i) c_[i] = i < name.size() ? static_cast<uint8_t>(name[i]) : ' ';
        return *this;
    }
    FieldBytes& Piece(int n, const std::string& text) {
        pieces_[n - 1] = text;
        return *this;
    }
    FieldBytes& Header(int lengthA) {
        lengthA_ = lengthA;
        return *this;
    }
    // Part D bytes beyond the pieces (lengthD = pieces + extra).
    FieldBytes& ExtraD(int n) {
        extraD_ = n;
        return *this;
    }
    // An occurrence record: own id, its base and occurrence number.
    FieldBytes& OccurrenceOf(int base, int occurrence) {
        occurrenceRecord_ = true;
        Number(fb::baseFieldId, base);
        return Number(fb::occurrence, occurrence);
    }

    Bytes Record() const { return Build(false); }
    // The caller's form: the result word (0) in place of the total length.
    Bytes Block() const { return Build(true); }

private:
    Bytes Build(bool block) const {
        Bytes out;
        auto word = [&](int v) {
            out.push_back(static_cast<uint8_t>(v));
            out.push_back(static_cast<uint8_t>(v >> 8));
        };
        if (occurrenceRecord_) {
            word(block ? 0 : static_cast<int>(kOccurrenceRecordSize));
            word(4);
            word(20);
            out.insert(out.end(), b_.begin(), b_.begin() + kOccurrencePartBSize);
            return out;
        }
        std::string d;
        const int pieces = lengthA_ / 2 - 4;
        for (int i = 0; i < pieces && i < kFieldPieceCount; ++i) d += pieces_[i];
        const int lengthD = static_cast<int>(d.size()) + extraD_;
        word(0);
        word(lengthA_);
        word(static_cast<int>(kFieldPartBSize));
        word(static_cast<int>(kFieldPartCSize));
        word(lengthD);
        for (int i = 0; i < pieces && i < kFieldPieceCount; ++i) word(static_cast<int>(pieces_[i].size()));
        out.insert(out.end(), b_.begin(), b_.end());
        out.insert(out.end(), c_.begin(), c_.end());
        out.insert(out.end(), d.begin(), d.end());
        out.resize(out.size() + static_cast<size_t>(extraD_), 0);
        if (!block) StoreU16(out.data(), static_cast<uint16_t>(out.size()));
        return out;
    }

    Bytes b_, c_;
    std::string pieces_[kFieldPieceCount];
    int lengthA_ = static_cast<int>(kFieldHeaderSize);
    int extraD_ = 0;
    bool occurrenceRecord_ = false;
};

// Sections 3-6 and the properties parts of a panel in buffers. Point() makes
// them the current panel's; call it again after changing a buffer.
struct ListPanel {
    Bytes fields, index, sequence, tabOrder;
    Bytes propertiesB = Bytes(40, 0), propertiesC = Bytes(76, 0);

    // Appends a record and enters its id in FieldIndex (and FieldSequence).
    void Add(const Bytes& record) {
        const int id = LoadI16(&record[2 + LoadI16(&record[2]) + fb::fieldId]);
        if (index.size() < 2 * static_cast<size_t>(id)) index.resize(2 * static_cast<size_t>(id), 0);
        StoreU16(&index[2 * static_cast<size_t>(id - 1)], static_cast<uint16_t>(fields.size() + 1));
        fields.insert(fields.end(), record.begin(), record.end());
        sequence.push_back(static_cast<uint8_t>(id));
        sequence.push_back(static_cast<uint8_t>(id >> 8));
    }
    void Tab(std::initializer_list<int> ids) {
        tabOrder.clear();
        for (int id : ids) {
            tabOrder.push_back(static_cast<uint8_t>(id));
            tabOrder.push_back(static_cast<uint8_t>(id >> 8));
        }
    }
    void Point() {
        CurrentPointerTable& t = CurrentPointers();
        t.fieldSection = ByteView(fields.data(), fields.size());
        t.fieldIndex = ByteView(index.data(), index.size());
        t.fieldSequence = ByteView(sequence.data(), sequence.size());
        t.tabOrder = ByteView(tabOrder.data(), tabOrder.size());
        t.properties.b = ByteView(propertiesB.data(), propertiesB.size());
        t.properties.c = ByteView(propertiesC.data(), propertiesC.size());
    }
};

// A new empty panel in the ObjectStore, current (no window).
inline uint8_t* MakeStorePanel(const char* name = "FIELDS  ") {
    Bytes block(2 + 8 + 40 + 76, 0);
    StoreI16(&block[2], 8);
    StoreI16(&block[4], 40);
    StoreI16(&block[6], 76);
    for (size_t i = 0; i < 8; ++i) block[2 + 8 + 40 + i] = static_cast<uint8_t>(name[i]);
    if (SetPanelProperties(block.data(), nullptr) != 0) return nullptr;
    return CurrentPanelObject();
}

// The current panel's object bytes, to compare before and after a refused change.
inline Bytes PanelBytes() {
    const ByteView v = StoreObjectView(CurrentPanelObject());
    return Bytes(v.data(), v.data() + v.size());
}

inline std::vector<int> Ids(ByteView list) {
    std::vector<int> ids;
    for (size_t i = 0; i + 1 < list.size(); i += 2) ids.push_back(list.I16(i));
    return ids;
}
inline std::vector<int> SectionIds() {
    std::vector<int> ids;
    for (ElementRecord r : SectionElements(CurrentPointers().fieldSection)) ids.push_back(r.PartB().I16(fb::fieldId));
    return ids;
}

// What every change leaves true of the current panel: a sound field section
// whose records are in (row, column) order and each reached by its index
// entry, list entries that are ids in use, counters that count, and a
// RuntimeArea byte for every id. Empty when all holds, else what does not.
inline std::string PanelFaults() {
    const CurrentPointerTable& t = CurrentPointers();
    std::string faults;
    if (CheckPanelFields() != 0) faults += "field section; ";
    int records = 0, lastRow = -32768, lastColumn = -32768, maxId = 0;
    for (ElementRecord r : SectionElements(t.fieldSection)) {
        ++records;
        const int row = r.PartB().I16(fb::row), column = r.PartB().I16(fb::column);
        if (row < lastRow || (row == lastRow && column < lastColumn)) faults += "order; ";
        lastRow = row;
        lastColumn = column;
        maxId = std::max<int>(maxId, r.PartB().I16(fb::fieldId));
    }
    int used = 0;
    for (int id = 1; id <= FieldIndexCount(); ++id)
        if (t.fieldIndex.U16(2 * static_cast<size_t>(id - 1)) != 0) {
            ++used;
            if (FieldRecordOffset(id) < 0) faults += "index " + std::to_string(id) + "; ";
        }
    if (FieldIndexCount() > 0 && t.fieldIndex.U16(2 * static_cast<size_t>(FieldIndexCount() - 1)) == 0)
        faults += "trailing zero index entry; ";
    if (used != records) faults += "index count; ";
    for (int id : Ids(t.fieldSequence))
        if (FieldRecordOffset(id) < 0) faults += "sequence " + std::to_string(id) + "; ";
    for (int id : Ids(t.tabOrder))
        if (id != 0 && FieldRecordOffset(id) < 0) faults += "tab " + std::to_string(id) + "; ";
    if (PanelWord(4) != records) faults += "record count " + std::to_string(PanelWord(4)) + "; ";
    if (RuntimeFieldCount() < maxId) faults += "runtime bytes; ";
    const ByteView def = t.panelDefinition;
    size_t sum = kDefinitionHeadSize;
    for (int k = 0; k < 8; ++k) sum += def.U16(4 + 2 * static_cast<size_t>(k));
    if (sum != def.U16(0) || def.U16(0) != PanelObjectView(CurrentPanelObject()).DefinitionLength())
        faults += "definition frame; ";
    return faults;
}

// A fresh store with one empty panel, current, for every test; Set() is
// SET-FIELD of a block, checked against PanelFaults().
class StorePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreeObjectStore();
        ResetCurrentPointerTable();
        scripted::Reset();
        SetConfigText("", 0);
        ForgetNationalOptions();
        ResetFieldEnumeration();
        ASSERT_NE(MakeStorePanel(), nullptr);
        CurrentPointers().RuntimeMode = 0;
    }
    void TearDown() override {
        FreeObjectStore();
        ResetCurrentPointerTable();
    }
    // Returns the id of the field now current (0 for none).
    int Set(const FieldBytes& field, int16_t expect = 0) {
        Bytes block = field.Block();
        EXPECT_EQ(SetField(block.data()), expect);
        EXPECT_EQ(PanelFaults(), "");
        return CurrentField().Exists() ? CurrentField().Id() : 0;
    }
};

}  // namespace kiv::test
