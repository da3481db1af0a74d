/*
 * Finds, for a field of a repeat group, the bytes that belong to one of its occurrences, whether
 * the rows lie in the panel's own areas, in a caller's buffers, behind a host callback or in a
 * text file. A group claims a buffer slot in the runtime area. Binding and file transfer write the
 * slot's references and its range of held rows, and the lookups further down read them to turn an
 * occurrence number into an address. Two kinds of keyed records behind the fixed part of the
 * runtime area extend a slot with 32-bit positions and with cached file lines. The code works on
 * the group selected last, so a group has to be selected before its words are read, and views are
 * taken again after steps that can move the panel.
 */
#include "runtime/repeat_group_rows.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_define.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/file_layer.h"
#include "runtime/panel_object.h"
#include "runtime/repeat_group.h"
#include "runtime/results.h"
#include "runtime/screen_command_hooks.h"

namespace kiv {
namespace {

// Slot words (offsets inside a slot).
constexpr size_t kDataRef = 0, kColourRef = 8, kStateRef = 16, kRowsHeld = 24, kFirstHeld = 26;
// kOwner holds the id of the group that claimed the slot. 0 marks the slot as free, which is what
// TakeSlot looks for.
constexpr size_t kFirstDataOffset = 28, kOwner = 30;
// Reference values that are not addresses: 1 stands for the panel's own areas, 2 for rows fetched
// through GetExtendedScrollCell. A reference of 0 means nothing was bound, and for data the lookup
// then turns to the file-rows record.
constexpr uint64_t kOwnAreas = 1, kHostScreen = 2;

// Position record.
constexpr size_t kPositionSize = 16, kMode = 4, kBase = 8, kTotalRows = 12;
// RepeatGroupLargePosition reports a base and a total only when the record's mode word holds this
// value.
constexpr int32_t kLargePositions = 2;
// File-rows record.
constexpr size_t kEndSeen = 4, kFileSlot = 6, kGeneration = 10, kHeldLine = 14, kOffsets = 18;
// Provisional row total of a newly opened row file. It stands until a transfer reaches the end of
// the file and can store the real count.
constexpr int kFirstFileRows = 999;
// When fewer than this many rows remain between the view and the provisional total, the total is
// pushed on by the visible rows plus this step.
constexpr int kFileRowsStep = 100;
// Offset in the runtime area of the 16-bit word that holds the byte length of the whole record
// list.
constexpr size_t kRecordsTotal = 102;
// The list's length is kept in a signed 16-bit word, so the list may not grow past this.
constexpr size_t kMaxRecords = 32767;

// The row file opened last: its slot is RowFileSlot; a record made for an
// earlier open knows it by this number.
int32_t rowFileGeneration = 0;

// Both records of a slot share one list and are told apart by their negative keys: slot 1 has -11
// for its position record and -21 for its file rows. Key 0 is left for released records.
int PositionKey(int slot) { return -10 - slot; }
int FileKey(int slot) { return -20 - slot; }

// Slots count from 1. Any other number gives an empty view, so a caller can pass the 0 that
// RepeatGroupSlot returns for "no slot" and test for empty.
ByteView SlotBytes(int slot) {
    if (slot < 1 || slot > kBufferSlotCount) return ByteView();
    return CurrentPointers().runtimeArea.Sub(kRuntimeBufferSlot1 + kRuntimeBufferSlotSize * static_cast<size_t>(slot - 1),
                                             kRuntimeBufferSlotSize);
}
// Reads as 0, the value for "nothing bound", when the slot view is too short or empty.
uint64_t Ref(ByteView slot, size_t at) { return slot.Holds(at, 8) ? LoadU64(slot.data() + at) : 0; }
void SetRef(ByteView slot, size_t at, uint64_t v) {
    if (slot.Holds(at, 8)) StoreU64(slot.data() + at, v);
}
uint64_t Address(const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); }

// Fetched anew at each call, so the result follows whatever SelectRepeatGroup chose last. A copy
// kept in a local goes stale when the panel moves.
ByteView Group() { return CurrentPointers().repeatGroup.b; }
int GroupId() { return Group().I16(rb::id); }

// The list starts behind the fixed part and a stretch as long as the field count, rounded up to an
// even offset: 5 fields put it at kRuntimeFixedSize + 6.
size_t RecordsOffset() { return kRuntimeFixedSize + ((ClampSize(RuntimeFieldCount()) + 1) & ~size_t{1}); }
ByteView Records() {
    const ByteView area = CurrentPointers().runtimeArea;
    const size_t at = RecordsOffset();
    return area.Sub(at, ClampSize(area.I16(kRecordsTotal)));
}

// Each record begins with its own 16-bit byte length and a 16-bit key, and the next one follows
// directly. The first record with the key wins; -1 means there is none.
long FindRecordOffset(const ByteView& all, int key) {
    for (size_t at = 0; all.Holds(at, 4);) {
        const size_t length = all.U16(at);
        // A length below the 4-byte header would stall the walk, and one past the end would leave
        // the list, so either ends the search.
        if (length < 4 || length > all.size() - at) break;
        if (all.I16(at + 2) == key) return static_cast<long>(at);
        at += length;
    }
    return -1;
}
long FindRecordOffset(int key) { return FindRecordOffset(Records(), key); }

ByteView FindSlotRecord(int key) {
    const ByteView all = Records();
    const long at = FindRecordOffset(all, key);
    if (at < 0) return ByteView();
    return all.Sub(static_cast<size_t>(at), all.U16(static_cast<size_t>(at)));
}

// A slot's position and file-rows records, found in one walk.
struct SlotRecords {
    ByteView position, file;
};
SlotRecords FindSlotRecords(int slot) {
    const ByteView all = Records();
    SlotRecords found;
    // Ends early once both records are found; of several records with the same key the first is
    // kept, as in FindRecordOffset.
    for (size_t at = 0; all.Holds(at, 4) && (found.position.empty() || found.file.empty());) {
        const size_t length = all.U16(at);
        if (length < 4 || length > all.size() - at) break;
        const int key = all.I16(at + 2);
        if (key == PositionKey(slot) && found.position.empty()) found.position = all.Sub(at, length);
        if (key == FileKey(slot) && found.file.empty()) found.file = all.Sub(at, length);
        at += length;
    }
    return found;
}

// A record of `size` bytes under the key, zero-filled; grown when it was
// smaller. Empty when the panel cannot take it.
ByteView CreateSlotRecord(int key, size_t size) {
    // Record lengths stay even, so a request for 17 bytes takes 18.
    size = (size + 1) & ~size_t{1};
    const size_t total = Records().size();
    long at = FindRecordOffset(key);
    const size_t old = at >= 0 ? Records().U16(static_cast<size_t>(at)) : 0;
    // An existing record that is large enough is reused in place, and nothing in the list moves.
    if (size > old) {
        const size_t grow = size - old;
        // A record that is too small grows at its own end, so the records behind it keep their
        // order; a new one is appended after the last.
        const size_t where = at >= 0 ? static_cast<size_t>(at) + old : total;
        if (total + grow > kMaxRecords || !ResizeRuntimeArea(RecordsOffset() + where, static_cast<int>(grow)))
            return ByteView();
        // The total has to be raised before Records() is called again, because that view is cut to
        // the total and would not reach the new bytes.
        CurrentPointers().runtimeArea.SetI16(kRecordsTotal, static_cast<int16_t>(total + grow));
        if (at < 0) at = static_cast<long>(total);
    }
    // A longer existing record keeps its old length. Writing the smaller size would make the walk
    // land in the middle of its leftover bytes.
    const ByteView r = Records().Sub(static_cast<size_t>(at), std::max(size, old));
    // This wipes the old contents as well, header included, so the length and key are written
    // after it. Callers must fill in their fields anew.
    r.Fill(0);
    r.SetU16(0, static_cast<uint16_t>(r.size()));
    r.SetI16(2, static_cast<int16_t>(key));
    return r;
}

// The data length of one occurrence, at least 0.
size_t RowWidth() { return ClampSize(Group().I16(rb::occurrenceDataLength)); }
// At least 1, so a group without a row count still gets a file record and a view of one row.
int VisibleRows() { return std::max<int>(Group().I16(rb::visibleRows), 1); }

// The group's first member as a field view.
FieldView FirstMember() {
    const std::vector<int> members = RepeatGroupMembers(CurrentRepeatGroup());
    return FieldById(members.empty() ? 0 : members.front());
}

// A free slot for the current group: its own, else the first free one; 0
// when both belong to other groups.
int TakeSlot() {
    const int own = RepeatGroupSlot();
    if (own != 0) return own;
    for (int s = 1; s <= kBufferSlotCount; ++s) {
        const ByteView slot = SlotBytes(s);
        if (slot.empty() || slot.I16(kOwner) != 0) continue;
        // Clearing comes first, since it would otherwise wipe the owner and the -1 written next.
        slot.Fill(0);
        slot.SetI16(kOwner, static_cast<int16_t>(GroupId()));
        // -1 means that no row is held. The 0 left by the clearing would claim that the held rows
        // start at row 0.
        slot.SetI16(kFirstHeld, -1);
        const FieldView first = FirstMember();
        // The first member's data offset is the origin from which OffsetInOccurrence measures the
        // place of the other members in a row.
        slot.SetI16(kFirstDataOffset, first.Exists() ? first.Number(fb::dataOffset) : 0);
        // The claim is recorded on both sides, in the slot and in the group, because
        // RepeatGroupSlot accepts a slot only when the two agree.
        Group().SetI16(rb::bufferSlot, static_cast<int16_t>(s));
        return s;
    }
    return 0;
}

// The words of a caller's BindRepeatGroupBlock, each part cut to the block.
struct BindBlock {
    uint8_t* block;
    int16_t table[8] = {};
    uint8_t* part[8] = {};
    size_t size[8] = {};
    bool hasPart7 = false;

