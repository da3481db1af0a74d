/*
 * Reads the field records of the current panel where they lie in section 3 and makes one of them
 * the current field. Look-ups by id go through FieldIndex to a record, which EntriesOfParts then
 * turns into a set of part views, taking most parts from the base record when the record is an
 * occurrence. The results land in the shared CurrentPointerTable, so the panel's sections must be
 * set there before a call here. CheckPanelFields tests a whole panel against the same rules, and
 * MakePictureField hands a field's settings to the picture routines.
 */
#include "runtime/field_record.h"

#include <bit>
#include <cstring>

#include "runtime/national.h"
#include "runtime/panel_object.h"

namespace kiv {

int FieldView::PieceLength(int piece) const {
    if (piece < 1 || piece > PieceCount()) return 0;
    return static_cast<int>(ClampSize(e_.a.I16(2 * (kPieceWord + piece - 1))));
}

// The sum of the lengths before the piece: with lengths 2, 3, 0 piece 3 starts at 5. Asking for
// piece 10 gives the sum of all nine, which CheckPanelFields uses.
size_t FieldView::PieceOffset(int piece) const {
    size_t at = 0;
    for (int k = 1; k < piece; ++k) at += static_cast<size_t>(PieceLength(k));
    return at;
}

void ClearCurrentField() { CurrentPointers().field = FieldEntries(); }

ElementRecord FieldRecordAt(size_t offset) { return SectionElementAt(CurrentPointers().fieldSection, offset); }

CompositeBlock FieldBlockView(uint8_t* block) { return CompositeBlock(block, kPartDSizeWord); }

size_t SelectFieldAtOffset(size_t offset) {
    if (offset >= CurrentPointers().fieldSection.size()) return 0;
    const ElementRecord record = FieldRecordAt(offset);
    if (record.Bytes().empty()) return 0;  // a malformed record ends the walk
    // The result is ignored on purpose of the walk: an occurrence without a base leaves no field
    // current, yet its length is still returned so the caller can step past it. A nonzero return
    // therefore does not prove that a field is current.
    SelectFieldRecord(record.Bytes());
    return record.TotalLength();
}

namespace {
// The entries of a record with the occurrence rule; false for an occurrence
// without a base (rule 3).
bool EntriesOfParts(const ElementParts& parts, FieldEntries& out) {
    if (!FieldView(parts).IsOccurrence()) {
        out = {parts.a, parts.b, parts.b, parts.c, parts.d};
        return true;
    }
    // FieldRecordOffset looks only at the index and the stored id, not at the occurrence rule, so
    // an occurrence that names another occurrence, or itself, cannot send this into endless
    // recursion; it is refused below.
    const long base = FieldRecordOffset(FieldView(parts).Number(fb::baseFieldId));
    const ElementRecord baseRecord = base < 0 ? ElementRecord(ByteView()) : FieldRecordAt(static_cast<size_t>(base));
    const ElementParts b = baseRecord.Parts();
    if (baseRecord.Bytes().empty() || FieldView(b).IsOccurrence()) return false;
    // Only the third entry, the own part B, comes from the occurrence. The letters are the base's
    // own bytes, so a SetLetter through such a view changes the base and every occurrence of it.
    out = {b.a, b.b, parts.b, b.c, b.d};
    return true;
}
bool EntriesOf(ByteView record, FieldEntries& out) { return EntriesOfParts(ElementRecord(record).Parts(), out); }
}  // namespace

int SelectFieldRecord(ByteView record) {
    if (!EntriesOf(record, CurrentPointers().field)) {
        ClearCurrentField();
        return kFieldNotCurrent;
    }
    return kFieldCurrent;
}

namespace {
// The record the index gives for the id, read once; empty when none.
// One record returned by name, so that it is built in the caller's place, not copied there.
ElementRecord IndexedFieldRecord(int id, size_t* offsetOut) {
    const bool indexed = id > 0 && id <= FieldIndexCount();
    const int entry = indexed ? CurrentPointers().fieldIndex.U16(2 * static_cast<size_t>(id - 1)) : 0;
    // The index stores offset plus 1, so entry 1 means offset 0. For entry 0 this wraps to the
    // largest size_t, which the next line leaves unused.
    const size_t offset = static_cast<size_t>(entry - 1);
    ElementRecord record = entry != 0 ? FieldRecordAt(offset) : ElementRecord(ByteView());
    if (record.Bytes().empty()) return record;
    if (record.PartB().I16(fb::fieldId) != id) record = ElementRecord(ByteView());
    else *offsetOut = offset;
    return record;
}
}  // namespace

long FieldRecordOffset(int id) {
    size_t offset = 0;
    // Offset 0 is a valid place, that of the first record, so failure is told by the empty record
    // and not by the offset.
    return IndexedFieldRecord(id, &offset).Bytes().empty() ? kNoFieldRecord : static_cast<long>(offset);
}

FieldView FieldById(int id) {
    size_t offset = 0;
    const ElementRecord record = IndexedFieldRecord(id, &offset);
    FieldEntries e;
    if (record.Bytes().empty() || !EntriesOfParts(record.Parts(), e)) return FieldView();
    return FieldView(e);
}

int SelectFieldById(int id) {
    size_t offset = 0;
    const ElementRecord record = IndexedFieldRecord(id, &offset);
    // The entries are built aside and stored only on success, which keeps the previous selection
    // on failure; SelectFieldRecord fills the current entries directly and has to clear them
    // instead.
    FieldEntries e;
    if (record.Bytes().empty() || !EntriesOfParts(record.Parts(), e)) return kFieldNotCurrent;
    CurrentPointers().field = e;
    return kFieldCurrent;
}

int FindFieldByName(const uint8_t* name) {
    if (!name || name[0] <= ' ') return 0;
    for (ElementRecord record : SectionElements(CurrentPointers().fieldSection)) {
        FieldView f(record.Parts());
        if (f.IsOccurrence()) continue;
        ByteView n = f.Name();
        // The name needs 30 readable bytes, padding included, as there is no terminator. The size
        // test keeps the comparison inside a part C that was cut short.
        if (n.size() == kFieldNameSize && std::memcmp(n.data(), name, kFieldNameSize) == 0) return f.Id();
    }
    return 0;
}

namespace {
int FindInList(ByteView list, int id) {
    // Walked several times on every field move: the words are read unchecked
    // inside the loop bound, eight at a time, the rest one by one.
    if (id < INT16_MIN || id > INT16_MAX) return kNotInList;
    const uint8_t* words = list.data();
    const size_t count = list.size() / 2;
    uint8_t stored[2];
    // The range test above makes this cast lossless; without it 65537 would be searched as 1. The
    // id is then compared as raw bytes in the list's own order.
    StoreI16(stored, static_cast<int16_t>(id));
    uint16_t lane;
    std::memcpy(&lane, stored, sizeof lane);
    using Lanes = uint16_t __attribute__((vector_size(16)));
    const Lanes pattern = Lanes{} + lane;  // the id's bytes in each of eight lanes
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        Lanes x;
        // Copied rather than read through a vector pointer, because the list may start at any
        // address.
        std::memcpy(&x, words + 2 * i, sizeof x);
        const auto equal = x == pattern;  // all ones in a lane equal to the id
        // Each lane is 16 bits of the two halves. A match at place 13 is found with i = 8 in lane
        // 5: low is 0, high has its lowest set bit at 16, and (64 + 16) / 16 = 5 gives 13.
        uint64_t low, high;
        std::memcpy(&low, &equal, sizeof low);
        std::memcpy(&high, reinterpret_cast<const uint8_t*>(&equal) + sizeof low, sizeof high);
        if ((low | high) == 0) continue;
        // The first equal lane is the lowest set bit where lane 0 is the low bytes.
        if constexpr (std::endian::native == std::endian::little)
            return static_cast<int>(i) + (low != 0 ? std::countr_zero(low) : 64 + std::countr_zero(high)) / 16;
        // On other byte orders i still stands at the start of the matching block, and the loop
        // below finds the exact place.
        break;
    }
    for (; i < count; ++i)
        if (LoadI16(words + 2 * i) == id) return static_cast<int>(i);
    return kNotInList;
}
}  // namespace

