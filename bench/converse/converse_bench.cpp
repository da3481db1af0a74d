// 100,000 keystrokes (characters, Tab, Backspace) into a form of 20 text
// fields and 10 numeric fields with pictures: once through the converse
// with the scripted display (answering without keeping a record of the
// calls), once through form_driver on a terminal made with newterm writing
// to /dev/null. The ratio is what counts.
#include <benchmark/benchmark.h>
#include <form.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/bytes.h"
#include "runtime/call_interface.h"
#include "runtime/current_pointers.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "runtime/object_store.h"
#include "runtime/window_list.h"
#include "tests/support/scripted_display.h"

namespace {

constexpr int kTextFields = 20, kNumberFields = 10, kKeys = 100000;
constexpr int16_t kTab = 9, kBackspace = 8, kF1 = 315;

// The keystrokes: runs of characters, a backspace now and then, a Tab after
// every eight keys.
std::vector<int> Keys() {
    std::vector<int> keys;
    for (int i = 0; static_cast<int>(keys.size()) < kKeys; ++i) {
        if (i % 9 == 8) keys.push_back(kTab);
        else if (i % 13 == 12) keys.push_back(kBackspace);
        else keys.push_back('1' + i % 9);
    }
    return keys;
}

int16_t Call(int16_t code, uint8_t* block) {
    uint8_t c[2];
    kiv::StoreI16(c, code);
    kiv::DispatchCall(c, block);
    return kiv::LoadI16(block);
}

std::vector<uint8_t> FieldBlock(int id, int row, int column, bool number, int offset) {
    const std::string picture = number ? "ZZZZ9.99" : "X(12)";
    const int width = number ? 8 : 12, length = number ? 6 : 12;
    std::vector<uint8_t> b(2 + 26 + 44 + 74, 0);
    kiv::StoreI16(&b[2], 26);
    kiv::StoreI16(&b[4], 44);
    kiv::StoreI16(&b[6], 74);
    kiv::StoreI16(&b[8], static_cast<int16_t>(picture.size()));
    kiv::StoreI16(&b[10], static_cast<int16_t>(picture.size()));
    uint8_t* B = &b[28];
    uint8_t* C = &b[72];
    kiv::StoreI16(B + kiv::fb::fieldId, static_cast<int16_t>(id));
    kiv::StoreI16(B + kiv::fb::row, static_cast<int16_t>(row));
    kiv::StoreI16(B + kiv::fb::column, static_cast<int16_t>(column));
    kiv::StoreI16(B + kiv::fb::widthChars, static_cast<int16_t>(width));
    kiv::StoreI16(B + kiv::fb::widthTenths, static_cast<int16_t>(10 * width));
    kiv::StoreI16(B + kiv::fb::dataOffset, static_cast<int16_t>(offset));
    kiv::StoreI16(B + kiv::fb::dataLength, static_cast<int16_t>(length));
    kiv::StoreI16(B + kiv::fb::tabPosition, static_cast<int16_t>(id));
    std::memset(C, ' ', kiv::kFieldNameSize);
    C[0] = static_cast<uint8_t>('A' + id % 26);
    C[kiv::fc::dataClass] = number ? 'n' : 0;
    C[kiv::fc::layoutFlags] = kiv::kLayoutOwnDataOffset | kiv::kLayoutDataLength;
    // Grown and copied rather than inserted: GCC 12 warns falsely about the
    // memmove an insert into this vector inlines.
    const size_t at = b.size();
    b.resize(at + picture.size());
    if (!picture.empty()) std::memcpy(b.data() + at, picture.data(), picture.size());
    return b;
}

void BM_Converse(benchmark::State& state) {
    const std::vector<int> keys = Keys();
    std::vector<uint8_t> area(400, ' ');
    for (auto _ : state) {
        state.PauseTiming();
        kiv::CloseAllWindows();
        kiv::FreeObjectStore();
        kiv::ResetCurrentPointerTable();
        kiv::scripted::Reset();
        kiv::scripted::SetRecording(false);
        const int16_t cursor[] = {331, 333, 328, 336, kTab, 271, 0, 0, 339, kBackspace}, exits[] = {kF1};
        std::vector<uint8_t> panel(2 + 24 + 40 + 76 + sizeof cursor + sizeof exits, 0);
        kiv::StoreI16(&panel[2], 24);
        kiv::StoreI16(&panel[4], 40);
        kiv::StoreI16(&panel[6], 76);
        kiv::StoreI16(&panel[8], sizeof cursor + sizeof exits);
        kiv::StoreI16(&panel[14], sizeof cursor);
        kiv::StoreI16(&panel[16], sizeof exits);
        kiv::StoreI16(&panel[26], 80);
        kiv::StoreI16(&panel[28], 25);
        kiv::StoreI16(&panel[38], 400);
        std::memcpy(&panel[66], "FORM    ", 8);
        std::memcpy(&panel[142], cursor, sizeof cursor);
        std::memcpy(&panel[142 + sizeof cursor], exits, sizeof exits);
        Call(kiv::SET_PANEL, panel.data());
        int offset = 0;
        for (int i = 0; i < kTextFields + kNumberFields; ++i) {
            const bool number = i >= kTextFields;
            std::vector<uint8_t> f = FieldBlock(i + 1, i % 20, i < 20 ? 2 : 40, number, offset);
            offset += number ? 6 : 12;
            Call(kiv::SET_FIELD, f.data());
        }
        uint8_t bind[2];
        kiv::StoreI16(bind, kiv::BIND_DATA_AREA);
        kiv::DispatchCall(bind, area.data());
        for (int k : keys)
            kiv::scripted::QueueEvent(k < 32 ? kiv::scripted::Key(static_cast<int16_t>(k))
                                             : kiv::scripted::Character(static_cast<uint8_t>(k)));
        kiv::scripted::QueueEvent(kiv::scripted::Key(kF1));
        std::vector<uint8_t> block(2 + 6 + 40 + 106, 0);
        kiv::StoreI16(&block[2], 6);
        kiv::StoreI16(&block[4], 40);
        kiv::StoreI16(&block[6], 106);
        state.ResumeTiming();
        Call(kiv::CONVERSE, block.data());
        benchmark::DoNotOptimize(area.data());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_Converse)->Unit(benchmark::kMillisecond);

void BM_NcursesForm(benchmark::State& state) {
    const std::vector<int> keys = Keys();
    FILE* out = std::fopen("/dev/null", "w");
    FILE* in = std::fopen("/dev/null", "r");
    SCREEN* screen = newterm("vt100", out, in);
    set_term(screen);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<FIELD*> fields;
        for (int i = 0; i < kTextFields + kNumberFields; ++i) {
            const bool number = i >= kTextFields;
            FIELD* f = new_field(1, number ? 8 : 12, i % 20, i < 20 ? 2 : 40, 0, 0);
            if (number) set_field_type(f, TYPE_NUMERIC, 2, 0.0, 99999.99);
            fields.push_back(f);
        }
        fields.push_back(nullptr);
        FORM* form = new_form(fields.data());
        post_form(form);
        state.ResumeTiming();
        for (int k : keys) {
            if (k == kTab) form_driver(form, REQ_NEXT_FIELD);
            else if (k == kBackspace) form_driver(form, REQ_DEL_PREV);
            else form_driver(form, k);
        }
        form_driver(form, REQ_VALIDATION);
        state.PauseTiming();
        unpost_form(form);
        free_form(form);
        for (FIELD* f : fields)
            if (f) free_field(f);
        state.ResumeTiming();
    }
    endwin();
    delscreen(screen);
    std::fclose(out);
    std::fclose(in);
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_NcursesForm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
