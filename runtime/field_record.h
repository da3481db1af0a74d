// Field records: the FieldRecord format and its letters, the three id lists
// that index the fields of the current panel (FieldIndex, FieldSequence,
// TabOrder), the selection of the current field in the CurrentPointerTable
// with the occurrence rule, and finding a field by name. Owns no state beyond
// the current-field entries it fills; calls runtime/blocks.h,
// runtime/current_pointers.h and runtime/picture.h (to fill a PictureField).
//
// FieldRecord (section 3 of a PanelDefinition; the same bytes in a library
// member, in memory and, with the result word in place of the total length, in
// a caller's FieldBlock). All integers little-endian, signed 16-bit unless said.
//   offset size  meaning
//        0    2  total length L, this word included (u16)
//        2   26  part A: lengthA (26; 20, 22 or 24 from older callers: pieces
//                7-9 then absent), lengthB 44, lengthC 74, lengthD (even, at
//                least the sum of the pieces), pieceLength1..9
//       28   44  part B: numbers, offsets in namespace fb
//       72   74  part C: letters, offsets in namespace fc; a letter 0 is "the default"
//      146    D  part D: the nine text pieces one after the other
// Occurrence record (a further copy of a repeat-group field): L = 26, part A
// of 4 bytes (lengthA 4, lengthB 20), then the first 20 bytes of part B; parts
// C and D and the rest of part B are those of the field `baseFieldId` names.
//
// Example: a text field with id 1 at row 2, column 3, named "A" with the
// FieldFormat "99" has L = 148:
//   94 00 | 1A 00 2C 00 4A 00 02 00 02 00 00 00 ... | 01 00 ... | 41 20 ... | 39 39
//
// FieldIndex (section 4): entry id - 1 holds the record's offset in section 3
// plus 1; 0 = unused. FieldSequence (section 5) and TabOrder (section 6):
// i16 field ids; a TabOrder entry 0 is a hole that walks skip.
//
// Rules every reader keeps:
//  1. A record is reached only through a view cut to its section and to L, so
//     a wrong size in a member or a block gives short or empty parts, never a
//     read outside them.
//  2. A FieldIndex entry counts only when it leads to the start of a record
//     that carries the id; anything else is an unused id.
//  3. An occurrence record's base must be a field record (not an occurrence
//     record) of the same panel; an occurrence without one cannot be selected.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/blocks.h"
#include "runtime/current_pointers.h"
#include "runtime/panel_object.h"
#include "runtime/picture.h"

namespace kiv {

inline constexpr size_t kFieldHeaderSize = 26;       // lengthA of a full record
inline constexpr size_t kFieldPartBSize = 44;
inline constexpr size_t kFieldPartCSize = 74;
inline constexpr size_t kFieldFixedSize = 146;       // 2 + 26 + 44 + 74
inline constexpr size_t kOccurrenceHeaderSize = 4;
inline constexpr size_t kOccurrencePartBSize = 20;   // the numbers an occurrence has of its own
inline constexpr size_t kOccurrenceRecordSize = 26;  // 2 + 4 + 20
inline constexpr size_t kFieldNameSize = 30;
inline constexpr int kFieldPieceCount = 9;
inline constexpr int kMaxFieldId = 2000;  // ids the lists may grow to

// Part B offsets (in bytes), by the names of the record.
namespace fb {
inline constexpr size_t fieldId = 0;
inline constexpr size_t controlHandle = 2;  // 32 bits
inline constexpr size_t occurrence = 6;
inline constexpr size_t baseFieldId = 8;
inline constexpr size_t row = 10;
inline constexpr size_t column = 12;
inline constexpr size_t dataOffset = 14;
inline constexpr size_t sequencePosition = 16;
inline constexpr size_t tabPosition = 18;
inline constexpr size_t areaIndex = 20;
inline constexpr size_t widthTenths = 22;
inline constexpr size_t heightTenths = 24;
inline constexpr size_t widthChars = 26;
inline constexpr size_t dataLength = 28;
inline constexpr size_t itemWidth = 30;
inline constexpr size_t reserved32 = 32;
inline constexpr size_t buttonKey = 34;
inline constexpr size_t reserved36 = 36;
inline constexpr size_t groupId = 38;
inline constexpr size_t repeatGroupId = 40;
inline constexpr size_t fontId = 42;
}  // namespace fb

// Part C offsets.
namespace fc {
inline constexpr size_t fieldName = 0;  // 30 bytes
inline constexpr size_t dataClass = 30;
inline constexpr size_t inputState = 31;
inline constexpr size_t storedDecimals = 32;
inline constexpr size_t zeroFill = 37;
inline constexpr size_t displayFlags = 38;
inline constexpr size_t controlFlags = 39;
inline constexpr size_t helpName = 40;  // 8 bytes
inline constexpr size_t required = 56;
inline constexpr size_t programControl = 57;
inline constexpr size_t justify = 58;
inline constexpr size_t padCharacter = 59;
inline constexpr size_t specialFormat = 61;
inline constexpr size_t caseOption = 62;
inline constexpr size_t noEmbeddedBlanks = 63;
inline constexpr size_t activeColour = 64;
inline constexpr size_t subKind = 65;
inline constexpr size_t editMode = 66;
inline constexpr size_t clearOnFirstKey = 67;
inline constexpr size_t blankWhenZero = 68;
inline constexpr size_t controlKind = 69;
inline constexpr size_t colourId = 70;
inline constexpr size_t keyLetter = 71;
inline constexpr size_t borderStyle = 72;
inline constexpr size_t layoutFlags = 73;
}  // namespace fc

// Part D pieces, 1-based.
enum FieldPiece : int {
    kFormatPiece = 1,
    kCaptionPiece = 2,
    kInitialValuePiece = 3,
    kRawPiece = 4,
    kRangePiece = 5,
    kValueListPiece = 6,
    kHintPiece = 7,
    kPiece8 = 8,
    kHelpKeyPiece = 9,
};

// layoutFlags values.
inline constexpr uint8_t kLayoutOwnDataOffset = 1;
inline constexpr uint8_t kLayoutDataLength = 2;
inline constexpr uint8_t kLayoutOwnAreaIndex = 4;
inline constexpr uint8_t kLayoutStoredDecimals = 8;
inline constexpr uint8_t kLayoutOnItsOwn = 16;

// The parts of one field: the current field (own part B apart from the base's)
// or a stored record or a caller's FieldBlock (one part B). Part B offsets
// below kOccurrencePartBSize read the own part B, the others the base's.
class FieldView {
public:
    FieldView() = default;
    explicit FieldView(const FieldEntries& entries) : e_(entries) {}
    explicit FieldView(const ElementParts& parts) : e_{parts.a, parts.b, parts.b, parts.c, parts.d} {}