int FindInFieldSequence(int id) { return FindInList(CurrentPointers().fieldSequence, id); }
// Id 0 is not refused here: it gives the place of the first hole.
int FindInTabOrder(int id) { return FindInList(CurrentPointers().tabOrder, id); }

PictureField MakePictureField(const FieldView& f) {
    PictureField p;
    const ByteView format = f.Piece(kFormatPiece);
    // A pointer into part D, not a copy: the result is usable only while the record's bytes stay
    // where they are.
    p.format = format.data();
    p.formatLength = static_cast<int>(format.size());
    p.dataClass = f.Letter(fc::dataClass);
    p.controlKind = f.Letter(fc::controlKind);
    p.subKind = f.Letter(fc::subKind);
    p.specialFormat = f.Letter(fc::specialFormat);
    p.zeroFill = f.Letter(fc::zeroFill);
    p.blankWhenZero = f.Letter(fc::blankWhenZero);
    p.justify = f.Letter(fc::justify);
    p.padCharacter = f.Letter(fc::padCharacter);
    p.caseOption = f.Letter(fc::caseOption);
    p.layoutFlags = f.Letter(fc::layoutFlags);
    p.storedDecimals = f.Letter(fc::storedDecimals);
    p.widthChars = f.Number(fb::widthChars);
    p.itemWidth = f.Number(fb::itemWidth);
    p.dataLength = f.Number(fb::dataLength);
    // These come from the current panel even when the field view was made from a caller's block,
    // so the right panel must be current.
    p.dateOrder = PanelLetter(39);
    p.displayForm = PanelLetter(24) == 'n';
    p.noZeroFill = PanelLetter(26) == 'n';
    p.impliedDecimals = PanelLetter(23) != 0;
    p.national = GetNationalOptions();
    return p;
}

