// Host key lists, the control function and the extended scrolling of repeat
// groups of the display-less build. The lists and the scroll records are the
// host's own areas, kept by address: the host keeps them valid while in use.
//
// ExtendedScrollRecord (descriptor slot scrollRecord), 48 bytes, little-endian:
//   offset size  meaning
//        0    2  repeat-group id (0: group 1)
//        2    1  position mode letter
//        3    1  mark: 'D' once the offsets were recomputed here
//        4    4  total number of rows
//        8    4  visible offset: byte offset of the first visible row
//       12    4  horizontal offset in bytes
//       16    8  address of the first buffer
//       24    4  its length in bytes
//       28    4  not used
//       32    8  address of the second buffer, which follows the first
//       40    4  its length in bytes
//       44    4  not used
// Rows are the group's row width apart and lie whole in one buffer: a row
// that would cross a buffer's end is not there.
#include <algorithm>
#include <array>
#include <cstring>

#include "local/screen_descriptor.h"
#include "local/screen_services.h"
#include "runtime/current_pointers.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "runtime/repeat_group.h"
#include "runtime/repeat_group_rows.h"
#include "runtime/screen_command_hooks.h"
#include "runtime/window_list.h"

namespace kiv {
namespace {

namespace xs {
inline constexpr size_t groupId = 0, mark = 3, totalRows = 4, visibleOffset = 8;
inline constexpr size_t horizontalOffset = 12, buffer1 = 16, length1 = 24, buffer2 = 32, length2 = 40;
}  // namespace xs

constexpr int16_t kEveryKey = 513;
constexpr int kWindowSlots = 50;

struct ScrollHeld {
    uint8_t* record = nullptr;
    int32_t highestRow = 0;
};

struct HostScreenState {
    uint8_t* listA = nullptr;
    uint8_t* listB = nullptr;
    std::array<ScrollHeld, kWindowSlots> scroll{};
};
HostScreenState host;

bool ListHolds(const uint8_t* list, int16_t key) {
    for (size_t k = 0; k < kMaxHostKeys; ++k) {
        const int16_t v = LoadI16(list + 2 * k);
        if (v == 0) return false;
        if (v == key) return true;
    }
    return false;
}

int WindowSlot() {
    const uint8_t* w = CurrentWindowRecord();
    const int n = w ? CurrentPointers().window.b.I16(0) : 0;
    return n > 0 && n < kWindowSlots ? n : 0;
}

ByteView ScrollRecordView(uint8_t* record) { return ByteView(record, kScrollRecordSize); }

size_t GroupRowWidth() {
    const ElementRecord g = CurrentRepeatGroup();
    return ClampSize(g.PartB().I16(rb::occurrenceDataLength));
}

}  // namespace

int16_t SetHostExitKeys(uint8_t* block) {
    host.listA = block;
    return 0;
}

int16_t SetHostUncheckedKeys(uint8_t* block) {
    host.listB = block;
    return 0;
}

int16_t ClassifyKeyByHostLists(int16_t key, int16_t flag) {
    int16_t answer = 0;
    if (host.listA) {
        if (LoadI16(host.listA) == kEveryKey) answer = 0x400;
        else answer = ListHolds(host.listA, key) ? 0x400 : 1;
    }
    if (host.listB && ((answer & 0x400) || flag) && ListHolds(host.listB, key)) answer |= 0x800;
    return answer;
}

int16_t RunControlFunction(uint8_t* block) {
    ByteView b(block, kHostControlBlockSize);
    auto& t = CurrentPointers();
    int16_t result = 0;
    switch (b.I16(hc::subFunction)) {
    case CTL_OPEN_WINDOW: {
        uint8_t move[6];
        StoreI16(move, b.I16(hc::positionFlag) == 1 ? 1 : 0);
        StoreI16(move + 2, b.I16(hc::row4));
        StoreI16(move + 4, b.I16(hc::column4));
        const uint8_t mode = b.Byte(hc::windowMode);
        result = OpenPanelWindow(b.Sub(hc::windowName, 8).data(), b.I16(hc::positionFlag) == 1 ? move : nullptr, 0,
                                 mode);
        break;
    }
    case CTL_SET_POINTER:
        t.PointerY = b.I16(hc::pointerY);
        t.PointerX = b.I16(hc::pointerX);
        break;
    case CTL_MOVE_ROWS:
        if (!CurrentRepeatGroup().Bytes().empty()) TransferRepeatGroupRows();
        break;
    case CTL_CLEAR_EVENT:
        t.PendingEvent = 0;
        break;
    default:
        // Creating, placing and draining windows have nothing to do without a
        // display; CTL-INIT and unknown numbers do nothing either.
        break;
    }
    b.SetI16(hc::result, result);
    return result;
}

uint8_t* GetExtendedScrollCell(int16_t occurrence) {
    const ScrollHeld& held = host.scroll[static_cast<size_t>(WindowSlot())];
    const size_t width = GroupRowWidth();
    if (!held.record || occurrence < 0 || width == 0) return nullptr;
    const ByteView r = ScrollRecordView(held.record);
    const size_t at = static_cast<size_t>(occurrence) * width;
    const size_t first = static_cast<size_t>(std::max(r.I32(xs::length1), 0));
    const size_t second = static_cast<size_t>(std::max(r.I32(xs::length2), 0));
    auto* one = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(r.U64(xs::buffer1)));
    auto* two = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(r.U64(xs::buffer2)));
    if (one && at + width <= first) return one + at;
    if (two && at >= first && at - first + width <= second) return two + (at - first);
    return nullptr;
}