    // The block holds a table of 16-bit lengths from byte 2 on, whose first word is the table's
    // own length in bytes, and then the parts one after another. A table length of 16 gives 8
    // words, so part 1 starts at byte 18 and part 2 right behind part 1. Words the table does not
    // have leave their parts null with size 0.
    explicit BindBlock(uint8_t* b) : block(b) {
        const int l0 = LoadI16(b + 2);
        const int words = std::clamp(l0 / 2, 0, 8);
        for (int k = 0; k < words; ++k) table[k] = LoadI16(b + 2 + 2 * k);
        uint8_t* at = b + 2 + ClampSize(l0);
        for (int k = 1; k < words; ++k) {
            part[k] = at;
            size[k] = ClampSize(table[k]);
            at += size[k];
        }
        // Part 7 carries four 32-bit positions, so it counts as present only when the table has
        // its eighth word and the part has at least 16 bytes.
        hasPart7 = l0 >= 16 && size[7] >= 16;
    }
    // Word w of part 1, or 0 when the part is too short. Word(8), for instance, needs 18 bytes,
    // and a shorter block behaves as if that word were 0.
    int Word(int w) const { return size[1] >= 2 * static_cast<size_t>(w) + 2 ? LoadI16(part[1] + 2 * w) : 0; }
    int32_t Position(int k) const { return hasPart7 ? LoadI32(part[7] + 4 * k) : 0; }
    // Writes into the caller's own block; GetRepeatGroupPosition returns its results this way.
    void SetPosition(int k, int32_t v) const {
        if (hasPart7) StoreI32(part[7] + 4 * k, v);
    }
};

// Kind 1's references: three 8-byte addresses; a 12-byte part 3 may carry
// only the values 0, 1 and 2, which need no address.
bool ReadReferences(const BindBlock& b, uint64_t refs[3]) {
    if (b.size[3] >= 24) {
        for (int k = 0; k < 3; ++k) refs[k] = LoadU64(b.part[3] + 8 * k);
        return true;
    }
    if (b.size[3] < 12) return false;
    for (int k = 0; k < 3; ++k) {
        refs[k] = LoadU32(b.part[3] + 4 * k);
        // A larger value would be an address cut to 32 bits, which cannot be followed, so the
        // whole bind is refused.
        if (refs[k] > kHostScreen) return false;
    }
    return true;
}

// The occurrence index (0-based, from the group's first visible row) of the current field.
int OccurrenceIndex(const FieldView& f) { return std::max<int>(f.Number(fb::occurrence), 1) - 1; }

// The data offset of the field inside its occurrence.
long OffsetInOccurrence(const FieldView& f) {
    const long width = static_cast<long>(RowWidth());
    // Takes away the rows before this occurrence and then the first member's offset. With a width
    // of 40 and a first member at 100, a field at 185 in occurrence 3 gives 185 - 80 - 100 = 5.
    return f.Number(fb::dataOffset) - OccurrenceIndex(f) * width - static_cast<long>(SlotBytes(RepeatGroupSlot()).I16(kFirstDataOffset));
}

// ---- file rows ----------------------------------------------------------

struct FileView {
    // The record holds an 18-byte header, then visible + 1 line offsets of 4 bytes each, then the
    // text of the visible rows, each `width` bytes long.
    ByteView record;
    int visible = 0;
    size_t width = 0;
    // The file offset at which line k of the view starts. Entry `visible` is the start of the line
    // after the view, from which a scroll forward goes on.
    int32_t Offset(int k) const { return record.I32(kOffsets + 4 * static_cast<size_t>(k)); }
    void SetOffset(int k, int32_t v) const { record.SetI32(kOffsets + 4 * static_cast<size_t>(k), v); }
    ByteView Row(int k) const {
        return record.Sub(kOffsets + 4 * static_cast<size_t>(visible + 1) + width * static_cast<size_t>(k), width);
    }
};

// With 10 visible rows of 40 bytes this is 18 + 44 + 400 = 462. A stored record below this size no
// longer fits the group's layout and makes the transfer start afresh.
size_t FileRecordSize(int visible, size_t width) { return kOffsets + 4 * static_cast<size_t>(visible + 1) + width * static_cast<size_t>(visible); }

int OpenRowFile() {
    const ByteView name = RepeatGroupFileName(CurrentRepeatGroup());
    // An empty name, or one of more than 79 bytes, is refused before the file that is open now is
    // closed.
    if (name.empty() || name.size() > 79) return -1;
    const std::string path(name.data(), name.data() + name.size());
    int32_t& current = CurrentPointers().RowFileSlot;
    // One row file is open at a time, so opening the file of one group closes that of another.
    if (current >= 0) CloseDataFile(current);
    current = OpenDataFile(path.c_str(), kOpenShared);
    // Raised even when the open failed, because the earlier file is closed by then. Records that
    // carry the older number find out that way and open their file again.
    ++rowFileGeneration;
    return current;
}

// The row file's bytes around the last place read, so that paging reads the
// file in large blocks and never once per page. Its size is known once a
// read came back short; a reload asks the file again.
struct RowFileCache {
    int fd = -1;
    int32_t generation = -1;
    // `bytes` mirrors the file from `start` for `length` bytes; a length of 0 makes the next
    // access load a block.
    long start = 0;
    long length = 0;
    long size = INT32_MAX;
    uint8_t bytes[65536];
};
// The one cache behind every FileReader. A pointer from Span or SpanBefore points into it and
// holds only until the next load.
RowFileCache cache;

struct FileReader {
    // The cached bytes from `at` on, never past the file's size; *n of them
    // (0 at the end of the file).
    const uint8_t* Span(long at, long* n) const {
        *n = 0;
        if (at < 0 || at >= cache.size) return nullptr;
        // Load may lower cache.size and may bring in nothing, so the range is tested again before
        // a pointer is handed out.
        if (at < cache.start || at >= cache.start + cache.length) Load(at);
        if (at >= cache.start + cache.length) return nullptr;
        *n = std::min(cache.start + cache.length, cache.size) - at;
        return cache.bytes + (at - cache.start);
    }
    // The cached bytes just before `end`: the result points at `end`, and *n
    // bytes before it are there (0 at the start of the file).
    const uint8_t* SpanBefore(long end, long* n) const {
        *n = 0;
        end = std::min(end, cache.size);
        if (end <= 0) return nullptr;
        // Asks for the block around the last byte before `end`, because `end` itself may be the
        // end of the file, where there is no byte to load.
        if (end <= cache.start || end > cache.start + cache.length) Load(end - 1);
        if (end <= cache.start || end > cache.start + cache.length) return nullptr;
        *n = end - cache.start;
        return cache.bytes + (end - cache.start);
    }
    // Copies up to n bytes from `at`, fewer only at the end of the file.
    long Read(long at, uint8_t* into, size_t n) const {
        long done = 0;
        // A request that crosses the edge of the cached block is served in several turns, each of
        // them fetching the next span.
        for (long got; n > 0; done += got, at += got, n -= static_cast<size_t>(got)) {
            const uint8_t* p = Span(at, &got);
            if (got <= 0) break;
            got = std::min(got, static_cast<long>(n));
            std::memcpy(into + done, p, static_cast<size_t>(got));
        }
        return done;
    }
    long Size() const { return cache.size; }

private:
    // The block around `at`, so that paging either way stays inside it.
    static void Load(long at) {
        // Starts half a block before the wanted byte, rounded down to a multiple of 4096. For byte
        // 100000 that is 67232, rounded to 65536, so the block covers 65536 to 131071 and leaves
        // room in both directions.
        const long from = std::max(0L, at - static_cast<long>(sizeof cache.bytes) / 2) & ~4095L;
        const ssize_t got = pread(cache.fd, cache.bytes, sizeof cache.bytes, from);
        cache.start = from;
        cache.length = got > 0 ? got : 0;
        // A block that did not fill up marks the end of the file, and later spans stop there
        // without another read.
        if (cache.length < static_cast<long>(sizeof cache.bytes)) cache.size = from + cache.length;
    }
};

// The cache for the row file now open; `fresh` asks the file for its size.
FileReader ReaderFor(int fd, bool fresh) {
    // The descriptor alone is not enough, since the system may give the same number to the next
    // file opened; the generation tells the two apart.
    if (cache.fd != fd || cache.generation != rowFileGeneration || fresh) {
        cache.fd = fd;
        cache.generation = rowFileGeneration;
        cache.start = cache.length = 0;
        struct stat st {};
        // Capped because line offsets are stored in 32-bit words. When the size cannot be had, 0
        // makes the file read as empty.
        cache.size = fstat(fd, &st) == 0 ? std::min<long>(static_cast<long>(st.st_size), INT32_MAX) : 0;
    }
    return FileReader{};
}

// Set by ReloadRepeatGroupRows and cleared by the next transfer that gets as far as comparing the
// held line, so one request causes one reload.
bool reloadRows = false;

// A form feed ends a line just as a newline does. A carriage return does not; FillRows drops it.
bool EndsLine(uint8_t c) { return c == '\n' || c == '\f'; }

// Bit i of the masks below: byte i of the 16 at p.
#if defined(__SSE2__)
__m128i Load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
uint32_t LineEndMask16(const uint8_t* p) {
    const __m128i x = Load16(p);
    return static_cast<uint32_t>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\f')))));
}
// SSE2 has no unsigned "less than" for bytes, so a byte counts as a control byte when the smaller
// of it and 31 is the byte itself. Bytes from 128 up are therefore plain, as in the byte-by-byte
// form.
uint32_t ControlMask16(const uint8_t* p) {
    const __m128i x = Load16(p), below = _mm_set1_epi8(' ' - 1);
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(x, below), x)));
}
#else
uint32_t LineEndMask16(const uint8_t* p) {
    uint32_t m = 0;
    for (int i = 0; i < 16; ++i) m |= uint32_t{EndsLine(p[i])} << i;
    return m;
}
uint32_t ControlMask16(const uint8_t* p) {
    uint32_t m = 0;
    for (int i = 0; i < 16; ++i) m |= uint32_t{p[i] < ' '} << i;
    return m;
}
#endif

