/*
 * Reads and changes the state of the current field: its value, colour, selection, highlight,
 * definition and place on the display. A value comes from the program's data, a remembered
 * occurrence record or the initial text, and reading it can also write to the first two.
 * Occurrence records lie one behind the other in the RuntimeArea, after the flag bytes of the
 * fields; adding one can move that area, so views into it have to be fetched again. The routines
 * work on the field selected in the CurrentPointerTable, and those that visit another field for a
 * while select the old one again before they return.
 */
#include "runtime/field_ops.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "runtime/blocks.h"
#include "runtime/build.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_define.h"
#include "runtime/field_display.h"
#include "runtime/field_kind_input.h"
#include "runtime/field_record.h"
#include "runtime/font_colour_tables.h"
#include "runtime/group_record.h"
#include "runtime/input_checks.h"
#include "runtime/national.h"
#include "runtime/panel_object.h"
#include "runtime/picture.h"
#include "runtime/repeat_group.h"
#include "runtime/repeat_group_rows.h"
#include "runtime/results.h"
#include "runtime/view_geometry.h"

namespace kiv {
namespace {

// A record starts with its length (byte 0), the base field's id (2), the occurrence (4), the flag
// byte (6) and the colour (7); the value, if there is one, follows at byte 8.
constexpr size_t kRecordHead = 8;
constexpr size_t kValueBuffer = static_cast<size_t>(kDisplayTextSize);
constexpr size_t kAttributeRecordSize = 10;
// Five words: field id, absolute occurrence, start, length and colour.
constexpr size_t kHighlightValueSize = 10;
constexpr size_t kRepeatGroupFirstOccurrence = 16;  // part B word 8
constexpr size_t kWindowCellWidth = 32;             // window part B words 16 and 17
constexpr size_t kWindowCellHeight = 34;

// Rounds up to an even size, 5 to 6 and 6 to 6, which keeps the records at even offsets.
size_t Even(size_t n) { return (n + 1) & ~size_t{1}; }

// NEXT-FIELD's position: an offset into the field section.
size_t enumerationOffset = 0;

// The first visible occurrence of a repeat group, 0 when the group is absent.
int RepeatGroupFirstRow(int groupId) {
    if (groupId == 0) return 0;
    for (ElementRecord g : SectionElements(CurrentPointers().repeatGroupSection))
        if (g.PartB().I16(0) == groupId) return g.PartB().I16(kRepeatGroupFirstOccurrence);
    return 0;
}

uint8_t Kind(const FieldView& f) { return f.Letter(fc::controlKind); }

// The value bytes an occurrence value of the field holds.
size_t ValueSize(const FieldView& f) {
    const uint8_t kind = Kind(f);
    // The result sizes new records and also cuts the view of existing ones. Other kinds take the
    // larger of display width and data length, so either form fits: widthChars 10 and dataLength 8
    // give 10.
    const int item = std::max<int>(f.Number(fb::itemWidth), 0);
    if (IsScrollBarKind(kind)) return 2;
    if (kind == 'l') return static_cast<size_t>(item) + 2;
    if (kind == 'o') return static_cast<size_t>(item);
    return static_cast<size_t>(std::max<int>({f.Number(fb::widthChars), f.Number(fb::dataLength), 0}));
}

// The OccurrenceRecords of the current panel: from the first record to the
// area's total (rule 2).
ByteView Records() {
    const ByteView first = CurrentPointers().firstOccurrence;
    return first.Sub(0, ClampSize(CurrentPointers().runtimeArea.I16(kRuntimeOccurrenceLength)));
}

// Where the records start, counted from the beginning of the RuntimeArea: behind the fixed part
// and one flag byte per field, rounded up. Seven fields take 8 bytes. Resizing needs this offset,
// while WalkRecords counts from the first record.
size_t RecordsOffset() { return kRuntimeFixedSize + Even(ClampSize(RuntimeFieldCount())); }

// Walks the records; f(offset, record) returns true to stop. Returns the
// offset it stopped at, or -1.
template <typename F>
long WalkRecords(F f) {
    const ByteView all = Records();
    for (size_t at = 0; all.Holds(at, kRecordHead);) {
        const size_t length = all.U16(at);
        // A length below the head size could keep the walk on the same spot, and one past the end
        // would lead out of the area, so a damaged record ends the walk.
        if (length < kRecordHead || length > all.size() - at) break;
        if (f(at, all.Sub(at, length))) return static_cast<long>(at);
        at += length;
    }
    return -1;
}

// The occurrence rule of FindOccurrenceRecord and AddOccurrenceRecord.
int AbsoluteOccurrence(const FieldView& f, int kind, int occurrence) {
    // Occurrence 0 means the first one, except for a list, where the number is an item and 0
    // stands for no item. In a repeat group the record belongs to the scrolled row and not to the
    // screen row: occurrence 2 with a first row of 5 becomes 7. Value records are not shifted
    // while RuntimeMode is set.
    const bool list = Kind(f) == 'l';
    if (occurrence == 0 && !list) occurrence = 1;
    const int group = f.Number(fb::repeatGroupId);
    if (group != 0 && !(kind == kValueRecord && CurrentPointers().RuntimeMode != 0))
        occurrence += RepeatGroupFirstRow(group);
    return occurrence;
}

ByteView FindRecord(const FieldView& f, int occurrence, bool anyOccurrence) {
    ByteView found;
    // Records carry the base field's id, so the occurrences of a field share it and differ by
    // their number. Lists pass anyOccurrence, since they keep one record whose number changes with
    // the choice.
    const int id = f.BaseId();
    WalkRecords([&](size_t, ByteView r) {
        if (r.I16(2) != id || (!anyOccurrence && r.I16(4) != occurrence)) return false;
        found = r;
        return true;
    });
    return found;
}

ByteView ValueOf(ByteView record, const FieldView& f) {
    // A record made for attributes has no value part until AddOccurrenceRecord inserts one.
    if (!(record.Byte(6) & kOccurrenceHasValue)) return ByteView();
    return record.Sub(kRecordHead, ValueSize(f));
}

// Program data for the caller: converted from the display code page.
void ToProgramCodePage(ByteView text) {
    if (!text.empty()) ConvertAnsiToOem(static_cast<int>(text.size()), text.data(), text.data());
}

// The remembered current field, selected again after other fields were used.
class KeepField {
public:
    KeepField() : entries_(CurrentPointers().field), id_(CurrentField().Exists() ? CurrentField().Id() : 0) {}
    void Restore() const {
        // Selecting by id builds the entries anew, because the sections may have moved in the
        // meantime; the saved entries are used if that fails. Nothing happens on destruction, so
        // each return path after a selection has to call Restore itself.
        if (id_ == 0 || SelectFieldById(id_) != 0) CurrentPointers().field = id_ == 0 ? FieldEntries() : entries_;
    }

private:
    FieldEntries entries_;
    int id_;
};

// The 30-byte name in a block's part C, blank-padded.
void BlockFieldName(ByteView c, uint8_t* name) {
    std::memset(name, ' ', kFieldNameSize);
    c.CopyOut(0, name, kFieldNameSize);
}

// A special list other than the font list is not refilled from its value.
bool IsOwnSpecialList(ByteView value) {
    const int type = GetSpecialListType(value.data(), static_cast<int>(value.size()));
    return type != 0 && type != 3;
}

}  // namespace

ByteView GetFieldInitialText() {
    // An occurrence's own text goes before the initial value of the definition. For data class 'd'
    // a text that begins with 't' stands for today's date and returns before the blanks are cut.
    const FieldView f = CurrentField();
    const ByteView occurrenceText = f.Number(fb::repeatGroupId) != 0 ? GetOccurrenceInitialText() : ByteView();
    ByteView text = occurrenceText.empty() ? f.Piece(kInitialValuePiece) : occurrenceText;
    if (f.Letter(fc::dataClass) == 'd' && text.Byte(0) == 't') return GetTodayAsDateValue();
    size_t n = text.size();
    while (n > 0 && text.Byte(n - 1) == ' ') --n;
    return text.Sub(0, n);
}

ByteView GetFieldCaption() { return CurrentField().Piece(kCaptionPiece); }

ByteView GetFieldValue(char* form) {
    const FieldView f = CurrentField();
    const uint8_t kind = Kind(f);
    char dummy = 0;
    // Callers that don't need the form may pass null.
    if (!form) form = &dummy;
    // The sources in turn: a remembered occurrence value first.
    ByteView remembered;
    // Lists are left out, as their record serves to hold the chosen item. The remembered value is
    // cut to the display width and, with the layout flag, to the data length as well: widthChars
    // 10 and dataLength 6 then give 6 bytes.
    if ((FieldRuntimeFlags(f.BaseId()) & kFieldHasValue) && kind != 'l') {
        remembered = FindOccurrenceRecord(kValueRecord, f.Number(fb::occurrence));
        size_t n = std::min(remembered.size(), ClampSize(f.Number(fb::widthChars)));
        if (f.Letter(fc::layoutFlags) & kLayoutDataLength) n = std::min(n, ClampSize(f.Number(fb::dataLength)));
        remembered = remembered.Sub(0, n);
    }
    // Then the caller's data, which a zero first byte fills from the others.
    const size_t length = ClampSize(f.Number(fb::dataLength));
    if (length > 0 && kind != 'i') {
        // A repeat group's occurrence lies in its held rows or its scrolled data record.
        ByteView item;
        if (f.Number(fb::repeatGroupId) != 0) {
            // The current repeat group is put back after the lookup, so that reading a value does
            // not change it for the caller.
            const ElementParts group = CurrentPointers().repeatGroup;
            item = GetOccurrenceData();
            CurrentPointers().repeatGroup = group;
        } else {
            item = BoundDataArea().Sub(ClampSize(f.Number(fb::dataOffset)), length);
        }
        // An item that does not lie wholly inside the data area is passed over, and the remembered
        // value or the initial text is used instead.
        if (item.size() == length) {
            // A zero first byte means the program has not set the item. It is then filled in
            // place, so this read changes the program's data, and the next read finds the item
            // set.
            if (item.Byte(0) == 0 && kind != 'l') {
                const uint8_t cls = f.Letter(fc::dataClass);
                const bool blankNumbers = PanelLetter(24) == 'n' || PanelLetter(26) == 'n' || f.Letter(fc::zeroFill) == 'n';
                const uint8_t pad = (cls == 'n' || cls == 'd') && !blankNumbers ? '0' : ' ';
                size_t fill = length;
                // Kind 'o' fills just the width of one item and leaves the bytes behind it alone:
                // with dataLength 80 and itemWidth 10, the last 70 stay as they were.
                if (kind == 'o' && f.Number(fb::itemWidth) >= 0) fill = std::min(fill, ClampSize(f.Number(fb::itemWidth)));
                item.Sub(0, fill).Fill(pad);
                // While RuntimeMode is set the initial text wins over a remembered value. The text
                // is laid over the padding from the left, so "AB" in a blank-padded item of 5
                // becomes "AB" and three blanks.
                const bool initial = remembered.empty() || CurrentPointers().RuntimeMode != 0;
                const ByteView source = initial ? GetFieldInitialText() : remembered;
                const size_t n = std::min(source.size(), fill);
                if (n) ConvertAnsiToOem(static_cast<int>(n), source.data(), item.data());
            }
            if (CurrentPointers().RuntimeMode != 0 && item.Byte(0) != 0 && (kind == 0 || kind == 'e' || kind == 'o')) {
                ByteView keep = FindOccurrenceRecord(kValueRecord, f.Number(fb::occurrence));
                // When the record cannot be added the view is empty, n is 0 and the value is
                // returned without being remembered.
                if (keep.empty()) keep = AddOccurrenceRecord(kValueRecord, f.Number(fb::occurrence));
                const size_t n = std::min(keep.size(), item.size());
                if (n) ConvertOemToAnsi(static_cast<int>(n), item.data(), keep.data());
            }
            *form = 'p';
            return item;
        }
    }
    if (!remembered.empty()) {
        *form = 'p';
        return remembered;
    }
    // Last, the initial text.
    *form = 0;
    return GetFieldInitialText();
}

namespace {
int FieldColourId() {
    const FieldView f = CurrentField();
    const int own = f.Letter(fc::colourId);
    // Bit 0 of RuntimeMode turns the program's colour bytes off, and the remembered colour takes
    // their place. With the bit clear and another mode bit set, the byte is also stored in the
    // attribute record for that later use.
    const bool areasOn = !(CurrentPointers().RuntimeMode & 1);
    if (const uint8_t* bound = areasOn ? BoundAreaByte(kRuntimeColourArea, f.Number(fb::areaIndex), 1) : nullptr) {
        const int colour = *bound;
        if (CurrentPointers().RuntimeMode != 0) {
            ByteView a = FindOccurrenceRecord(kAttributeRecord, f.Number(fb::occurrence));
            if (a.empty()) a = AddOccurrenceRecord(kAttributeRecord, f.Number(fb::occurrence));
            a.SetByte(1, static_cast<uint8_t>(colour));
        }
        // A zero byte means the program asks for no colour of its own, so the definition's colour
        // applies.
        return colour != 0 ? colour : own;
    }
    if ((CurrentPointers().RuntimeMode & 1) && (FieldRuntimeFlags(f.BaseId()) & kFieldHasAttributes)) {
        const int remembered = FindOccurrenceRecord(kAttributeRecord, f.Number(fb::occurrence)).Byte(1);
        if (remembered != 0) return remembered;
    }
    return own;
}
}  // namespace

int GetFieldColourId(bool resolve) {
    const int colour = FieldColourId();
    if (!resolve) return colour;
    // Ids from kFirstColourRecordId on refer to colour records, whose section has to be looked up
    // before the index is resolved.
    if (colour >= kFirstColourRecordId) FindFontSection(kColourTag);
    return ResolveColourIndex(static_cast<uint8_t>(colour));
}

int GetActiveInputColour() {
    const FieldView f = CurrentField();
    if (!f.Exists()) return 0;
    // Most fields are in no group: nothing to look up.
    const int highlight = f.Number(fb::groupId) != 0 ? GetGroupCheckStyle() : 0;
    return highlight != 0 ? highlight : GetFieldColour(f.Letter(fc::activeColour));
}

int SetControlCaptionText(const uint8_t* text, int length, char form) {
    uint8_t caption[kCaptionLimit + 4];
    const size_t n = std::min(ClampSize(length), kCaptionLimit);
    if (text && n) {
        // Form 'p', as GetFieldValue reports it, marks text to be converted to the display code
        // page; other text is copied as it is. Longer captions are cut at kCaptionLimit.
        if (form == 'p') ConvertOemToAnsi(static_cast<int>(n), text, caption);
        else std::memcpy(caption, text, n);
    }
    return SetControlCaption(caption, static_cast<int>(n));
}

// Selects the field a block names by id or, with id 0, by name, and then the occurrence it asks
// for. Returns 0 when selected, 1 when there is no such field and 2 when the field exists but the
// occurrence does not; in that last case the field found by id or name stays selected.
int SelectFieldOccurrence(uint8_t* block) {
    const FieldView in(FieldBlockView(block).Parts());
    if (!in.Exists()) return 1;
    int id = in.Id();
    if (id == 0) {
        uint8_t name[kFieldNameSize];
        BlockFieldName(in.Entries().baseC, name);
        id = FindFieldByName(name);
    }
    if (SelectFieldById(id) != 0) return 1;
    const FieldView f = CurrentField();
    const int group = f.Number(fb::repeatGroupId);
    bool groupExists = false;
    for (ElementRecord g : SectionElements(CurrentPointers().repeatGroupSection))
        if (g.PartB().I16(0) == group) groupExists = true;
    // Without an existing repeat group, and for scroll bars, the occurrence number is ignored and
    // the field itself is the answer.
    if (group == 0 || !groupExists || IsScrollBarKind(Kind(f))) return 0;
    const int occurrence = in.Number(fb::occurrence);
    const int base = f.BaseId();
    // The base record is the first occurrence, so 0 and 1 both lead to it. Higher occurrences have
    // records of their own that name the base in baseFieldId.
    if (occurrence <= 1) return SelectFieldById(base) == 0 ? 0 : 1;
    for (ElementRecord r : SectionElements(CurrentPointers().fieldSection)) {
        const FieldView o(r.Parts());
        if (o.IsOccurrence() && o.Number(fb::baseFieldId) == base && o.Number(fb::occurrence) == occurrence)
            return SelectFieldRecord(r.Bytes()) == 0 ? 0 : 1;
    }
    return 2;
}

int16_t GetFieldDefinition(uint8_t* block) {
    const KeepField keep;
    const CompositeBlock b = FieldBlockView(block);
    const FieldView out(b.Parts());
    if (!out.Exists()) return RC_NOT_DONE;
    int id = out.Id();
    if (id == 0) {
        uint8_t name[kFieldNameSize];
        BlockFieldName(out.Entries().baseC, name);
        id = FindFieldByName(name);
    }
    if (SelectFieldById(id) != 0) {
        keep.Restore();
        return RC_NOT_DONE;
    }
    const FieldView f = CurrentField();
    FindFieldSequencePosition();
    // Refreshed in the field's record before the copy below, so the caller gets the present tab
    // position; an input state of 'y' reports 0.
    f.SetNumber(fb::tabPosition, static_cast<int16_t>(f.Letter(fc::inputState) == 'y' ? 0 : GetTabOrderPosition(f.Id())));
    // Part B: the base's numbers, then the occurrence's own first 20 bytes.
    CopyPart(out.Entries().ownB, f.Entries().baseB);
    // The order matters: copying the base's numbers last would overwrite those of the occurrence.
    CopyPart(out.Entries().ownB.Sub(0, kOccurrencePartBSize), f.Entries().ownB.Sub(0, kOccurrencePartBSize));
    CopyPart(out.Entries().baseC, f.Entries().baseC);
    const ByteView to = out.Entries().baseD;
    const ByteView from = f.Entries().baseD;
    const int bothPieces = std::min(out.PieceCount(), f.PieceCount());
    // A block whose piece lengths are all zero asks for the whole part D, packed as the field
    // holds it. Otherwise each piece goes to the place the caller laid out for it.
    bool askedNone = true;
    for (int p = 1; p <= out.PieceCount(); ++p)
        if (out.PieceLength(p) != 0) askedNone = false;
    // These pieces are not treated as text, and a code page conversion would change their bytes.
    auto raw = [](int piece) { return piece == kRawPiece || piece == kPiece8 || piece == kHelpKeyPiece; };
    if (askedNone && !to.empty()) {
        // The whole part D, and the field's piece lengths.
        const size_t n = CopyPart(to, from);
        const ByteView copied = to.Sub(0, n);
        // The conversion runs over the whole copy at once, and the loop then puts the original
        // bytes of the raw pieces back.
        ToProgramCodePage(copied);
        for (int p = 1; p <= f.PieceCount(); ++p) {
            if (!raw(p)) continue;
            const ByteView piece = from.Sub(f.PieceOffset(p), static_cast<size_t>(f.PieceLength(p)));
            copied.CopyIn(f.PieceOffset(p), piece.data(), piece.size());
        }
        out.Entries().a.SetI16(6, static_cast<int16_t>(n));
        // Part A holds the length of part D at byte 6 and the piece lengths from byte 8 on: piece
        // 1 at 8, piece 2 at 10.
        for (int p = 1; p <= bothPieces; ++p) out.Entries().a.SetI16(2 * (3 + static_cast<size_t>(p)), static_cast<int16_t>(f.PieceLength(p)));
    } else {
        for (int p = 1; p <= bothPieces; ++p) {
            const ByteView dst = out.Piece(p);
            const size_t n = CopyPart(dst, f.Piece(p));
            if (!raw(p)) ToProgramCodePage(dst.Sub(0, n));
        }
    }
    keep.Restore();
    return RC_OK;
}

int16_t DeleteField(uint8_t* block) {
    const FieldView in(FieldBlockView(block).Parts());
    // The block has to give the id; there is no search by name here.
    const int id = in.Id();
    if (!in.Exists() || SelectFieldById(id) != 0) return RC_NOT_DONE;
    OnFieldChanged(100);
    // Has to come before the flags are cleared, since a field without kFieldShown is not erased.
    EraseFieldDisplay();
    SetFieldRuntimeFlags(id, 0);
    RemoveFromTabOrder(id);
    const int sequenceAt = FindInFieldSequence(id);
    // The sequence holds one word per field: position 3 lies at byte 6, and the two bytes there
    // are cut out.
    if (sequenceAt >= 0) ResizePanelSection(5, 2 * static_cast<size_t>(sequenceAt), -2);
    // FieldIndex: the entry, and the zero entries it leaves at the end.
    CurrentPointers().fieldIndex.SetU16(2 * static_cast<size_t>(id - 1), 0);
    // Ids count from 1, so id 4 has its entry at byte 6. A zero entry between used ones stays,
    // because removing it would shift the ids behind it. Five entries with the last two zero
    // shrink by 4 bytes from byte 6.
    int last = FieldIndexCount();
    while (last > 0 && CurrentPointers().fieldIndex.U16(2 * static_cast<size_t>(last - 1)) == 0) --last;
    if (last < FieldIndexCount())
        ResizePanelSection(4, 2 * static_cast<size_t>(last), -2 * (FieldIndexCount() - last));
    const long offset = [&] {
        for (SectionElements::Iterator it = SectionElements(CurrentPointers().fieldSection).begin(),
                                        end = SectionElements(CurrentPointers().fieldSection).end();
             !(it == end); ++it)
            if ((*it).PartB().I16(fb::fieldId) == id) return static_cast<long>(it.Offset());
        return -1L;
    }();
    if (offset >= 0)
        ResizePanelSection(3, static_cast<size_t>(offset), -static_cast<int>(FieldRecordAt(static_cast<size_t>(offset)).TotalLength()));
    // Records behind the deleted one have moved up, so the offsets in the index have to be built
    // again.
    RebuildFieldIndex();
    SetPanelWord(5, static_cast<int16_t>(PanelWord(5) - 1));
    SetPanelWord(4, static_cast<int16_t>(PanelWord(4) - 1));
    // The selection still refers to the removed record and must not outlive it.
    ClearCurrentField();
    return RC_OK;
}

void ResetFieldEnumeration() { enumerationOffset = 0; }

int16_t NextField(uint8_t* block) {
    if (!block) return RC_NOT_DONE;
    // A first word of -1 in the block starts the enumeration again from the first field.
    if (LoadI16(block) == -1) enumerationOffset = 0;
    // The position is a record boundary even when the panel changed since.
    size_t at = 0;
    // Takes the end of the last record that starts before the remembered offset. With records of
    // 40, 60 and 50 bytes and offset 100 this is 100, the third record; had the second grown to
    // 70, it would be 110, still a boundary.
    for (SectionElements::Iterator it = SectionElements(CurrentPointers().fieldSection).begin(),
                                    end = SectionElements(CurrentPointers().fieldSection).end();
         !(it == end) && it.Offset() < enumerationOffset; ++it)
        at = it.Offset() + (*it).TotalLength();
    const ElementRecord record = FieldRecordAt(at);
    if (record.Bytes().empty()) {
        // Parks the position at the end, so further calls report RC_NOT_DONE until a restart or
        // until records are added behind it.
        enumerationOffset = CurrentPointers().fieldSection.size();
        return RC_NOT_DONE;
    }
    // Moved on before the definition is copied, so a failure there does not return the same field
    // again.
    enumerationOffset = at + record.TotalLength();
    const FieldView out(FieldBlockView(block).Parts());
    // With the id in the block, GetFieldDefinition searches by id and not by name.
    out.SetNumber(fb::fieldId, record.PartB().I16(fb::fieldId));
    return GetFieldDefinition(block);
}

ByteView FindOccurrenceRecord(int kind, int occurrence) {
    const FieldView f = CurrentField();
    if (!f.Exists()) return ByteView();
    const bool list = Kind(f) == 'l';
    occurrence = AbsoluteOccurrence(f, kind, occurrence);
    ByteView r = FindRecord(f, occurrence, list);
    if (r.empty()) return ByteView();
    // A list's occurrence word is its current item number, which IsFieldSelected reads back.
    // Looking the record up therefore also sets the item; -1 looks without changing it.
    if (list && occurrence != -1) r.SetI16(4, static_cast<int16_t>(occurrence));
    return kind == kAttributeRecord ? r.Sub(6, 2) : ValueOf(r, f);
}

// Returns the value or the attribute bytes of an occurrence, making room for them if needed. Empty
// means no current field, no RuntimeArea or no more room. An existing list record keeps its item
// number here; FindOccurrenceRecord is what changes it.
ByteView AddOccurrenceRecord(int kind, int occurrence) {
    const FieldView f = CurrentField();
    if (!f.Exists() || CurrentPointers().runtimeArea.empty()) return ByteView();
    const int id = f.BaseId();
    const bool list = Kind(f) == 'l';
    const int absolute = AbsoluteOccurrence(f, kind, occurrence);
    const size_t n = ValueSize(f);
    const long existing = WalkRecords([&](size_t, ByteView r) {
        return r.I16(2) == id && (list || r.I16(4) == absolute);
    });
    const size_t base = RecordsOffset();
    const size_t total = ClampSize(CurrentPointers().runtimeArea.I16(kRuntimeOccurrenceLength));
    // Read again at each use: the runtime area moves when the panel grows.
    auto setTotal = [](size_t v) {
        CurrentPointers().runtimeArea.SetI16(kRuntimeOccurrenceLength, static_cast<int16_t>(v));
    };
    ByteView record;
    if (existing >= 0) {
        const size_t at = static_cast<size_t>(existing);
        ByteView r = Records().Sub(at, Records().U16(at));
        if (kind == kAttributeRecord || (r.Byte(6) & kOccurrenceHasValue)) {
            record = r;
        } else {
            // The value goes behind the head of the attribute record.
            const size_t grow = Even(n);
            const size_t length = r.size();
            // The total is stored in a signed word, hence the limit of 32767. A value of 5 bytes
            // inserts 6 behind the head, so an attribute record of 10 becomes 16.
            if (total + grow > 32767 || !ResizeRuntimeArea(base + at + kRecordHead, static_cast<int>(grow))) return ByteView();
            setTotal(total + grow);
            record = Records().Sub(at, length + grow);
            record.SetU16(0, static_cast<uint16_t>(length + grow));
        }
    } else {
        // A value record is sized from 9 + n, rounded up: 5 value bytes give 14, 2 give 12.
        const size_t size = kind == kAttributeRecord ? kAttributeRecordSize : Even(9 + n);
        if (total + size > 32767 || !ResizeRuntimeArea(base + total, static_cast<int>(size))) return ByteView();
        setTotal(total + size);
        record = Records().Sub(total, size);
        record.SetU16(0, static_cast<uint16_t>(size));
        record.SetI16(2, static_cast<int16_t>(id));
        record.SetI16(4, static_cast<int16_t>(absolute));
    }
    const uint8_t flag = kind == kValueRecord ? kFieldHasValue : kFieldHasAttributes;
    // The flag on the base field tells GetFieldValue and the colour lookup that a search through
    // the records is worthwhile.
    SetFieldRuntimeFlags(id, static_cast<uint8_t>(FieldRuntimeFlags(id) | flag));
    if (kind == kValueRecord) {
        // Set before the call below, because ValueOf returns nothing for a record without this
        // bit.
        record.SetByte(6, static_cast<uint8_t>(record.Byte(6) | kOccurrenceHasValue));
        return ValueOf(record, f);
    }
    return record.Sub(6, 2);
}

int GetBaseFieldId() { return CurrentField().BaseId(); }

// Odd values of how (1 and 3) select and 0 and 2 clear. Values 0 and 1 also pass the new state to
// the program's control byte and data item, while 2 and 3 change the runtime state alone.
void SetSelectionState(int how, int occurrence) {
    const FieldView f = CurrentField();
    if (!f.Exists()) return;
    const bool select = how == 1 || how == 3;
    const int id = f.BaseId();
    const bool list = Kind(f) == 'l';
    if (f.Number(fb::repeatGroupId) != 0 || list) {
        ByteView a = FindOccurrenceRecord(kAttributeRecord, occurrence);
        if (a.empty()) a = AddOccurrenceRecord(kAttributeRecord, occurrence);
        a.SetByte(0, static_cast<uint8_t>(select ? (a.Byte(0) | kOccurrenceSelected) : (a.Byte(0) & ~kOccurrenceSelected)));
        // Clearing one occurrence leaves this flag set, since another may still be selected; for
        // groups and lists IsFieldSelected goes by the records instead.
        if (select) SetFieldRuntimeFlags(id, static_cast<uint8_t>(FieldRuntimeFlags(id) | kFieldSelected));
    } else {
        const uint8_t flags = FieldRuntimeFlags(id);
        SetFieldRuntimeFlags(id, static_cast<uint8_t>(select ? flags | kFieldSelected : flags & ~kFieldSelected));
    }
    if (how >= 2) return;
    if (uint8_t* byte = BoundAreaByte(kRuntimeControlArea, f.Number(fb::areaIndex), std::max(occurrence, 1)))
        *byte = select ? 'y' : 'n';
    const ByteView values = GetFieldValueList();
    const ByteView data = BoundDataArea();
    const size_t length = ClampSize(f.Number(fb::dataLength));
    if (list || length == 0 || values.empty() || data.empty()) return;
    const ByteView item = data.Sub(ClampSize(f.Number(fb::dataOffset)), length);
    item.Fill(' ');
    // The value list holds the value for on and then the one for off, each dataLength bytes long.
    // With length 3 and the list "YESNO ", selecting writes "YES" and clearing "NO ". The blanks
    // filled in above pad a short entry.
    const ByteView entry = select ? values.Sub(0, length) : values.Sub(length, length);
    item.CopyIn(0, entry.data(), entry.size());
    ToProgramCodePage(item.Sub(0, entry.size()));
}

int IsFieldSelected(int occurrence) {
    const FieldView f = CurrentField();
    if (!f.Exists()) return 0;
    // For a list the result is the number of the selected item, 0 when none, and the occurrence
    // passed in is not used. Other kinds answer 1 or 0.
    if (Kind(f) == 'l') {
        int item = 0;
        const int id = f.BaseId();
        WalkRecords([&](size_t, ByteView r) {
            if (r.I16(2) != id || !(r.Byte(6) & kOccurrenceSelected)) return false;
            item = r.I16(4);
            return true;
        });
        return item;
    }
    if (f.Number(fb::repeatGroupId) != 0)
        return (FindOccurrenceRecord(kAttributeRecord, occurrence).Byte(0) & kOccurrenceSelected) ? 1 : 0;
    return (FieldRuntimeFlags(f.BaseId()) & kFieldSelected) ? 1 : 0;
}

int GetControlValue(ByteView buffer) {
    const FieldView f = CurrentField();
    const uint8_t kind = Kind(f);
    const size_t length = ClampSize(f.Number(fb::dataLength));
    uint8_t value[kValueBuffer + 4];
    std::memset(value, ' ', sizeof value);
    size_t filled = 0;
    // Set when the value is already in the program's code page, so that it is not converted a
    // second time below.
    bool program = false;
    const PictureField picture = CurrentPictureField();
    if (kind == 'l') {
        const uint8_t sub = f.Letter(fc::subKind);
        // Sub-kinds 'm' and 'n' ask for the selections as a set, the others for the text of one
        // selection.
        const int16_t got = sub == 'm' || sub == 'n'
                                ? GetListSelections(value, static_cast<int>(kValueBuffer), 0)
                                : GetListSelectionText(value, 0, 0);
        filled = std::min(ClampSize(got), kValueBuffer);
    } else if (kind == 'e' && IsFreeTextField(picture)) {
        filled = std::min(ClampSize(GetControlText(value, static_cast<int>(kValueBuffer))), kValueBuffer);
    } else if (kind == 'r' || kind == 'c') {
        const ByteView list = GetFieldValueList();
        const ByteView entry = IsFieldSelected(f.Number(fb::occurrence)) ? list.Sub(0, length) : list.Sub(length, length);
        if (!entry.empty()) {
            filled = std::min(length, kValueBuffer);  // a short list entry is padded with blanks
            entry.CopyOut(0, value, std::min(entry.size(), filled));
        }
    } else if (kind == 0 || kind == 'e' || kind == 'o') {
        char form = 0;
        const ByteView v = GetFieldValue(&form);
        filled = std::min({v.size(), length, kValueBuffer});
        v.CopyOut(0, value, filled);
        program = form == 'p';
    }
    if (!program) ToProgramCodePage(ByteView(value, filled));
    // The part of the buffer behind the value is blank. Kinds not handled above give a blank
    // buffer and 0.
    buffer.Fill(' ');
    return static_cast<int>(buffer.CopyIn(0, value, filled));
}

namespace {

// The field of the highlight drawn again: with the run (start, length and
// colour, as the display reads them) or plainly. Fields of repeat groups keep
// the highlight their rows draw.
void RedrawHighlightedField(int id, const uint8_t* run) {
    std::array<uint8_t, 6> kept{};
    if (run) std::memcpy(kept.data(), run, kept.size());  // the RuntimeArea may move while drawing
    const KeepField keep;
    if (SelectFieldById(id) == 0 && CurrentField().Number(fb::repeatGroupId) == 0) {
        CurrentPointers().ListPositionOverride = run ? kept.data() : nullptr;
        ShowFieldValue();
        // The pointer leads to a local array and has to be cleared before this function returns.
        CurrentPointers().ListPositionOverride = nullptr;
    }
    keep.Restore();
}

}  // namespace

// Keeps one highlight for the panel. A negative start draws the remembered one again, colour 0
// removes it, and otherwise the old one is removed and a run of the given start and length is set
// in the current field. The result is 0 in each case.
int SetListPosition(int start, int length, int colour) {
    // The highlight lives in the value record of the pseudo field -1.
    const ByteView runtime = CurrentPointers().runtimeArea;
    if (runtime.empty()) return 0;
    auto findHighlight = [] {
        ByteView found;
        WalkRecords([&](size_t, ByteView r) {
            if (r.I16(2) != kHighlightFieldId) return false;
            found = r.Sub(kRecordHead, kHighlightValueSize);
            return true;
        });
        return found;
    };
    ByteView highlight = findHighlight();
    if (start < 0) {
        // The remembered highlight drawn again after its field was painted.
        if (!highlight.empty() && (runtime.Byte(kRuntimeListFlags) & 1) && highlight.I16(8) != 0)
            RedrawHighlightedField(highlight.I16(0), highlight.data() + 4);
        return 0;
    }
    if (!highlight.empty() && (runtime.Byte(kRuntimeListFlags) & 1)) {
        // The flag and the colour are cleared before drawing, so the field is painted plainly even
        // if a redraw is requested meanwhile.
        runtime.SetByte(kRuntimeListFlags, static_cast<uint8_t>(runtime.Byte(kRuntimeListFlags) & ~1));
        highlight.SetI16(8, 0);
        RedrawHighlightedField(highlight.I16(0), nullptr);
        highlight = findHighlight();  // the drawing may have moved the RuntimeArea
    }
    const FieldView f = CurrentField();
    if (colour == 0 || !f.Exists()) return 0;
    if (highlight.empty()) {
        const size_t total = ClampSize(CurrentPointers().runtimeArea.I16(kRuntimeOccurrenceLength));
        // 9 + 10 rounded up gives 20 bytes: the head of 8, the five words and padding.
        const size_t size = Even(9 + kHighlightValueSize);
        if (!ResizeRuntimeArea(RecordsOffset() + total, static_cast<int>(size))) return 0;
        CurrentPointers().runtimeArea.SetI16(kRuntimeOccurrenceLength, static_cast<int16_t>(total + size));
        const ByteView r = Records().Sub(total, size);
        r.SetU16(0, static_cast<uint16_t>(size));
        r.SetI16(2, kHighlightFieldId);
        r.SetI16(4, 1);
        r.SetByte(6, kOccurrenceHasValue);
        highlight = r.Sub(kRecordHead, kHighlightValueSize);
    }
    highlight.SetI16(0, f.Id());
    highlight.SetI16(2, static_cast<int16_t>(AbsoluteOccurrence(f, kAttributeRecord, f.Number(fb::occurrence))));
    highlight.SetI16(4, static_cast<int16_t>(start));
    highlight.SetI16(6, static_cast<int16_t>(length));
    highlight.SetI16(8, static_cast<int16_t>(colour));
    const ByteView moved = CurrentPointers().runtimeArea;  // it may have moved above
    moved.SetByte(kRuntimeListFlags, static_cast<uint8_t>(moved.Byte(kRuntimeListFlags) | 1));
    // Byte 4 is where start, length and colour begin, the six bytes the redraw copies.
    RedrawHighlightedField(f.Id(), highlight.data() + 4);
    return 0;
}

void InvalidateFieldArea() {
    const FieldView f = CurrentField();
    // At least 1, since the cell height is also a divisor below.
    const int cellWidth = std::max<int>(CurrentPointers().window.b.I16(kWindowCellWidth), 1);
    const int cellHeight = std::max<int>(CurrentPointers().window.b.I16(kWindowCellHeight), 1);
    const uint8_t border = f.Letter(fc::borderStyle);
    int top = (PanelWord(2) + f.Number(fb::row)) * cellHeight;
    int left = (PanelWord(3) + f.Number(fb::column)) * cellWidth;
    // Sizes are tenths of a cell: 25 tenths of an 8-pixel cell are 20 pixels. A height of 0 means
    // 16 pixels, or 24 with border 'l', turned into tenths here and back into pixels below.
    int width = f.Number(fb::widthTenths) * cellWidth / 10;
    int heightTenths = f.Number(fb::heightTenths);
    if (heightTenths == 0) heightTenths = (border == 'l' ? 240 : 160) / cellHeight;
    int height = heightTenths * cellHeight / 10;
    if (border == '3' || border == 't' || border == 'r' || border == 's') {
        // The frame lies outside the field: 2 pixels to the top and left, and 5 more in size,
        // which leaves 3 at the right and bottom.
        top -= 2;
        left -= 2;
        width += 5;
        height += 5;
        if (border == 't' && GetStandardControlHeight() > 0) height += 10;
    }
    InvalidatePanelArea(top, left, width, height);
}

void EraseFieldDisplay() {
    const FieldView f = CurrentField();
    if (!(FieldRuntimeFlags(f.Id()) & kFieldShown)) return;
    const uint8_t kind = Kind(f);
    const uint8_t imageKind = f.Letter(fc::dataClass);
    if (f.ControlHandle() != 0) {
        // A '3' or 't' frame around the control goes first.
        if (const uint8_t border = f.Letter(fc::borderStyle); border == '3' || border == 't')
            DrawFieldFrame(static_cast<int16_t>(PanelWord(2) + f.Number(fb::row)),
                           static_cast<int16_t>(PanelWord(3) + f.Number(fb::column)), f.Number(fb::widthTenths),
                           f.Number(fb::heightTenths), 0, border == '3' ? 'S' : 'T', 0);
        DestroyFieldControl();
        // Cleared so that the destroyed control is not taken for a live one on the next call.
        f.SetControlHandle(0);
    } else if (kind == 'i' && std::strchr("abcvwx", imageKind) && imageKind != 0) {
        // The test for 0 in the condition is needed because strchr also finds the terminating zero
        // of its string.
        CloseWindowMedia(imageKind);
    } else {
        // The class letter carries bit 0x80 just while the area is invalidated. It belongs to the
        // field's definition and has to be put back at once.
        f.SetLetter(fc::dataClass, static_cast<uint8_t>(imageKind | 128));
        InvalidateFieldArea();
        f.SetLetter(fc::dataClass, imageKind);
    }
}

ByteView GetFieldValueList() { return CurrentField().Piece(kValueListPiece); }
ByteView GetFieldRange() { return CurrentField().Piece(kRangePiece); }

void SetDefaultButtonHighlight(int on) {
    const int id = PanelWord(11);
    const FieldView button = FieldById(id);
    if (!button.Exists() || Kind(button) != 'p' || button.Letter(fc::dataClass) != 1) return;
    const uint8_t flags = FieldRuntimeFlags(id);
    // For the default button kFieldSelected records that the highlight is on, so a repeated call
    // with the same state does not touch the control.
    if (((flags & kFieldSelected) != 0) == (on != 0)) return;
    const KeepField keep;
    // The style call works on the current field, so the button is selected for it and the former
    // field comes back afterwards.
    SelectFieldById(id);
    SetDefaultButtonStyle(static_cast<int16_t>(on != 0));
    SetFieldRuntimeFlags(id, static_cast<uint8_t>(on ? flags | kFieldSelected : flags & ~kFieldSelected));
    keep.Restore();
}

void RefillListControl() {
    const FieldView f = CurrentField();
    char form = 0;
    ByteView value = GetFieldValue(&form);
    if (Kind(f) == 'o') {
        // Data no longer than one item has room for the choice but not for the list, so the items
        // come from the initial value: itemWidth 10 with dataLength 10 does this, with dataLength
        // 80 the data itself is used.
        if (f.Number(fb::itemWidth) >= f.Number(fb::dataLength)) value = f.Piece(kInitialValuePiece);
        FillComboItems(value.data(), static_cast<int>(value.size()));
        return;
    }
    if (IsOwnSpecialList(value)) return;
    FillListItems(value.data(), static_cast<int>(value.size()));
    // The remembered item number goes back to 0.
    FindRecord(f, 0, true).SetI16(4, 0);
}

}  // namespace kiv
