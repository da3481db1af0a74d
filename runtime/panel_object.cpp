/*
 * Manages panels as single store objects made of a head, a definition in numbered sections and a
 * RuntimeArea, and keeps the table of current pointers aimed at one of them. LoadPanel finds,
 * copies or reads a panel, and SelectPanel derives the section pointers that later calls work
 * through. Growth opens a gap inside the object, and the lengths that cover the gap are raised
 * with it. Because objects move, the current panel is remembered as window number and name and
 * selected again after a change. One definition at a time can be parked in the scratch file to
 * make room.
 */
#include "runtime/panel_object.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_record.h"
#include "runtime/library_file.h"
#include "runtime/national.h"
#include "runtime/object_store.h"
#include "runtime/repeat_group.h"
#include "runtime/results.h"
#include "runtime/section_edit.h"
#include "runtime/view_geometry.h"
#include "runtime/window_list.h"

namespace kiv {
namespace {

constexpr size_t kNameSize = 8;
// PanelBlock and window block part A words: part sizes, then part D's size
// and the piece lengths.
constexpr int kTableSizeWord = 0, kPartBWord = 1, kPartCWord = 2, kPartDWord = 3, kFirstPieceWord = 4;
constexpr size_t kControlHandleOffset = fb::controlHandle;  // in a field record's part B

// The one definition parked in the scratch file. It is known by owner and name because its object,
// which stays in the store without a definition, can move; length is checked again when it is read
// back.
struct Evicted {
    bool held = false;
    int16_t owner = 0;
    uint8_t name[kNameSize] = {};
    uint16_t length = 0;
};
Evicted evicted;

bool SameName(ByteView a, const uint8_t* b) {
    return a.size() >= kNameSize && std::memcmp(a.data(), b, kNameSize) == 0;
}

size_t Even(size_t n) { return (n + 1) & ~size_t{1}; }

// Which panel is current, by what survives objects moving.
struct PanelIdentity {
    bool any = false;
    int16_t owner = 0;
    uint8_t name[kNameSize] = {};
};

PanelIdentity CurrentIdentity() {
    PanelIdentity id;
    if (uint8_t* object = CurrentPanelObject()) {
        PanelObjectView v(object);
        if (v.bytes.size() < kPanelHeadSize) return id;
        id.any = true;
        id.owner = v.Owner();
        v.Name().CopyOut(0, id.name, kNameSize);
    }
    return id;
}

// Owner 0 matches only owner 0 here, unlike in FindPanelObjectOfWindow, so a saved identity never
// leads to another window's panel of the same name.
uint8_t* FindExact(const uint8_t* name, int16_t owner) {
    for (uint8_t* o = NextStoreObject(nullptr); o; o = NextStoreObject(o)) {
        PanelObjectView v(o);
        if (v.bytes.size() >= kPanelHeadSize && v.Owner() == owner && SameName(v.Name(), name)) return o;
    }
    return nullptr;
}

void Reselect(const PanelIdentity& id) {
    if (!id.any) return ClearCurrentPanel();
    if (uint8_t* object = FindExact(id.name, id.owner)) SelectPanel(object);
    else ClearCurrentPanel();
}

// Section 4 is the FieldIndex with one 16-bit entry per field id: 12 bytes mean 6 ids. The
// RuntimeArea is sized from this count.
uint16_t FieldIdCount(ByteView definition) {
    return static_cast<uint16_t>(DefinitionSection(definition, 4).size() / 2);
}

// Rule 3, over a copy of a definition.
void ClearControlHandles(ByteView definition) {
    for (ElementRecord field : SectionElements(DefinitionSection(definition, 3)))
        field.PartB().SetU32(kControlHandleOffset, 0);
}

void InitRuntimeArea(uint8_t* object, uint16_t fieldIds) {
    PanelObjectView v(object);
    ByteView area = v.RuntimeArea();
    area.Fill(0);
    area.SetU16(0, static_cast<uint16_t>(area.size()));
    area.SetU16(kRuntimeFieldCount, fieldIds);
}

// A new object for a definition of `length` bytes and its RuntimeArea; null
// when it would pass 65,535 bytes or no segment takes it.
uint8_t* AllocatePanel(uint16_t length, uint16_t fieldIds, int16_t owner, const uint8_t* name) {
    // Summed in size_t, so a definition near 65,535 bytes is refused here rather than wrapping in
    // the 16-bit length given to AllocateObject.
    const size_t total = kPanelHeadSize + size_t{length} + RuntimeAreaSize(fieldIds);
    if (total > kMaxObjectLength) return nullptr;
    uint8_t* object = AllocateObject(static_cast<uint16_t>(total));
    if (!object) return nullptr;
    StoreI16(object + kPanelOwner, owner);
    std::memcpy(object + kPanelName, name, kNameSize);
    StoreI16(object + kPanelKind, 0);
    StoreU16(object + kPanelDefinitionLength, length);
    StoreU16(object + kPanelRuntimeLength, static_cast<uint16_t>(RuntimeAreaSize(fieldIds)));
    InitRuntimeArea(object, fieldIds);
    return object;
}

// Grows an object by n bytes at `at` (an offset into it): the bytes from there
// move up. False, nothing changed, when the store refuses.
bool OpenGap(uint8_t* object, size_t at, uint16_t n) {
    if (n == 0) return true;
    // GrowObject adds the zeros at the object's end and the shift brings them to `at`: with 100
    // bytes, at 40 and n 10, bytes 40-99 go to 50-109. When `at` is the old end, the zeros already
    // lie in place.
    const size_t oldLength = LoadU16(object);
    if (!GrowObject(object, n)) return false;
    if (at < oldLength) ShiftObjectBytes(object, object + at, n);
    return true;
}

void CloseGap(uint8_t* object, size_t at, uint16_t n) {
    if (n == 0) return;
    const size_t length = LoadU16(object);
    // The bytes behind the gap come down before the cut, because ShrinkObject takes bytes off the
    // end. A gap that ends the object needs the cut alone.
    if (at + n < length) ShiftObjectBytes(object, object + at + n, -static_cast<int>(n));
    ShrinkObject(object, n);
}

// The definition from `source` (an object with one) into a new object of the
// current window; on no room the source's definition goes to the scratch
// file first and comes back from it (answer 4).
int16_t CopyDefinitionToNew(uint8_t* source, const uint8_t* name, uint8_t** made) {
    PanelObjectView from(source);
    // Read before any eviction, which leaves the source with definition length 0.
    const uint16_t length = from.DefinitionLength();
    const uint16_t ids = FieldIdCount(from.Definition());
    const int16_t owner = CurrentWindowNumber();
    if (uint8_t* object = AllocatePanel(length, ids, owner, name)) {
        PanelObjectView to(object);
        PanelObjectView again(source);  // allocation moves nothing, but read it afresh
        CopyPart(to.Definition(), again.Definition());
        *made = object;
        return RC_OK;
    }
    PanelIdentity sourceId;
    sourceId.any = true;
    sourceId.owner = from.Owner();
    from.Name().CopyOut(0, sourceId.name, kNameSize);
    // Evicting frees the source's definition bytes in its segment, and the second attempt may then
    // fit. It fails when another definition is already parked.
    if (EvictPanelDefinition(source) != 0) return RC_NO_MEMORY;
    uint8_t* object = AllocatePanel(length, ids, owner, name);
    // On success the source stays without a definition and its bytes stay in the scratch file;
    // RC_EVICTED tells the caller so.
    if (object && LoadScratchPanel(PanelObjectView(object).Definition()) == length) {
        *made = object;
        return RC_EVICTED;
    }
    // The new object must go first, so that the room it took is free for the source's definition.
    if (object) DeleteObject(object);
    // No room even now: the source takes its definition back.
    RestorePanelDefinition(sourceId.name);
    return RC_NO_MEMORY;
}

// Piece k (1-based) of a properties element: offset in part D and length,
// from the lengths table given.
struct Piece {
    size_t offset = 0;
    size_t length = 0;
};
// Pieces lie end to end, so an offset is the sum of the lengths before it: lengths 5, 3 and 7 put
// piece 3 at offset 8.
Piece PieceOf(ByteView table, int k) {
    Piece p;
    for (int i = 1; i <= k; ++i) {
        size_t n = ClampSize(table.I16(2 * static_cast<size_t>(kFirstPieceWord + i - 1)));
        if (i == k) p.length = n;
        else p.offset += n;
    }
    return p;
}
// Word k occupies bytes 2k and 2k + 1, so piece 1 (word 4) needs a table of at least 10 bytes.
bool TableHoldsWord(ByteView table, int k) { return table.size() >= 2 * static_cast<size_t>(k) + 2; }

// Grows part `part` (1 A, 2 B, 3 C, 4 D) of the current panel's properties by
// n bytes at the end of the part; every size that counts it grows.
bool GrowPropertiesPart(uint8_t* object, int part, uint16_t n) {
    if (n == 0) return true;
    ByteView def = PanelObjectView(object).Definition();
    ElementRecord props(DefinitionSection(def, 1));
    // Every size is taken before the gap opens. The leading 2 is the record's length word: table
    // 20, B 10, C 30 and D 6 give ends 22, 32, 62 and 68.
    const size_t table = ClampSize(props.Word(kTableSizeWord)), b = ClampSize(props.Word(kPartBWord));
    const size_t c = ClampSize(props.Word(kPartCWord)), total = props.TotalLength();
    const size_t ends[4] = {2 + table, 2 + table + b, 2 + table + b + c, total};
    if (total + n > kMaxObjectLength || def.size() + n > kMaxObjectLength) return false;
    const size_t at = kPanelHeadSize + kDefinitionHeadSize + ends[part - 1];
    if (!OpenGap(object, at, n)) return false;
    const uint16_t length = static_cast<uint16_t>(def.size() + n);
    // The view def keeps its old size, which makes def.size() + n the new length. The head must
    // hold it before the view is taken again, or the grown view would miss the last n bytes.
    StoreU16(object + kPanelDefinitionLength, length);
    ByteView grown = PanelObjectView(object).Definition();
    ElementRecord element(grown.From(kDefinitionHeadSize));
    const int word = part == 1 ? kTableSizeWord : part == 2 ? kPartBWord : part == 3 ? kPartCWord : kPartDWord;
    grown.SetU16(kDefinitionHeadSize, static_cast<uint16_t>(total + n));
    element = ElementRecord(grown.From(kDefinitionHeadSize));
    element.SetWord(word, static_cast<int16_t>(element.Word(word) + n));
    grown.SetU16(4, static_cast<uint16_t>(grown.U16(4) + n));  // section 1's size
    grown.SetU16(0, length);
    return true;
}

// Caller piece lengths into a stored table, each cut so that the pieces fit
// part D: a reader of a piece never starts past it.
void CopyPieceLengths(ByteView stored, ByteView caller, size_t partD) {
    // used never passes partD, so the subtraction cannot wrap: with 10 bytes in part D, lengths 6,
    // 7 and 2 are stored as 6, 4 and 0. A word the caller's table lacks keeps its stored length,
    // cut in the same way.
    size_t used = 0;
    for (int k = 0; k < kPropertiesPieceCount; ++k) {
        const size_t w = 2 * static_cast<size_t>(kFirstPieceWord + k);
        if (!stored.Holds(w, 2)) break;
        const int16_t given = caller.Holds(w, 2) ? caller.I16(w) : stored.I16(w);
        const size_t n = std::min(ClampSize(given), partD - used);
        stored.SetI16(w, static_cast<int16_t>(n));
        used += n;
    }
}

void ConvertPiece(ByteView d, Piece p, bool toDisplay) {
    ByteView bytes = d.Sub(p.offset, p.length);
    if (bytes.empty()) return;
    const int n = static_cast<int>(bytes.size());
    if (toDisplay) ConvertOemToAnsi(n, bytes.data(), bytes.data());
    else ConvertAnsiToOem(n, bytes.data(), bytes.data());
}

// The bytes of a caller's PanelBlock into the properties of an object whose
// parts are at least as long as the caller's.
void CopyPropertiesFromBlock(uint8_t* object, const CompositeBlock& block) {
    ElementRecord props(DefinitionSection(PanelObjectView(object).Definition(), 1));
    CopyPart(props.PartB(), block.PartB());
    CopyPart(props.PartC(), block.PartC());
    // The caller's table is not copied whole: its part sizes describe the caller's layout, while
    // the stored ones must go on describing the element. Conversion comes last and goes by the
    // stored lengths, which may have been cut.
    ByteView stored = props.Table();
    CopyPieceLengths(stored, block.Table(), props.PartD().size());
    CopyPart(props.PartD(), block.PartD());
    for (int k = 1; k <= 2; ++k) ConvertPiece(props.PartD(), PieceOf(stored, k), true);
}

// A piece of a field record grows by n bytes at its end; the record, section 3,
// the definition and the object grow with it, and FieldIndex follows the
// records that moved. The field's base record holds the pieces.
bool GrowFieldPiece(int id, int piece, size_t n) {
    uint8_t* object = CurrentPanelObject();
    const int baseId = FieldView(CurrentPointers().field).BaseId();
    const long at = FieldRecordOffset(baseId);
    if (!object || at < 0) return false;
    ByteView def = PanelObjectView(object).Definition();
    const size_t sectionStart = static_cast<size_t>(CurrentPointers().fieldSection.data() - def.data());
    ElementRecord record = FieldRecordAt(static_cast<size_t>(at));
    const size_t dStart = static_cast<size_t>(record.PartD().data() - record.Bytes().data());
    const size_t dSize = record.PartD().size();
    const Piece p = PieceOf(record.Table(), piece);
    // Part D ends up with an even size: 6 bytes growing by 3 take 4 more, the last being padding.
    const size_t growth = n + ((dSize + n) % 2);
    if (record.TotalLength() + growth > kMaxObjectLength || def.size() + growth > kMaxObjectLength ||
        p.offset + p.length > dSize)
        return false;
    const size_t recordAt = kPanelHeadSize + sectionStart + static_cast<size_t>(at);
    const size_t dEnd = recordAt + dStart + dSize;
    if (!OpenGap(object, dEnd, static_cast<uint16_t>(growth))) return false;
    // The pieces behind this one move up by n inside part D.
    uint8_t* d = object + recordAt + dStart;
    // Take pieces of 2 and 4 bytes, the first growing by 3: the gap opens at 6, bytes 2-5 go to
    // 5-8, bytes 2-4 become zero and byte 9 is the padding.
    const size_t pieceEnd = p.offset + p.length;
    std::memmove(d + pieceEnd + n, d + pieceEnd, dSize - pieceEnd);
    std::memset(d + pieceEnd, 0, n);
    uint8_t* r = object + recordAt;
    StoreU16(r, static_cast<uint16_t>(LoadU16(r) + growth));
    StoreI16(r + 2 + 2 * kPartDWord, static_cast<int16_t>(LoadI16(r + 2 + 2 * kPartDWord) + growth));
    const size_t pieceWord = 2 + 2 * static_cast<size_t>(kFirstPieceWord + piece - 1);
    StoreI16(r + pieceWord, static_cast<int16_t>(LoadI16(r + pieceWord) + n));
    uint8_t* head = object + kPanelHeadSize;
    StoreU16(head + 4 + 2 * 2, static_cast<uint16_t>(LoadU16(head + 4 + 2 * 2) + growth));  // section 3
    StoreU16(head, static_cast<uint16_t>(LoadU16(head) + growth));
    StoreU16(object + kPanelDefinitionLength, static_cast<uint16_t>(LoadU16(head)));
    // Section 4 lies behind section 3 and has moved, so the pointers are derived again before
    // FieldIndex is touched.
    SelectPanel(object);
    ByteView index = CurrentPointers().fieldIndex;
    for (size_t i = 0; i + 1 < index.size(); i += 2) {
        const uint16_t v = index.U16(i);
        // Entries are offsets counted from 1. With at = 100 and growth 4, entry 101, the grown
        // record itself, stays and entry 161 becomes 165.
        if (v > static_cast<size_t>(at) + 1) index.SetU16(i, static_cast<uint16_t>(v + growth));
    }
    // SelectPanel leaves the current field's pointers alone, so they are set anew, for the id
    // asked for and not its base.
    return SelectFieldById(id) == 0;
}

// The window record's current-panel name (part C bytes 8-15).
void RecordWindowPanel(const uint8_t* name) { CurrentPointers().window.c.CopyIn(8, name, kNameSize); }

}  // namespace

// --- views and look-ups ------------------------------------------------------------

PanelObjectView::PanelObjectView(uint8_t* o) : object(o), bytes(StoreObjectView(o)) {}

ByteView DefinitionSection(ByteView definition, int n) {
    if (n < 1 || n > kSectionCount) return ByteView();
    // Sections follow each other in number order behind the head, whose size words start at byte
    // 4: sizes 40, 0 and 100 put section 3 at 40 behind the head.
    size_t at = kDefinitionHeadSize;
    for (int i = 1; i < n; ++i) at += definition.U16(4 + 2 * static_cast<size_t>(i - 1));
    return definition.Sub(at, definition.U16(4 + 2 * static_cast<size_t>(n - 1)));
}

bool DefinitionIsSound(ByteView def) {
    // Sizes are checked from the outside in: the head, the sum of the sections, then the parts of
    // section 1, so that later tests can build on the earlier ones.
    if (def.size() < kDefinitionHeadSize || def.U16(0) != def.size()) return false;
    if (def.I16(2) != kSectionCount) return false;
    size_t sum = kDefinitionHeadSize;
    for (int i = 0; i < kSectionCount; ++i) sum += def.U16(4 + 2 * static_cast<size_t>(i));
    if (sum != def.size()) return false;
    for (int n = 4; n <= 6; ++n)
        if (DefinitionSection(def, n).size() % 2) return false;
    ByteView first = DefinitionSection(def, 1);
    ElementRecord props(first);
    if (props.TotalLength() != first.size() || first.size() < 2 + 8) return false;
    const size_t table = ClampSize(props.Word(kTableSizeWord));
    const size_t parts = 2 + table + ClampSize(props.Word(kPartBWord)) + ClampSize(props.Word(kPartCWord));
    // The four size words lie in the table itself, hence the minimum of 8. The parts may end
    // before the record does but not behind it.
    return table >= 8 && parts + ClampSize(props.Word(kPartDWord)) <= first.size();
}

int16_t CurrentWindowNumber() { return CurrentPointers().window.b.I16(0); }

// Owner 0 accepts a panel of any window. The ObjectStore is searched first, so a panel there hides
// a GlobalStore object of the same name. The size test asks only for the head common to panels and
// menus.
uint8_t* FindPanelObjectOfWindow(const uint8_t* name, int16_t owner) {
    auto matches = [&](uint8_t* object) {
        PanelObjectView v(object);
        return v.bytes.size() >= kPanelKind + 2 && SameName(v.Name(), name) && (owner == 0 || v.Owner() == owner);
    };
    for (uint8_t* o = NextStoreObject(nullptr); o; o = NextStoreObject(o))
        if (matches(o)) return o;
    for (uint8_t* o = NextNamedGlobalObject(nullptr); o; o = NextNamedGlobalObject(o))
        if (matches(o)) return o;
    return nullptr;
}

uint8_t* FindPanelObject(const uint8_t* name) { return FindPanelObjectOfWindow(name, CurrentWindowNumber()); }

// The buffer is both question and answer: blank or zero asks for the first name, otherwise for the
// name after the given one. With A, B and C stored, B gives C; C, or a name no longer stored,
// gives 0 and leaves the buffer as it was.
int GetNextPanelName(ByteView nameBuffer) {
    const int16_t owner = CurrentWindowNumber();
    uint8_t name[kNameSize] = {};
    nameBuffer.CopyOut(0, name, kNameSize);
    bool take = name[0] == 0 || name[0] == ' ';
    for (uint8_t* o = NextStoreObject(nullptr); o; o = NextStoreObject(o)) {
        PanelObjectView v(o);
        if (v.bytes.size() < kPanelHeadSize || v.Kind() == kMenuObjectKind || (owner && v.Owner() != owner)) continue;
        if (take) {
            nameBuffer.CopyIn(0, v.Name().data(), kNameSize);
            return 1;
        }
        take = SameName(v.Name(), name);
    }
    return 0;
}

// --- selection ---------------------------------------------------------------------

int SelectPanel(uint8_t* object) {
    // The current field and repeat group keep their old pointers, so a caller that changes panels
    // has to clear or select the field itself.
    auto& t = CurrentPointers();
    PanelObjectView v(object);
    t.panelObject = v.bytes;
    // A panel without definition has no sections: nothing may point at what
    // was there before.
    ByteView def = v.Definition();
    t.panelDefinition = def;
    t.propertiesSection = DefinitionSection(def, 1);
    SelectPanelProperties(t.propertiesSection);
    t.staticSection = DefinitionSection(def, 2);
    t.fieldSection = DefinitionSection(def, 3);
    t.fieldIndex = DefinitionSection(def, 4);
    t.fieldSequence = DefinitionSection(def, 5);
    t.tabOrder = DefinitionSection(def, 6);
    t.repeatGroupSection = DefinitionSection(def, 7);
    t.groupSection = DefinitionSection(def, 8);
    return SelectRuntimeArea(object);
}

int SelectPanelProperties(ByteView element) {
    SelectElementParts(CurrentPointers().properties, element);
    return 0;
}

int SelectRuntimeArea(uint8_t* object) {
    auto& t = CurrentPointers();
    PanelObjectView v(object);
    ByteView area = v.RuntimeArea();
    t.runtimeArea = area;
    // Occurrence data starts behind the part sized by the field count. InitRuntimeArea has set
    // that count; in a new area nothing lies behind it yet.
    t.firstOccurrence = area.empty() ? ByteView() : area.From(RuntimeAreaSize(area.U16(kRuntimeFieldCount)));
    return 0;
}

void ClearCurrentPanel() {
    auto& t = CurrentPointers();
    t.panelObject = t.panelDefinition = t.propertiesSection = {};
    t.properties = {};
    t.staticSection = t.fieldSection = t.fieldIndex = t.fieldSequence = t.tabOrder = {};
    t.repeatGroupSection = t.groupSection = t.runtimeArea = t.firstOccurrence = {};
    ClearCurrentField();
}

int SelectPanelByName(const uint8_t* name) {
    uint8_t* object = FindPanelObject(name);
    if (!object || PanelObjectView(object).Kind() == kMenuObjectKind) return 1;
    SelectPanel(object);
    return 0;
}

// --- loading, setting, getting, copying, dropping ------------------------------------

namespace {

// A panel of that name held by another window, or null.
uint8_t* OtherWindowsPanel(const uint8_t* name) {
    // No owner test is needed: LoadPanel calls this once the current window has turned out to have
    // no panel of the name. Panels without a definition are passed over, having nothing to copy.
    for (uint8_t* o = NextStoreObject(nullptr); o; o = NextStoreObject(o)) {
        PanelObjectView v(o);
        if (v.bytes.size() >= kPanelHeadSize && v.Kind() != kMenuObjectKind && v.DefinitionLength() &&
            SameName(v.Name(), name))
            return o;
    }
    return nullptr;
}

// Another window's panel copied into a new object of the current window
// (RC_EVICTED when the room was made by the scratch file).
int16_t CopyOtherWindowsPanel(uint8_t* other, const uint8_t* name, uint8_t** made) {
    const int16_t result = CopyDefinitionToNew(other, name, made);
    if (result == RC_NO_MEMORY) return result;
    ClearControlHandles(PanelObjectView(*made).Definition());
    return result;
}

// The library member read into a new object with its RuntimeArea; a menu,
// an absent member or one that is not a sound panel is no panel here.
int16_t ReadLibraryPanel(const uint8_t* name, uint8_t** made) {
    const uint16_t length = FindMemberLength(name);
    if (length == 0) return RC_NOT_DONE;
    if (kPanelHeadSize + size_t{length} > kMaxObjectLength) {
        UnlockLibrary();
        return RC_NOT_DONE;
    }
    // The RuntimeArea is left out for now, as its size depends on a field count that is known only
    // after the member is read.
    uint8_t* object = AllocateObject(static_cast<uint16_t>(kPanelHeadSize + length));
    if (!object) {
        UnlockLibrary();
        return RC_NO_MEMORY;
    }
    StoreU16(object + kPanelDefinitionLength, length);
    ByteView def = PanelObjectView(object).Definition();
    const bool read = ReadMember(name, def) == length;
    if (!read || def.I16(2) == kMenuSectionCount || !DefinitionIsSound(def)) {
        DeleteObject(object);
        return RC_NOT_DONE;
    }
    // The field sections are checked with the panel selected.
    const PanelIdentity before = CurrentIdentity();
    SelectPanel(object);
    const uint16_t ids = FieldIdCount(def);
    int16_t refused = RC_OK;
    if (CheckPanelFields() != 0 || !ElementSectionIsSound(DefinitionSection(def, 2), 8) ||
        !ElementSectionIsSound(DefinitionSection(def, 8), 8))
        refused = RC_NOT_DONE;
    else if (!GrowObject(object, static_cast<uint16_t>(RuntimeAreaSize(ids)))) refused = RC_NO_MEMORY;
    if (refused != RC_OK) {
        // The current pointers lead into the object being deleted, so the earlier panel is looked
        // up again by name.
        DeleteObject(object);
        Reselect(before);
        return refused;
    }
    StoreU16(object + kPanelRuntimeLength, static_cast<uint16_t>(RuntimeAreaSize(ids)));
    InitRuntimeArea(object, ids);
    ElementRecord(DefinitionSection(PanelObjectView(object).Definition(), 1)).PartC().SetByte(kFullPaintFlag, 1);
    // The panel load hook does nothing in this system.
    *made = object;
    return RC_OK;
}

// A RuntimeArea for an object that has a definition but none yet.
bool EnsureRuntimeArea(uint8_t* object) {
    PanelObjectView v(object);
    if (v.RuntimeLength() != 0 || !v.DefinitionLength()) return true;
    const uint16_t ids = FieldIdCount(v.Definition());
    if (!GrowObject(object, static_cast<uint16_t>(RuntimeAreaSize(ids)))) return false;
    StoreU16(object + kPanelRuntimeLength, static_cast<uint16_t>(RuntimeAreaSize(ids)));
    InitRuntimeArea(object, ids);
    return true;
}

}  // namespace

// The current window's own panel as it is, else another window's copied,
// else the library's.
int16_t LoadPanel(const uint8_t* name) {
    if (name[0] == 0) return RC_NOT_DONE;
    int16_t result = RC_OK;
    uint8_t* object = FindPanelObject(name);
    if (object) {
        if (PanelObjectView(object).Kind() == kMenuObjectKind) return RC_NOT_DONE;
    } else {
        uint8_t* other = OtherWindowsPanel(name);
        result = other ? CopyOtherWindowsPanel(other, name, &object) : ReadLibraryPanel(name, &object);
        // RC_EVICTED still means that a panel was made, so it goes on to be selected and the code
        // is passed to the caller.
        if (result != RC_OK && result != RC_EVICTED) return result;
        // ReadLibraryPanel leaves owner and name zero in the head; without them FindPanelObject
        // could not find the panel again.
        StoreI16(object + kPanelOwner, CurrentWindowNumber());
        std::memcpy(object + kPanelName, name, kNameSize);
    }
    if (!EnsureRuntimeArea(object)) return RC_NO_MEMORY;
    SelectPanel(object);
    ClearCurrentField();
    return result;
}

int16_t SetPanelProperties(uint8_t* block, uint8_t* object) {
    const CompositeBlock caller(block, kPartDWord);
    const PanelIdentity before = CurrentIdentity();
    const bool isNew = !object;
    if (object) {
        const ByteView def = PanelObjectView(object).Definition();
        if (def.empty()) return RC_NOT_DONE;
        ElementRecord props(DefinitionSection(def, 1));
        // Growing one part leaves the sizes of the others alone, so the four measured here hold
        // for the whole loop. Parts C and D are rounded up to even, 7 bytes to 8, and a part
        // already long enough is never cut.
        const size_t have[4] = {props.Table().size(), props.PartB().size(), props.PartC().size(),
                                props.PartD().size()};
        const size_t want[4] = {caller.Table().size(), caller.PartB().size(), Even(caller.PartC().size()),
                                Even(caller.PartD().size())};
        for (int part = 1; part <= 4; ++part) {
            if (want[part - 1] <= have[part - 1]) continue;
            const size_t n = want[part - 1] - have[part - 1];
            if (n > kMaxObjectLength || !GrowPropertiesPart(object, part, static_cast<uint16_t>(n))) {
                Reselect(before);
                return RC_NO_MEMORY;
            }
        }
    } else {
        // A new panel starts with section 1 alone. The other section sizes stay zero from the
        // allocation, and the field count is 0.
        const size_t d = Even(caller.PartD().size());
        const size_t element = kPropertiesFixedSize + d;
        const size_t definition = kDefinitionHeadSize + element;
        uint8_t name[kNameSize] = {};
        caller.PartC().CopyOut(0, name, kNameSize);
        if (definition > kMaxObjectLength) return RC_NO_MEMORY;
        object = AllocatePanel(static_cast<uint16_t>(definition), 0, CurrentWindowNumber(), name);
        if (!object) return RC_NO_MEMORY;
        ByteView def = PanelObjectView(object).Definition();
        def.SetU16(0, static_cast<uint16_t>(definition));
        def.SetI16(2, kSectionCount);
        def.SetU16(4, static_cast<uint16_t>(element));
        ByteView props = def.From(kDefinitionHeadSize);
        props.SetU16(0, static_cast<uint16_t>(element));
        // Bytes 2, 4, 6 and 8 of the element are table words 0 to 3. They must be set before
        // CopyPropertiesFromBlock, which finds the parts through them.
        props.SetI16(2, kPropertiesTableSize);
        props.SetI16(4, kPropertiesPartBSize);
        props.SetI16(6, kPropertiesPartCSize);
        props.SetI16(8, static_cast<int16_t>(d));
    }
    CopyPropertiesFromBlock(object, caller);
    // Set after the copy, which would otherwise overwrite it with the caller's part C.
    if (isNew) ElementRecord(DefinitionSection(PanelObjectView(object).Definition(), 1)).PartC().SetByte(kFullPaintFlag, 1);
    SelectPanel(object);
    ClearCurrentField();
    return RC_OK;
}

int16_t GetPanelDefinition(uint8_t* block) {
    const CompositeBlock caller(block, kPartDWord);
    ElementRecord props(CurrentPointers().propertiesSection);
    if (CurrentPointers().propertiesSection.empty()) return RC_NOT_DONE;
    CopyPart(caller.PartB(), props.PartB());
    CopyPart(caller.PartC(), props.PartC());
    const ByteView mine = caller.Table(), stored = props.Table();
    const ByteView to = caller.PartD(), from = props.PartD();
    auto both = [&](int w) { return TableHoldsWord(mine, w) && TableHoldsWord(stored, w); };

    // There are two ways to answer. A caller with room in part D and no piece lengths gets part D
    // whole, with the stored lengths filled in; one that gives lengths gets each piece in a slot
    // of its own.
    bool whole = to.size() > 0;
    for (int w = kFirstPieceWord; w < kFirstPieceWord + kPropertiesPieceCount && whole; ++w)
        if (TableHoldsWord(mine, w) && mine.I16(2 * static_cast<size_t>(w)) != 0) whole = false;
    if (whole) {
        const size_t n = CopyPart(to, from);
        caller.SetWord(kPartDWord, static_cast<int16_t>(n));
        ByteView copied = to.Sub(0, n);
        for (int k : {1, 2, 6, 8})
            if (k <= 2 || TableHoldsWord(stored, kFirstPieceWord + k - 1)) ConvertPiece(copied, PieceOf(stored, k), false);
        for (int w = kFirstPieceWord; w < kFirstPieceWord + kPropertiesPieceCount; ++w)
            if (w < 9 ? TableHoldsWord(mine, w) : both(w)) mine.SetI16(2 * static_cast<size_t>(w), stored.I16(2 * static_cast<size_t>(w)));
        return RC_OK;
    }
    for (int k = 1; k <= kPropertiesPieceCount; ++k) {
        const int w = kFirstPieceWord + k - 1;
        if (k >= 6 && !both(w)) continue;
        // Source and target offsets come from different tables: caller lengths 10 and 20 and
        // stored lengths 4 and 6 take piece 2 from offset 4 to offset 10. The caller's lengths are
        // not changed.
        const Piece mineP = PieceOf(mine, k), storedP = PieceOf(stored, k);
        ByteView dst = to.Sub(mineP.offset, mineP.length);
        size_t n = CopyPart(dst, from.Sub(storedP.offset, storedP.length));
        if (k <= 2) ConvertPiece(dst, Piece{0, n}, false);
    }
    return RC_OK;
}

int16_t CopyPanel(const uint8_t* newName) {
    uint8_t* source = CurrentPanelObject();
    if (!source || PanelObjectView(source).DefinitionLength() == 0) return RC_NOT_DONE;
    const PanelIdentity before = CurrentIdentity();
    uint8_t* copy = nullptr;
    int16_t result = CopyDefinitionToNew(source, newName, &copy);
    if (result == RC_NO_MEMORY) {
        // CopyDefinitionToNew may have evicted and restored the source, which moves objects, so
        // the old pointers cannot be used.
        Reselect(before);
        return result;
    }
    ByteView def = PanelObjectView(copy).Definition();
    ClearControlHandles(def);
    ElementRecord(DefinitionSection(def, 1)).PartC().CopyIn(0, newName, kNameSize);
    RecordWindowPanel(newName);
    SelectPanel(copy);
    ClearCurrentField();
    return result;
}

void DropObject(uint8_t* object) {
    PanelObjectView v(object);
    // A panel whose definition is parked takes the scratch file with it; otherwise evicted.held
    // would stay set and refuse later evictions.
    if (evicted.held && v.DefinitionLength() == 0 && v.Owner() == evicted.owner && SameName(v.Name(), evicted.name)) {
        DeleteScratchPanel();
        evicted = Evicted{};
    }
    PanelIdentity current = CurrentIdentity();
    // Both actions belong to the if, joined by the comma. Without any = false, Reselect could
    // settle on another object of the same name and owner.
    if (CurrentPanelObject() == object) current.any = false, ClearCurrentPanel();
    DeleteObject(object);
    Reselect(current);
}

int DropPanelObject(const uint8_t* name) {
    uint8_t* object = FindPanelObject(name);
    if (!object) return 1;
    DropObject(object);
    return 0;
}

int16_t DestroyPanelControls(const uint8_t* name) {
    if (SelectPanelByName(name) != 0) return RC_NOT_DONE;
    ByteView area = CurrentPointers().runtimeArea;
    // Without its definition the panel has no records to reach the controls through, so nothing is
    // destroyed.
    if (CurrentPointers().panelDefinition.empty()) return RC_EVICTED;
    const int ids = area.U16(kRuntimeFieldCount);
    for (int id = 1; id <= ids; ++id) {
        // Each id has one flag byte behind the fixed part, id 1 in the first. Bit 0 marks an
        // existing control, and only that bit is cleared.
        const size_t at = kRuntimeFixedSize - 1 + static_cast<size_t>(id);
        if (!(area.Byte(at) & 1)) continue;
        if (SelectFieldById(id) == 0) DestroyFieldControl();
        area.SetByte(at, static_cast<uint8_t>(area.Byte(at) & ~1));
    }
    ClearCurrentField();
    // The controls leave the panel's colour behind them.
    if (CurrentPointers().window.c.size() > wc::show && CurrentPointers().window.c.Byte(wc::show) != 'y') {
        const int16_t took = BeginWindowDrawing();
        PaintPanelBackground();
        EndWindowDrawing(took);
    }
    return RC_OK;
}

int WritePanel() {
    uint8_t name[kNameSize];
    CurrentPointers().window.c.CopyOut(8, name, kNameSize);
    // The size is tested before the first byte of name, which is filled only when the record is
    // long enough.
    if (CurrentPointers().window.c.size() < 16 || name[0] == 0) return kMemberRefused;
    uint8_t* object = FindPanelObject(name);
    // A panel whose definition is in the scratch file has nothing to write:
    // an empty member would take the place of the stored panel.
    if (!object || PanelObjectView(object).Kind() == kMenuObjectKind ||
        PanelObjectView(object).DefinitionLength() == 0)
        return kMemberRefused;
    PanelObjectView v(object);
    // The panel write hook does nothing in this system.
    std::vector<uint8_t> copy(v.Definition().data(), v.Definition().data() + v.Definition().size());
    // The handles mean something only while the panel runs: the member gets zeros, and the live
    // object keeps its own.
    ClearControlHandles(ByteView(copy.data(), copy.size()));
    return WriteMember(v.Name().data(), copy.data(), static_cast<uint16_t>(copy.size()));
}

// WRITE-OBJECT-PART: part B word 0 the offset, word 1 the id; part C the
// area, the part, the piece letter and 'y' to draw the title again; part D
// the bytes.
int16_t WriteObjectPart(uint8_t* block) {
    const CompositeBlock b(block, kPartDWord);
    const int16_t offset = b.PartB().I16(0), id = b.PartB().I16(2);
    const uint8_t area = b.PartC().Byte(0), part = b.PartC().Byte(1), letter = b.PartC().Byte(2);
    const ByteView data = b.PartD();
    if (offset < 0) return RC_NOT_DONE;
    const size_t at = static_cast<size_t>(offset), n = data.size();
    // A function rather than a fixed value, because growing a piece moves the parts and they have
    // to be looked up again. For a field, part B comes from its own record, C and D from its base.
    auto target = [&]() -> ElementParts {
        auto& t = CurrentPointers();
        if (area == 'W') return CurrentWindowRecord() ? t.window : ElementParts{};
        if (area == 'P') return t.properties;
        if (area == 'R') return t.repeatGroup;
        return {t.field.a, t.field.ownB, t.field.baseC, t.field.baseD};
    };
    if (area == 'F' && (CurrentPointers().fieldSection.empty() || SelectFieldById(id) != 0)) return RC_NOT_DONE;
    // A repeat group has no pieces.
    if (area == 'R' && (part == 'V' || SelectRepeatGroup(id) != 0)) return RC_NOT_DONE;
    if (area != 'W' && area != 'P' && area != 'F' && area != 'R') return RC_NOT_DONE;
    ElementParts parts = target();
    if (parts.a.empty()) return RC_NOT_DONE;
    ByteView into;
    if (part == 'L') into = parts.a;
    else if (part == 'N') into = parts.b;
    else if (part == 'C') into = parts.c;
    if (part == 'V') {
        const int k = letter - 'A' + 1;
        if (k < 1 || k > 9 || !TableHoldsWord(parts.a, kFirstPieceWord + k - 1)) return RC_NOT_DONE;
        Piece p = PieceOf(parts.a, k);
        if (at + n > p.length) {
            // A write may start at the piece's end but not behind it, which would leave a hole.
            // Panel pieces do not grow here.
            if (area == 'P' || at > p.length) return RC_NOT_DONE;
            // Writing 6 bytes at 3 into a piece of 5 must reach 9: a window caption is given that
            // new length, a field piece the missing 4.
            const bool grown = area == 'W' ? k == 1 && GrowCurrentWindowCaption(at + n) == 0
                                           : GrowFieldPiece(id, k, at + n - p.length);
            if (!grown) return RC_NOT_DONE;
            parts = target();
            p = PieceOf(parts.a, k);
        }
        into = parts.d.Sub(p.offset, p.length);
    } else if (part != 'L' && part != 'N' && part != 'C') {
        return RC_NOT_DONE;
    }
    if (!into.Holds(at, n)) return RC_NOT_DONE;
    into.CopyIn(at, data.data(), n);
    if (area == 'W' && b.PartC().Byte(4) == 'y') SetWindowCaption();
    return RC_OK;
}

void SetPanelOrigin(const uint8_t* moveBlock) {
    if (!moveBlock) return;
    ByteView b = CurrentPointers().properties.b;
    const int16_t mode = LoadI16(moveBlock), row = LoadI16(moveBlock + 2), column = LoadI16(moveBlock + 4);
    // Mode 1 sets the origin, mode 2 moves it: row 10 and a block row of -3 give 7. Other modes
    // change nothing.
    if (mode == 1) {
        b.SetI16(4, row);
        b.SetI16(6, column);
    } else if (mode == 2) {
        b.SetI16(4, static_cast<int16_t>(b.I16(4) + row));
        b.SetI16(6, static_cast<int16_t>(b.I16(6) + column));
    }
}

// --- the scratch file ----------------------------------------------------------------

int EvictPanelDefinition(uint8_t* object) {
    PanelObjectView v(object);
    const uint16_t length = v.DefinitionLength();
    // The scratch file holds one definition, so a second eviction is refused until the first is
    // restored or dropped.
    if (length == 0 || evicted.held || ScratchPanelHeld()) return -1;
    // Written before the store changes: if saving fails, the panel is still complete.
    if (SaveScratchPanel(v.Definition().data(), length) != 0) return -1;
    const PanelIdentity current = CurrentIdentity();
    evicted.held = true;
    evicted.owner = v.Owner();
    v.Name().CopyOut(0, evicted.name, kNameSize);
    evicted.length = length;
    // The RuntimeArea slides down to the head, and the shortened object stays as the mark that
    // RestorePanelDefinition looks for.
    CloseGap(object, kPanelHeadSize, length);
    StoreU16(object + kPanelDefinitionLength, 0);
    Reselect(current);
    return 0;
}

int RestorePanelDefinition(const uint8_t* name) {
    if (!evicted.held || std::memcmp(name, evicted.name, kNameSize) != 0) return 1;
    uint8_t* object = nullptr;
    // The owner comes from the eviction record, so the panel is found even when another window has
    // become current.
    for (uint8_t* o = NextStoreObject(nullptr); o && !object; o = NextStoreObject(o)) {
        PanelObjectView v(o);
        if (v.bytes.size() >= kPanelHeadSize && v.Kind() != kMenuObjectKind && v.DefinitionLength() == 0 &&
            v.Owner() == evicted.owner && SameName(v.Name(), name))
            object = o;
    }
    if (!object || LoadScratchPanel(ByteView()) != evicted.length) return 1;
    const PanelIdentity current = CurrentIdentity();
    const uint16_t length = evicted.length;
    // No room leaves both the panel and the scratch file as they were, so a later attempt is
    // possible.
    if (!OpenGap(object, kPanelHeadSize, length)) return 1;
    StoreU16(object + kPanelDefinitionLength, length);
    if (LoadScratchPanel(PanelObjectView(object).Definition()) != length) {
        StoreU16(object + kPanelDefinitionLength, 0);
        CloseGap(object, kPanelHeadSize, length);
        Reselect(current);
        return 1;
    }
    DeleteScratchPanel();
    evicted = Evicted{};
    Reselect(current);
    return 0;
}

// --- bound caller areas --------------------------------------------------------------

void BindPanelArea(size_t slot, const void* address) {
    // The RuntimeArea moves with its object, so slot is a byte offset into it, not a pointer. The
    // address is stored as 64 bits; the caller's bytes are not copied.
    CurrentPointers().runtimeArea.SetU64(slot, reinterpret_cast<uintptr_t>(address));
}

}  // namespace kiv
