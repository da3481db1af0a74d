// One input: a letter byte for the block (accept letter), a field count (up
// to 4), per field eight bytes (control kind, data class, special format,
// sub kind, program control, input state, width, picture length) and its
// picture, a byte that may put the fields into a group (bit 0, kind and tab
// letter from bits 2-4) and a repeat group (bit 1, rows and tabbing letter
// from the next byte), then events of three bytes (kind, and a 16-bit
// value), at most 256 of them. Whatever they hold, the converse ends, and reads and writes
// nothing outside the panel, the data area and the block.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/bytes.h"
#include "runtime/call_interface.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "runtime/object_store.h"
#include "runtime/window_list.h"
#include "tests/support/scripted_display.h"

namespace {

using kiv::StoreI16;

int16_t Call(int16_t code, uint8_t* block) {
    uint8_t codeBlock[2];
    StoreI16(codeBlock, code);
    kiv::DispatchCall(codeBlock, block);
    return kiv::LoadI16(block);
}

struct Reader {
    const uint8_t* p;
    size_t n;
    uint8_t Byte() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
};

const uint8_t kLetters[] = {0, 'e', 'p', 'c', 'r', 'l', 'o', 'v', 'i'};
const uint8_t kControls[] = {0, 'a', 'm', 's', 'o'};
const uint8_t kStates[] = {0, 'y', 'p', 'g', 'h'};

std::vector<uint8_t> FieldBlock(int id, int row, Reader& in, int* offset) {
    const uint8_t kind = kLetters[in.Byte() % sizeof kLetters];
    const uint8_t cls = "\0nd"[in.Byte() % 3];
    const uint8_t special = in.Byte() & 1 ? 'y' : 0;
    const uint8_t sub = "\0ynm"[in.Byte() % 4];
    const uint8_t control = kControls[in.Byte() % sizeof kControls];
    const uint8_t state = kStates[in.Byte() % sizeof kStates];
    const int width = 1 + in.Byte() % 40;
    std::string picture;
    for (int i = in.Byte() % 24; i > 0; --i) picture.push_back(static_cast<char>(in.Byte()));
    std::vector<uint8_t> b(2 + 26 + 44 + 74, 0);
    StoreI16(&b[2], 26);
    StoreI16(&b[4], 44);
    StoreI16(&b[6], 74);
    StoreI16(&b[8], static_cast<int16_t>(picture.size()));
    StoreI16(&b[10], static_cast<int16_t>(picture.size()));
    uint8_t* B = &b[28];
    uint8_t* C = &b[72];
    StoreI16(B + kiv::fb::fieldId, static_cast<int16_t>(id));
    StoreI16(B + kiv::fb::row, static_cast<int16_t>(row));
    StoreI16(B + kiv::fb::column, 2);
    StoreI16(B + kiv::fb::widthChars, static_cast<int16_t>(width));
    StoreI16(B + kiv::fb::widthTenths, static_cast<int16_t>(10 * width));
    StoreI16(B + kiv::fb::dataOffset, static_cast<int16_t>(*offset));
    StoreI16(B + kiv::fb::dataLength, static_cast<int16_t>(width));
    StoreI16(B + kiv::fb::tabPosition, static_cast<int16_t>(id));
    *offset += width;
    std::memset(C, ' ', kiv::kFieldNameSize);
    C[0] = static_cast<uint8_t>('A' + id);
    C[kiv::fc::controlKind] = kind;
    C[kiv::fc::dataClass] = cls;
    C[kiv::fc::specialFormat] = special;
    C[kiv::fc::subKind] = sub;
    C[kiv::fc::programControl] = control;
    C[kiv::fc::inputState] = state;
    C[kiv::fc::layoutFlags] = kiv::kLayoutOwnDataOffset | kiv::kLayoutDataLength;
    b.insert(b.end(), picture.begin(), picture.end());
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    kiv::CloseAllWindows();
    kiv::FreeObjectStore();
    kiv::ResetCurrentPointerTable();
    kiv::scripted::Reset();
    // As after OPEN-WINDOW: the bound data area is used, and word wrap with it.
    kiv::CurrentPointers().RuntimeMode = 0;

    const uint8_t accept = "\0n1"[in.Byte() % 3];
    // A panel of 40 x 10 cells: cursor keys tab, backtab, left, right,
    // backspace and the page keys in their slots, exit key F1.
    const int16_t keys[] = {331, 333, 328, 336, 9, 271, 0, 0, 339, 8, 373, 338, 327, 335, 329, 337, 315};
    std::vector<uint8_t> panel(2 + 24 + 40 + 76 + sizeof keys, 0);
    StoreI16(&panel[2], 24);
    StoreI16(&panel[4], 40);
    StoreI16(&panel[6], 76);
    StoreI16(&panel[8], sizeof keys);
    StoreI16(&panel[2 + 2 * 6], 32);  // piece 3, the cursor keys
    StoreI16(&panel[2 + 2 * 7], 2);   // piece 4, the exit key
    StoreI16(&panel[26], 40);
    StoreI16(&panel[28], 10);
    StoreI16(&panel[26 + 12], 200);
    std::memcpy(&panel[66], "FUZZ    ", 8);
    for (size_t i = 0; i < sizeof keys / 2; ++i) StoreI16(&panel[142 + 2 * i], keys[i]);
    if (Call(kiv::SET_PANEL, panel.data()) != 0) return 0;
    int offset = 0;
    const int count = in.Byte() % 5;
    for (int id = 1; id <= count; ++id) {
        std::vector<uint8_t> f = FieldBlock(id, id, in, &offset);
        Call(kiv::SET_FIELD, f.data());
    }
    const uint8_t structure = in.Byte(), rows = in.Byte();
    if ((structure & 1) && count > 0) {
        // A group of the fields: table {12, 14, 48, D, member bytes, 0}.
        std::vector<uint8_t> g(2 + 12 + 14 + 48 + 2 * static_cast<size_t>(count), 0);
        const int16_t table[] = {12, 14, 48, static_cast<int16_t>(2 * count), static_cast<int16_t>(2 * count), 0};
        for (int i = 0; i < 6; ++i) StoreI16(&g[2 + 2 * static_cast<size_t>(i)], table[i]);
        StoreI16(&g[14], 1);
        StoreI16(&g[14 + 10], static_cast<int16_t>(count));
        g[28 + 30] = (structure & 4) ? 'n' : 0;
        g[28 + 33] = "\0asmch"[(structure >> 3) % 6];
        for (int id = 1; id <= count; ++id) StoreI16(&g[76 + 2 * static_cast<size_t>(id - 1)], static_cast<int16_t>(id));
        Call(kiv::SET_GROUP, g.data());
    }
    if ((structure & 2) && count > 0) {
        // A repeat group of the fields: table {10, 44, 4, D, member bytes}.
        std::vector<uint8_t> r(2 + 10 + 44 + 4 + 2 * static_cast<size_t>(count), 0);
        const int16_t table[] = {10, 44, 4, static_cast<int16_t>(2 * count), static_cast<int16_t>(2 * count)};
        for (int i = 0; i < 5; ++i) StoreI16(&r[2 + 2 * static_cast<size_t>(i)], table[i]);
        uint8_t* B = &r[12];
        StoreI16(B, 1);
        StoreI16(B + 2, 1);
        StoreI16(B + 6, 400);
        StoreI16(B + 8, static_cast<int16_t>(10 * (2 + rows % 8)));
        StoreI16(B + 10, static_cast<int16_t>(1 + (rows >> 3) % 30));
        StoreI16(B + 30, static_cast<int16_t>((structure >> 6) == 1 ? -2 : (structure >> 6)));
        r[56 + 1] = "\0vaw"[(structure >> 5) & 3];
        for (int id = 1; id <= count; ++id) StoreI16(&r[60 + 2 * static_cast<size_t>(id - 1)], static_cast<int16_t>(id));
        Call(kiv::SET_REPEAT_GROUP, r.data());
    }
    std::vector<uint8_t> area(4000, ' ');
    uint8_t bind[2];
    StoreI16(bind, kiv::BIND_DATA_AREA);
    kiv::DispatchCall(bind, area.data());

    for (int i = 0; i < 256 && in.n >= 3; ++i) {
        const uint8_t kind = in.Byte();
        const int16_t value = static_cast<int16_t>(in.Byte() | (in.Byte() << 8));
        switch (kind % 5) {
        case 0: kiv::scripted::QueueEvent(kiv::scripted::Key(value)); break;
        case 1: kiv::scripted::QueueEvent(kiv::scripted::Character(static_cast<uint8_t>(value))); break;
        case 2:
            // Without a display no window leaves a click, and no translation
            // row would take its field: the wait would answer it for ever.
            if (kiv::IsWindowedRuntime())
                kiv::scripted::QueueEvent(
                    kiv::scripted::Click(static_cast<int16_t>(value % 6), value & 0x1FF, (value >> 4) & 0xFF));
            break;
        case 3: kiv::scripted::QueueEvent(kiv::scripted::Command(value)); break;
        default: kiv::scripted::QueueEvent(kiv::scripted::TimeOut(value & 0xFF)); break;
        }
    }
    std::vector<uint8_t> block(2 + 6 + 40 + 106, 0);
    StoreI16(&block[2], 6);
    StoreI16(&block[4], 40);
    StoreI16(&block[6], 106);
    block[8 + 40 + 102] = accept;
    Call(kiv::CONVERSE, block.data());
    kiv::CloseAllWindows();
    kiv::FreeObjectStore();
    return 0;
}