// Bytes before the first control byte (line ends among them) in p[0, n).
size_t PlainPrefix(const uint8_t* p, size_t n) {
    // Looks at 16 bytes at a time as long as that many remain, so it does not read past n; the
    // rest is tested byte by byte.
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
        if (const uint32_t m = ControlMask16(p + i)) return i + static_cast<size_t>(std::countr_zero(m));
    while (i < n && p[i] >= ' ') ++i;
    return i;
}

// A line's bytes into its row; a line is short, and the library call
// costs more than the copy.
void CopyIntoRow(uint8_t* to, const uint8_t* from, size_t n) {
    // Copies the first w and the last w bytes, which overlap when n is below 2w. For n = 11 and
    // 8-byte words these are bytes 0 to 7 and 3 to 10. It needs n between w and 2w, which the size
    // tests below ensure.
    auto two = [&](auto word) {
        constexpr size_t w = sizeof word;
        decltype(word) last;
        std::memcpy(&word, from, w);
        std::memcpy(&last, from + n - w, w);
        std::memcpy(to, &word, w);
        std::memcpy(to + n - w, &last, w);
    };
    if (n > 16) std::memcpy(to, from, n);
    else if (n >= 8) two(uint64_t{});
    else if (n >= 4) two(uint32_t{});
    else
        for (size_t i = 0; i < n; ++i) to[i] = from[i];
}