    const FieldEntries& Entries() const { return e_; }
    bool Exists() const { return !e_.ownB.empty(); }

    int16_t Number(size_t offset) const { return PartFor(offset).I16(offset); }
    void SetNumber(size_t offset, int16_t v) const { PartFor(offset).SetI16(offset, v); }
    uint32_t ControlHandle() const { return e_.ownB.U32(fb::controlHandle); }
    void SetControlHandle(uint32_t h) const { e_.ownB.SetU32(fb::controlHandle, h); }
    uint8_t Letter(size_t offset) const { return e_.baseC.Byte(offset); }
    void SetLetter(size_t offset, uint8_t v) const { e_.baseC.SetByte(offset, v); }

    int16_t Id() const { return Number(fb::fieldId); }
    // GetBaseFieldId: baseFieldId of an occurrence, else fieldId
    int16_t BaseId() const {
        const int16_t base = Number(fb::baseFieldId);
        return IsOccurrence() && base != 0 ? base : Id();
    }
    bool IsOccurrence() const { return Number(fb::occurrence) >= 2; }
    ByteView Name() const { return e_.baseC.Sub(fc::fieldName, kFieldNameSize); }

    // lengthA, the header's own size, and the pieces it holds (6 to 9).
    int HeaderLength() const { return e_.a.I16(0); }
    int PieceCount() const {
        // Word 4 + k - 1 holds piece k; a header of 20 bytes ends after piece 6.
        const int pieces = static_cast<int>(e_.a.size() / 2) - static_cast<int>(kPieceWord);
        return pieces < 0 ? 0 : (pieces > kFieldPieceCount ? kFieldPieceCount : pieces);
    }
    int PieceLength(int piece) const;  // 0 for a piece the header lacks
    // The piece's bytes, cut to part D. Inline: the picture is asked on every key typed.
    ByteView Piece(int piece) const {
        if (piece < 1 || piece > PieceCount()) return ByteView();
        // The count bounds the words: part A holds every one read here.
        const uint8_t* words = e_.a.data() + 2 * kPieceWord;
        // An empty piece (most ranges and value lists) needs no walk to its place.
        const size_t n = ClampSize(LoadI16(words + 2 * (piece - 1)));
        if (n == 0) return ByteView();
        size_t at = 0;
        for (int k = 1; k < piece; ++k) at += ClampSize(LoadI16(words + 2 * (k - 1)));
        return e_.baseD.Sub(at, n);
    }
    size_t PieceOffset(int piece) const;  // from the start of part D

private:
    static constexpr size_t kPieceWord = 4;  // header word of pieceLength1
    ByteView PartFor(size_t offset) const { return offset < kOccurrencePartBSize ? e_.ownB : e_.baseB; }
    FieldEntries e_;
};

// The current field of the CurrentPointerTable.
inline FieldView CurrentField() { return FieldView(CurrentPointers().field); }
void ClearCurrentField();

// The field record at a section offset (rule 1); empty when there is none.
ElementRecord FieldRecordAt(size_t offset);
// A caller's FieldBlock: part D is sized by lengthD.
CompositeBlock FieldBlockView(uint8_t* block);

// A field of the current panel by id (rule 2 and 3), without changing the
// selection; a view that does not Exist() when there is none.
FieldView FieldById(int id);

// SelectFieldAtOffset: when the offset is inside section 3, makes the record
// there current and returns its length (the step to the next); else 0.
size_t SelectFieldAtOffset(size_t offset);
// Named results of the selection, look-up and check below.
inline constexpr int kFieldCurrent = 0;
inline constexpr int kFieldNotCurrent = -1;
inline constexpr long kNoFieldRecord = -1;
inline constexpr int kNotInList = -1;
inline constexpr int kFieldsSound = 0;
inline constexpr int kFieldsUnsound = -1;

// Makes a record current (the occurrence rule). 0, or -1 when the record is
// an occurrence record without a base (rule 3): then no field is current.
int SelectFieldRecord(ByteView record);
// 0 when the field is now current; -1 (previous selection kept) when the id
// is 0, negative, beyond FieldIndex, unused, or leads to another id (rule 2).
int SelectFieldById(int id);
// The record offset of a field id (rule 2), or -1.
long FieldRecordOffset(int id);
// FindFieldByName: the id of the first field record (not an occurrence) whose
// 30-byte name equals the given 30 bytes; 0 for none or for a name beginning
// at or below blank.
int FindFieldByName(const uint8_t* name);

// The per-field runtime byte of the current panel's RuntimeArea; 0 for an
// id the table does not reach.
inline constexpr uint8_t kFieldShown = 1;
inline constexpr uint8_t kFieldHasValue = 2;       // a value OccurrenceRecord
inline constexpr uint8_t kFieldHasAttributes = 4;  // an attribute OccurrenceRecord
inline constexpr uint8_t kFieldSelected = 8;
inline constexpr uint8_t kFieldStateApplied = 64;
inline constexpr uint8_t kFieldHidden = 128;
// Inline: the paint and the input states ask on every key.
inline int RuntimeFieldCount() { return CurrentPointers().runtimeArea.I16(kRuntimeFieldCount); }  // the table's size word
inline uint8_t FieldRuntimeFlags(int id) {
    if (id <= 0 || id > RuntimeFieldCount()) return 0;
    return CurrentPointers().runtimeArea.Byte(kRuntimeFixedSize + static_cast<size_t>(id - 1));
}
inline void SetFieldRuntimeFlags(int id, uint8_t flags) {
    if (id <= 0 || id > RuntimeFieldCount()) return;
    CurrentPointers().runtimeArea.SetByte(kRuntimeFixedSize + static_cast<size_t>(id - 1), flags);
}

// The lists of the current panel.
inline int FieldIndexCount() { return static_cast<int>(CurrentPointers().fieldIndex.size() / 2); }
inline int FieldSequenceCount() { return static_cast<int>(CurrentPointers().fieldSequence.size() / 2); }
inline int TabOrderCount() { return static_cast<int>(CurrentPointers().tabOrder.size() / 2); }
inline int16_t FieldSequenceEntry(int index) { return CurrentPointers().fieldSequence.I16(2 * static_cast<size_t>(index)); }
inline int16_t TabOrderEntry(int index) { return CurrentPointers().tabOrder.I16(2 * static_cast<size_t>(index)); }
// The 0-based place of the id in the list, -1 when it is not there.
int FindInFieldSequence(int id);
int FindInTabOrder(int id);

// A letter of the current panel's properties part C ("the panel's letter n").
inline uint8_t PanelLetter(size_t n) { return CurrentPointers().properties.c.Byte(n); }
inline int16_t PanelWord(size_t n) { return CurrentPointers().properties.b.I16(2 * n); }
inline void SetPanelWord(size_t n, int16_t v) { CurrentPointers().properties.b.SetI16(2 * n, v); }

// Control kinds that give a field its width in items rather than characters.
inline bool IsListKind(uint8_t kind) { return kind == 'l' || kind == 'o'; }
inline bool IsScrollBarKind(uint8_t kind) { return kind == 'v' || kind == 'h'; }

// The picture engine's view of a field (and of the current panel and the
// national options) for the picture routines.
PictureField MakePictureField(const FieldView& field);
inline PictureField CurrentPictureField() { return MakePictureField(CurrentField()); }

// Checks the field sections of the current panel for what readers cannot
// mend by cutting: every record walkable to the end of section 3, sizes that
// agree with the record kind, ids in range, occurrence records with a base.
// 0 when sound, -1 otherwise (a panel that fails is not to be used).
int CheckPanelFields();

}  // namespace kiv
