// One input: a template made of marker and text tokens chosen by the input
// bytes, run over a small panel with fields, a static item, a group and a
// repeat group. Targets are plain names in the fuzzer's own directory (the
// tokens hold no path separator); the output and the lines read are bounded.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/generator/code_generator.h"
#include "runtime/bytes.h"
#include "runtime/call_interface.h"
#include "runtime/current_pointers.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "runtime/object_store.h"
#include "runtime/panel_object.h"
#include "runtime/section_edit.h"
#include "runtime/static_items.h"
#include "runtime/window_list.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One input byte picks one token and the tokens are joined without separators, so neighbours can
// merge: bytes 79 and 105 give "$0" and "12", which read as the marker "$012", also present whole
// at index 15. The order is part of the input format, and a token added, removed or moved changes
// what saved inputs mean.
const char* const kTokens[] = {
    "$000t.txt", "$029u.txt", "$027", "$031", "$028", "$033", "$057", "$007", "$018", "$019", "$056", "$091",
    "$008", "$021", "$011", "$012", "$013", "$014", "$015", "$016", "$023", "$025", "$051", "$052", "$053",
    "$060", "$061", "$020", "$100", "$001", "$002", "$003", "$009", "$010", "$017", "$022", "$024", "$026",
    "$030", "$032", "$034", "$054", "$101", "$035", "$036", "$037", "$038", "$039", "$040", "$041", "$049",
    "$050", "$055", "$058", "$059", "$070", "$079", "$080", "$081", "$082", "$083", "$084", "$085", "$086",
    "$087", "$088", "$089", "$090", "$092", "$093", "$094", "$095", "$096", "$097", "$098", "$099", "$102",
    "$abc", "$", "$0", "$99", "=", "!", "<", ">", "<=", "(", ")", "+", "-", "*", "%", "#", "&", "~", "N",
    "C", "L", "V", "A", "B", "0", "1", "2", "9", "12", "30", "32768", "65535", "-1", " ", "x", "SP", "LV",
    "X'41'", "\n", "\r\n", "\n", "\n", "\t",
};
constexpr size_t kTokenCount = sizeof kTokens / sizeof kTokens[0];

// The status is not looked at, so a refused block shows up only as a panel lacking that object.
void Call(int16_t code, uint8_t* block) {
    uint8_t codeBlock[2];
    kiv::StoreI16(codeBlock, code);
    kiv::DispatchCall(codeBlock, block);
}

// Parts follow the two leading bytes in table order: 24 of table, 40 from offset 26, 76 from
// offset 66, where the blank-padded eight-byte name starts.
Bytes PanelBlock() {
    Bytes b(2 + 24 + 40 + 76, 0);
    const int16_t table[12] = {24, 40, 76, 0};
    for (int i = 0; i < 12; ++i) kiv::StoreI16(&b[2 + 2 * i], table[i]);
    kiv::StoreI16(&b[2 + 24 + 34], 8);
    kiv::StoreI16(&b[2 + 24 + 36], 16);
    std::memcpy(&b[2 + 24 + 40], "FUZZPAN ", 8);
    return b;
}

Bytes FieldBlock(int id, int row, int column, const std::string& picture, uint8_t dataClass, int repeatGroup) {
    // The picture part is rounded up to an even length while the table also carries the true one:
    // "-ZZ9.99" has 7 characters, so the fourth word is 8, the fifth 7, and a zero byte pads the
    // end.
    const size_t d = (picture.size() + 1) & ~size_t{1};
    Bytes b(2 + 26 + 44 + 74 + d, 0);
    const int16_t table[13] = {26, 44, 74, static_cast<int16_t>(d), static_cast<int16_t>(picture.size())};
    for (int i = 0; i < 13; ++i) kiv::StoreI16(&b[2 + 2 * i], table[i]);
    uint8_t* B = &b[28];
    kiv::StoreI16(B + kiv::fb::fieldId, static_cast<int16_t>(id));
    kiv::StoreI16(B + kiv::fb::row, static_cast<int16_t>(row));
    kiv::StoreI16(B + kiv::fb::column, static_cast<int16_t>(column));
    kiv::StoreI16(B + kiv::fb::widthChars, static_cast<int16_t>(picture.size()));
    kiv::StoreI16(B + kiv::fb::widthTenths, static_cast<int16_t>(10 * picture.size()));
    kiv::StoreI16(B + kiv::fb::repeatGroupId, static_cast<int16_t>(repeatGroup));
    uint8_t* C = &b[72];
    std::memset(C, ' ', 30);
    std::memcpy(C, ("F" + std::to_string(id)).data(), ("F" + std::to_string(id)).size());
    C[kiv::fc::dataClass] = dataClass;
    std::memcpy(&b[146], picture.data(), picture.size());
    return b;
}