// The offset after skipping `count` lines forward from a line start; the
// file's size when it ends first (*lines: how many were skipped, a last line
// without its line end counted).
long SkipForward(const FileReader& f, long at, long count, long* lines) {
    *lines = 0;
    // Remembers whether the last span ended in the middle of a line, which matters only if the
    // file ends there.
    bool partial = false;
    for (long n; *lines < count; at += n) {
        const uint8_t* p = f.Span(at, &n);
        if (n <= 0) break;
        long i = 0;
        // m & (m - 1) clears the lowest set bit, so line ends are taken in file order. The offset
        // returned is one past the line end, where the next line starts.
        for (; i + 16 <= n; i += 16)
            for (uint32_t m = LineEndMask16(p + i); m != 0; m &= m - 1)
                if (++*lines == count) return at + i + std::countr_zero(m) + 1;
        for (; i < n; ++i) {
            if (!EndsLine(p[i])) continue;
            if (++*lines == count) return at + i + 1;
        }
        partial = !EndsLine(p[n - 1]);
    }
    // In "a\nb\nc", skipping 5 lines from offset 0 finds two line ends; the open "c" makes it
    // three, and the result is 5, the file's size.
    if (*lines < count && partial) ++*lines;
    return std::min(at, f.Size());
}

// The start of the line `count` lines before the line starting at `at`;
// 0 when the file begins first.
long SkipBackward(const FileReader& f, long at, long count) {
    if (count <= 0) return at;
    long found = 0;
    // Walks from `at` towards the start of the file, one cached stretch at a time. In "a\nb\nc\n"
    // with at = 4 and count = 1, the line end at 3 is passed over and the one at 1 is found, so
    // the result is 2, the start of "b".
    for (long end = at, n; end > 0; end -= n) {
        const uint8_t* p = f.SpanBefore(end, &n);
        if (n <= 0) break;
        long i = 0;  // bytes looked at, back from end
        for (; i + 16 <= n; i += 16) {
            uint32_t m = LineEndMask16(p - i - 16);
            // The line end just before `at` closes the line before it.
            if (end - i == at) m &= 0x7FFFu;
            // Going backward, the highest set bit is the nearest line end, so bits are taken and
            // cleared from the top.
            for (; m != 0; m &= ~(0x80000000u >> std::countl_zero(m)))
                if (++found == count) return end - i - 16 + (31 - std::countl_zero(m)) + 1;
        }
        // The fewer than 16 bytes left in this stretch, with the same exception for the line end
        // just before `at`.
        for (; i < n; ++i) {
            const long offset = end - i - 1;
            if (!EndsLine(p[-i - 1]) || offset == at - 1) continue;
            if (++found == count) return offset + 1;
        }
    }
    return 0;
}

// The visible lines from the line start `at` into the record's rows and
// line offsets; returns how many rows hold a line.
int FillRows(const FileView& view, const FileReader& reader, long at) {
    const int visible = view.visible;
    const size_t width = view.width;
    const ByteView rows = view.record.Sub(kOffsets + 4 * static_cast<size_t>(visible + 1), width * static_cast<size_t>(visible));
    // The record does not hold the rows this view expects, so nothing is written and no row is
    // reported.
    if (rows.size() != width * static_cast<size_t>(visible)) return 0;
    // Blanks come first, so short lines and rows past the end of the file need no padding later.
    rows.Fill(' ');
    view.SetOffset(0, static_cast<int32_t>(at));
    int row = 0;
    size_t col = 0;
    long pos = at;
    for (long n; row < visible; pos += n) {
        const uint8_t* p = reader.Span(pos, &n);
        if (n <= 0) break;
        long i = 0;
        while (row < visible && i < n) {
            const size_t plain = PlainPrefix(p + i, static_cast<size_t>(n - i));
            if (col < width) CopyIntoRow(rows.data() + row * width + col, p + i, std::min(plain, width - col));
            // Counts on beyond the width, so the rest of a long line is dropped and does not run
            // into the next row. The line's end is still looked for.
            col += plain;
            i += static_cast<long>(plain);
            if (i == n) break;
            const uint8_t c = p[i++];
            if (EndsLine(c)) {
                ++row;
                col = 0;
                // i already stands behind the line end here, so this is the start of the next
                // line; after the last visible row it fills entry `visible`.
                view.SetOffset(row, static_cast<int32_t>(pos + i));
            } else if (c != '\r') {
                ++col;  // a control byte shows as the blank already there
            }
        }
        // With the view full, only the bytes used are added to the position, and the break skips
        // the loop's own step over the whole span.
        if (row == visible) {
            pos += i;
            break;
        }
    }
    if (row < visible && col > 0) {
        ++row;  // a last line without its line end
        view.SetOffset(row, static_cast<int32_t>(pos));
    }
    // Unused entries point to where reading stopped, so entry `visible` can be used after a short
    // read too. With 4 rows of width 3, "abcd\nx" gives rows "abc" and "x", offsets 0, 5, 6, 6, 6
    // and a result of 2.
    for (int k = row + 1; k <= visible; ++k) view.SetOffset(k, static_cast<int32_t>(pos));
    return row;
}

}  // namespace

// The group names a slot and the slot names its owner; unless both agree, the number is treated as
// stale and the group has no slot.
int RepeatGroupSlot() {
    const int s = Group().I16(rb::bufferSlot);
    const ByteView slot = SlotBytes(s);
    if (slot.empty() || GroupId() == 0 || slot.I16(kOwner) != GroupId()) return 0;
    return s;
}

LargePosition RepeatGroupLargePosition() {
    const int s = RepeatGroupSlot();
    const ByteView r = s ? FindSlotRecord(PositionKey(s)) : ByteView();
    // A missing or short record, or another mode, yields the default result; callers then work
    // with the group's 16-bit words alone.
    if (r.size() < kPositionSize || r.I32(kMode) != kLargePositions) return {};
    return {true, r.I32(kBase), r.I32(kTotalRows)};
}

