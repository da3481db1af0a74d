// Key to screen on the real display layer: keystrokes (characters, Tab,
// Backspace) typed into the window system's input queue, taken by the event
// loop and the panel window's procedure, checked by the converse and drawn
// into the window's surface by the field's redraw, until F1 ends the
// converse; against the same keystrokes through the ncurses form library on
// a terminal writing to /dev/null. Both run in turn inside every iteration,
// so a busy machine slows both alike. Prints the ratios.
//
// The reference is what an ncurses program does per key: it reads each key
// with wgetch, which refreshes the window before it reads, so every key is
// form_driver, the cursor placed (pos_form_cursor) and a wrefresh that sends
// the change to the terminal. The older reference, form_driver for every key
// and a single wrefresh at the end (its keys never reach the screen), is
// kept as a second ratio so that earlier results still compare.
#include <benchmark/benchmark.h>
#include <form.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "runtime/bytes.h"
#include "runtime/call_interface.h"
#include "runtime/current_pointers.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "runtime/window_list.h"
#include "win32/headless.h"

namespace {

// One pass over the form: five keys into each field and Tab, so that no
// field overflows (an overflow's message box would take the next key).
constexpr int kTexts = 20, kNumbers = 10, kKeys = 6 * (kTexts + kNumbers);
constexpr int kTab = 9, kBackspace = 8;
constexpr int16_t kF1 = 315;

std::vector<int> Keystrokes() {
    std::vector<int> keys;
    for (int i = 0; static_cast<int>(keys.size()) < kKeys; ++i)
        keys.push_back(i % 6 == 5 ? kTab : i % 13 == 12 ? kBackspace : '1' + i % 9);
    return keys;
}

int16_t Call(int16_t code, std::vector<uint8_t>& block) {
    uint8_t c[2];
    kiv::StoreI16(c, code);
    kiv::DispatchCall(c, block.data());
    return kiv::LoadI16(block.data());
}

// A composite block: the result word, the lengths table (its first word its
// own size; words not given are 0), then the parts.
std::vector<uint8_t> Composite(std::initializer_list<int16_t> table, size_t parts) {
    const size_t tableSize = static_cast<size_t>(*table.begin());
    std::vector<uint8_t> b(2 + tableSize + parts, 0);
    size_t at = 2;
    for (int16_t w : table) kiv::StoreI16(&b[at], w), at += 2;
    return b;
}

// The panel FORM: 80 x 25 cells, the cursor keys of the terminal, F1 its
// only exit key.
std::vector<uint8_t> Panel() {
    const int16_t cursor[] = {331, 333, 328, 336, kTab, 271, 0, 0, 339, kBackspace};
    std::vector<uint8_t> b = Composite({24, 40, 76, sizeof cursor + 2, 0, 0, sizeof cursor, 2}, 40 + 76 + sizeof cursor + 2);
    const kiv::ByteView partB(b.data() + 26, 40), partC(b.data() + 66, 76);
    partB.SetI16(0, 80);
    partB.SetI16(2, 25);
    partB.SetI16(12, 400);
    std::memcpy(partC.data(), "FORM    ", 8);
    std::memcpy(b.data() + 142, cursor, sizeof cursor);
    kiv::StoreI16(b.data() + 142 + sizeof cursor, kF1);
    return b;
}

std::vector<uint8_t> Field(int id, bool number, int offset) {
    const std::string picture = number ? "ZZZZ9.99" : "X(12)";
    const int16_t width = number ? 8 : 12, length = number ? 6 : 12, n = static_cast<int16_t>(picture.size());
    std::vector<uint8_t> b = Composite({26, 44, 74, n, n}, 44 + 74 + picture.size());
    const kiv::ByteView partB(b.data() + 28, 44), partC(b.data() + 72, 74);
    partB.SetI16(kiv::fb::fieldId, static_cast<int16_t>(id));
    partB.SetI16(kiv::fb::row, static_cast<int16_t>((id - 1) % 20));
    partB.SetI16(kiv::fb::column, static_cast<int16_t>(id <= kTexts ? 2 : 40));
    partB.SetI16(kiv::fb::widthChars, width);
    partB.SetI16(kiv::fb::widthTenths, static_cast<int16_t>(10 * width));
    partB.SetI16(kiv::fb::dataOffset, static_cast<int16_t>(offset));
    partB.SetI16(kiv::fb::dataLength, length);
    partB.SetI16(kiv::fb::tabPosition, static_cast<int16_t>(id));
    std::memset(partC.data(), ' ', kiv::kFieldNameSize);
    partC.SetByte(0, static_cast<uint8_t>('A' + id % 26));
    partC.SetByte(kiv::fc::dataClass, number ? 'n' : 0);
    partC.SetByte(kiv::fc::layoutFlags, kiv::kLayoutOwnDataOffset | kiv::kLayoutDataLength);
    std::memcpy(b.data() + 146, picture.data(), picture.size());
    return b;
}

struct PanelWindow {
    std::vector<uint8_t> area = std::vector<uint8_t>(400, ' ');
    HWND hwnd = 0;
    PanelWindow() {
        w32::headless::Reset();
        std::vector<uint8_t> none(16, 0);
        Call(kiv::END_SESSION, none);
        std::vector<uint8_t> window = Composite({10, 42, static_cast<int16_t>(kiv::kWindowPartCSize), 0, 0},
                                                42 + kiv::kWindowPartCSize);
        kiv::StoreI16(window.data() + 12 + kiv::wb::visibleColumns, 80);
        kiv::StoreI16(window.data() + 12 + kiv::wb::visibleRows, 25);
        std::memcpy(window.data() + 54, "FORM    ", 8);
        Call(kiv::OPEN_WINDOW, window);
        std::vector<uint8_t> panel = Panel();
        Call(kiv::SET_PANEL, panel);
        for (int id = 1, offset = 0; id <= kTexts + kNumbers; ++id) {
            std::vector<uint8_t> f = Field(id, id > kTexts, offset);
            offset += id > kTexts ? 6 : 12;
            Call(kiv::SET_FIELD, f);
        }
        uint8_t bind[2];
        kiv::StoreI16(bind, kiv::BIND_DATA_AREA);
        kiv::DispatchCall(bind, area.data());
        Call(kiv::SHOW_WINDOW, none);
        w32::headless::RunUntilIdle();
        hwnd = kiv::CurrentPointers().window.b.U32(kiv::wb::handle);
    }
    ~PanelWindow() {
        std::vector<uint8_t> none(16, 0);
        Call(kiv::END_SESSION, none);
    }
    // The keystrokes and F1 through the input queue into blank fields; the
    // key that ended it.
    int16_t Converse(const std::vector<int>& keys) {
        std::fill(area.begin(), area.end(), ' ');
        for (int k : keys) {
            if (k == kTab) w32::headless::PressKey(VK_TAB);
            else if (k == kBackspace) w32::headless::PressKey(VK_BACK);
            else w32::headless::TypeText(std::string(1, static_cast<char>(k)));
        }
        w32::headless::PressKey(VK_F1);
        std::vector<uint8_t> block = Composite({6, 40, 106}, 40 + 106);
        Call(kiv::CONVERSE, block);
        return kiv::LoadI16(block.data() + 8);
    }
};

struct NcursesForm {
    FILE* out = std::fopen("/dev/null", "w");
    FILE* in = std::fopen("/dev/null", "r");
    SCREEN* screen = newterm("vt100", out, in);
    std::vector<FIELD*> fields;
    FORM* form = nullptr;
    NcursesForm() {
        set_term(screen);
        for (int id = 1; id <= kTexts + kNumbers; ++id) {
            FIELD* f = new_field(1, id > kTexts ? 8 : 12, (id - 1) % 20, id <= kTexts ? 2 : 40, 0, 0);
            if (id > kTexts) set_field_type(f, TYPE_NUMERIC, 2, 0.0, 99999.99);
            fields.push_back(f);
        }
        fields.push_back(nullptr);
        form = new_form(fields.data());
        post_form(form);
    }
    ~NcursesForm() {
        unpost_form(form);
        free_form(form);
        for (FIELD* f : fields)
            if (f) free_field(f);
        endwin();
        delscreen(screen);
        std::fclose(out);
        std::fclose(in);
    }
    void Clear() {
        form_driver(form, REQ_FIRST_FIELD);
        for (size_t i = 0; i + 1 < fields.size(); ++i) form_driver(form, REQ_CLR_FIELD), form_driver(form, REQ_NEXT_FIELD);
    }
    static int Request(int k) { return k == kTab ? REQ_NEXT_FIELD : k == kBackspace ? REQ_DEL_PREV : k; }
    // Each key shown as wgetch would show it before the next read.
    void Type(const std::vector<int>& keys) {
        Clear();
        Show();
        for (int k : keys) form_driver(form, Request(k)), Show();
        form_driver(form, REQ_VALIDATION);
        Show();
    }
    // The former reference: the keys reach the form but not the terminal.
    void TypeUnshown(const std::vector<int>& keys) {
        Clear();
        for (int k : keys) form_driver(form, Request(k));
        form_driver(form, REQ_VALIDATION);
        wrefresh(stdscr);
    }
    void Show() {
        pos_form_cursor(form);
        wrefresh(stdscr);
    }
    // What the terminal shows of the first field's row: the typed text must
    // have been sent, not only stored in the form.
    std::string FirstRow() {
        std::string row;
        for (int x = 2; x < 14; ++x) row += static_cast<char>(mvwinch(curscr, 0, x) & A_CHARTEXT);
        return row;
    }
};

// Checks that the converse ended on F1 and the panel shows what was typed.
void CheckPanel(benchmark::State& state, const PanelWindow& window, int16_t last) {
    if (last != kF1) state.SkipWithError(("the converse ended with " + std::to_string(last)).c_str());
    if (std::count(window.area.begin(), window.area.end(), ' ') == static_cast<long>(window.area.size()))
        state.SkipWithError("nothing typed reached the data");
    const w32::headless::Image shown = w32::headless::CaptureClient(window.hwnd);
    size_t ink = 0;
    for (uint32_t p : shown.pixels) ink += p != shown.pixels.back();
    if (ink == 0) state.SkipWithError("nothing drawn");
    state.SetItemsProcessed(state.iterations() * kKeys);
}

// `type` is the reference's way of typing the keys.
void KeyToScreen(benchmark::State& state, void (NcursesForm::*type)(const std::vector<int>&)) {
    const std::vector<int> keys = Keystrokes();
    PanelWindow window;
    NcursesForm form;
    int16_t last = 0;
    bench::Interleaved(state, 1, [&] { last = window.Converse(keys); }, [&] { (form.*type)(keys); });
    CheckPanel(state, window, last);
    // The first field's last keys (after a Backspace) reached the terminal.
    if (form.FirstRow().find_first_not_of(' ') == std::string::npos) state.SkipWithError("ncurses showed nothing");
}

void BM_KeyToScreen(benchmark::State& state) { KeyToScreen(state, &NcursesForm::Type); }
BENCHMARK(BM_KeyToScreen)->Unit(benchmark::kMillisecond);

void BM_KeyToScreenVsUnshownForm(benchmark::State& state) { KeyToScreen(state, &NcursesForm::TypeUnshown); }
BENCHMARK(BM_KeyToScreenVsUnshownForm)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(
        argc, argv,
        {{"keys to screen through the display layer / the ncurses form library, each key refreshed", "BM_KeyToScreen",
          nullptr, 1},
         {"keys to screen through the display layer / form_driver alone (the former reference)",
          "BM_KeyToScreenVsUnshownForm", nullptr, 0}});
}
