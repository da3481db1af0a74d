// One input: the bytes of the static-item and group sections of a panel, of
// a menu member and of the font and colour members, and of the panel's
// repeat-group section, then the caller blocks of the calls made on them. Whatever the members hold, the runtime may read
// them as absent, but never reads or writes outside a buffer.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/font_colour_tables.h"
#include "runtime/group_record.h"
#include "runtime/library_file.h"
#include "runtime/menu_object.h"
#include "runtime/object_store.h"
#include "runtime/panel_object.h"
#include "runtime/repeat_group.h"
#include "runtime/repeat_group_rows.h"
#include "runtime/static_items.h"
#include "runtime/view_geometry.h"
#include "runtime/window_list.h"
#include "tests/support/library_block.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The input, taken piece by piece; zeros once it runs out.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    int16_t Word() { return static_cast<int16_t>(Byte() | (Byte() << 8)); }
    Bytes Take(size_t n) {
        Bytes out;
        while (n-- > 0 && at_ < size_) out.push_back(data_[at_++]);
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

const uint8_t* Name(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

// A caller's block as long as the parts its table declares: the table words
// from the input (small sizes), the parts filled from the input.
Bytes CallerBlock(Input& in, int words, int partDWord) {
    std::vector<int16_t> table(static_cast<size_t>(words));
    table[0] = static_cast<int16_t>(2 * words);
    for (int k = 1; k < words; ++k) table[static_cast<size_t>(k)] = static_cast<int16_t>(in.Byte() % 64);
    size_t size = 2 + 2 * static_cast<size_t>(words) + kiv::ClampSize(table[1]) + kiv::ClampSize(table[2]);
    if (partDWord < words) size += kiv::ClampSize(table[static_cast<size_t>(partDWord)]);
    Bytes b(size, 0);
    for (int k = 0; k < words; ++k) kiv::StoreI16(&b[2 + 2 * static_cast<size_t>(k)], table[static_cast<size_t>(k)]);
    for (size_t i = 2 + 2 * static_cast<size_t>(words); i < size; ++i) b[i] = in.Byte();
    if (in.Byte() & 1) kiv::StoreI16(b.data(), -1);  // restarts an enumeration
    return b;
}

// A sound panel definition whose static-item, repeat-group and group
// sections are the input's bytes.
Bytes PanelMember(const Bytes& statics, const Bytes& groups, const Bytes& repeats) {
    Bytes props(142, 0);
    kiv::StoreU16(props.data(), 142);
    const int16_t table[4] = {24, 40, 76, 0};
    for (int k = 0; k < 4; ++k) kiv::StoreI16(&props[2 + 2 * static_cast<size_t>(k)], table[k]);
    Bytes def(20, 0);
    kiv::StoreI16(&def[2], 8);
    kiv::StoreU16(&def[4], static_cast<uint16_t>(props.size()));
    kiv::StoreU16(&def[6], static_cast<uint16_t>(statics.size()));
    kiv::StoreU16(&def[16], static_cast<uint16_t>(repeats.size()));
    kiv::StoreU16(&def[18], static_cast<uint16_t>(groups.size()));
    def.insert(def.end(), props.begin(), props.end());
    def.insert(def.end(), statics.begin(), statics.end());
    def.insert(def.end(), repeats.begin(), repeats.end());
    def.insert(def.end(), groups.begin(), groups.end());
    kiv::StoreU16(def.data(), static_cast<uint16_t>(def.size()));
    return def;
}

// A menu member: its length and mark, then the input as the definition.
Bytes MenuMember(const Bytes& definition) {
    Bytes m(4, 0);
    m.insert(m.end(), definition.begin(), definition.end());
    kiv::StoreU16(m.data(), static_cast<uint16_t>(m.size()));
    kiv::StoreI16(&m[2], -1);
    return m;
}

Bytes SectionMember(const Bytes& records) {
    Bytes m(2, 0);
    m.insert(m.end(), records.begin(), records.end());
    kiv::StoreU16(m.data(), static_cast<uint16_t>(m.size()));
    return m;
}

void WriteLibrary(const std::string& path, const std::vector<std::pair<const char*, Bytes>>& members) {
    unlink(path.c_str());
    auto block = kiv::test::LibraryBlockFor(path, "w ");
    if (kiv::CreateLibrary(block.data()) != 0) return;
    for (const auto& [name, bytes] : members)
        kiv::WriteMember(Name(name), bytes.data(), static_cast<uint16_t>(bytes.size()));
    kiv::CloseLibrary();
}

void WorkOnPanel(Input& in) {
    kiv::CurrentPointers().window.c.SetByte(kiv::wc::paint2, 2);  // drawn: statics and frames are drawn
    for (int i = 0; i < 40; ++i) {
        Bytes b = CallerBlock(in, 5, 3);
        if (kiv::NextStaticItem(b.data()) != 0) break;
    }
    for (int i = 0; i < 40; ++i) {
        Bytes b = CallerBlock(in, 6, 3);
        if (kiv::NextGroup(b.data()) != 0) break;
    }
    for (size_t at = 0, step; (step = kiv::SelectNextStaticItem(at)) != 0; at += step) kiv::DrawStaticItem();
    for (size_t at = 0, step; (step = kiv::SelectNextGroup(at)) != 0; at += step) {
        kiv::DrawGroupFrame();
        kiv::EraseGroupFrame();
    }
    kiv::FindGroupAtCell(in.Byte() % 30, in.Byte() % 80, in.Byte() % 3);
    kiv::FindRepeatGroupAtCell(in.Byte() % 30, in.Byte() % 80);
    kiv::AssignDataOffsets(0);
    kiv::AssignAreaIndexes(1);
    for (int i = 0; i < 4; ++i) {
        Bytes s = CallerBlock(in, 5, 3);
        switch (in.Byte() % 3) {
            case 0: kiv::SetStaticItem(s.data()); break;
            case 1: kiv::GetStaticItem(s.data()); break;
            default: kiv::DeleteStaticItem(s.data());
        }
        Bytes g = CallerBlock(in, 6, 3);
        switch (in.Byte() % 3) {
            case 0: kiv::SetGroup(g.data()); break;
            case 1: kiv::GetGroup(g.data()); break;
            default: kiv::DeleteGroup(g.data());
        }
    }
}

// A BIND-REPEAT-GROUP-AREAS block: parts 1 to 7 as its table sizes them,
// filled from the input, with zeros for the three addresses of part 3.
Bytes BindingBlock(Input& in) {
    int16_t table[8] = {16};
    size_t size = 2 + 16;
    for (int k = 1; k < 8; ++k) size += static_cast<size_t>(table[k] = static_cast<int16_t>(in.Byte() % 48));
    Bytes b(size, 0);
    for (int k = 0; k < 8; ++k) kiv::StoreI16(&b[2 + 2 * static_cast<size_t>(k)], table[k]);
    const size_t part3 = 2 + 16 + static_cast<size_t>(table[1] + table[2]);
    for (size_t i = 2 + 16; i < size; ++i)
        if (i < part3 || i >= part3 + static_cast<size_t>(table[3])) b[i] = in.Byte();
    return b;
}

// The repeat groups as loaded (their slot words too) and as the calls
// change them: frames, scrolling, rows shown, bindings without addresses.
void WorkOnRepeatGroups(Input& in, std::vector<Bytes>& bindings) {
    kiv::CurrentPointers().RuntimeMode = 0;
    for (size_t at = 0, step; (step = kiv::SelectNextRepeatGroup(at)) != 0; at += step) {
        kiv::DrawRepeatGroupFrame();
        kiv::ScrollRepeatGroup(in.Byte() % 20, in.Byte());
        kiv::ScrollRepeatGroup(104, in.Byte());
        kiv::RefreshRepeatGroup(2);
        kiv::GetRepeatGroupRowLimit();
        kiv::SelectNextRepeatGroup(at);
        kiv::EraseRepeatGroupFrame();
    }
    for (int i = 0; i < 4; ++i) {
        Bytes g = CallerBlock(in, 5, 3);
        switch (in.Byte() % 3) {
            case 0: kiv::SetRepeatGroup(g.data()); break;
            case 1: kiv::GetRepeatGroup(g.data()); break;
            default: kiv::DeleteRepeatGroup(g.data());
        }
        // A binding: rows in the block, the panel's areas or none; no
        // addresses, which only a program can give. The block outlives
        // the binding, as a program's does.
        Bytes& b = bindings.emplace_back(BindingBlock(in));
        if (kiv::BindRepeatGroupData(b.data()) == 0) kiv::GetRepeatGroupPosition(b.data());
    }
    for (size_t at = 0, step; (step = kiv::SelectNextRepeatGroup(at)) != 0; at += step) kiv::ShowRepeatGroupRows();
}

void WorkOnMenu(Input& in) {
    for (int i = 0; i < 4; ++i) {
        Bytes m = CallerBlock(in, 9, 3);
        kiv::GetMenuDefinition(m.data());
        Bytes item = CallerBlock(in, 6, 3);
        const uint8_t op = in.Byte() % 4;
        if (op == 3) kiv::GetMenuItemRecord(item.data());
        else kiv::EditMenuItem(item.data(), op == 0 ? 0 : op == 1 ? 'i' : 'd');
    }
    kiv::FindMenuItemByKey(in.Word());
    kiv::IsMenuCommandChecked();
    kiv::WriteMenu();
    kiv::DropWindowMenu();
}

void WorkOnFonts(Input& in) {
    kiv::FindFontSection(kiv::kFontTag);
    kiv::FindFontSection(kiv::kColourTag);
    for (int i = 0; i < 4; ++i) {
        Bytes f = CallerBlock(in, 4, 3);
        if (in.Byte() & 1) kiv::SetFontRecord(f.data());
        else kiv::GetFontRecord(f.data());
        Bytes c = CallerBlock(in, 4, 3);
        if (in.Byte() & 1) kiv::DefineColour(c.data());
        else kiv::GetColour(c.data());
        kiv::SelectFontById(static_cast<int8_t>(in.Byte()));
        kiv::GetColourSpec(in.Byte(), 'f');
    }
    kiv::DeleteFontRecord(in.Byte() % 4);
    kiv::DeleteColour(11 + in.Byte() % 4);
    kiv::SaveFontSection(kiv::kFontTag);
    kiv::SaveFontSection(kiv::kColourTag);
    kiv::DropFontTable();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool inDirectory = [] {
        char pattern[] = "/tmp/elementsfuzz.XXXXXX";
        const char* dir = mkdtemp(pattern);
        return dir && chdir(dir) == 0;
    }();
    if (!inDirectory) return 0;
    kiv::SetLibrarySync(false);
    Input in(data, size);
    const Bytes statics = in.Take(in.Byte() * 2u);
    const Bytes groups = in.Take(in.Byte() * 2u);
    const Bytes menu = in.Take(in.Byte() * 2u);
    const Bytes fonts = in.Take(in.Byte() * 2u);
    const Bytes colours = in.Take(in.Byte() * 2u);
    const Bytes repeats = in.Take(in.Byte() * 2u);

    WriteLibrary("elements.pan", {{"PANEL   ", PanelMember(statics, groups, repeats)}, {"MENU    ", MenuMember(menu)}});
    WriteLibrary(std::string("fonts.") + kiv::GetPrefix(),
                 {{"fontsrec", SectionMember(fonts)}, {"colorrec", SectionMember(colours)}});
    auto open = kiv::test::LibraryBlockFor("elements.pan", "w ");
    if (kiv::OpenLibrary(open.data()) == 0) {
        kiv::EnsureDefaultWindow(Name("FUZZ    "), 0);
        std::vector<Bytes> bindings;
        if (kiv::LoadPanel(Name("PANEL   ")) == 0) {
            WorkOnPanel(in);
            WorkOnRepeatGroups(in, bindings);
        }
        if (kiv::LoadMenu(Name("MENU    ")) == 0) WorkOnMenu(in);
        WorkOnFonts(in);
    }
    kiv::CloseAllWindows();
    kiv::FreeObjectStore();
    kiv::CloseAllLibraries();
    return 0;
}
