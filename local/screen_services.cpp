/*
 * Passes the interpreter's requests through one replaceable sink and moves data between the
 * current panel, its fields and menus, and the areas of the host. Callers fill a request block,
 * the sink may change it in place, and the block's first word comes back as the result. Flags,
 * sink and control block live in one static object, so they are shared by the whole process; the
 * flags are read on first use. The panel routines work on whatever panel, window, field and menu
 * is current, so the right one has to be selected before they are called.
 */
#include "local/screen_services.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "local/screen_descriptor.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/file_layer.h"
#include "runtime/function_codes.h"
#include "runtime/key_translation.h"
#include "runtime/library_file.h"
#include "runtime/menu_object.h"
#include "runtime/panel_object.h"
#include "runtime/window_list.h"

namespace kiv {
namespace {

constexpr size_t kFlagCount = 11;
constexpr char kDebugFileName[] = "qsv.dbg";

// Adapts the three-argument seam to the two-argument entry; the block size exists for replacements
// only and is dropped here.
int16_t DefaultSink(const uint8_t* code, uint8_t* block, size_t) { return SendScreenRequest(code, block); }

struct ScreenServices {
    ScreenRequestSink sink = &DefaultSink;
    // The code block of every request: one word whose address the sink gets.
    uint8_t requestCode[2] = {};
    std::array<char, kFlagCount> flags{};
    bool flagsRead = false;
    std::array<uint8_t, kHostControlBlockSize> control{};
    bool controlSent = false;
};
ScreenServices services;

// Every flag starts as 'n', so a missing value or one shorter than 11 characters leaves the rest
// off: "ny" turns on flag 1 alone. Characters past the eleventh are ignored.
void ReadScreenFlags() {
    services.flags.fill('n');
    services.flagsRead = true;
    const char* value = LookupConfigKey("?QSV");
    for (size_t i = 0; value && value[i] && i < kFlagCount; ++i) services.flags[i] = value[i];
}

// The debug file is opened for each line and closed after it, so nothing is
// lost when the host ends without a word.
int OpenDebugFile() {
    int slot = OpenDataFile(kDebugFileName, kOpenReadWrite);
    if (slot < 0) slot = CreateDataFile(kDebugFileName);
    return slot;
}

}  // namespace

int16_t SendScreenRequest(const uint8_t*, uint8_t*) { return 0; }

// Null brings the default sink back. The old sink is returned so that a test can restore it when
// it is done.
ScreenRequestSink ReplaceScreenRequestSink(ScreenRequestSink sink) {
    ScreenRequestSink old = services.sink;
    services.sink = sink ? sink : &DefaultSink;
    return old;
}

// The sink's own return value is ignored; the result is word 0 of the block after the call, or 0
// for a block too short to hold one. The code word is shared by all requests, so a sink that sends
// another request from inside must read its code first.
int16_t SendRequest(int16_t code, uint8_t* block, size_t size) {
    StoreI16(services.requestCode, code);
    services.sink(services.requestCode, block, size);
    return size >= 2 ? LoadI16(block) : 0;
}

// Only a lower-case 'y' counts as on; an index outside 0-10 gives 0 and never reaches the array.
int GetScreenFlag(int n) {
    if (!services.flagsRead) ReadScreenFlags();
    return n >= 0 && static_cast<size_t>(n) < kFlagCount && services.flags[static_cast<size_t>(n)] == 'y' ? 1 : 0;
}

void WriteScreenDebugLog(const uint8_t* bytes, size_t count) {
    if (!GetScreenFlag(ScreenFlagDebugLog)) return;
    const int slot = OpenDebugFile();
    if (slot < 0) return;
    // The cut at 0xFFF0 (65520) bytes leaves room for CR LF: the longest line is 65522 bytes,
    // which still fits the 16-bit count of the write.
    std::string line(reinterpret_cast<const char*>(bytes), std::min<size_t>(count, 0xFFF0));
    line += "\r\n";
    if (SeekDataFile(slot, 0, 2) >= 0) WriteDataFile(slot, line.data(), static_cast<uint16_t>(line.size()));
    CloseDataFile(slot);
}

void LogScreenText(std::string_view text) {
    WriteScreenDebugLog(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Keeps the low digits only, so the width is always three: 7 gives "007", 1234 gives "234", -5
// gives "-05" and -123 gives "-23".
void LogScreenNumber(std::string_view label, int value) {
    char digits[8];
    if (value < 0) std::snprintf(digits, sizeof digits, "-%02d", (-value) % 100);
    else std::snprintf(digits, sizeof digits, "%03d", value % 1000);
    LogScreenText(std::string(label) + digits);
}

ByteView InterpreterControlBlock() { return ByteView(services.control.data(), services.control.size()); }

// Sets only the first three words. Window name, position, mode and pointer words keep what the
// last user of the shared block left, so a caller sets those it needs first. Zeroing the result
// word means a sink that does not touch the block reports 0.
int16_t SendControlRequest(int16_t subFunction) {
    ByteView b = InterpreterControlBlock();
    services.controlSent = true;
    b.SetI16(hc::result, 0);
    b.SetI16(hc::length, static_cast<int16_t>(kHostControlBlockSize));
    b.SetI16(hc::subFunction, subFunction);
    return SendRequest(CONTROL_HOST_SCREEN, b);
}

bool ControlRequestSent() { return services.controlSent; }

// Word 0 is the message number; -1 there defers to word 1, and -1 in both means the reference
// carries its own text. Number 0 means no message. For a library message only the first *length
// bytes of text are written; the rest stays as the caller had it.
int LookupScreenMessage(ByteView reference, uint8_t (&text)[80], size_t* length) {
    *length = 0;
    int number = reference.I16(0);
    if (number == -1) number = reference.I16(2);
    if (number == -1) {
        // Rule 1 of the descriptor: the text stands at bytes 7-86 of the reference.
        std::memset(text, ' ', sizeof text);
        ByteView t = reference.Sub(7, 80);
        std::memcpy(text, t.data(), t.size());
        *length = sizeof text;
        return 1;
    }
    if (number == 0) return 0;
    char member[9];
    // The member name is three digits padded with blanks to 8 characters. Numbers wrap at 1000, so
    // 1007 looks up "007".
    std::snprintf(member, sizeof member, "%03u     ", static_cast<unsigned>(static_cast<uint16_t>(number)) % 1000);
    std::string library;
    if (GetScreenFlag(ScreenFlagMessageByName)) {
        library = CurrentLibraryPath();
        library = library.substr(0, library.find('.')) + ".msg";
    } else {
        library = std::string("msgs.") + GetPrefix();
    }
    // An OPEN-LIBRARY block for the message library: table 10, 0, 2, 80, 80.
    uint8_t block[2 + 10 + 2 + 80] = {};
    // The table's own 10 bytes follow the result word, part B is empty and part C takes 2, so the
    // name starts at 2 + 10 + 0 + 2 = 14. Copying at most 79 bytes keeps a zero at its end.
    StoreI16(block + 2, 10);
    StoreI16(block + 6, 2);
    StoreI16(block + 8, 80);
    StoreI16(block + 10, 80);
    std::memcpy(block + 14, library.data(), std::min<size_t>(library.size(), 79));
    const int previous = GetCurrentLibrarySlot();
    // A library the host holds open itself stays open.
    ParseLibraryBlock(block);
    // Has to be asked before OpenLibrary, since afterwards the library would be open in either
    // case and the host's own could be closed by mistake.
    const bool heldOpen = SelectLibraryByPath(nullptr) >= 0;
    uint16_t n = 0;
    uint8_t buffer[80];
    if (OpenLibrary(block) == 0) {
        n = ReadMemberData(reinterpret_cast<const uint8_t*>(member), ByteView(buffer, sizeof buffer), sizeof buffer);
        if (!heldOpen) CloseLibrary();
    }
    // The lookup may have changed the current library, so the host's earlier choice is selected
    // again.
    if (previous >= 0) SelectLibrarySlot(previous);
    // A library that does not open and a member without data end alike: the caller still gets 1,
    // with a text such as "message 007 not found".
    if (n == 0) {
        char missing[32];
        std::snprintf(missing, sizeof missing, "message %03u not found",
                      static_cast<unsigned>(static_cast<uint16_t>(number)) % 1000);
        n = static_cast<uint16_t>(std::strlen(missing));
        std::memcpy(buffer, missing, n);
    }
    std::memcpy(text, buffer, n);
    *length = n;
    return 1;
}

size_t CurrentPanelAreaCount() { return ClampSize(PanelWord(5)); }

// Uses the bound record when the field's whole place lies inside it, otherwise the value kept with
// the field. Direction 0 fills the host buffer. The other direction stores a filled host buffer; a
// buffer of only blanks and zero bytes never overwrites a value, and for an unbound field it
// receives the current value or a default instead.
void ExchangeScreenFieldData(uint8_t* buffer, int direction) {
    FieldView f = CurrentField();
    if (!buffer || !f.Exists()) return;
    const int16_t length = f.Number(fb::dataLength);
    if (length <= 0) return;
    ByteView host(buffer, static_cast<size_t>(length));
    const bool bound = !(CurrentPointers().RuntimeMode & 1);
    ByteView data = bound ? BoundDataArea() : ByteView();
    // The place is cut to the record, so a size that differs from the buffer's means it does not
    // fit: length 10 at offset 95 of a 100-byte record leaves 5 bytes, and the field is treated as
    // unbound.
    ByteView place = data.Sub(static_cast<size_t>(std::max<int16_t>(f.Number(fb::dataOffset), 0)), host.size());
    const bool hostEmpty = std::all_of(host.data(), host.data() + host.size(), [](uint8_t c) { return c == ' ' || c == 0; });
    if (direction == 0) {
        if (place.size() == host.size()) {
            CopyPart(host, place);
        } else {
            char form = 0;
            CopyPart(host, GetFieldValue(&form));
        }
        return;
    }
    if (place.size() == host.size()) {
        if (!hostEmpty) CopyPart(place, host);
        return;
    }
    char form = 0;
    if (!hostEmpty) {
        // No place in a bound record: the value is kept with the field.
        ByteView kept = FindOccurrenceRecord(kValueRecord, f.Number(fb::occurrence));
        if (kept.empty()) kept = AddOccurrenceRecord(kValueRecord, f.Number(fb::occurrence));
        if (!kept.empty()) {
            // Blanks first, so a shorter new value leaves no tail of the old one.
            kept.Fill(' ');
            CopyPart(kept, host);
        }
        return;
    }
    ByteView value = GetFieldValue(&form);
    if (!value.empty()) {
        CopyPart(host, value);
    } else {
        const uint8_t cls = f.Letter(fc::dataClass);
        const bool blankZero = PanelLetter(24) == 'n' || PanelLetter(26) == 'n' || f.Letter(fc::zeroFill) == 'n';
        // A numeric field without a value shows zeros, "000" at length 3, unless one of the two
        // panel letters or the field's own letter is 'n'; then it gets blanks like other classes.
        std::memset(host.data(), (cls == 'n' || cls == 'd') && !blankZero ? '0' : ' ', host.size());
    }
}

// ScreenWindowInfo: 'p', four i16 bounds, a blank, four letters, 'n', three
// letters, 'y', sixteen words of the cursor-key piece, 14 zero bytes, twenty
// words of piece 4, 'm' or 0: 106 bytes.
void GetScreenWindowInfo(ByteView info) {
    // Clearing first gives the skipped 14 bytes their zeros and leaves the whole area zero when
    // there is no panel.
    std::memset(info.data(), 0, info.size());
    const ByteView b = CurrentPointers().properties.b, c = CurrentPointers().properties.c;
    if (b.empty()) return;
    size_t at = 0;
    // Both helpers advance the write offset, so the order of the calls below is the layout; adding
    // or moving one shifts everything after it.
    auto put = [&](uint8_t v) { info.SetByte(at++, v); };
    auto word = [&](int16_t v) { info.SetI16(at, v); at += 2; };
    put('p');
    word(b.I16(4));
    // Last position from start and size: start 3 with size 10 ends at 12.
    word(static_cast<int16_t>(b.I16(4) + b.I16(2) - 1));
    word(b.I16(6));
    word(static_cast<int16_t>(b.I16(6) + b.I16(0) - 1));
    put(' ');
    for (size_t k : {17, 19, 18, 20}) put(c.Byte(k));
    put('n');
    for (size_t k : {24, 25, 26}) put(c.Byte(k));
    put('y');
    const ByteView keys = PanelPropertiesPiece(3);
    for (size_t k : {9, 4, 6, 5, 7, 2, 0, 1, 3, 11, 8, 10, 14, 15, 16, 17}) word(keys.I16(2 * k));
    at += 14;
    const ByteView fourth = PanelPropertiesPiece(4);
    for (size_t k = 0; k < 20; ++k) {
        // Negative words go out as their absolute value, -5 as 5.
        const int v = fourth.I16(2 * k);
        word(static_cast<int16_t>(v < 0 ? -v : v));
    }
    put(c.Byte(0) == '$' && c.Byte(1) == '$' && c.Byte(2) == '$' && c.Byte(3) == '$' ? 'm' : 0);
}

void SendTopLineText() {
    const ByteView b = CurrentPointers().properties.b;
    if (b.empty() || b.I16(4) != 0) return;
    if (CurrentPointers().window.c.Byte(25) == 'd') return;
    std::array<uint8_t, 200> line;
    line.fill(' ');
    int topRow = -1;
    bool any = false;
    // The first item placed fixes the row, which must be 0 or 1. A false return ends the caller's
    // loop, so items of the top row count only until one of another row turns up. Text past column
    // 199 is cut.
    auto place = [&](int row, int column, ByteView text) {
        if (topRow < 0) {
            if (row >= 2) return false;
            topRow = row;
        }
        if (row != topRow) return false;
        for (size_t i = 0; i < text.size() && column >= 0 && static_cast<size_t>(column) + i < line.size(); ++i)
            line[static_cast<size_t>(column) + i] = text.Byte(i);
        any = true;
        return true;
    };
    // Static items first, then the display-only fields drawn by the runtime.
    for (ElementRecord item : SectionElements(CurrentPointers().staticSection))
        if (!place(item.PartB().I16(2), item.PartB().I16(4), item.PartD())) break;
    const int fields = FieldSequenceCount();
    for (int k = 0; k < fields; ++k) {
        // Selecting makes each field current in turn and the earlier one is not restored.
        if (SelectFieldById(FieldSequenceEntry(k)) != 0) continue;
        FieldView f = CurrentField();
        if (f.Letter(fc::inputState) != 'y') continue;
        char form = 0;
        if (!place(f.Number(fb::row), f.Number(fb::column), GetFieldValue(&form))) break;
    }
    if (!any) return;
    size_t first = 0;
    while (first < line.size() && line[first] == ' ') ++first;
    const size_t n = line.size() - first;
    // Result word 2, table 8, part B 8 zero bytes and part C 7 bytes put the text at 25. Only
    // leading blanks are dropped: text starting in column 5 gives n = 195.
    std::vector<uint8_t> block(25 + n, 0);
    StoreI16(block.data() + 2, 8);
    StoreI16(block.data() + 4, 8);
    StoreI16(block.data() + 6, 7);
    StoreI16(block.data() + 8, static_cast<int16_t>(n));
    block[18] = 'W';
    block[19] = 'V';
    block[20] = 'A';
    block[22] = 'y';
    std::memcpy(block.data() + 25, line.data() + first, n);
    SendRequest(WRITE_OBJECT_PART, block.data(), block.size());
}

namespace {

// The current menu's items: part 1 id, parent; part 2 type, state.
struct MenuItemRef {
    ByteView part1, part2;
};

// Items lie end to end in part D, each as long as the three part sizes in the menu's table: 6 + 2
// + 12 gives a step of 20, and 50 bytes hold two items, the incomplete rest being skipped. The
// minimum sizes guarantee the words and letters that visitors read. A visitor returns false to
// stop.
template <class Visit>
void ForEachMenuItem(Visit visit) {
    const ElementParts& m = CurrentPointers().menu;
    const size_t s1 = static_cast<size_t>(std::max<int16_t>(m.a.I16(8), 0));
    const size_t s2 = static_cast<size_t>(std::max<int16_t>(m.a.I16(10), 0));
    const size_t s3 = static_cast<size_t>(std::max<int16_t>(m.a.I16(12), 0));
    const size_t size = s1 + s2 + s3;
    if (s1 < 6 || s2 < 2 || size == 0) return;
    for (size_t at = 0; at + size <= m.d.size(); at += size)
        if (!visit(MenuItemRef{m.d.Sub(at, s1), m.d.Sub(at + s1, s2)})) return;
}

}  // namespace

// Letter n belongs to the item with id n. An 'o' lifts state 'g' and leaves other states alone,
// any other nonzero byte sets 'g', and a zero byte or a missing letter changes nothing.
void SetMenuItemStatesFromText(ByteView letters) {
    if (!SelectWindowMenu()) return;
    // Changes are collected first and sent after the walk, because the walk reads the menu's own
    // bytes and a handled request may alter them.
    std::vector<std::array<uint8_t, 4>> changes;
    const bool changedMark = CurrentPointers().menu.c.Byte(8) != 0;
    ForEachMenuItem([&](MenuItemRef item) {
        const int16_t id = item.part1.I16(0);
        // Only the letters the host's area holds.
        const uint8_t letter = id > 0 ? letters.Byte(static_cast<size_t>(id - 1)) : 0;
        // The top bit is masked off so that it does not count as a difference.
        const uint8_t state = item.part2.Byte(1) & 0x7F;
        uint8_t want = state;
        if (letter == 'o') want = state == 'g' ? 0 : state;
        else if (letter != 0) want = 'g';
        else if (!changedMark) want = state;
        if (want != state)
            changes.push_back({static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), item.part2.Byte(0), want});
        return true;
    });
    for (const auto& c : changes) {
        // SET-MENU-ITEM: the item's id, its type and its new state; the rest
        // of the item stays as it is.
        uint8_t block[2 + 8 + 2 + 2] = {};
        StoreI16(block + 2, 8);
        StoreI16(block + 4, 2);
        StoreI16(block + 6, 2);
        std::memcpy(block + 10, c.data(), 4);
        SendRequest(SET_MENU_ITEM, block, sizeof block);
    }
}

// Goes by field sequence, not by area order, so with several marks the first field in the sequence
// wins. Without a mark no field is selected here.
void SelectFirstMarkedField(ByteView letters) {
    const int fields = FieldSequenceCount();
    for (int k = 0; k < fields; ++k) {
        const int16_t id = FieldSequenceEntry(k);
        // The letters are the state area: one per area position of the panel.
        const int16_t area = FieldById(id).Number(fb::areaIndex);
        const uint8_t letter = area >= 1 ? letters.Byte(static_cast<size_t>(area - 1)) : 0;
        // A blank is no mark: COBOL areas start as spaces.
        if (letter != 0 && letter != ' ' && letter != 'o') {
            SelectFieldById(id);
            return;
        }
    }
}

// A key pair that maps 32 (space) to itself rules the key out even if the panel lists it as an
// exit key. The argument has no effect.
int CheckSpaceKeyAccepted(int) {
    const ByteView pairs = PanelPropertiesPiece(kKeyPairPiece);
    for (size_t at = 0; at + 4 <= pairs.size(); at += 4)
        if (pairs.I16(at) == 32 && pairs.I16(at + 2) == 32) return 0;
    return IsPanelExitKey(32, 0) != 0 ? 1 : 0;
}

// Subtracts the greyed items that share the item's parent and come before it in the menu: id 5
// with two such items gives 3. Without a menu, or when the id is not found, the id comes back
// unchanged. Two walks are needed because the parent must be known before siblings can be counted.
int GetMenuItemPosition(int itemId) {
    if (!SelectWindowMenu()) return itemId;
    int parent = -1;
    ForEachMenuItem([&](MenuItemRef item) {
        if (item.part1.I16(0) == itemId) parent = item.part1.I16(2);
        return parent < 0;
    });
    if (parent < 0) return itemId;
    int greyed = 0;
    ForEachMenuItem([&](MenuItemRef item) {
        const int16_t id = item.part1.I16(0);
        if (id == itemId) return false;
        if (item.part1.I16(2) == parent && (item.part2.Byte(1) & 0x7F) == 'g') ++greyed;
        return true;
    });
    return itemId - greyed;
}

// The sink is left as it is; a test that replaced it restores it itself.
void ResetScreenServicesForTests() {
    services.flagsRead = false;
    services.controlSent = false;
    services.control.fill(0);
}

}  // namespace kiv