int GetRepeatGroupRowLimit() {
    const ByteView slot = SlotBytes(RepeatGroupSlot());
    if (slot.empty()) return 0;
    const long first = slot.I16(kFirstHeld), held = slot.I16(kRowsHeld);
    const long f = Group().I16(rb::firstOccurrence);
    // Every visible row must be held. With rows 10 to 29 held and 5 visible, a first occurrence of
    // 25 still fits, while 26 would need row 30 and gives -1.
    if (first < 0 || f < first || first + held < f + VisibleRows()) return -1;
    return 0;
}

// Forgets which rows are held but keeps the slot, its references and its records, so the next
// check asks for the rows again.
void InvalidateHeldRows() {
    const ByteView slot = SlotBytes(RepeatGroupSlot());
    if (!slot.empty()) slot.SetI16(kFirstHeld, -1);
}

void ReleaseRepeatGroupSlot() {
    const int s = RepeatGroupSlot();
    if (s == 0) return;
    for (int key : {PositionKey(s), FileKey(s)}) {
        const ByteView r = FindSlotRecord(key);
        if (!r.empty()) r.SetI16(2, 0);  // the record stays, under no key
    }
    // Both sides of the claim are cleared: the slot becomes free for another group, and this group
    // no longer points to it.
    SlotBytes(s).Fill(0);
    Group().SetI16(rb::bufferSlot, 0);
}

int16_t BindRepeatGroupData(uint8_t* block) {
    if (!block || CurrentPointers().runtimeArea.empty()) return RC_NOT_DONE;
    const BindBlock in(block);
    // Group 0 in the block stands for group 1.
    const int id = in.Word(0) == 0 ? 1 : in.Word(0);
    if (SelectRepeatGroup(id) != 0 || Group().size() < kRepeatGroupPartBSize) return RC_NOT_DONE;
    // The size of the kind says where the rows are: 1 for the references in part 3, 2 for parts 4
    // to 6 of the block itself, 3 for the panel's own areas, 4 for the host's callback. The sign
    // says how the first held row is given: positive takes word 5, negative the 32-bit position in
    // part 7. Kind 0 leaves the binding alone and sets only positions and counts.
    const int kind = in.Word(4);
    const int magnitude = kind < 0 ? -kind : kind;
    bool changed = false;
    int s = RepeatGroupSlot();
    if (kind != 0) {
        uint64_t refs[3] = {};
        // Checked before TakeSlot, so a refused bind does not use up a slot.
        if (magnitude == 1 && !ReadReferences(in, refs)) return RC_NOT_DONE;
        if (magnitude < 1 || magnitude > 4) return RC_NOT_DONE;
        s = TakeSlot();
        if (s == 0) return RC_NOT_DONE;
        const ByteView slot = SlotBytes(s);
        const FieldView first = FirstMember();
        slot.SetI16(kFirstDataOffset, first.Exists() ? first.Number(fb::dataOffset) : 0);
        long held = std::max(in.Word(6), 0);
        const size_t at[3] = {kDataRef, kColourRef, kStateRef};
        // For kind 2 an empty part leaves the earlier reference as it was. Only the address is
        // stored, never the bytes, so the caller's block or buffers must stay in place as long as
        // lookups may read through the slot.
        for (int k = 0; k < 3; ++k) {
            if (magnitude == 1) SetRef(slot, at[k], refs[k]);
            else if (magnitude == 2 && in.size[4 + k] != 0) SetRef(slot, at[k], Address(in.part[4 + k]));
            else if (magnitude == 3) SetRef(slot, at[k], kOwnAreas);
            else if (magnitude == 4) SetRef(slot, at[k], kHostScreen);
        }
        // Rows in the block itself: never more than its parts hold.
        if (magnitude == 2) {
            // A data part of 400 bytes with a width of 40 limits the held rows to 10. The colour
            // and state parts have one byte per member and row and are limited in the same way.
            const size_t width = RowWidth(), members = ClampSize(Group().I16(rb::memberCount));
            if (in.size[4] != 0 && width != 0) held = std::min<long>(held, static_cast<long>(in.size[4] / width));
            for (int k = 5; k <= 6; ++k)
                if (in.size[k] != 0 && members != 0) held = std::min<long>(held, static_cast<long>(in.size[k] / members));
        }
        slot.SetI16(kRowsHeld, static_cast<int16_t>(std::min<long>(held, 32767)));
        if (kind < 0 && in.hasPart7) {
            ByteView r = FindSlotRecord(PositionKey(s));
            if (r.size() < kPositionSize) {
                r = CreateSlotRecord(PositionKey(s), kPositionSize);
                if (r.empty()) return RC_NO_MEMORY;
                // Growing the list can move the panel, so the group is selected again and the slot
                // view is taken anew below.
                SelectRepeatGroup(id);
            }
            r.SetI32(kMode, kLargePositions);
            const ByteView sl = SlotBytes(s);
            const long oldBase = r.I32(kBase), wanted = in.Position(2);
            if (sl.I16(kFirstHeld) + oldBase != wanted || sl.I16(kFirstHeld) < 0) {
                // The wanted row is split into a 16-bit part and a 32-bit base. A row 500 past
                // kMaxFirstHeld gives a first held row of kMaxFirstHeld and a base of 500.
                const long firstHeld = std::clamp<long>(wanted, 0, kMaxFirstHeld);
                const long base = wanted - firstHeld;
                sl.SetI16(kFirstHeld, static_cast<int16_t>(firstHeld));
                r.SetI32(kBase, static_cast<int32_t>(base));
                // Keeps the absolute first occurrence when the base changes: 600 on a base of 0
                // becomes 100 on a base of 500.
                const long f = Group().I16(rb::firstOccurrence) + oldBase - base;
                Group().SetI16(rb::firstOccurrence, static_cast<int16_t>(std::clamp<long>(f, 0, 32767)));
                changed = true;
            }
        } else if (kind > 0) {
            const ByteView sl = SlotBytes(s);
            if (sl.I16(kFirstHeld) != in.Word(5)) changed = true;
            sl.SetI16(kFirstHeld, static_cast<int16_t>(in.Word(5)));
        }
    }
    // Looked up even for kind 0, so a call that binds nothing can still move a view whose record
    // an earlier call made.
    ByteView record = s ? FindSlotRecord(PositionKey(s)) : ByteView();
    const bool large = in.hasPart7 && record.size() >= kPositionSize;
    const long base = large ? record.I32(kBase) : 0;
    ByteView b = Group();
    // Word 2 says how the first occurrence is given: 1 takes it from word 3, -1 takes the absolute
    // position 1 less the base. Any other value leaves the view where it is.
    if (in.Word(2) == 1) {
        changed |= b.I16(rb::firstOccurrence) != in.Word(3);
        b.SetI16(rb::firstOccurrence, static_cast<int16_t>(std::max(in.Word(3), 0)));
    } else if (in.Word(2) == -1 && large && b.I16(rb::firstOccurrence) + base != in.Position(1)) {
        b.SetI16(rb::firstOccurrence, static_cast<int16_t>(std::clamp<long>(in.Position(1) - base, 0, 32767)));
        changed = true;
    }
    const long first = b.I16(rb::firstOccurrence);
    // The view can show as many occurrences as it has visible rows times columns; the current one
    // is kept between 0 and that number.
    const long most = static_cast<long>(VisibleRows()) * std::max<int>(b.I16(rb::columnCount), 1);
    long current = b.I16(rb::currentOccurrence);
    // The caller names an occurrence of the whole group, while the group stores it relative to the
    // view: 12 with a first occurrence of 10 becomes 2.
    if (in.Word(1) != 0) current = in.Word(1) - first;
    else if (in.Position(0) != 0) current = in.Position(0) - first - base;
    // The occurrence input is on is one of the visible ones.
    const int before = b.I16(rb::currentOccurrence);
    b.SetI16(rb::currentOccurrence, static_cast<int16_t>(std::clamp<long>(current, 0, most)));
    if (before != 0 && b.I16(rb::currentOccurrence) != before) {
        // A held highlight leaves the occurrence the program moved away from.
        if (const int hold = HoldGroupOfRepeatGroup(id)) {
            ShowHoldGroupFields(hold, kGroupPlain, before);
            // The show may have moved the panel: the views are taken again.
            SelectRepeatGroup(id);
            b = Group();
            record = s ? FindSlotRecord(PositionKey(s)) : ByteView();
        }
    }
    // Word 7 does for the row count what word 2 does for the view. With -1 the full total goes
    // into the record, while the group's 16-bit count is measured from the base.
    if (in.Word(7) == 1) {
        b.SetI16(rb::rowCount, static_cast<int16_t>(std::clamp(in.Word(8), 1, kMaxRowCount)));
    } else if (in.Word(7) == -1 && large && record.size() >= kPositionSize) {
        b.SetI16(rb::rowCount, static_cast<int16_t>(std::clamp<long>(in.Position(3) - base, 1, kMaxRowCount)));
        record.SetI32(kTotalRows, in.Position(3));
    }
    if (changed && magnitude != 3 && !(CurrentPointers().RuntimeMode & 1)) RefreshRepeatGroup(2);
    // The scroll position calls take no group id and act on the selected group, so it is selected
    // again after the refresh.
    SelectRepeatGroup(id);
    SetRepeatGroupScrollPos(-1);
    SetRepeatGroupSideScrollPos(-1);
    return RC_OK;
}

