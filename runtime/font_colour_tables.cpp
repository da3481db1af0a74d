/*
 * Keeps font and colour definitions as tagged sections inside the second global object, and finds,
 * adds, replaces and deletes their records. A section is loaded on first use from a member of the
 * font library, or started empty, and SaveFontSection writes it back. The setters build a whole
 * record in a vector, and ReplaceRecord then splices it into the object. A change of size moves
 * the bytes behind it, so record views and current-pointer entries taken earlier must be fetched
 * again. Font handles and the first byte of each colour spec have meaning only at run time and are
 * zeroed on load and in the saved copy.
 */
#include "runtime/font_colour_tables.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/blocks.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/library_file.h"
#include "runtime/object_store.h"
#include "runtime/panel_object.h"
#include "runtime/results.h"

namespace kiv {
namespace {

constexpr size_t kSectionsStart = 4;  // behind the object's length and kind words
// Least part sizes of a stored record; BuildRecord keeps a larger part if the replaced record had
// one.
constexpr size_t kFontPartBSize = 10, kFontPartCSize = 6, kColourPartBSize = 2, kColourPartCSize = 16;
// One byte less than kFontPartCSize: the search for an equal font ignores the sixth style byte,
// while the test for a changed definition in SetFontRecord compares all six.
constexpr size_t kComparedStyleBytes = 5;

const uint8_t* MemberName(int16_t tag) {
    return reinterpret_cast<const uint8_t*>(tag == kFontTag ? "fontsrec" : "colorrec");
}

// The tables live in the second object of the global chain. The result is null while the chain has
// fewer than two.
uint8_t* TablesObject() {
    uint8_t* first = NextGlobalObject(nullptr);
    return first ? NextGlobalObject(first) : nullptr;
}

// Removes the n bytes that end at `end` inside the object.
void CloseGap(uint8_t* object, uint8_t* end, size_t n) {
    // The bytes behind the gap must move down before the object shrinks, or its tail would be
    // lost. A gap at the very end has nothing behind it and needs no move.
    if (end != object + StoreObjectView(object).size()) ShiftObjectBytes(object, end, -static_cast<int>(n));
    ShrinkObject(object, static_cast<uint16_t>(n));
}

// The offset of the section's tag in object 2, or 0 when it is not there.
size_t SectionOffset(int16_t tag) {
    const ByteView o = StoreObjectView(TablesObject());
    for (size_t at = kSectionsStart; o.Holds(at, 4);) {
        const size_t length = o.U16(at + 2);
        // A length below 2 or past the object's end leaves no way to locate the sections behind
        // it, so the search gives up.
        if (length < 2 || !o.Holds(at + 2, length)) return 0;
        if (o.I16(at) == tag) return at;
        at += 2 + length;
    }
    return 0;
}

// The offset must be one that SectionOffset or LoadSection returned, not 0. A length word of 30
// gives 28 bytes of records, starting 4 bytes behind the tag.
ByteView RecordsAt(size_t tagOffset) {
    const ByteView o = StoreObjectView(TablesObject());
    return o.Sub(tagOffset + 4, o.U16(tagOffset + 2) - 2);
}

// Object 2 changed size: the font record and the menus behind it moved.
void ForgetMovedEntries() {
    CurrentPointers().font = {};
    CurrentPointers().menu = {};
}

// Rule 1 on a run of records.
void ClearRuntimeValues(ByteView records, int16_t tag) {
    // A font handle from an earlier session would refer to nothing, and a nonzero one would keep
    // SelectFontById from creating the font.
    for (ElementRecord e : SectionElements(records)) {
        if (tag == kFontTag) e.PartB().SetU32(kFontHandle, 0);
        else for (size_t spec = 0; spec < 2; ++spec) e.PartC().SetByte(spec * kColourSpecSize, 0);
    }
}

// Rule 2.
bool MemberIsSound(const std::vector<uint8_t>& m) {
    // The first word counts the whole member, itself included, so it must equal the number of
    // bytes read. An empty section is the two-byte member with the value 2.
    if (m.size() < 2 || LoadU16(m.data()) != m.size()) return false;
    const ByteView records(const_cast<uint8_t*>(m.data()) + 2, m.size() - 2);
    size_t end = 0;
    for (SectionElements::Iterator it = SectionElements(records).begin(), stop = SectionElements(records).end();
         !(it == stop); ++it) {
        const ElementRecord e = *it;
        // A record needs at least its length word and four part-size words, 10 bytes, and its size
        // table must cover those four words.
        if (e.TotalLength() < 2 + 8 || ClampSize(e.Word(0)) < 8) return false;
        end = it.Offset() + e.TotalLength();
    }
    // The records must fill the member exactly. A walk that stops early leaves end short of the
    // size, and the member is refused.
    return end == records.size();
}

// The font library's block, for reading or writing.
std::vector<uint8_t> FontLibraryBlock(bool write) {
    const std::string name = std::string("fonts.") + GetPrefix();
    // The sizes are a leading word left at 0, five table words, two parts of two bytes and the
    // name without terminator. A name of 9 characters gives 2 + 10 + 2 + 2 + 9 = 25 bytes, with
    // the access letter at 14 and the name at 16.
    std::vector<uint8_t> b(2 + 10 + 2 + 2 + name.size(), 0);
    const int16_t table[5] = {10, 2, 2, 0, static_cast<int16_t>(name.size())};
    for (int i = 0; i < 5; ++i) StoreI16(&b[2 + 2 * i], table[i]);
    b[14] = write ? 'w' : ' ';
    std::memcpy(&b[16], name.data(), name.size());
    return b;
}

// The font library made current: 1 opened here, 0 it was open, -1 not
// openable (or absent and not to be created).
int OpenFontLibrary(bool write, bool create = false) {
    const std::vector<uint8_t> block = FontLibraryBlock(write);
    // SelectLibraryByPath is given no name, so the block has to be parsed first. A library found
    // open belongs to someone else, and the result 0 tells the caller not to close it.
    if (ParseLibraryBlock(block.data()) == 0) {
        int free = -1;
        if (SelectLibraryByPath(&free) >= 0) return 0;
    }
    int16_t result = OpenLibrary(block.data());
    // Only the result 1 leads to a create; other failures are passed on as -1.
    if (result == 1 && create) result = CreateLibrary(block.data());
    // OpenLibrary's success value 0 becomes 1 here, since 0 already means that the library was
    // open before.
    return result == 0 ? 1 : -1;
}

std::vector<uint8_t> ReadFontMember(int16_t tag) {
    std::vector<uint8_t> member;
    const int previous = GetCurrentLibrarySlot();
    const int opened = OpenFontLibrary(false);
    if (opened < 0) return member;
    const int slot = GetCurrentLibrarySlot();
    const uint16_t length = FindMemberLength(MemberName(tag));
    // Only the font library's own member counts.
    if (length > 0 && GetCurrentLibrarySlot() == slot) {
        member.assign(length, 0);
        if (ReadMember(MemberName(tag), ByteView(member.data(), member.size())) != length || !MemberIsSound(member))
            member.clear();
    }
    UnlockLibrary();
    // The member search may have made another library current. Selecting the font library's slot
    // again makes sure that CloseLibrary closes that one.
    SelectLibrarySlot(slot);
    if (opened == 1) CloseLibrary();
    RestoreLibrarySlot(0, previous);
    return member;
}

// Loads the section behind the others: the member, or an empty section.
size_t LoadSection(int16_t tag) {
    uint8_t* object = TablesObject();
    if (!object) return 0;
    std::vector<uint8_t> member = ReadFontMember(tag);
    // A missing or unsound member becomes a length word of 2 with no records. The section then
    // exists, so later lookups do not go to the library again.
    if (member.empty()) member = {2, 0};
    ClearRuntimeValues(ByteView(member.data() + 2, member.size() - 2), tag);
    const size_t at = StoreObjectView(object).size();
    // The 2 extra bytes are for the tag; the member brings its own length word. The old object
    // size, taken before the growth, is where the new section starts.
    if (!GrowObject(object, static_cast<uint16_t>(2 + member.size()))) return 0;
    ForgetMovedEntries();
    const ByteView o = StoreObjectView(object);
    o.SetI16(at, tag);
    o.CopyIn(at + 2, member.data(), member.size());
    return at;
}

// The first use of a tag may grow object 2, so call this before taking views that have to last.
size_t EnsureSection(int16_t tag) {
    const size_t at = SectionOffset(tag);
    return at ? at : LoadSection(tag);
}

// Puts `element` in place of `oldLength` bytes at `offset` of the section's
// records; false (nothing changed) when object 2 cannot take it.
bool ReplaceRecord(int16_t tag, size_t offset, size_t oldLength, const std::vector<uint8_t>& element) {
    // An oldLength of 0 inserts, an empty element deletes, and anything else replaces. Replacing
    // 30 bytes by 34 gives a delta of 4: the bytes behind move up by 4 and the section's length
    // word grows by 4.
    const size_t at = EnsureSection(tag);
    uint8_t* object = TablesObject();
    if (!at || !object) return false;
    const ByteView records = RecordsAt(at);
    // Written as a subtraction after the first test, so a large oldLength cannot wrap the sum.
    if (offset > records.size() || oldLength > records.size() - offset) return false;
    const long delta = static_cast<long>(element.size()) - static_cast<long>(oldLength);
    const size_t length = StoreObjectView(object).U16(at + 2);
    // The section length is stored in 16 bits, and this limit also keeps delta within GrowObject's
    // 16-bit argument.
    if (length + delta > 65535) return false;
    uint8_t* end = object + at + 4 + offset + oldLength;
    if (delta > 0) {
        // Growing is the last step that can fail and comes before any byte moves, which keeps the
        // promise that a failure changes nothing.
        if (!GrowObject(object, static_cast<uint16_t>(delta))) return false;
        ShiftObjectBytes(object, end, static_cast<int>(delta));
    } else if (delta < 0) {
        CloseGap(object, end, static_cast<size_t>(-delta));
    }
    ForgetMovedEntries();
    const ByteView o = StoreObjectView(object);
    o.SetU16(at + 2, static_cast<uint16_t>(length + delta));
    o.CopyIn(at + 4 + offset, element.data(), element.size());
    return true;
}

// The record is a view into object 2 and the offset counts from the section's first record; both
// are stale once the object changes size. When nothing was found the record is an empty view,
// which BuildRecord accepts as having no old parts.
struct Found {
    bool found = false;
    size_t offset = 0;
    ElementRecord record{ByteView()};
};

Found FindRecordById(int16_t tag, int id) {
    const size_t at = EnsureSection(tag);
    if (!at) return {};
    const ByteView records = RecordsAt(at);
    for (SectionElements::Iterator it = SectionElements(records).begin(), end = SectionElements(records).end();
         !(it == end); ++it)
        if ((*it).PartB().I16(0) == id) return {true, it.Offset(), *it};
    return {};
}

// Blanks and zeros at the end do not count.
size_t Trimmed(ByteView v) {
    size_t n = v.size();
    while (n > 0 && (v.Byte(n - 1) == ' ' || v.Byte(n - 1) == 0)) --n;
    return n;
}
bool SameText(ByteView a, ByteView b) {
    const size_t n = Trimmed(a);
    // The test for 0 keeps memcmp away from the data pointers of empty views, which may be null.
    return n == Trimmed(b) && (n == 0 || std::memcmp(a.data(), b.data(), n) == 0);
}
bool SameBytes(ByteView a, size_t from, size_t to, ByteView b) {
    for (size_t i = from; i < to; ++i)
        if (a.Byte(i) != b.Byte(i)) return false;
    return true;
}

// The lowest id of [first, last] that no record uses; 0 when all are used.
int LowestFreeId(int16_t tag, int first, int last) {
    // Indexed by the id itself, so entry 0 stays unused. With 1, 2 and 4 taken and first at 1, the
    // result is 3. The section must already be loaded, which both callers make sure of.
    std::vector<bool> used(static_cast<size_t>(last + 1), false);
    for (ElementRecord e : SectionElements(RecordsAt(EnsureSection(tag)))) {
        const int id = e.PartB().I16(0);
        if (id >= first && id <= last) used[static_cast<size_t>(id)] = true;
    }
    for (int id = first; id <= last; ++id)
        if (!used[static_cast<size_t>(id)]) return id;
    return 0;
}

// A record built from the block: parts at the format's sizes (never smaller
// than those of the record it replaces), B copied, C and D cleared and copied.
std::vector<uint8_t> BuildRecord(const CompositeBlock& in, const Found& old, size_t partB, size_t partC) {
    const size_t b = std::max(old.record.PartB().size(), partB);
    const size_t c = std::max(old.record.PartC().size(), partC);
    // Part D is rounded up to an even size. A font with 9 bytes in part D takes 10 there, and the
    // record is 2 + 8 + 10 + 6 + 10 = 36 bytes.
    const size_t d = std::max(old.record.PartD().size(), (in.PartD().size() + 1) & ~size_t{1});
    const size_t total = 2 + 8 + b + c + d;
    std::vector<uint8_t> bytes(total, 0);
    StoreU16(bytes.data(), static_cast<uint16_t>(total));
    const int16_t table[4] = {8, static_cast<int16_t>(b), static_cast<int16_t>(c), static_cast<int16_t>(d)};
    for (int k = 0; k < 4; ++k) StoreI16(&bytes[2 + 2 * k], table[k]);
    const ElementRecord e(ByteView(bytes.data(), bytes.size()));
    // The old part B goes in before the caller's, so bytes that a shorter part B does not cover
    // keep their former values.
    CopyPart(e.PartB(), old.record.PartB());
    CopyPart(e.PartB(), in.PartB());
    CopyPart(e.PartC(), in.PartC());
    CopyPart(e.PartD(), in.PartD());
    return bytes;
}

// The result is a view of the vector: writes through it change the bytes, and the vector must not
// be resized while it is in use.
ElementRecord RecordOf(std::vector<uint8_t>& bytes) { return ElementRecord(ByteView(bytes.data(), bytes.size())); }

}  // namespace

ByteView FindFontSection(int16_t tag) {
    const size_t at = EnsureSection(tag);
    return at ? RecordsAt(at) : ByteView();
}

int16_t SetFontRecord(uint8_t* block) {
    const CompositeBlock in(block, kPartDSizeWord);
    if (in.PartB().empty()) return RC_NOT_DONE;
    int id = in.PartB().I16(0);
    if (id < 0 || id > kMaxFontId) return RC_NOT_DONE;
    if (!EnsureSection(kFontTag)) return RC_NO_MEMORY;
    // Id 0 asks for an equal font or a new one. A match only writes its id into the caller's block
    // and leaves the table as it is.
    if (id == 0) {
        for (ElementRecord e : SectionElements(FindFontSection(kFontTag))) {
            const ByteView b = e.PartB();
            if (b.I16(2) == in.PartB().I16(2) && b.I16(4) == in.PartB().I16(4) &&
                SameBytes(e.PartC(), 0, kComparedStyleBytes, in.PartC()) && SameText(e.PartD(), in.PartD())) {
                in.PartB().SetI16(0, b.I16(0));
                return RC_OK;
            }
        }
        id = LowestFreeId(kFontTag, 1, kMaxFontId);
        if (id == 0) return RC_NOT_DONE;
    }
    const Found old = FindRecordById(kFontTag, id);
    std::vector<uint8_t> bytes = BuildRecord(in, old, kFontPartBSize, kFontPartCSize);
    const ElementRecord e = RecordOf(bytes);
    e.PartB().SetI16(0, static_cast<int16_t>(id));
    // The created font is the record's own: a caller's handle is never taken.
    // It goes when the caller asks (handle 0) or the definition changed.
    uint32_t handle = old.found ? old.record.PartB().U32(kFontHandle) : 0;
    if (handle != 0) {
        // The 32-bit value at 2 covers the two words at 2 and 4 that the search above compares one
        // by one.
        const bool changed = old.record.PartB().I32(2) != e.PartB().I32(2) ||
                             !SameBytes(old.record.PartC(), 0, kFontPartCSize, e.PartC()) ||
                             !SameText(old.record.PartD(), e.PartD());
        if (in.PartB().U32(kFontHandle) == 0 || changed) handle = 0;
    }
    e.PartB().SetU32(kFontHandle, handle);
    // This must come before ReplaceRecord, since old.record points at the very bytes that will be
    // overwritten.
    if (old.found && handle == 0 && old.record.PartB().U32(kFontHandle) != 0) DeleteFontObject(old.record.Bytes());
    // A new record goes behind the last one, at an offset equal to the size of the records.
    const size_t offset = old.found ? old.offset : FindFontSection(kFontTag).size();
    if (!ReplaceRecord(kFontTag, offset, old.found ? old.record.TotalLength() : 0, bytes)) return RC_NO_MEMORY;
    in.PartB().SetI16(0, static_cast<int16_t>(id));
    return RC_OK;
}

int16_t GetFontRecord(uint8_t* block) {
    const CompositeBlock out(block, kPartDSizeWord);
    const int id = out.PartB().I16(0);
    if (id < 1) return RC_NOT_DONE;
    const Found f = FindRecordById(kFontTag, id);
    if (!f.found) return RC_NOT_DONE;
    // Part B carries the live handle. A caller that passes the block back unchanged to
    // SetFontRecord therefore keeps the created font.
    CopyPart(out.PartB(), f.record.PartB());
    CopyPart(out.PartC(), f.record.PartC());
    CopyPart(out.PartD(), f.record.PartD());
    return RC_OK;
}

int16_t DefineColour(uint8_t* block) {
    const CompositeBlock in(block, kPartDSizeWord);
    if (in.PartB().empty()) return RC_NOT_DONE;
    int id = in.PartB().I16(0);
    const ByteView c = in.PartC();
    // Three fixed pairs are answered without a record when byte 1 of both specs is 0. Values 3 and
    // 4 in byte 2 of the two specs match the second pair and give id 2.
    if (id == 0 && c.Byte(1) == 0 && c.Byte(kColourSpecSize + 1) == 0) {
        static constexpr std::array<std::array<uint8_t, 2>, 3> kSystemPairs = {{{1, 2}, {3, 4}, {5, 6}}};
        for (size_t pair = 0; pair < kSystemPairs.size(); ++pair)
            if (c.Byte(2) == kSystemPairs[pair][0] && c.Byte(kColourSpecSize + 2) == kSystemPairs[pair][1]) {
                in.PartB().SetI16(0, static_cast<int16_t>(pair + 1));
                return RC_OK;
            }
    }
    // Ids from 1 up to kFirstColourRecordId stand for colours without a record here, so they
    // cannot be redefined.
    if (id != 0 && (id < kFirstColourRecordId || id > kMaxColourId)) return RC_NOT_DONE;
    if (!EnsureSection(kColourTag)) return RC_NO_MEMORY;
    if (id == 0) {
        for (ElementRecord e : SectionElements(FindFontSection(kColourTag))) {
            const ByteView ec = e.PartC();
            // Bytes 1 to 6 of each spec are compared. Byte 0 is left out because it is a runtime
            // value, cleared in stored records.
            if (SameBytes(ec, 1, 7, c) && SameBytes(ec, kColourSpecSize + 1, kColourSpecSize + 7, c)) {
                in.PartB().SetI16(0, e.PartB().I16(0));
                return RC_OK;
            }
        }
        id = LowestFreeId(kColourTag, kFirstColourRecordId, kMaxColourId);
        if (id == 0) return RC_NOT_DONE;
    }
    const Found old = FindRecordById(kColourTag, id);
    std::vector<uint8_t> bytes = BuildRecord(in, old, kColourPartBSize, kColourPartCSize);
    const ElementRecord e = RecordOf(bytes);
    e.PartB().SetI16(0, static_cast<int16_t>(id));
    for (size_t spec = 0; spec < 2; ++spec) e.PartC().SetByte(spec * kColourSpecSize, 0);
    const size_t offset = old.found ? old.offset : FindFontSection(kColourTag).size();
    if (!ReplaceRecord(kColourTag, offset, old.found ? old.record.TotalLength() : 0, bytes)) return RC_NO_MEMORY;
    in.PartB().SetI16(0, static_cast<int16_t>(id));
    return RC_OK;
}

int16_t GetColour(uint8_t* block) {
    const CompositeBlock out(block, kPartDSizeWord);
    const int id = out.PartB().I16(0);
    if (id < 1) return RC_NOT_DONE;
    if (id < kFirstColourRecordId) {
        // The export works on a full-size local copy of the caller's part C, which is copied back
        // whatever the result.
        uint8_t specs[2 * kColourSpecSize] = {};
        out.PartC().CopyOut(0, specs, sizeof specs);
        const int16_t result = ExportStandardColourPair(static_cast<uint8_t>(id), ByteView(specs, sizeof specs));
        out.PartC().CopyIn(0, specs, sizeof specs);
        return result;
    }
    const Found f = FindRecordById(kColourTag, id);
    if (!f.found) return RC_NOT_DONE;
    CopyPart(out.PartB(), f.record.PartB());
    CopyPart(out.PartC(), f.record.PartC());
    CopyPart(out.PartD(), f.record.PartD());
    return RC_OK;
}

int16_t SaveFontSection(int16_t tag) {
    const ByteView records = FindFontSection(tag);
    // A view without data means the section could not be loaded; an empty section is a valid state
    // and is handled below.
    if (!records.data()) return RC_NO_MEMORY;
    std::vector<uint8_t> member(2 + records.size());
    StoreU16(member.data(), static_cast<uint16_t>(member.size()));
    records.CopyOut(0, member.data() + 2, records.size());
    // Only the copy is cleared, so fonts in use keep their handles in object 2.
    ClearRuntimeValues(ByteView(member.data() + 2, records.size()), tag);
    const bool empty = records.empty();

    const int previous = GetCurrentLibrarySlot();
    // Rule 5: an empty section creates no library.
    const int opened = OpenFontLibrary(true, !empty);
    // With no records and no library there is nothing to remove, and that counts as success. With
    // records it means they could not be saved.
    if (opened < 0) {
        RestoreLibrarySlot(0, previous);
        return empty ? RC_OK : RC_NOT_DONE;
    }
    // This value stands when the section is empty and the library has no such member, so the
    // caller sees the same result as after a write.
    int result = kMemberWritten;
    if (!empty) {
        result = WriteMember(MemberName(tag), member.data(), static_cast<uint16_t>(member.size()));
    } else {
        int position = 0;
        if (FindDirectoryEntry(MemberName(tag), &position) == 1) result = DeleteMember(MemberName(tag));
    }
    if (opened == 1) CloseLibrary();
    RestoreLibrarySlot(0, previous);
    return static_cast<int16_t>(result);
}

int DeleteFontRecord(int id) {
    if (id < 1) return RC_NOT_DONE;
    const Found f = FindRecordById(kFontTag, id);
    if (!f.found) return RC_NOT_DONE;
    // The created font goes while its record still holds the handle; once the record is removed,
    // the handle is lost.
    if (f.record.PartB().U32(kFontHandle) != 0) DeleteFontObject(f.record.Bytes());
    return ReplaceRecord(kFontTag, f.offset, f.record.TotalLength(), {}) ? RC_OK : RC_NOT_DONE;
}

int DeleteColour(int id) {
    if (id < kFirstColourRecordId) return RC_NOT_DONE;
    const Found f = FindRecordById(kColourTag, id);
    if (!f.found) return RC_NOT_DONE;
    // The empty element makes ReplaceRecord take the record out and close the gap.
    return ReplaceRecord(kColourTag, f.offset, f.record.TotalLength(), {}) ? RC_OK : RC_NOT_DONE;
}

ByteView GetColourSpec(int id, uint8_t selector) {
    const Found f = FindRecordById(kColourTag, id);
    if (!f.found) return ByteView();
    // The selector 'f' takes the first spec, any other value the second.
    const ByteView spec = f.record.PartC().Sub(selector == 'f' ? 0 : kColourSpecSize, kColourSpecSize);
    if (spec.size() < kColourSpecSize) return ByteView();
    // The view lies in object 2, so this clears the byte in the stored record, not in a copy.
    spec.SetByte(0, 0);
    return spec;
}

ByteView FindFontRecord(int id) {
    const Found f = FindRecordById(kFontTag, id);
    if (!f.found) return ByteView();
    // Finding a record also makes it the current font, which SelectFontById relies on. A failed
    // search leaves the current font alone.
    SelectFontRecord(f.record.Bytes());
    return f.record.Bytes();
}

void SelectFontRecord(ByteView record) { SelectElementParts(CurrentPointers().font, record); }

void SelectFontById(int id) {
    // With a current panel, id 0 is replaced by word 19 of its properties, at byte 38. That value
    // may be negative or 0 again, and then takes the matching branch below.
    if (id == 0 && CurrentPanelObject()) id = CurrentPointers().properties.b.I16(2 * 19);
    if (id == 0) {
        GetStockFontForKind('v');
    } else if (id == -1) {
        GetStockFontForKind('f');
    } else if (id == -2) {
        // The font under edit in the editor's font dialog; without one nothing changes.
        const ByteView preview = GetPreviewFontRecord();
        if (preview.empty()) return;
        SelectFontRecord(preview);
        // The preview record may itself name another font. A stock id is followed by a further
        // call, but -2 is kept out because it would lead back here without end; it goes to the
        // handle test like a positive id.
        const int own = CurrentPointers().font.b.I16(0);
        if (own == 0) GetStockFontForKind('v');
        else if (own == -1) GetStockFontForKind('f');
        else if (own < 0 && own != -2) SelectFontById(own);
        else if (CurrentPointers().font.b.U32(kFontHandle) == 0) CreateDefinedFont();
    } else if (id < 0) {
        // Ids -1 and -2 were taken above, so this covers -3 to -8. Anything lower gets the 'v'
        // font.
        if (id >= -8) UseStockFont(static_cast<int16_t>(id));
        else GetStockFontForKind('v');
    } else if (FindFontRecord(id).empty()) {
        GetStockFontForKind('v');
    } else if (CurrentPointers().font.b.U32(kFontHandle) == 0) {
        // A font is created only when first selected. The search in the condition above has
        // already made the record current, so its handle can be tested here.
        CreateDefinedFont();
    }
}

void DeleteFontSection(int16_t tag) {
    // SectionOffset is used instead of EnsureSection so that a section is not loaded just to be
    // removed. The next use loads it from the library again, without changes that were not saved.
    const size_t at = SectionOffset(tag);
    uint8_t* object = TablesObject();
    if (!at || !object) return;
    // The length word does not count the tag, so 2 is added: a value of 30 removes 32 bytes.
    const size_t length = 2 + StoreObjectView(object).U16(at + 2);
    CloseGap(object, object + at + length, length);
    ForgetMovedEntries();
}

void DropFontTable() {
    // The fonts go first, while the records holding their handles are still in place.
    DeleteAllFonts();
    DeleteFontSection(kFontTag);
}

}  // namespace kiv