int GetCellAttributeCode(uint8_t* attribute, int16_t occurrence, uint8_t mode) {
    if (!attribute) return 0;
    const FieldView f = CurrentField();
    const uint8_t a = *attribute;
    const bool textDrawn = f.Exists() && !(FieldRuntimeFlags(f.Id()) & 1);
    if (mode != 't') {
        if (a == '?') *attribute = textDrawn ? 2 : 0;
        return 0;
    }
    const uint8_t kind = f.Letter(fc::controlKind);
    bool blankText = false;
    if (f.Exists() && (kind == 'i' || kind == 'r')) {
        char form = 0;
        (void)occurrence;
        const ByteView v = GetFieldValue(&form);
        blankText = v.empty() || v.Byte(0) == ' ';
    }
    if ((a >> 4) == (a & 0x0F) || blankText) {
        *attribute = 104;
    } else if ((a & 0x0F) == 8 ||
               (f.Letter(fc::borderStyle) == 'l' && (a == 'o' || (a == 0 && f.Letter(fc::inputState) == 'y')))) {
        *attribute = 103;
    }
    return 0;
}

void SetUpExtendedScroll(uint8_t* record) {
    if (!record) return;
    LogScreenText("exscrl");
    const ByteView r = ScrollRecordView(record);
    const int id = r.I16(xs::groupId) != 0 ? r.I16(xs::groupId) : 1;
    if (SelectRepeatGroup(id) != 0) return;
    const size_t width = GroupRowWidth();
    if (width == 0) return;
    const int32_t total = std::max(r.I32(xs::totalRows), 0);
    const int32_t firstRow = std::min<int32_t>(std::max(r.I32(xs::visibleOffset), 0) / static_cast<int32_t>(width), 32767);
    // BIND-REPEAT-GROUP-AREAS with the host screen as the rows' home.
    uint8_t block[2 + 16 + 18] = {};
    StoreI16(block + 2, 16);
    StoreI16(block + 4, 18);
    uint8_t* p1 = block + 18;
    StoreI16(p1 + 0, static_cast<int16_t>(id));
    StoreI16(p1 + 4, 1);
    StoreI16(p1 + 6, static_cast<int16_t>(firstRow));
    StoreI16(p1 + 8, 4);
    StoreI16(p1 + 12, static_cast<int16_t>(std::min<int32_t>(total, 32767)));
    StoreI16(p1 + 14, 1);
    StoreI16(p1 + 16, static_cast<int16_t>(std::min<int32_t>(total, 32767)));
    SendRequest(BIND_REPEAT_GROUP_AREAS, block, sizeof block);
    ScrollHeld& held = host.scroll[static_cast<size_t>(WindowSlot())];
    held.record = record;
    held.highestRow = std::max(held.highestRow, firstRow);
}

void UpdateExtendedScrollOffset(uint8_t* record) {
    if (!record) return;
    const ByteView r = ScrollRecordView(record);
    const ElementRecord g = CurrentRepeatGroup();
    const size_t width = GroupRowWidth();
    r.SetByte(xs::mark, 'D');
    if (g.Bytes().empty() || width == 0) return;
    const int32_t first = g.PartB().I16(rb::firstOccurrence);
    const int32_t visibleWidth = g.PartB().I16(rb::visibleRows) * static_cast<int32_t>(width);
    r.SetI32(xs::visibleOffset, first * static_cast<int32_t>(width));
    r.SetI32(xs::horizontalOffset, visibleWidth > 0 ? g.PartB().I16(rb::textOffset) % visibleWidth : 0);
    ScrollHeld& held = host.scroll[static_cast<size_t>(WindowSlot())];
    held.highestRow = std::max(held.highestRow, first);
    LogScreenNumber("sclx off=", first);
}

void ResetHostKeysForTests() { host = HostScreenState{}; }

}  // namespace kiv