int16_t GetRepeatGroupPosition(uint8_t* block) {
    if (!block) return RC_NOT_DONE;
    const BindBlock in(block);
    if (!in.hasPart7) return RC_NOT_DONE;
    const int id = in.Word(0) == 0 ? 1 : in.Word(0);
    if (SelectRepeatGroup(id) != 0) return RC_NOT_DONE;
    const int s = RepeatGroupSlot();
    const ByteView r = s ? FindSlotRecord(PositionKey(s)) : ByteView();
    // Without a position record there are no 32-bit positions to report, and the block stays
    // untouched.
    if (r.size() < kPositionSize) return RC_NOT_DONE;
    const ByteView b = Group();
    const int32_t base = r.I32(kBase), held = SlotBytes(s).I16(kFirstHeld);
    // The answers are absolute. With a base of 1000, a first occurrence of 20 and a current one of
    // 3, positions 0 and 1 become 1023 and 1020.
    in.SetPosition(0, b.I16(rb::firstOccurrence) + b.I16(rb::currentOccurrence) + base);
    in.SetPosition(1, b.I16(rb::firstOccurrence) + base);
    // "No rows held" stays -1; adding the base would turn it into an ordinary row number.
    in.SetPosition(2, held < 0 ? -1 : held + base);
    in.SetPosition(3, r.I32(kTotalRows));
    return RC_OK;
}

// Reads nothing by itself; the flag makes the next transfer ask for the file's size again and
// refill the view even when the line has not changed.
void ReloadRepeatGroupRows() { reloadRows = true; }

// Rows from a file are fetched right here. Bound rows have to come from the program, so when some
// visible ones are not held, a row request event is left pending and -1 is returned.
int PrepareRepeatGroupRows() {
    const ElementRecord g = CurrentRepeatGroup();
    if (!RepeatGroupFileName(g).empty()) {
        TransferRepeatGroupRows();
        return 0;
    }
    const ByteView slot = SlotBytes(RepeatGroupSlot());
    if (slot.empty() || GetRepeatGroupRowLimit() == 0) return 0;
    // A slot with no reference at all has nobody to ask for rows.
    if (Ref(slot, kDataRef) == 0 && Ref(slot, kColourRef) == 0 && Ref(slot, kStateRef) == 0) return 0;
    CurrentPointers().PendingEvent = kRowRequestEvent;
    return -1;
}

