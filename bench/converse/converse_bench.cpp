// 100,000 keystrokes into a form of 20 text fields and 10 numeric fields
// with pictures: once through the converse with the scripted display
// (answering without keeping a record of the calls), once through
// form_driver on a terminal made with newterm writing to /dev/null. The
// ratio is what counts.
//
// Two workloads. The form fill types into every field a value it accepts,
// with a typing slip mended by Backspace now and then, and leaves it by Tab,
// round the form again and again; both sides take the same keys in turn
// within each iteration. The refused digits workload is the older one (eight
// digits into every field, which the numeric fields refuse, so most keys end
// in field 21), kept so that earlier results still compare.
#include <benchmark/benchmark.h>
#include <form.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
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

// The older keystrokes: runs of characters, a backspace now and then, a Tab
// after every eight keys.
std::vector<int> RefusedDigitKeys() {
    std::vector<int> keys;
    for (int i = 0; static_cast<int>(keys.size()) < kKeys; ++i) {
        if (i % 9 == 8) keys.push_back(kTab);
        else if (i % 13 == 12) keys.push_back(kBackspace);
        else keys.push_back('1' + i % 9);
    }
    return keys;
}

// The form filled round and round: a value each field takes ('\b' a
// Backspace mending a slip), then Tab. No value fills its field, so no key is
// taken by an automatic skip, and every numeric value passes ZZZZ9.99.
std::vector<int> FormFillKeys() {
    static const char* const texts[] = {"SMITH",  "J BROWN",   "ACME LTD", "12 MILL RD", "LEEDS",   "SALSE\b\bES",
                                        "NORTH",  "A4 PAPER",  "KX-200",   "Q1 2027",    "GREEN",   "DEPOT 7",
                                        "WALKER", "HARBOUR\bR", "OAK LANE", "YORK",       "NET 30",  "BLUE"};
    static const char* const numbers[] = {"42", "1250.5", "7.25", "310", "99.95", "12.5", "8000", "0.75", "1365\b4.5",
                                          "20.1"};
    std::vector<int> keys;
    for (int visit = 0; static_cast<int>(keys.size()) < kKeys; ++visit) {
        const int field = visit % (kTextFields + kNumberFields);
        const char* value = field < kTextFields ? texts[visit % std::size(texts)] : numbers[visit % std::size(numbers)];
        for (const char* c = value; *c && static_cast<int>(keys.size()) < kKeys; ++c)
            keys.push_back(*c == '\b' ? kBackspace : *c);
        if (static_cast<int>(keys.size()) < kKeys) keys.push_back(kTab);
    }
    return keys;
}

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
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

// The panel FORM with its fields over blank data, and the keys and F1
// queued for one converse.
struct ConverseForm {
    std::vector<uint8_t> area = std::vector<uint8_t>(400, ' ');
    std::vector<uint8_t> block;

    void Prepare(const std::vector<int>& keys, bool record) {
        kiv::CloseAllWindows();
        kiv::FreeObjectStore();
        kiv::ResetCurrentPointerTable();
        kiv::scripted::Reset();
        kiv::scripted::SetRecording(record);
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
        std::fill(area.begin(), area.end(), ' ');
        uint8_t bind[2];
        kiv::StoreI16(bind, kiv::BIND_DATA_AREA);
        kiv::DispatchCall(bind, area.data());
        for (int k : keys)
            kiv::scripted::QueueEvent(k < 32 ? kiv::scripted::Key(static_cast<int16_t>(k))
                                             : kiv::scripted::Character(static_cast<uint8_t>(k)));
        kiv::scripted::QueueEvent(kiv::scripted::Key(kF1));
        block.assign(2 + 6 + 40 + 106, 0);
        kiv::StoreI16(&block[2], 6);
        kiv::StoreI16(&block[4], 40);
        kiv::StoreI16(&block[6], 106);
    }
    // The key that ended the converse.
    int16_t Run() {
        Call(kiv::CONVERSE, block.data());
        return kiv::LoadI16(block.data() + 8);
    }
};

// The same form through the ncurses form library.
struct NcursesForm {
    FILE* out = std::fopen("/dev/null", "w");
    FILE* in = std::fopen("/dev/null", "r");
    SCREEN* screen = newterm("vt100", out, in);
    std::vector<FIELD*> fields;
    FORM* form = nullptr;