int CheckPanelFields() {
    const ByteView section = CurrentPointers().fieldSection;
    size_t offset = 0;
    while (offset < section.size()) {
        const ElementRecord record = FieldRecordAt(offset);
        // An empty record gives no length to step by, so the walk cannot go on.
        if (record.Bytes().empty()) return kFieldsUnsound;
        const FieldView f(record.Parts());
        const size_t total = record.TotalLength();
        const int lengthA = f.HeaderLength();
        const int16_t lengthB = record.Table().I16(2);
        if (f.IsOccurrence()) {
            if (total != kOccurrenceRecordSize || lengthA != static_cast<int>(kOccurrenceHeaderSize) ||
                lengthB != static_cast<int16_t>(kOccurrencePartBSize))
                return kFieldsUnsound;
        } else {
            // The even sizes 20 to 26 hold 6 to 9 piece lengths: 26 / 2 - 4 = 9.
            if (lengthA != 20 && lengthA != 22 && lengthA != 24 && lengthA != 26) return kFieldsUnsound;
            if (lengthB != static_cast<int16_t>(kFieldPartBSize) ||
                record.Table().I16(4) != static_cast<int16_t>(kFieldPartCSize))
                return kFieldsUnsound;
            // lengthD may not claim more than the record holds: part D grows by it.
            const int lengthD = record.Table().I16(6);
            const size_t fixed = 2 + static_cast<size_t>(lengthA) + kFieldPartBSize + kFieldPartCSize;
            // The order matters: the first test keeps total - fixed from wrapping, the second
            // keeps a negative lengthD from becoming huge in the cast. With a 26-byte header fixed
            // is 146, so a record of 148 may claim at most 2.
            if (total < fixed || lengthD < 0 || static_cast<size_t>(lengthD) > total - fixed) return kFieldsUnsound;
            if (f.PieceOffset(kFieldPieceCount + 1) > static_cast<size_t>(lengthD)) return kFieldsUnsound;
        }
        if (f.Id() <= 0 || f.Id() > kMaxFieldId) return kFieldsUnsound;
        // The index must lead back to this very record. This also catches two records with the
        // same id, since one entry can match only one offset.
        if (FieldRecordOffset(f.Id()) != static_cast<long>(offset)) return kFieldsUnsound;
        offset += total;
    }
    // Every occurrence needs its base (rule 3), checked once all records are known.
    for (ElementRecord record : SectionElements(section)) {
        const FieldView f(record.Parts());
        if (!f.IsOccurrence()) continue;
        const long base = FieldRecordOffset(f.Number(fb::baseFieldId));
        if (base < 0 || FieldView(FieldRecordAt(static_cast<size_t>(base)).Parts()).IsOccurrence()) return kFieldsUnsound;
    }
    return kFieldsSound;
}

}  // namespace kiv
