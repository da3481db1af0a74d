/*
 * Keeps the runtime's windows as variable-length records packed behind a four-byte head in the
 * first object of the GlobalStore, and opens, changes, selects, scrolls and closes them. A
 * caller's block is copied into a record, the record is selected, and the display operations then
 * work on that current window. The selection is a set of views into the list, so growing,
 * shrinking or reordering the list makes it stale. Functions here therefore remember a window by
 * its number and select it again afterwards. Opening puts the record at the front, which is why
 * the first record is taken as the newest window.
 */
#include "runtime/window_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/blocks.h"
#include "runtime/call_trace.h"
#include "runtime/companion_window.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_record.h"
#include "runtime/menu_object.h"
#include "runtime/national.h"
#include "runtime/object_store.h"
#include "runtime/panel_object.h"
#include "runtime/results.h"
#include "runtime/text_routines.h"

namespace kiv {
namespace {

constexpr size_t kListHead = 4;  // length and tag
constexpr size_t kNameSize = 8;
// Word 3 of a record's table is the room kept for the caption, word 4 the caption bytes in use.
// Only the first counts towards the record's length.
constexpr int kCaptionPartWord = 3, kCaptionLengthWord = 4;
constexpr int16_t kDefaultCellWidth = 8, kDefaultCellHeight = 16;
constexpr uint8_t kNoSystemWindow = 'y';
// The show letter whose records never get a show step on a change.
constexpr uint8_t kNoShowStep = kLocalBuild ? 'x' : 'y';

// What the module keeps beside the WindowList in the GlobalStore.
struct WindowListState {
    int16_t closingWindow = 0;      // CloseWindow's window: a discard of it meanwhile is ignored
    bool panelNamesHooked = false;  // the trace's panel-name look-up is set
    // -1 means not read yet, then 0 or 1; once read, the value is kept and the key is not looked
    // up again.
    int noOwner = -1;               // ?OWN, read at the first use
};
WindowListState windowListState;

// Rounds up to an even size: 7 gives 8, 8 stays 8.
size_t Even(size_t n) { return (n + 1) & ~size_t{1}; }

// Without a list object the view is empty, so the walks over the records end at once.
ByteView ListView() {
    uint8_t* list = WindowListObject();
    return list ? StoreObjectView(list) : ByteView();
}

uint16_t RecordLength(const uint8_t* record) { return LoadU16(record); }

// The pointer must lie in the list as it is now. The length is read from the record at the call,
// so a view taken before the record grew is too short and must be taken again.
ElementRecord RecordView(uint8_t* record) {
    ByteView list = ListView();
    const size_t at = static_cast<size_t>(record - list.data());
    return ElementRecord(list.Sub(at, RecordLength(record)));
}

// All eight bytes count, padding included: a name filled with blanks does not match the same name
// filled with zeros. A part C too short for a name matches nothing.
bool SameName(ByteView part, const uint8_t* name) {
    return part.size() >= kNameSize && std::memcmp(part.data(), name, kNameSize) == 0;
}

bool IsEmptyName(const uint8_t* name) { return name[0] == 0 || name[0] == ' '; }

// Returns the first match. A record just added by an open still has number 0, so callers that use
// 0 for "no window" must test for it first, as Reselect does.
uint8_t* RecordByNumber(int16_t number) {
    for (uint8_t* r = NextWindowRecord(nullptr); r; r = NextWindowRecord(r))
        if (RecordView(r).PartB().I16(wb::number) == number) return r;
    return nullptr;
}

uint8_t* RecordByName(const uint8_t* name) {
    for (uint8_t* r = NextWindowRecord(nullptr); r; r = NextWindowRecord(r))
        if (SameName(RecordView(r).PartC(), name)) return r;
    return nullptr;
}

// Gives 0 when no window is current, which Reselect turns back into "none current". The two are
// used as a pair around changes to the list.
int16_t CurrentNumber() {
    return CurrentWindowRecord() ? CurrentPointers().window.b.I16(wb::number) : 0;
}

// Rule 3: what was current, found again by its number.
void Reselect(int16_t number) {
    // A window that was closed in the meantime is not found and ends like number 0: no window is
    // current.
    uint8_t* r = number ? RecordByNumber(number) : nullptr;
    if (r) SelectWindowRecord(r);
    else ClearCurrentWindow();
}

// The record at `at` in the list moves to the front (newest first).
void MoveToFront(uint8_t* record) {
    // With records of 100, 120 and 80 bytes, the third starts at 224. The 220 bytes before it move
    // from 4 to 84 and its 80 bytes go to 4. The list keeps its size, so the objects behind it
    // stay put, but the record pointer and the current window views now refer to other bytes;
    // callers select the first record afterwards.
    ByteView list = ListView();
    const size_t at = static_cast<size_t>(record - list.data());
    const size_t n = RecordLength(record);
    if (at == kListHead) return;
    // The copy is needed because the move below overwrites the record's old place.
    std::vector<uint8_t> copy(record, record + n);
    std::memmove(list.data() + kListHead + n, list.data() + kListHead, at - kListHead);
    std::memcpy(list.data() + kListHead, copy.data(), n);
}

// The GlobalStore objects behind the list (menus, the font and colour
// sections) move when the list changes size: the current menu and font
// entries follow them.
void FollowObjectsBehindList(const uint8_t* listEnd, ptrdiff_t delta) {
    // listEnd is the end of the list before its size changed, and delta is negative when it
    // shrank. The current window's views lie inside the list and are not adjusted here; they have
    // to be selected again.
    const ByteView block = GlobalStoreBlock();
    auto follow = [&](ByteView& v) {
        // Null views and views into memory outside the GlobalStore stay as they are.
        if (v.data() && v.data() >= listEnd && v.data() < block.data() + block.size())
            v = ByteView(v.data() + delta, v.size());
    };
    auto& t = CurrentPointers();
    for (ElementParts* parts : {&t.menu, &t.font}) {
        follow(parts->a);
        follow(parts->b);
        follow(parts->c);
        follow(parts->d);
    }
}

// Grows a record's caption part by n bytes at its end: the list object grows
// and the records behind it move up.
bool GrowRecord(uint8_t* record, size_t n) {
    if (n == 0) return true;
    // Refused before anything has changed, so the record is still whole when false comes back.
    if (RecordLength(record) + n > kMaxWindowRecord) return false;
    uint8_t* list = WindowListObject();
    // Places are kept as offsets from the list's start. For a list of 700 bytes and a 300-byte
    // record at 4, growing by 10 moves the 396 bytes from 304 up to 314, and the record's length
    // becomes 310.
    const size_t at = static_cast<size_t>(record - list);
    const size_t end = at + RecordLength(record);
    const size_t listLength = LoadU16(list);
    // The list must grow first: the shift below needs the room at its end.
    if (!GrowObject(list, static_cast<uint16_t>(n))) return false;
    FollowObjectsBehindList(list + listLength, static_cast<ptrdiff_t>(n));
    if (end < listLength) ShiftObjectBytes(list, list + end, static_cast<int>(n));
    record = list + at;
    // The record length and the caption part word must change together. The walk finds the next
    // record by the length, and the views find part D by the table. The added bytes are not
    // cleared here; the callers that store a caption fill the part themselves.
    StoreU16(record, static_cast<uint16_t>(RecordLength(record) + n));
    ElementRecord r = RecordView(record);
    r.SetWord(kCaptionPartWord, static_cast<int16_t>(r.Word(kCaptionPartWord) + n));
    return true;
}

// Zero or negative cell sizes fall back to 8 by 16. The fine sizes are derived values, 64 and 256
// for that default cell, so this has to run again after a change of the cell size.
void SetFineCell(ElementRecord r) {
    ByteView b = r.PartB();
    if (b.I16(wb::cellWidth) <= 0) b.SetI16(wb::cellWidth, kDefaultCellWidth);
    if (b.I16(wb::cellHeight) <= 0) b.SetI16(wb::cellHeight, kDefaultCellHeight);
    b.SetI16(wb::fineWidth, static_cast<int16_t>(8 * b.I16(wb::cellWidth)));
    b.SetI16(wb::fineHeight, static_cast<int16_t>(16 * b.I16(wb::cellHeight)));
}

// The trace names the current-panel name of a window without selecting it.
void TracePanelName(int which, char name[8]) {
    // When no record is found, the name buffer is left as the caller passed it.
    uint8_t* r = nullptr;
    if (which == kCurrentWindow) r = CurrentWindowRecord();
    else r = RecordByNumber(CurrentPointers().SwitchWindow);
    if (r) RecordView(r).PartC().CopyOut(wc::panel, name, kNameSize);
}

// Converts in place. Records hold the caption in the ANSI set and callers' blocks in the OEM set:
// toDisplay is true on the way into a record and false on the way back to a block.
void ConvertCaption(ByteView caption, size_t n, bool toDisplay) {
    ByteView text = caption.Sub(0, n);
    if (text.empty()) return;
    if (toDisplay) ConvertOemToAnsi(static_cast<int>(text.size()), text.data(), text.data());
    else ConvertAnsiToOem(static_cast<int>(text.size()), text.data(), text.data());
}

// A caller-style WindowBlock for the runtime's own opens.
std::vector<uint8_t> WindowBlock(const uint8_t* name, int16_t columns, int16_t rows) {
    // The vector starts zeroed, so each field not set below is zero: no parent, no companion, no
    // panel name. OpenPanelWindow depends on this when it passes the block to OpenWindow.
    std::vector<uint8_t> b(kResultWordSize + kWindowTableSize + kWindowPartBSize + kWindowPartCSize + kMaxCaptionText);
    // The last word is the caption length; 0 means the block brings room for a caption but no
    // text.
    const int16_t table[5] = {kWindowTableSize, kWindowPartBSize, kWindowPartCSize, kMaxCaptionText, 0};
    for (int i = 0; i < 5; ++i) StoreI16(&b[2 + 2 * i], table[i]);
    uint8_t* partB = &b[2 + kWindowTableSize];
    StoreI16(partB + wb::visibleColumns, columns);
    StoreI16(partB + wb::visibleRows, rows);
    std::memcpy(partB + kWindowPartBSize + wc::name, name, kNameSize);
    return b;
}

// -1 marks a mode not decided yet, so only the first open decides it. A windowed runtime gets 0;
// otherwise a ?SAV value starting with 1 gives 2, one starting with 2 gives 5, and other values or
// a missing key give 0.
void SetRuntimeModeAtOpen() {
    int16_t& mode = CurrentPointers().RuntimeMode;
    if (mode != -1) return;
    mode = 0;
    if (!IsWindowedRuntime()) {
        const char* save = LookupConfigKey("?SAV");
        if (save && save[0] == '1') mode = 2;
        else if (save && save[0] == '2') mode = 5;
    }
}

// Panels are searched in the object store and menus among the named GlobalStore objects, hence two
// passes. The second runs only when menus is set.
void DropWindowObjects(int16_t number, bool menus) {
    for (bool again = true; again;) {
        again = false;
        for (uint8_t* o = NextStoreObject(nullptr); o; o = NextStoreObject(o)) {
            PanelObjectView v(o);
            if (v.bytes.size() >= kPanelHeadSize && v.Owner() == number && v.Kind() != kMenuObjectKind) {
                DropObject(o);
                // A drop changes the store being walked, so the search starts again from the first
                // object instead of stepping on from a dropped one.
                again = true;
                break;
            }
        }
    }
    for (bool again = menus; again;) {
        again = false;
        for (uint8_t* o = NextNamedGlobalObject(nullptr); o; o = NextNamedGlobalObject(o)) {
            PanelObjectView v(o);
            if (v.bytes.size() >= kPanelKind + 2 && v.Owner() == number && v.Kind() == kMenuObjectKind) {
                DropObject(o);
                again = true;
                break;
            }
        }
    }
}

// Adds each child and then that child's own children: if 1 owns 2 and 2 owns 3, the result is 2,
// 3. A number already in the list is skipped, so the recursion ends even when parents form a ring.
void CollectChildren(int16_t parent, std::vector<int16_t>& out) {
    for (uint8_t* r = NextWindowRecord(nullptr); r; r = NextWindowRecord(r)) {
        ByteView b = RecordView(r).PartB();
        const int16_t number = b.I16(wb::number);
        if (b.I16(wb::parent) != parent || number == parent) continue;
        if (std::find(out.begin(), out.end(), number) != out.end()) continue;  // a cycle
        out.push_back(number);
        CollectChildren(number, out);
    }
}

}  // namespace

// --- the list -------------------------------------------------------------------

uint8_t* WindowListObject() {
    // The hook is set here because the walks over the records reach the list through this
    // function.
    if (!windowListState.panelNamesHooked) {
        SetTracePanelNames(&TracePanelName);
        windowListState.panelNamesHooked = true;
    }
    // The list is the first object of the GlobalStore. Nothing may be placed before it, and a
    // change of its size moves what comes after it.
    return NextGlobalObject(nullptr);
}

uint8_t* NextWindowRecord(uint8_t* record) {
    ByteView list = ListView();
    // Each record starts with its own length, which leads to the next one. A null record starts
    // the walk behind the list's head.
    size_t at = record ? static_cast<size_t>(record - list.data()) + RecordLength(record) : kListHead;
    if (!list.Holds(at, 2)) return nullptr;
    const size_t n = list.U16(at);
    // A length too small for a record's table, or one reaching past the list, ends the walk. A
    // zero length would otherwise keep it on the same spot forever.
    if (n < 2 + kWindowTableSize || n > list.size() - at) return nullptr;
    return list.data() + at;
}

uint8_t* CurrentWindowRecord() {
    ByteView list = ListView();
    // Part A starts two bytes into a record, behind the length, so the current record is the one
    // whose start plus 2 equals that pointer. The match is by address only: after records have
    // moved, another window may start at the same address, so the selection must be renewed and
    // cannot be recovered here.
    const uint8_t* a = CurrentPointers().window.a.data();
    if (!a || list.empty() || a < list.data() + kListHead + 2 || a >= list.data() + list.size()) return nullptr;
    for (uint8_t* r = NextWindowRecord(nullptr); r; r = NextWindowRecord(r))
        if (r + 2 == a) return r;
    return nullptr;
}

// The parts are views into the list, not copies: writes through the current pointers change the
// record, and they hold only until the list changes size or order.
int SelectWindowRecord(uint8_t* record) {
    SelectElementParts(CurrentPointers().window, RecordView(record).Bytes());
    return 0;
}

// A null part A is what CurrentWindowRecord reads as no current window.
void ClearCurrentWindow() { CurrentPointers().window = {}; }

// Returns 0 for not found, 1 for the newest window and 2 for an older one; SelectWindowByName
// moves the record to the front only for 2. An empty name picks the newest. When nothing is found
// the current window stays selected.
int FindWindowRecord(const uint8_t* name) {
    uint8_t* first = NextWindowRecord(nullptr);
    if (!first) return 0;
    uint8_t* r = IsEmptyName(name) ? first : RecordByName(name);
    if (!r) return 0;
    SelectWindowRecord(r);
    return r == first ? 1 : 2;
}

int SelectWindowByNumber(int16_t number) {
    uint8_t* r = RecordByNumber(number);
    if (!r) return -1;
    SelectWindowRecord(r);
    return 0;
}

// --- numbers, records ---------------------------------------------------------------

int16_t AllocateWindowNumber(uint8_t* block) {
    // Returns the lowest free number: with 1, 2 and 4 in use, 3. Zero means none is free or the
    // name is taken and duplicates are not allowed. The number is not reserved, so the caller must
    // store it in the record before asking again.
    CompositeBlock b(block, kPartDSizeWord);
    bool used[kMaxWindowNumber + 1] = {};
    bool duplicate = false;
    for (uint8_t* r = NextWindowRecord(nullptr); r; r = NextWindowRecord(r)) {
        ElementRecord rec = RecordView(r);
        const int16_t n = rec.PartB().I16(wb::number);
        if (n >= 1 && n <= kMaxWindowNumber) used[n] = true;
        if (b.PartC().size() >= kNameSize && SameName(rec.PartC(), b.PartC().data())) duplicate = true;
    }
    const bool allowDuplicates = ConfigFlag("?DUP");
    if (duplicate && !allowDuplicates) return 0;
    int16_t number = 0;
    for (int16_t n = 1; n <= kMaxWindowNumber && !number; ++n)
        if (!used[n]) number = n;
    if (number && duplicate) {
        // The caller learns the window's own name through its block.
        char name[kNameSize] = {'w', 'i', 'n', 'i', 'd', '0', '0', '0'};
        // Number 7 gives the name winid007. It replaces the name in the caller's block, so code
        // that needs the window's name must read it after this call.
        WriteDecimalDigits(number, name + 5, 3);
        b.PartC().CopyIn(0, name, kNameSize);
    }
    return number;
}

namespace {

// The record named in the block, grown to the block's caption part; or a new
// one at the end of the list with the standard part sizes. Null when the
// list cannot grow. *old receives an existing record's bytes as they were.
uint8_t* RecordForBlock(uint8_t* list, const uint8_t* name, size_t captionPart, std::vector<uint8_t>* old) {
    uint8_t* record = RecordByName(name);
    if (record) {
        // Copied before the record grows and is overwritten, so that ApplyWindowChange can compare
        // the old values with the new.
        old->assign(record, record + RecordLength(record));
        const size_t have = ClampSize(RecordView(record).Word(kCaptionPartWord));
        // The caption part only grows; a shorter caption leaves the room as it was.
        if (captionPart > have && !GrowRecord(record, captionPart - have)) return nullptr;
        return RecordByName(name);
    }
    // The old end of the list becomes the start of the new record. Its name and number are not set
    // yet, so it cannot be found by either until CopyBlockIntoRecord has run.
    const size_t at = LoadU16(list);
    const size_t size = kWindowFixedSize + captionPart;
    if (!GrowObject(list, static_cast<uint16_t>(size))) return nullptr;
    FollowObjectsBehindList(list + at, static_cast<ptrdiff_t>(size));
    record = list + at;
    StoreU16(record, static_cast<uint16_t>(size));
    // The fifth table word, the caption length, is set by CopyBlockIntoRecord.
    const int16_t table[4] = {kWindowTableSize, kWindowPartBSize, kWindowPartCSize,
                              static_cast<int16_t>(captionPart)};
    for (int i = 0; i < 4; ++i) StoreI16(record + 2 + 2 * i, table[i]);
    return record;
}

// The block's parts into the record; what the runtime keeps of an existing
// window (number, handles, paint state) stays, a new one has none yet.
void CopyBlockIntoRecord(ElementRecord r, const CompositeBlock& b, bool existing) {
    // These values are read first because the part copies below overwrite them with whatever the
    // caller's block contains.
    const int16_t number = r.PartB().I16(wb::number);
    const uint32_t handle = r.PartB().U32(wb::handle), menuHandle = r.PartB().U32(wb::menuHandle);
    const uint8_t paint = r.PartC().Byte(wc::paint), paint2 = r.PartC().Byte(wc::paint2);
    const uint8_t hasMenu = r.PartC().Byte(wc::flags) & kWindowHasMenu;
    CopyPart(r.PartB(), b.PartB());
    CopyPart(r.PartC(), b.PartC());
    // Cleared first so that a shorter caption leaves no tail of the old one.
    r.PartD().Fill(0);
    // The length the caller gives is limited to the room the record really has.
    const size_t captionLength = std::min(ClampSize(b.Word(kCaptionLengthWord)), r.PartD().size());
    CopyPart(r.PartD(), b.PartD());
    ConvertCaption(r.PartD(), captionLength, true);
    r.SetWord(kCaptionLengthWord, static_cast<int16_t>(captionLength));
    // Rule 1; a new record has no system window yet.
    r.PartB().SetI16(wb::number, existing ? number : 0);
    r.PartB().SetU32(wb::handle, existing ? handle : 0);
    r.PartB().SetU32(wb::menuHandle, existing ? menuHandle : 0);
    // Only a paint byte that is not zero is kept; with a stored 0 the block's value stands.
    if (existing && paint) r.PartC().SetByte(wc::paint, paint);
    r.PartC().SetByte(wc::paint2, existing ? paint2 : 0);
    // Whether the window has its menu is the menu calls' to say, not the block's.
    if (existing) {
        const uint8_t flags = r.PartC().Byte(wc::flags);
        r.PartC().SetByte(wc::flags, static_cast<uint8_t>((flags & ~kWindowHasMenu) | hasMenu));
    }
}

// A size given in hundredths (option 2) becomes cells.
void SizeInCells(ElementRecord r) {
    // The option bit is cleared after the conversion, so a size already in cells is not converted
    // a second time.
    if (!(r.PartC().Byte(wc::options) & 2)) return;
    int16_t w = r.PartB().I16(wb::visibleColumns), h = r.PartB().I16(wb::visibleRows);
    ConvertHundredthsToCells(&w, &h);
    r.PartB().SetI16(wb::visibleColumns, w);
    r.PartB().SetI16(wb::visibleRows, h);
    r.PartC().SetByte(wc::options, static_cast<uint8_t>(r.PartC().Byte(wc::options) & ~2));
}

// A change of an open window reaches its system window: caption, place and
// size, background, show mode, and the companion's caption and show mode.
void ApplyWindowChange(ElementRecord r, const ElementRecord& before) {
    // The display calls here act on the current window, so the changed record must already be
    // selected. The old state has to be a separate copy, or no difference would show.
    ByteView nb = r.PartB(), ob = before.PartB(), nc = r.PartC(), oc = before.PartC();
    auto changed = [&](size_t first, size_t second) {
        return nb.I16(first) != ob.I16(first) || nb.I16(second) != ob.I16(second);
    };
    const bool cell = changed(wb::cellWidth, wb::cellHeight);
    // 'x' in the scroll bar field asks for a new placement even when no size or position differs.
    // It is cleared before placing, so one request gives one placement.
    const bool placed = changed(wb::visibleColumns, wb::visibleRows) || changed(wb::positionRow, wb::positionColumn) ||
                        cell || nc.Byte(wc::font) != oc.Byte(wc::font) || nc.Byte(wc::scrollBars) == 'x';
    const bool repaint = nc.Byte(wc::background) != oc.Byte(wc::background) || cell;
    SetWindowCaption();
    if (placed) {
        if (nc.Byte(wc::scrollBars) == 'x') nc.SetByte(wc::scrollBars, 0);
        PlacePanelWindow(0);
    }
    if (repaint) InvalidatePanelArea(0, 0, -1, 0);
    const uint8_t show = nc.Byte(wc::show), was = oc.Byte(wc::show);
    // The show step needs a real change, and neither the old nor the new letter may be the one
    // that stands outside show steps.
    const bool showApplied = show != was && show != kNoShowStep && was != kNoShowStep;
    if (showApplied) {
        ApplyShowMode(show);
        // With the letter reset to 0, the same request counts as a change next time: 'a' after 0
        // differs, 'a' after 'a' would not.
        if (!kLocalBuild && (show == 'a' || show == 'i')) nc.SetByte(wc::show, 0);
    }
    // The companion shows the caption and the show mode; its record may grow,
    // so this comes last.
    if (nb.I16(wb::companion) != 0) {
        // The display calls above may have left another window current, so this one is selected
        // again before its companion is handled.
        SelectWindowByNumber(nb.I16(wb::number));
        CopyCaptionToParent();
        if (showApplied) ApplyShowModeToParent(show);
    }
}

}  // namespace

// Serves two callers. With open set, the record goes to the front, stays selected and still lacks
// its number, which OpenWindow stores next. Otherwise it creates or changes a record and returns
// to the window that was current.
int16_t SetWindowRecord(uint8_t* block, bool open) {
    const CompositeBlock b(block, kPartDSizeWord);
    if (b.PartC().size() < kNameSize) return RC_NOT_DONE;
    uint8_t* list = WindowListObject();
    if (!list) return RC_NO_MEMORY;
    // Taken as a number, since adding or growing a record below makes pointers into the list
    // unreliable.
    const int16_t previous = CurrentNumber();
    uint8_t name[kNameSize];
    b.PartC().CopyOut(0, name, kNameSize);
    const size_t captionPart = std::min(Even(b.PartD().size()), kMaxCaptionPart);

    const bool existing = RecordByName(name) != nullptr;
    // A record made by SET-WINDOW gets a number of its own.
    const int16_t ownNumber = (!existing && !open) ? AllocateWindowNumber(block) : 0;
    if (!existing && !open && ownNumber == 0) return RC_NOT_DONE;
    std::vector<uint8_t> old;
    uint8_t* record = RecordForBlock(list, name, captionPart, &old);
    if (!record) return RC_NO_MEMORY;
    ElementRecord r = RecordView(record);
    // A new record has no old state, so it stands for itself; the comparison is reached only for
    // an existing one.
    const ElementRecord before = old.empty() ? r : ElementRecord(ByteView(old.data(), old.size()));
    CopyBlockIntoRecord(r, b, existing);
    SelectWindowRecord(record);
    SizeInCells(r);
    SetFineCell(r);
    ClearCurrentPanel();

    if (open) {
        // After this move r no longer covers the new window's bytes; only the first record may be
        // used.
        MoveToFront(record);
        SelectWindowRecord(NextWindowRecord(nullptr));
        return RC_OK;
    }
    // A record made without opening stays at the end of the list, behind the windows already
    // there.
    if (!existing) {
        r.PartB().SetI16(wb::number, ownNumber);
        Reselect(previous);
        return RC_OK;
    }
    ApplyWindowChange(r, before);
    Reselect(previous);
    // The panel selection was dropped above, so the current window's own panel, if it names one,
    // is selected again.
    if (uint8_t* current = CurrentWindowRecord()) {
        uint8_t panel[kNameSize];
        RecordView(current).PartC().CopyOut(wc::panel, panel, kNameSize);
        if (panel[0]) SelectPanelByName(panel);
    }
    return RC_OK;
}

// Copies from the record into the caller's block, the reverse of SetWindowRecord; the window
// record itself is not changed.
int16_t UpdateWindowRecord(uint8_t* block) {
    const CompositeBlock b(block, kPartDSizeWord);
    const int16_t previous = CurrentNumber();
    uint8_t name[kNameSize] = {};
    b.PartC().CopyOut(0, name, kNameSize);
    uint8_t* record = nullptr;
    // A name goes first, then the number; a block with neither gets the newest window.
    if (!IsEmptyName(name)) record = RecordByName(name);
    else if (b.PartB().I16(wb::number) == 0) record = NextWindowRecord(nullptr);
    else record = RecordByNumber(b.PartB().I16(wb::number));
    if (!record) return RC_NOT_DONE;
    ElementRecord r = RecordView(record);
    CopyPart(b.PartB(), r.PartB());
    CopyPart(b.PartC(), r.PartC());
    const size_t stored = ClampSize(r.Word(kCaptionLengthWord));
    size_t n = 0;
    // Room for a caption with a length of 0 asks for as much as fits. The part word then reports
    // the bytes copied and the length word the length kept in the record. With a length given, no
    // more than that length is copied and both words stay as they were.
    if (b.Word(kCaptionPartWord) > 0 && b.Word(kCaptionLengthWord) == 0) {
        n = CopyPart(b.PartD(), r.PartD());
        b.SetWord(kCaptionPartWord, static_cast<int16_t>(n));
        b.SetWord(kCaptionLengthWord, static_cast<int16_t>(stored));
    } else {
        n = std::min(ClampSize(b.Word(kCaptionLengthWord)), stored);
        n = CopyPart(b.PartD().Sub(0, n), r.PartD());
    }
    // Only real caption text is converted: when 20 bytes are copied and the stored length is 12,
    // the conversion covers 12.
    ConvertCaption(b.PartD(), std::min(n, stored), false);
    Reselect(previous);
    return RC_OK;
}

// --- opening --------------------------------------------------------------------

int16_t OpenWindow(uint8_t* block) {
    LoadNationalOptions();
    CurrentPointers().converse.numeric = {};
    const CompositeBlock b(block, kPartDSizeWord);
    // Without a width but with a panel name, the size comes from the panel. OpenPanelWindow calls
    // back here with a block that has no panel name, so this branch is not taken again. A first
    // byte from '!' up means a name is there, since blank and zero sort below it.
    if (b.PartB().I16(wb::visibleColumns) == 0 && b.PartC().Byte(wc::panel) >= '!') {
        uint8_t panel[kNameSize];
        b.PartC().CopyOut(wc::panel, panel, kNameSize);
        return OpenPanelWindow(panel, nullptr, b.PartB().I16(wb::parent), b.PartC().Byte(wc::show));
    }
    // A status-bar window asks for its companion, which is made first.
    int16_t companion = 0;
    // A part C too short for a name is no companion's.
    const bool companionName = b.PartC().size() >= 4 && std::memcmp(b.PartC().data(), "$par", 4) == 0;
    // Windows whose name starts with $par are left out, so opening a companion does not ask for
    // another one.
    if (b.PartB().size() > 36 && !companionName) {
        if ((b.PartC().Byte(wc::options) & 0x20) && b.PartB().I16(wb::companion) == 0)
            b.PartB().SetI16(wb::companion, -1);
        if (b.PartB().I16(wb::companion) != 0) companion = CreateCompanionWindow(block, 0, nullptr);
    }
    // Comes after the companion, which takes a number of its own, and before SetWindowRecord,
    // because a duplicate name may be replaced in the block and the record must get the new one.
    const int16_t number = AllocateWindowNumber(block);
    const int16_t stored = number == 0 ? RC_NOT_DONE : SetWindowRecord(block, true);
    if (stored != RC_OK) {
        // A refused owner leaves no companion behind.
        if (companion) CloseWindow(companion);
        return stored;
    }
    // SetWindowRecord has moved the new record to the front.
    uint8_t* record = NextWindowRecord(nullptr);
    ElementRecord r = RecordView(record);
    ByteView rb = r.PartB(), rc = r.PartC();
    rb.SetI16(wb::number, number);
    // With the virtual size equal to the visible one the scroll range is zero, so ScrollWindow has
    // nowhere to go.
    if (rb.I16(wb::virtualColumns) == 0) rb.SetI16(wb::virtualColumns, rb.I16(wb::visibleColumns));
    if (rb.I16(wb::virtualRows) == 0) rb.SetI16(wb::virtualRows, rb.I16(wb::visibleRows));
    rc.SetByte(wc::paint, 1);
    // Show letter 'm' is dropped when the window has no menu flag.
    if (rc.Byte(wc::show) == 'm' && rb.I16(wb::menuFlag) == 0) rc.SetByte(wc::show, 0);
    SelectWindowRecord(record);
    // The number, sizes and paint state are stored before this call, as the display code works
    // from the current record.
    if (rc.Byte(wc::show) != kNoSystemWindow) CreatePanelWindow();
    if (rb.I16(wb::menuFlag) != 0 && rc.Byte(wc::menu) >= '!') {
        uint8_t menu[kNameSize];
        rc.CopyOut(wc::menu, menu, kNameSize);
        LoadMenu(menu);
    }
    SetRuntimeModeAtOpen();
    if (companion) NameCompanionWindow();
    return RC_OK;
}

// Opens the window in two stages. It first exists as a record marked as having no system window,
// so the panel can be loaded into it and can supply size, position, colours and caption. The
// wanted show letter is stored and the system window created only at the end.
int16_t OpenPanelWindow(const uint8_t* panel, const uint8_t* moveBlock, int16_t parent, uint8_t show) {
    std::vector<uint8_t> block = WindowBlock(panel, 0, 0);
    StoreI16(&block[2 + kWindowTableSize + wb::parent], parent);
    block[2 + kWindowTableSize + kWindowPartBSize + wc::show] = kNoSystemWindow;
    if (OpenWindow(block.data()) != RC_OK) return RC_NOT_DONE;
    const int16_t number = CurrentNumber();
    if (LoadPanel(panel) != RC_OK) {
        // The record still carries the no-system-window letter, so this close only removes the
        // record and its objects.
        CloseWindow(number);
        return RC_NOT_DONE;
    }
    ElementRecord r = RecordView(CurrentWindowRecord());
    ByteView rb = r.PartB(), rc = r.PartC();
    const ElementParts& p = CurrentPointers().properties;
    const ByteView pb = p.b, pc = p.c;
    rb.SetI16(wb::visibleColumns, pb.I16(0));
    rb.SetI16(wb::visibleRows, pb.I16(2));
    // Both virtual sizes must be given: 200 columns with 0 rows falls back to the visible size in
    // both directions.
    const bool ownVirtual = pb.I16(28) && pb.I16(30);
    rb.SetI16(wb::virtualColumns, ownVirtual ? pb.I16(28) : pb.I16(0));
    rb.SetI16(wb::virtualRows, ownVirtual ? pb.I16(30) : pb.I16(2));
    rb.SetI16(wb::positionRow, pb.I16(4));
    rb.SetI16(wb::positionColumn, pb.I16(6));
    // The position is moved, not copied: from here on the window holds it and the panel starts at
    // 0, 0.
    pb.SetI16(4, 0);
    pb.SetI16(6, 0);
    rb.SetI16(wb::fromPanel, pb.I16(20));
    rb.SetI16(wb::menuFlag, pb.I16(26));
    // A zero keeps the 8 by 16 cell that the open has already put in the record.
    if (pb.I16(34)) rb.SetI16(wb::cellWidth, pb.I16(34));
    if (pb.I16(36)) rb.SetI16(wb::cellHeight, pb.I16(36));
    rc.SetByte(wc::font, pc.Byte(28));
    rc.SetByte(wc::font + 1, pc.Byte(31));
    rc.SetByte(wc::font + 2, pc.Byte(32));
    rc.CopyIn(wc::panel, panel, kNameSize);
    rc.CopyIn(wc::menu, pc.Sub(8, kNameSize).data(), pc.Sub(8, kNameSize).size());
    rc.SetByte(wc::background, pc.Byte(38));
    rc.SetByte(wc::type, pc.Byte(74));
    const uint8_t b48 = pc.Byte(48), b30 = pc.Byte(30), b66 = pc.Byte(66), b67 = pc.Byte(67);
    // Bits are added to the flags already there. The four bits of b48 land three places lower and
    // the two of b30 two places higher: b48 = 0x30 with b30 = 0x08 adds 2, 4 and 0x20, together
    // 0x26.
    uint8_t flags = rc.Byte(wc::flags);
    if (b48 & 0x10) flags |= 2;
    if (b48 & 0x20) flags |= 4;
    if (b48 & 0x40) flags |= 8;
    if (b48 & 0x80) flags |= 0x10;
    if (b30 & 0x08) flags |= 0x20;
    if (b30 & 0x10) flags |= 0x40;
    rc.SetByte(wc::flags, flags);
    const int16_t status = pb.I16(32);
    uint8_t options = static_cast<uint8_t>(b66 & 7);
    if (b67 & 1) options |= 0x10;
    // A negative status other than -2 together with bit 4 of b67 asks for a companion, which is
    // made further down: -1 sets 0x20, -2 does not.
    if (status < 0 && (b67 & 4) && status != -2) options |= 0x20;
    // The same conversion as SizeInCells, with the bit taken out so the size is not converted
    // again.
    if (options & 2) {
        int16_t w = rb.I16(wb::visibleColumns), h = rb.I16(wb::visibleRows);
        ConvertHundredthsToCells(&w, &h);
        rb.SetI16(wb::visibleColumns, w);
        rb.SetI16(wb::visibleRows, h);
        options = static_cast<uint8_t>(options & ~2);
    }
    rc.SetByte(wc::options, options);
    if (!kLocalBuild) rc.SetByte(wc::stateBits, static_cast<uint8_t>(((b67 & 0x10) ? 1 : 0) | ((b67 & 0x20) ? 2 : 0)));
    // Must follow the cell sizes taken from the panel, or the fine sizes would still be those of
    // the default cell.
    SetFineCell(r);
    ElementRecord props(CurrentPointers().propertiesSection);
    const ByteView table = props.Table();
    // Part D holds another text first; its length, at byte 8 of the table, is where the caption
    // starts.
    const size_t first = ClampSize(table.I16(8));
    ByteView caption = props.PartD().Sub(first, ClampSize(table.I16(10)));
    // Copied out because storing it may grow the list, which moves objects in the GlobalStore.
    std::vector<uint8_t> text(caption.data(), caption.data() + caption.size());
    StoreWindowCaption(text.data(), text.size());
    SetPanelOrigin(moveBlock);

    // Taken again, because the caption may have lengthened the record.
    r = RecordView(CurrentWindowRecord());
    r.PartC().SetByte(wc::show, show);
    if (pc.Byte(57) >= '!' || (r.PartC().Byte(wc::options) & 0x20)) {
        r.PartB().SetI16(wb::companion, -1);
        uint8_t companionPanel[kNameSize] = {};
        pc.CopyOut(57, companionPanel, kNameSize);
        // Made before the system window; the new record changes the list, so r is taken again
        // below.
        CreateCompanionWindow(nullptr, 1, companionPanel);
    }
    if (show != kNoSystemWindow) CreatePanelWindow();
    r = RecordView(CurrentWindowRecord());
    if (r.PartB().I16(wb::menuFlag) != 0 && r.PartC().Byte(wc::menu) >= '!') {
        uint8_t menu[kNameSize];
        r.PartC().CopyOut(wc::menu, menu, kNameSize);
        LoadMenu(menu);
    }
    return RC_OK;
}

// Does nothing once a window exists. Otherwise opens one of 80 by 25 cells; any kind but 0 gives
// type 'm', and kind 1 also sets the menu flag.
int16_t EnsureDefaultWindow(const uint8_t* name, int kind) {
    if (NextWindowRecord(nullptr)) return RC_OK;
    std::vector<uint8_t> block = WindowBlock(name, 80, 25);
    if (kind) block[2 + kWindowTableSize + kWindowPartBSize + wc::type] = 'm';
    if (kind == 1) StoreI16(&block[2 + kWindowTableSize + wb::menuFlag], -1);
    return OpenWindow(block.data());
}

// With a name, the current window's parent is tried first. Otherwise, unless ?OWN is set, the
// first record behind the named one that has a system window is selected. A null name searches the
// whole list. On -1 the selection is unchanged.
int SelectOwnerWindow(const uint8_t* name) {
    uint8_t* current = CurrentWindowRecord();
    if (name && current) {
        const int16_t parent = RecordView(current).PartB().I16(wb::parent);
        if (parent > 0 && SelectWindowByNumber(parent) == 0) return 0;
    }
    int& noOwner = windowListState.noOwner;
    if (noOwner < 0) noOwner = ConfigFlag("?OWN") ? 1 : 0;
    if (noOwner) return -1;
    // Stays false until the named record has been passed, so that window is not chosen itself and
    // an unknown name finds nothing.
    bool after = name == nullptr;
    for (uint8_t* r = NextWindowRecord(nullptr); r; r = NextWindowRecord(r)) {
        ElementRecord rec = RecordView(r);
        if (!after) {
            after = SameName(rec.PartC(), name);
            continue;
        }
        if (rec.PartB().U32(wb::handle) != 0) {
            SelectWindowRecord(r);
            return 0;
        }
    }
    return -1;
}

int16_t SelectWindowByName(const uint8_t* name) {
    int found = FindWindowRecord(name);
    if (found == 0) return RC_NOT_DONE;
    // Only an older window has to move; its views are stale after the move, so the first record is
    // selected.
    if (found == 2) {
        MoveToFront(CurrentWindowRecord());
        SelectWindowRecord(NextWindowRecord(nullptr));
    }
    // The newest window too: a window switch may have left another
    // window's panel current.
    uint8_t panel[kNameSize];
    CurrentPointers().window.c.CopyOut(wc::panel, panel, kNameSize);
    if (panel[0]) SelectPanelByName(panel);
    if (CurrentPointers().window.c.Byte(wc::show) != kNoSystemWindow) SelectWindowHandle();
    return RC_OK;
}

int16_t ActivateWindow(const uint8_t* name) {
    if (SelectWindowByName(name) != RC_OK) return RC_NOT_DONE;
    if (CurrentPointers().window.c.Byte(wc::show) != kNoSystemWindow) ActivateCurrentWindow();
    return RC_OK;
}

// --- closing --------------------------------------------------------------------

int16_t CloseWindow(int16_t number) {
    // The system window goes first, then the record, then the companion. What is needed from the
    // record is read before it is discarded.
    if (SelectWindowByNumber(number) != 0) return RC_NOT_DONE;
    // For a window with a companion, the parent field holds the companion's number.
    const int16_t companion = CurrentPointers().window.b.I16(wb::companion) != 0
                                  ? CurrentPointers().window.b.I16(wb::parent) : 0;
    if (CurrentPointers().window.c.Byte(wc::show) != kNoSystemWindow) {
        // Destroying the system window may lead back to DiscardWindowRecord for this number. While
        // the mark is set that call does nothing, so the record is still there for the discard
        // below.
        windowListState.closingWindow = number;
        SelectClosingWindowHandle();
        DestroyCurrentWindow();
        windowListState.closingWindow = 0;
    }
    DiscardWindowRecord(number);
    if (uint8_t* newest = NextWindowRecord(nullptr)) SelectWindowRecord(newest);
    else ClearCurrentWindow();
    // The companion goes with its owner; only a real companion, never itself.
    if (companion > 0 && companion != number && SelectWindowByNumber(companion) == 0) {
        if (IsCompanionWindow()) {
            uint8_t name[kNameSize];
            CurrentPointers().window.c.CopyOut(wc::name, name, kNameSize);
            ActivateWindow(name);
            return CloseWindow(companion);
        }
        // The parent was an ordinary window, so it stays open and the newest window becomes
        // current again.
        if (uint8_t* newest = NextWindowRecord(nullptr)) SelectWindowRecord(newest);
    }
    return RC_OK;
}

void DiscardWindowRecord(int16_t number) {
    if (number == windowListState.closingWindow && windowListState.closingWindow != 0) return;
    uint8_t* record = RecordByNumber(number);
    if (!record) return;
    const int16_t current = CurrentNumber();
    const bool menus = RecordView(record).PartB().I16(wb::menuFlag) != 0;
    DropWindowObjects(number, menus);
    uint8_t* list = WindowListObject();
    // Looked up again after the objects were dropped, since those drops change the stores.
    record = RecordByNumber(number);
    const size_t at = static_cast<size_t>(record - list), n = RecordLength(record);
    const size_t listLength = LoadU16(list);
    // The reverse order of growing: the records behind close the gap first, then the list gives up
    // its end. With a 100-byte record at 204 in a list of 700, the 396 bytes from 304 move down to
    // 204 and the list ends at 600.
    if (at + n < listLength) ShiftObjectBytes(list, list + at + n, -static_cast<int>(n));
    ShrinkObject(list, static_cast<uint16_t>(n));
    FollowObjectsBehindList(list + listLength, -static_cast<ptrdiff_t>(n));
    // When the discarded window was the current one, none is current afterwards; the caller has to
    // choose.
    Reselect(current == number ? 0 : current);
}

void DiscardChildWindows() {
    std::vector<int16_t> children;
    const int16_t parent = CurrentNumber();
    // With no current window the number is 0, which is also the parent of windows without one; the
    // test keeps those from being taken as children.
    if (parent) CollectChildren(parent, children);
    // Backwards, so that grandchildren go before children: 2, 3 is discarded as 3, then 2. Only
    // records and stored objects go here; no system window is destroyed.
    for (auto it = children.rbegin(); it != children.rend(); ++it) DiscardWindowRecord(*it);
    Reselect(parent);
}

int16_t ClearWindowPanels(int16_t number) {
    if (SelectWindowByNumber(number) != 0) return RC_NOT_DONE;
    StopPanelMedia(1);
    // The names are copied first, so that the walk over the store is finished before controls are
    // destroyed. The controls go before the panel objects they belong to.
    std::vector<std::vector<uint8_t>> names;
    for (uint8_t* o = NextStoreObject(nullptr); o; o = NextStoreObject(o)) {
        PanelObjectView v(o);
        if (v.bytes.size() >= kPanelHeadSize && v.Owner() == number && v.Kind() != kMenuObjectKind)
            names.emplace_back(v.Name().data(), v.Name().data() + kNameSize);
    }
    for (auto& name : names) DestroyPanelControls(name.data());
    // The window stays open and keeps its menus.
    DropWindowObjects(number, false);
    SelectWindowByNumber(number);
    ByteView c = CurrentPointers().window.c;
    // The paint state goes back to the value OpenWindow gives a new window.
    c.SetByte(wc::paint, 1);
    c.Sub(wc::panel, kNameSize).Fill(0);
    if (c.Byte(wc::paint2) == 2) c.SetByte(wc::paint2, 1);
    ClearCurrentPanel();
    return RC_OK;
}

void CloseAllWindows() {
    // The bound ends the loop even if a record could not be removed.
    for (int guard = 0; guard < 2 * kMaxWindowNumber; ++guard) {
        uint8_t* pick = nullptr;
        for (uint8_t* r = NextWindowRecord(nullptr); r && !pick; r = NextWindowRecord(r))
            if (RecordView(r).PartB().I16(wb::parent) == 0) pick = r;
        // When each remaining window has a parent, for instance in a ring, the newest is taken so
        // that the loop still gets on.
        if (!pick) pick = NextWindowRecord(nullptr);
        if (!pick) return;
        const int16_t number = RecordView(pick).PartB().I16(wb::number);
        if (CloseWindow(number) != RC_OK) {
            SelectWindowRecord(pick);
            DiscardWindowRecord(number);
        }
    }
}

// --- scrolling and captions ----------------------------------------------------------

int16_t ScrollWindow(int action, int value) {
    uint8_t* record = CurrentWindowRecord();
    if (!record) return RC_NOT_DONE;
    ByteView b = RecordView(record).PartB();
    // Held at 1 or more because the step sizes below divide by them.
    const int32_t cellW = std::max<int32_t>(b.I16(wb::cellWidth), 1), cellH = std::max<int32_t>(b.I16(wb::cellHeight), 1);
    // Small cells scroll several at a time: a cell 4 wide gives a step of 2 columns, one 8 or
    // wider a step of 1; a cell 6 high gives 16 / 6 = 2 rows.
    const int32_t stepX = cellW >= 8 ? 1 : 8 / cellW, stepY = cellH >= 16 ? 1 : 16 / cellH;
    const int32_t visW = b.I16(wb::visibleColumns), visH = b.I16(wb::visibleRows);
    // The furthest origin: 200 virtual columns with 80 visible leave 120. A virtual size below the
    // visible one gives 0.
    const int32_t rangeX = std::max<int32_t>(b.I16(wb::virtualColumns) - visW, 0);
    const int32_t rangeY = std::max<int32_t>(b.I16(wb::virtualRows) - visH, 0);
    const int16_t oldX = b.I16(wb::originColumn), oldY = b.I16(wb::originRow);
    int32_t x = oldX, y = oldY;
    bool given = false;
    switch (action) {
        case 1: x -= stepX; break;
        case 2: x += stepX; break;
        case 3: y -= stepY; break;
        case 4: y += stepY; break;
        case 15: y -= visH; break;
        case 16: y += visH; break;
        case 17: x -= visW; break;
        case 18: x += visW; break;
        // The value is a percentage of the range: 50 with a range of 120 gives row 60. The 32-bit
        // arithmetic has room for the product of a 16-bit range and 100.
        case 104: y = rangeY * value / 100; given = true; break;
        case 105: x = value * rangeX / 100; given = true; break;
        default: return RC_OK;
    }
    x = std::clamp<int32_t>(x, 0, rangeX);
    y = std::clamp<int32_t>(y, 0, rangeY);
    // A position given as a percentage goes on even when the origin is unchanged, so that the
    // scroll bar is set again.
    if (x == oldX && y == oldY && !given) return RC_OK;
    b.SetI16(wb::originColumn, static_cast<int16_t>(x));
    b.SetI16(wb::originRow, static_cast<int16_t>(y));
    // The new origin is already stored; the old one is passed so that the distance moved can be
    // found.
    ScrollWindowCells(oldY, oldX);
    const bool vertical = action == 3 || action == 4 || action == 15 || action == 16 || action == 104;
    const int32_t range = vertical ? rangeY : rangeX, at = vertical ? y : x;
    // The reverse of the percentage above: row 60 in a range of 120 gives 50. Without a range the
    // position is 0, which also avoids dividing by zero.
    SetScrollBarPosition(static_cast<int16_t>(range ? at * 100 / range : 0), vertical ? 'v' : 'h');
    return RC_OK;
}

// Returns 0 when done and 1 when no window is current, the length is too large or the list cannot
// grow. On success the window is selected anew, because its parts have moved or become longer.
int GrowCurrentWindowCaption(size_t length) {
    uint8_t* record = CurrentWindowRecord();
    if (!record || length > kMaxCaptionPart) return 1;
    const int16_t number = CurrentNumber();
    ElementRecord r = RecordView(record);
    const size_t part = ClampSize(r.Word(kCaptionPartWord));
    // A length of 7 with 4 bytes of room grows the part by 4, to the even size 8.
    if (part < length && !GrowRecord(record, Even(length) - part)) return 1;
    SelectWindowByNumber(number);
    r = RecordView(CurrentWindowRecord());
    // The stored length only rises here; a shorter caption keeps the old length.
    if (ClampSize(r.Word(kCaptionLengthWord)) < length) r.SetWord(kCaptionLengthWord, static_cast<int16_t>(length));
    SelectWindowRecord(CurrentWindowRecord());
    return 0;
}

int StoreWindowCaption(const uint8_t* text, size_t length) {
    // Longer text is cut, not refused.
    const size_t n = std::min(length, kMaxCaptionText);
    if (GrowCurrentWindowCaption(n) != 0) return 1;
    if (uint8_t* object = CurrentPanelObject()) SelectPanel(object);
    ElementRecord r = RecordView(CurrentWindowRecord());
    // The zero fill clears what is left of a longer caption, which matters because the stored
    // length does not shrink.
    r.PartD().Fill(0);
    r.PartD().CopyIn(0, text, n);
    SetWindowCaption();
    return 0;
}

}  // namespace kiv