    NcursesForm() { set_term(screen); }
    ~NcursesForm() {
        Free();
        endwin();
        delscreen(screen);
        std::fclose(out);
        std::fclose(in);
    }
    // Blank fields. `likeConverse`: overtype, and only a numeric field
    // cleared by the first key typed at its start, as the converse edits them.
    void Prepare(bool likeConverse) {
        Free();
        for (int i = 0; i < kTextFields + kNumberFields; ++i) {
            const bool number = i >= kTextFields;
            FIELD* f = new_field(1, number ? 8 : 12, i % 20, i < 20 ? 2 : 40, 0, 0);
            if (number) set_field_type(f, TYPE_NUMERIC, 2, 0.0, 99999.99);
            if (likeConverse && !number) field_opts_off(f, O_BLANK);
            fields.push_back(f);
        }
        fields.push_back(nullptr);
        form = new_form(fields.data());
        post_form(form);
        if (likeConverse) form_driver(form, REQ_OVL_MODE);
    }
    // How many field exits were refused.
    int Type(const std::vector<int>& keys) {
        int refused = 0;
        for (int k : keys) {
            if (k == kTab) refused += form_driver(form, REQ_NEXT_FIELD) == E_INVALID_FIELD;
            else if (k == kBackspace) form_driver(form, REQ_DEL_PREV);
            else form_driver(form, k);
        }
        refused += form_driver(form, REQ_VALIDATION) == E_INVALID_FIELD;
        return refused;
    }
    void Free() {
        if (form) {
            unpost_form(form);
            free_form(form);
            form = nullptr;
        }
        for (FIELD* f : fields)
            if (f) free_field(f);
        fields.clear();
    }
};

// Both sides in turn within every iteration, each also timed on this
// thread's CPU clock without its set-up; the ratio of those sums is the
// "ratio" counter.
void BM_FormFill(benchmark::State& state) {
    const std::vector<int> keys = FormFillKeys();
    ConverseForm converse;
    NcursesForm ncurses;
    // Once with the record kept: the workload is a fill, not refusals. A
    // profiler sets KIV_BENCH_NO_CHECK to see the timed runs alone.
    if (!std::getenv("KIV_BENCH_NO_CHECK")) {
        converse.Prepare(keys, true);
        if (converse.Run() != kF1) state.SkipWithError("the converse did not end on F1");
        if (!kiv::scripted::MessageBoxes().empty())
            state.SkipWithError(
                ("the converse refused " + std::to_string(kiv::scripted::MessageBoxes().size()) + " times").c_str());
        if (converse.area[0] == ' ' || converse.area[12 * kTextFields + 5] == ' ')
            state.SkipWithError("the typing did not reach the data");
        ncurses.Prepare(true);
        if (const int refused = ncurses.Type(keys))
            state.SkipWithError(("ncurses refused " + std::to_string(refused) + " times").c_str());
    }
    double a = 0, b = 0;
    for (auto _ : state) {
        state.PauseTiming();
        converse.Prepare(keys, false);
        state.ResumeTiming();
        const double t0 = ThreadSeconds();
        benchmark::DoNotOptimize(converse.Run());
        const double t1 = ThreadSeconds();
        state.PauseTiming();
        ncurses.Prepare(true);
        state.ResumeTiming();
        const double t2 = ThreadSeconds();
        benchmark::DoNotOptimize(ncurses.Type(keys));
        const double t3 = ThreadSeconds();
        a += t1 - t0;
        b += t3 - t2;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["converse_ms"] = 1e3 * a / n;
    state.counters["ncurses_ms"] = 1e3 * b / n;
    state.counters["ratio"] = b > 0 ? a / b : 0;
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_FormFill)->Unit(benchmark::kMillisecond);

void BM_ConverseRefusedDigits(benchmark::State& state) {
    const std::vector<int> keys = RefusedDigitKeys();
    ConverseForm converse;
    for (auto _ : state) {
        state.PauseTiming();
        converse.Prepare(keys, false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(converse.Run());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_ConverseRefusedDigits)->Unit(benchmark::kMillisecond);

void BM_NcursesRefusedDigits(benchmark::State& state) {
    const std::vector<int> keys = RefusedDigitKeys();
    NcursesForm ncurses;
    for (auto _ : state) {
        state.PauseTiming();
        ncurses.Prepare(false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ncurses.Type(keys));
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_NcursesRefusedDigits)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(
        argc, argv,
        {{"form fill, converse / the ncurses form library", "BM_FormFill", nullptr, 1},
         {"refused digits, converse / the ncurses form library", "BM_ConverseRefusedDigits", "BM_NcursesRefusedDigits", 1}});
}