int TransferRepeatGroupRows() {
    const int id = GroupId();
    if (id == 0 || RepeatGroupFileName(CurrentRepeatGroup()).empty()) return -1;
    const int visible = VisibleRows();
    const size_t width = RowWidth();
    int s = RepeatGroupSlot();
    SlotRecords found = s ? FindSlotRecords(s) : SlotRecords{};
    // Besides a group without a slot, this covers one whose visible rows or width grew since its
    // record was made.
    const bool fresh = s == 0 || found.file.size() < FileRecordSize(visible, width);
    if (fresh) {
        // The file is opened before a slot is taken, so a file that cannot be opened leaves no
        // claim behind.
        if (OpenRowFile() < 0) return -1;
        s = TakeSlot();
        if (s == 0) return -1;
        if (CreateSlotRecord(FileKey(s), FileRecordSize(visible, width)).empty()) return -1;
        SelectRepeatGroup(id);
        ByteView pos = CreateSlotRecord(PositionKey(s), kPositionSize);
        if (pos.empty()) return -1;
        SelectRepeatGroup(id);
        // The record is looked up again after the selection, since creating it may have moved the
        // panel.
        pos = FindSlotRecord(PositionKey(s));
        pos.SetI32(kMode, kLargePositions);
        pos.SetI32(kTotalRows, kFirstFileRows);
        const ByteView rec = FindSlotRecord(FileKey(s));
        rec.SetI32(kFileSlot, CurrentPointers().RowFileSlot);
        rec.SetI32(kGeneration, rowFileGeneration);
        // -1 means no line is known yet, so the start of the view is counted from the beginning of
        // the file.
        rec.SetI32(kHeldLine, -1);
        Group().SetI16(rb::rowCount, kFirstFileRows);
        SlotBytes(s).SetI16(kRowsHeld, static_cast<int16_t>(visible));
        SlotBytes(s).SetI16(kFirstHeld, -1);
        found = FindSlotRecords(s);
    }
    ByteView rec = found.file;
    ByteView pos = found.position;
    const ByteView slot = SlotBytes(s);
    // Another row file was opened since: this one is opened again.
    if (rec.I32(kGeneration) != rowFileGeneration || CurrentPointers().RowFileSlot < 0) {
        if (OpenRowFile() < 0) return -1;
        SelectRepeatGroup(id);
        found = FindSlotRecords(s);
        rec = found.file;
        pos = found.position;
        rec.SetI32(kGeneration, rowFileGeneration);
        rec.SetI32(kFileSlot, CurrentPointers().RowFileSlot);
        rec.SetI32(kHeldLine, -1);
        // With no held row and no held line, the test for an unchanged view further down fails and
        // the rows are read from the file opened now.
        slot.SetI16(kFirstHeld, -1);
    }
    const FileView view{rec, visible, width};
    const ByteView b = Group();
    long base = pos.I32(kBase);
    // The absolute number, from 0, of the line that should be shown first.
    long target = base + b.I16(rb::firstOccurrence);
    long heldLine = rec.I32(kHeldLine);
    const bool reload = reloadRows;
    reloadRows = false;
    // Nothing to do when the record already holds the target line and the slot's first row agrees
    // with the group's. Reset the held line or the slot's word to force a read.
    if (!reload && heldLine >= 0 && heldLine == target && slot.I16(kFirstHeld) == b.I16(rb::firstOccurrence)) return 0;
    const int fd = SlotDescriptor(CurrentPointers().RowFileSlot);
    if (fd < 0) return -1;
    const FileReader reader = ReaderFor(fd, reload);
    // A file that shrank below the lines shown is read again from its start.
    if (heldLine >= 0 && view.Offset(visible) > reader.Size()) heldLine = -1;
    // The start of the target line, from the nearest known line.
    long start = 0, startLine = 0;
    if (heldLine >= 0) {
        if (target >= heldLine) {
            const long from = target - heldLine <= visible ? heldLine + (target - heldLine) : heldLine + visible;
            long offset = target - heldLine <= visible ? view.Offset(static_cast<int>(target - heldLine)) : view.Offset(visible);
            long skipped = 0;
            offset = SkipForward(reader, offset, target - from, &skipped);
            start = offset;
            // Fewer lines may have been skipped than asked for when the file ends first, so the
            // line number comes from the actual count.
            startLine = from + skipped;
        } else {
            start = SkipBackward(reader, view.Offset(0), heldLine - target);
            startLine = target;
            // Keeps the line number from going negative when the target lies before the start of
            // the file.
            if (start == 0) startLine = std::max(0L, target);
        }
    } else {
        // No known line to start from, so the lines are counted from offset 0.
        long skipped = 0;
        start = SkipForward(reader, 0, target, &skipped);
        startLine = skipped;
    }
    int rows = FillRows(view, reader, start);
    if (rows < visible) {
        // The end of the file before the view is full.
        rec.SetByte(kEndSeen, 1);
        // The end was reached, so this total is exact and replaces the provisional one.
        const long total = startLine + rows;
        pos.SetI32(kTotalRows, static_cast<int32_t>(total));
        if (startLine > 0 && total > 0) {
            // Moves the view back so that it ends with the last line. In a file of 103 lines with
            // 10 visible, target 98 finds 5 rows; the view steps back 5 lines and starts at 93.
            const long back = std::max(0L, total - visible);
            const long from = SkipBackward(reader, view.Offset(0), startLine - back);
            startLine = back;
            rows = FillRows(view, reader, from);
        } else if (total == 0) {
            startLine = 0;
        }
    } else if (!rec.Byte(kEndSeen) || pos.I32(kTotalRows) < startLine + rows) {
        // Reached when the end has not been seen, or when the file now holds more lines than the
        // total known, so the total becomes provisional again.
        rec.SetByte(kEndSeen, 0);
        long total = pos.I32(kTotalRows);
        if (total - startLine < kFileRowsStep) total = startLine + visible + kFileRowsStep;
        pos.SetI32(kTotalRows, static_cast<int32_t>(total));
    }
    rec.SetI32(kHeldLine, static_cast<int32_t>(startLine));
    // Keep the 16-bit words in range through the base.
    base = std::max(0L, startLine - kMaxFirstHeld);
    // Line numbers up to kMaxFirstHeld need no base; beyond that, the excess goes into the base
    // and the 16-bit first row stays at kMaxFirstHeld.
    pos.SetI32(kBase, static_cast<int32_t>(base));
    const long total = pos.I32(kTotalRows);
    Group().SetI16(rb::firstOccurrence, static_cast<int16_t>(startLine - base));
    Group().SetI16(rb::rowCount, static_cast<int16_t>(std::clamp<long>(total - base, 1, kMaxRowCount)));
    // Written equal to the group's first occurrence, which the test for an unchanged view compares
    // on the next call.
    slot.SetI16(kFirstHeld, static_cast<int16_t>(startLine - base));
    slot.SetI16(kRowsHeld, static_cast<int16_t>(visible));
    return 0;
}

namespace {

// The data of field f in occurrence k, counted from the group's first row
// (the group selected); empty when that row is not held.
ByteView OccurrenceDataAt(const FieldView& f, long k) {
    const size_t length = ClampSize(f.Number(fb::dataLength));
    const ByteView data = BoundDataArea();
    const long width = static_cast<long>(RowWidth());
    const int s = RepeatGroupSlot();
    // Without a slot every occurrence lies in the panel's data area, one width apart. A field at
    // 185 in occurrence 3 with a width of 40 has its data for k = 5 at 185 + 40 * 3 = 305.
    if (s == 0) {
        const long at = f.Number(fb::dataOffset) + width * (k - OccurrenceIndex(f));
        return at < 0 ? ByteView() : data.Sub(static_cast<size_t>(at), length);
    }
    const ByteView slot = SlotBytes(s);
    const long first = slot.I16(kFirstHeld), held = slot.I16(kRowsHeld);
    // Rule 2: only rows that are held.
    const long row = first < 0 || k < first || k - first >= held ? -1 : k - first;
    const long inRow = OffsetInOccurrence(f);
    // The field must lie wholly inside one row, or its bytes would run into the next row.
    if (row < 0 || inRow < 0 || inRow + static_cast<long>(length) > width) return ByteView();
    const uint64_t ref = Ref(slot, kDataRef);
    if (ref == kHostScreen) {
        // The callback is given the occurrence number in the group, not the row counted from the
        // first held one as the other sources are.
        uint8_t* cell = GetExtendedScrollCell(static_cast<int16_t>(k));
        return cell ? ByteView(cell + inRow, length) : ByteView();
    }
    if (ref == 0) {
        const ByteView rec = FindSlotRecord(FileKey(s));
        const FileView view{rec, VisibleRows(), static_cast<size_t>(width)};
        // The group's rows or width may have changed since the record was filled; a record too
        // small for the present layout gives no data.
        if (rec.size() < FileRecordSize(view.visible, view.width) || row >= view.visible) return ByteView();
        return view.Row(static_cast<int>(row)).Sub(static_cast<size_t>(inRow), length);
    }
    if (ref == kOwnAreas) {
        // The area holds just the held rows, so the first held one lies at the first member's
        // offset, whatever its number in the group.
        const long at = slot.I16(kFirstDataOffset) + row * width + inRow;
        return at < 0 ? ByteView() : data.Sub(static_cast<size_t>(at), length);
    }
    uint8_t* buffer = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(ref));
    // The buffer's size is not known here. The bound count of held rows is the limit, so the
    // buffer must have at least that many rows of the group's width.
    return ByteView(buffer + row * width + inRow, length);
}

}  // namespace