// Fields go in through calls once the panel exists; the static item and the repeat group are put
// straight into the current panel's sections, which is why the panel is selected by name in
// between.
void BuildPanel() {
    Bytes panel = PanelBlock();
    Call(kiv::SET_PANEL, panel.data());
    const char* pictures[] = {"X(6)", "-ZZ9.99", "MM/DD/YYYY", "9(3)"};
    for (int i = 0; i < 4; ++i) {
        // Fields 2 and 4 get class 'n', field 3 gets 'd' and field 1 none; only field 4 names
        // repeat group 1.
        Bytes f = FieldBlock(i + 1, i + 1, 2, pictures[i], i == 1 || i == 3 ? 'n' : (i == 2 ? 'd' : 0), i == 3 ? 1 : 0);
        Call(kiv::SET_FIELD, f.data());
    }
    kiv::SelectPanelByName(reinterpret_cast<const uint8_t*>("FUZZPAN "));
    Bytes s = kiv::NewElement({10, 12, 4, 4, 4});
    // The record is a view over the bytes of s, so the setters fill s itself, which must not be
    // resized before it is handed over.
    const kiv::ElementRecord st(kiv::ByteView(s.data(), s.size()));
    st.PartB().SetI16(kiv::sb::id, 1);
    st.PartB().SetI16(kiv::sb::row, 6);
    st.PartB().SetI16(kiv::sb::width, 40);
    st.PartB().SetI16(kiv::sb::height, 10);
    st.PartD().CopyIn(0, "Text", 4);
    kiv::ReplaceSectionElement(kiv::kStaticSection, kiv::CurrentSection(kiv::kStaticSection).size(), 0, s);
    Bytes r = kiv::NewElement({10, 44, 4, 2, 2});
    const kiv::ElementRecord rg(kiv::ByteView(r.data(), r.size()));
    rg.PartB().SetI16(0, 1);
    rg.PartB().SetI16(10, 3);
    rg.PartB().SetI16(42, 1);
    // The single two-byte member is field 4, matching the group id that field carries; change both
    // together.
    rg.PartD().SetI16(0, 4);
    kiv::ReplaceSectionElement(7, kiv::CurrentSection(7).size(), 0, r);
}

std::string& Directory() {
    static std::string dir = [] {
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable array. The
        // static runs this once, and later inputs share the directory.
        char pattern[] = "/tmp/generator_fuzz.XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    // The template and its targets are relative names, so the working directory decides where they
    // land.
    std::filesystem::current_path(Directory());
    kiv::CloseAllWindows();
    kiv::FreeObjectStore();
    kiv::ResetCurrentPointerTable();
    // State kept from an earlier input would make a result depend on run order and a failure hard
    // to reproduce.
    kiv::ResetGeneratorPersistentState();
    kiv::SetGeneratorOutputLimit(1 << 16);
    kiv::SetGeneratorLineLimit(20000);
    // Has to follow the resets, which would otherwise discard the panel just built.
    BuildPanel();
    std::string text;
    for (size_t i = 0; i < size; ++i) text += kTokens[data[i] % kTokenCount];
    if (FILE* f = std::fopen("kiv.cbx", "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    kiv::GenerateForPanel(reinterpret_cast<const uint8_t*>("FUZZPAN "));
    // Clears the template and whatever was generated, so the next input starts with no leftovers;
    // the error_code overload keeps a failed removal from throwing.
    for (const auto& entry : std::filesystem::directory_iterator(Directory())) {
        std::error_code ec;
        std::filesystem::remove_all(entry.path(), ec);
    }
    return 0;
}