ByteView GetOccurrenceData() {
    const FieldView f = CurrentField();
    if (!f.Exists() || (CurrentPointers().RuntimeMode & 1)) return ByteView();
    const size_t length = ClampSize(f.Number(fb::dataLength));
    const int group = f.Number(fb::repeatGroupId);
    // Fields outside a group and scroll bars have a single value in the data area, at their own
    // offset.
    if (group == 0 || IsScrollBarKind(f.Letter(fc::controlKind)))
        return BoundDataArea().Sub(ClampSize(f.Number(fb::dataOffset)), length);
    // Leaves the field's group selected, and the lookup that follows depends on it.
    if (SelectRepeatGroup(group) != 0) return ByteView();
    return OccurrenceDataAt(f, static_cast<long>(Group().I16(rb::firstOccurrence)) + OccurrenceIndex(f));
}

ByteView GetOccurrenceRowData(int row) {
    const FieldView f = CurrentField();
    if (!f.Exists() || (CurrentPointers().RuntimeMode & 1) || row < 0) return ByteView();
    const int group = f.Number(fb::repeatGroupId);
    if (group == 0 || IsScrollBarKind(f.Letter(fc::controlKind)) || SelectRepeatGroup(group) != 0) return ByteView();
    const ByteView b = Group();
    // `row` counts from 0 over the whole group, not over the view, so the limit is columns times
    // rows.
    if (row >= std::max<int>(b.I16(rb::columnCount), 1) * static_cast<long>(b.I16(rb::rowCount))) return ByteView();
    return OccurrenceDataAt(f, row);
}

namespace {

uint8_t StoredOccurrenceByte(const FieldView& f, int group, const uint8_t* areaByte, uint8_t kind, int occurrence) {
    if (SelectRepeatGroup(group) != 0) return 0;
    const ByteView b = Group();
    const long members = std::max<int>(b.I16(rb::memberCount), 1);
    // A given occurrence counts from 1 over the whole group; 0 or less means the place the current
    // field has in the view.
    const long k = occurrence >= 1 ? occurrence - 1 : b.I16(rb::firstOccurrence) + OccurrenceIndex(f);
    // For kind 't' an occurrence past the group's last one answers 'o' whether or not a slot is
    // bound.
    if (kind == 't' && k >= static_cast<long>(std::max<int>(b.I16(rb::columnCount), 1)) * b.I16(rb::rowCount)) return 'o';
    const int s = RepeatGroupSlot();
    // areaByte belongs to the field in the first row and rows are `members` bytes apart, so with 4
    // members the byte for k = 3 is areaByte[12].
    if (s == 0) return areaByte ? areaByte[k * members] : 0;
    const ByteView slot = SlotBytes(s);
    // Kind 'a' reads through the colour reference, any other kind through the state reference.
    const uint64_t ref = Ref(slot, kind == 'a' ? kColourRef : kStateRef);
    const long first = slot.I16(kFirstHeld), held = slot.I16(kRowsHeld);
    // Rule 2: only bytes of held rows, counted from the first held one.
    if (ref == 0 || ref == kHostScreen || first < 0 || k < first || k >= first + held) return 0;
    if (ref == kOwnAreas) return areaByte ? areaByte[(k - first) * members] : 0;
    // The member's place in its row: its position among the members, which
    // is what its area index counts from the first member's.
    const std::vector<int> ids = RepeatGroupMembers(CurrentRepeatGroup());
    const long column = std::find(ids.begin(), ids.end(), f.BaseId()) - ids.begin();
    // A field that is not found among the members ends up behind the last one and must not index
    // the buffer.
    if (column >= members) return 0;
    return reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(ref))[(k - first) * members + column];
}

constexpr size_t kHostFlagsByte = 66;  // properties part C
constexpr uint8_t kHostScreenPanel = 0x20;

}  // namespace

uint8_t GetOccurrenceByte(const uint8_t* areaByte, uint8_t kind, int occurrence) {
    const FieldView f = CurrentField();
    const int group = f.Exists() ? f.Number(fb::repeatGroupId) : 0;
    // Fields outside a group have one byte of their own and skip the mapping below.
    if (group == 0) return areaByte ? *areaByte : 0;
    uint8_t byte = StoredOccurrenceByte(f, group, areaByte, kind, occurrence);
    // A panel the screen-command interpreter shows has its cell attributes
    // mapped by it (KIV's hook leaves them).
    const ByteView c = CurrentPointers().properties.c;
    if (c.size() > kHostFlagsByte && (c.Byte(kHostFlagsByte) & kHostScreenPanel))
        GetCellAttributeCode(&byte, static_cast<int16_t>(occurrence), kind);
    return byte;
}

void ShowOccurrenceValue() {
    const FieldView f = CurrentField();
    if (!f.Exists()) return;
    const int group = f.Number(fb::repeatGroupId);
    char form = 0;
    // The value is fetched before the group is selected for its text offset.
    const ByteView value = GetFieldValue(&form);
    SelectRepeatGroup(group);
    const int16_t offset = Group().I16(rb::textOffset);
    FieldTextBox box;
    box.row = static_cast<int16_t>(PanelWord(2) + f.Number(fb::row));
    box.column = static_cast<int16_t>(PanelWord(3) + f.Number(fb::column));
    box.width = f.Number(fb::widthTenths);
    box.height = f.Number(fb::heightTenths);
    // The group's text offset skips the start of the value. The cut keeps it inside the value: an
    // offset of 10 on a 6-byte value skips 6 and leaves a length of 0.
    const size_t skip = std::min(ClampSize(offset), value.size());
    box.text = value.empty() ? nullptr : value.data() + skip;
    box.length = static_cast<int16_t>(value.size() - skip);
    box.colour = f.Letter(fc::colourId);
    DrawFieldText(box);
}

}  // namespace kiv
