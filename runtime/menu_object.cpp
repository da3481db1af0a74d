/*
 * Keeps the menu of a window as one object in the global store and moves it between callers'
 * blocks, library members and the system menu. SelectWindowMenu finds the object by window number
 * and name and sets the shared current menu pointers; FindSubtreeEnd and the writes of the changed
 * flag depend on these, so it runs again after the object changes. Setting, loading and editing
 * first build the whole object in a vector, then store it through StoreMenuObject. Stored labels
 * are ANSI and labels in callers' blocks are OEM, so they are converted on the way in and out.
 */
#include "runtime/menu_object.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/blocks.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/library_file.h"
#include "runtime/national.h"
#include "runtime/object_store.h"
#include "runtime/panel_object.h"
#include "runtime/results.h"
#include "runtime/window_list.h"

namespace kiv {
namespace {


// Stands at offset 12 of the object and again at offset 16, inside the part that a library member
// holds, so both can be told from other kinds.
constexpr int16_t kMenuMark = -1;
constexpr size_t kMemberLength = 14, kMemberMark = 16;

// Rounds up to an even length: 45 gives 46, 46 stays 46.
size_t Even(size_t n) { return (n + 1) & ~size_t{1}; }

using ItemLayout = MenuItemLayout;

ItemLayout LayoutOf(const PartsView& v) { return MenuLayoutOf(v.Table()); }

ElementRecord DefinitionOf(uint8_t* object) { return ElementRecord(StoreObjectView(object).From(kMenuDefinitionAt)); }

// The count word in part B is not enough: it is held to the items that fit whole in part D. A
// count of 5 over 60 bytes of 20-byte items gives 3, and a layout that is not sound gives 0 before
// the division.
size_t ItemCount(const ElementRecord& def, const ItemLayout& l) {
    if (!l.Sound()) return 0;
    return std::min(ClampSize(def.PartB().I16(0)), def.PartD().size() / l.Size());
}

bool HasShowLetterY() { return CurrentPointers().window.c.Byte(wc::show) == 'y'; }

// The global list holds other objects too, so size and mark are tested before the owner and the
// name. All name bytes must match, padding included; the first match is the answer.
uint8_t* MenuObjectOf(int16_t owner, const uint8_t* name) {
    for (uint8_t* o = NextNamedGlobalObject(nullptr); o; o = NextNamedGlobalObject(o)) {
        const ByteView v = StoreObjectView(o);
        if (v.size() >= kMenuFixedSize && v.I16(12) == kMenuMark && v.I16(2) == owner &&
            std::memcmp(v.data() + 4, name, kNameLength) == 0)
            return o;
    }
    return nullptr;
}

// Makes the object exactly bytes.size() long and writes the bytes (rule 2:
// a growth that is refused changes nothing). A null object appends one.
uint8_t* StoreMenuObject(uint8_t* object, const std::vector<uint8_t>& bytes) {
    // The lengths are cast to 16 bits below, so a longer object must be refused first.
    if (bytes.size() > kMaxObjectLength) return nullptr;
    if (!object) {
        object = AppendGlobalObject(static_cast<uint16_t>(bytes.size()));
    } else {
        const size_t now = StoreObjectView(object).size();
        // Only the difference is asked for: going from 100 to 120 bytes grows the object by 20.
        if (bytes.size() > now && !GrowObject(object, static_cast<uint16_t>(bytes.size() - now))) return nullptr;
        if (bytes.size() < now) ShrinkObject(object, static_cast<uint16_t>(now - bytes.size()));
    }
    if (object) StoreObjectView(object).CopyIn(0, bytes.data(), bytes.size());
    return object;
}

// The lengths that follow part D's size: the table word, the definition's
// total, the member length and the object length.
void SetMenuSizes(std::vector<uint8_t>& o, size_t d) {
    // All lengths but part D's are taken from o.size(), so the vector must have its final size
    // before the call.
    StoreU16(&o[0], static_cast<uint16_t>(o.size()));
    StoreU16(&o[kMemberLength], static_cast<uint16_t>(o.size() - kMenuHeadSize));
    StoreU16(&o[kMenuDefinitionAt], static_cast<uint16_t>(o.size() - kMenuDefinitionAt));
    StoreI16(&o[kMenuDefinitionAt + 2 + 6], static_cast<int16_t>(d));
}

std::vector<uint8_t> ObjectBytes(uint8_t* object) {
    const ByteView v = StoreObjectView(object);
    return std::vector<uint8_t>(v.data(), v.data() + v.size());
}

// Converts in place. The caller must pass a count whose items lie whole within the view.
void ConvertLabels(ByteView items, const ItemLayout& l, size_t count, bool toDisplay) {
    for (size_t i = 0; i < count; ++i) {
        const ByteView label = items.Sub(i * l.Size() + l.LabelAt(), l.label);
        if (toDisplay) ConvertOemToAnsi(static_cast<int>(label.size()), label.data(), label.data());
        else ConvertAnsiToOem(static_cast<int>(label.size()), label.data(), label.data());
    }
}

// After a change: the menu selected again, its changed flag set, the system
// menu built, and the window marked as having it.
void AttachToWindow(uint8_t* object) {
    // The order matters: SelectWindowMenu looks the menu up by the name in the window record, so
    // the name goes in first, and the changed flag goes into part C of the menu, which is only
    // reachable once it is selected.
    const ByteView name = StoreObjectView(object).Sub(4, kNameLength);
    CurrentPointers().window.b.SetI16(wb::menuFlag, -1);
    CurrentPointers().window.c.CopyIn(wc::menu, name.data(), name.size());
    ByteView c = CurrentPointers().window.c;
    c.SetByte(wc::flags, static_cast<uint8_t>(c.Byte(wc::flags) | kWindowHasMenu));
    SelectWindowMenu();
    CurrentPointers().menu.c.SetByte(kMenuChangedFlag, 1);
    if (!HasShowLetterY()) BuildWindowMenu();
}

// The position of the item with the id, or -1.
long FindItem(const ElementRecord& def, const ItemLayout& l, int id) {
    const size_t count = ItemCount(def, l);
    for (size_t i = 0; i < count; ++i)
        if (def.PartD().I16(i * l.Size()) == id) return static_cast<long>(i * l.Size());
    return -1;
}

}  // namespace

uint8_t* SelectWindowMenu() {
    // Cleared first, so that no early return leaves the pointers on the menu of another window.
    CurrentPointers().menu = {};
    if (CurrentPointers().window.c.empty()) return nullptr;
    uint8_t name[kNameLength] = {};
    CurrentPointers().window.c.CopyOut(wc::menu, name, kNameLength);
    // A name that begins with a blank or a lower byte means that the window has no menu.
    if (name[0] <= ' ') return nullptr;
    uint8_t* object = MenuObjectOf(CurrentPointers().window.b.I16(wb::number), name);
    if (object) SelectElementParts(CurrentPointers().menu, StoreObjectView(object).From(kMenuDefinitionAt));
    return object;
}

// Relies on descendants standing directly behind their ancestor: each next item belongs to the
// sub-tree while its parent is among the ids collected so far. With items (id, parent) 1/0, 2/1,
// 3/2, 4/0 of 20 bytes, position 0 gives 60, where item 4 starts. Reads the current menu, so one
// must be selected.
size_t FindSubtreeEnd(size_t position, size_t itemSize) {
    const ByteView d = CurrentPointers().menu.d;
    if (itemSize == 0) return position;
    std::vector<int> ids = {d.I16(position)};
    size_t at = position + itemSize;
    for (; at + itemSize <= d.size(); at += itemSize) {
        const int parent = d.I16(at + 2);
        if (parent == 0 || std::find(ids.begin(), ids.end(), parent) == ids.end()) break;
        ids.push_back(d.I16(at));
    }
    return at;
}

int16_t SetMenu(uint8_t* block) {
    const CompositeBlock in(block, kPartDSizeWord);
    if (in.PartC().size() < kNameLength || CurrentPointers().window.c.empty()) return RC_NOT_DONE;
    uint8_t* object = MenuObjectOf(CurrentPointers().window.b.I16(wb::number), in.PartC().data());
    const ElementRecord old = object ? DefinitionOf(object) : ElementRecord(ByteView());
    // Part D of an existing menu never shrinks here: with 60 bytes stored and 45 given, 45 becomes
    // 46 and the size stays 60.
    const size_t d = std::max(old.PartD().size(), Even(in.PartD().size()));
    std::vector<uint8_t> o(kMenuFixedSize + d, 0);
    StoreI16(&o[2], CurrentPointers().window.b.I16(wb::number));
    std::memcpy(&o[4], in.PartC().data(), kNameLength);
    StoreI16(&o[12], kMenuMark);
    StoreI16(&o[kMemberMark], kMenuMark);
    SetMenuSizes(o, d);
    uint8_t* table = &o[kMenuDefinitionAt + 2];
    StoreI16(table, static_cast<int16_t>(kMenuTableSize));
    StoreI16(table + 2, 2);
    StoreI16(table + 4, static_cast<int16_t>(kMenuPartCSize));
    // Words 4 to 8 are the item layout that MenuLayoutOf reads. A word the caller's block does not
    // have is taken from the stored menu.
    for (int k = 4; k <= 8; ++k) StoreI16(table + 2 * k, in.HasWord(k) ? in.Word(k) : old.Word(k));
    const ElementRecord fresh(ByteView(o.data() + kMenuDefinitionAt, o.size() - kMenuDefinitionAt));
    // The old items go in first and the caller's bytes over them, so what lies behind a shorter
    // part D survives. Parts B and C come from the caller alone.
    if (object) CopyPart(fresh.PartD(), old.PartD());
    CopyPart(fresh.PartB(), in.PartB());
    CopyPart(fresh.PartC(), in.PartC());
    CopyPart(fresh.PartD(), in.PartD());
    // Taken from the new definition and not from the block, which may have left layout words out.
    const ItemLayout l = LayoutOf(fresh);
    ConvertLabels(fresh.PartD(), l, ItemCount(fresh, l), true);
    object = StoreMenuObject(object, o);
    if (!object) return RC_NO_MEMORY;
    AttachToWindow(object);
    return RC_OK;
}

// A member in the library replaces a stored menu of the same name; without one, the stored menu is
// attached as it is.
int16_t LoadMenu(const uint8_t* name) {
    if (CurrentPointers().window.c.empty()) return RC_NOT_DONE;
    uint8_t* object = MenuObjectOf(CurrentPointers().window.b.I16(wb::number), name);
    const uint16_t length = FindMemberLength(name);
    // A zero answer holds no library lock, so this branch returns without unlocking.
    if (length == 0) {
        if (!object) return RC_NOT_DONE;
        AttachToWindow(object);
        return RC_OK;
    }
    std::vector<uint8_t> o(kMenuHeadSize + size_t{length}, 0);
    const bool read = ReadMember(name, ByteView(o.data() + kMenuHeadSize, length)) == length;
    // Unlocked before the checks, so that none of the returns below can leave the library locked.
    UnlockLibrary();
    // Rule 2: a panel, or a menu whose lengths do not hold, is no menu.
    const ElementRecord def(ByteView(o.data() + kMenuDefinitionAt, o.size() - kMenuDefinitionAt));
    // The length test stands first, so the member's own length and mark are read only when the
    // fixed part is there. The table must hold at least its first four words, the part sizes,
    // which take 8 bytes.
    if (!read || length < kMenuFixedSize - kMenuHeadSize || LoadU16(&o[kMemberLength]) != length ||
        LoadI16(&o[kMemberMark]) != kMenuMark || def.TotalLength() != o.size() - kMenuDefinitionAt ||
        ClampSize(def.Word(0)) < 8 || def.Table().size() < ClampSize(def.Word(0)))
        return RC_NOT_DONE;
    // The head is not part of the member; it is made here from the current window and the name,
    // which ties the loaded menu to this window.
    StoreU16(&o[0], static_cast<uint16_t>(o.size()));
    StoreI16(&o[2], CurrentPointers().window.b.I16(wb::number));
    std::memcpy(&o[4], name, kNameLength);
    StoreI16(&o[12], kMenuMark);
    object = StoreMenuObject(object, o);
    if (!object) return RC_NO_MEMORY;
    AttachToWindow(object);
    return RC_OK;
}

// Writes the object without its head, so the member carries no window number and can be loaded for
// another window. The answer is that of WriteMember.
int16_t WriteMenu() {
    uint8_t* object = SelectWindowMenu();
    if (!object) return RC_NOT_DONE;
    const ByteView v = StoreObjectView(object);
    return static_cast<int16_t>(
        WriteMember(v.data() + 4, v.data() + kMenuHeadSize, static_cast<uint16_t>(v.size() - kMenuHeadSize)));
}

// Works in two ways. If the caller's block gives an item layout, each item is refitted to it; if
// not, part D is copied as stored and the layout words are returned with it.
int16_t GetMenuDefinition(uint8_t* block) {
    const CompositeBlock out(block, kPartDSizeWord);
    uint8_t* object = SelectWindowMenu();
    if (!object) return RC_NOT_DONE;
    const ElementRecord def = DefinitionOf(object);
    const ItemLayout l = LayoutOf(def);
    const size_t count = ItemCount(def, l);
    CopyPart(out.PartB(), def.PartB());
    CopyPart(out.PartC(), def.PartC());
    const ItemLayout c = LayoutOf(out);
    if (c.Size() != 0 || c.label != 0 || c.before != 0) {
        // Item by item in the caller's layout, as many as its part D holds whole.
        const size_t size = c.Size();
        // Only whole items are given: a 50-byte part D with 16-byte items takes 3. A layout of
        // size 0 takes none.
        for (size_t i = 0; size > 0 && i < count && (i + 1) * size <= out.PartD().size(); ++i) {
            const ByteView from = def.PartD().Sub(i * l.Size(), l.Size());
            const ByteView to = out.PartD().Sub(i * size, size);
            to.CopyIn(0, from.data(), std::min(c.part1, l.part1));
            to.CopyIn(c.part1, from.data() + l.part1, std::min(c.part2, l.part2));
            to.CopyIn(c.part1 + c.part2, from.data() + l.part1 + l.part2,
                      std::min({c.before, l.before, c.part3}));
            // The label fills the last bytes of part 3, so a label longer than part 3 has no place
            // and is passed over.
            if (c.label > c.part3) continue;
            const ByteView label = to.Sub(c.LabelAt(), std::min(c.label, l.label));
            ConvertAnsiToOem(static_cast<int>(label.size()), from.data() + l.LabelAt(), label.data());
        }
        return RC_OK;
    }
    const size_t n = out.PartD().CopyIn(0, def.PartD().data(), def.PartD().size());
    // The size word is lowered to what was stored, but stays as it was when the stored part D is
    // the longer one and was cut.
    if (def.PartD().size() < out.PartD().size()) out.SetWord(kPartDSizeWord, static_cast<int16_t>(def.PartD().size()));
    // An item cut off by the caller's room is not counted, so its label stays unconverted.
    if (l.Sound()) ConvertLabels(out.PartD(), l, std::min(count, n / l.Size()), false);
    for (int k = 4; k <= 8; ++k) out.SetWord(k, def.Word(k));
    return RC_OK;
}

// Op 'i' inserts before an existing item, 'd' deletes an item with its sub-tree, and 0 changes the
// item or adds it when the id is not found.
int16_t EditMenuItem(uint8_t* block, int op) {
    const CompositeBlock in(block, kPartDSizeWord);
    uint8_t* object = SelectWindowMenu();
    if (!object || in.PartB().size() < 2) return RC_NOT_DONE;
    ElementRecord def = DefinitionOf(object);
    const ItemLayout l = LayoutOf(def);
    if (!l.Sound()) return RC_NOT_DONE;
    const size_t size = l.Size(), count = ItemCount(def, l);
    // For 'i' the second word names the item to insert before, and the first is the new id: the
    // words 7, 3 put item 7 before item 3.
    const int id = in.PartB().I16(op == 'i' ? 2 : 0);
    const long found = FindItem(def, l, id);
    if (found < 0 && (op == 'i' || op == 'd')) return RC_NOT_DONE;

    // Edits a copy cut into the bytes before the items, the counted items and the rest. With 3
    // items of 20 bytes in a part D of 70, the items take 60 and the tail 10. The stored object
    // stays unchanged meanwhile, so positions found through def still fit the items.
    std::vector<uint8_t> o = ObjectBytes(object);
    const size_t itemsAt = o.size() - def.PartD().size();
    std::vector<uint8_t> items(o.begin() + static_cast<long>(itemsAt),
                               o.begin() + static_cast<long>(itemsAt + count * size));
    std::vector<uint8_t> tail(o.begin() + static_cast<long>(itemsAt + count * size), o.end());
    size_t newCount = count;
    if (op == 'd') {
        const size_t end = FindSubtreeEnd(static_cast<size_t>(found), size);
        // Called before the erase, while the view still points at the item, and once for the whole
        // sub-tree.
        ChangeMenuItem(ByteView(items.data() + found, size), 'd', static_cast<int16_t>(id),
                       items[static_cast<size_t>(found) + l.part1]);
        items.erase(items.begin() + found, items.begin() + static_cast<long>(end));
        // With 20-byte items, a sub-tree from 20 to 80 takes 3 off the count.
        newCount -= (end - static_cast<size_t>(found)) / size;
    } else {
        std::vector<uint8_t> item(size, 0);
        // A change starts from the stored item, so bytes that the caller's shorter parts do not
        // reach keep their values.
        if (found >= 0 && op == 0) std::memcpy(item.data(), items.data() + found, size);
        const ByteView v(item.data(), item.size());
        v.CopyIn(0, in.PartB().data(), std::min(in.PartB().size(), l.part1));
        v.CopyIn(l.part1, in.PartC().data(), std::min(in.PartC().size(), l.part2));
        v.CopyIn(l.part1 + l.part2, in.PartD().data(), std::min(in.PartD().size(), l.before));
        // In an item block word 4 is the length of the bytes before the label, not part 1 as in a
        // whole definition.
        const ByteView label = in.PartD().Sub(ClampSize(in.Word(4)), l.label);
        ConvertOemToAnsi(static_cast<int>(label.size()), label.data(), item.data() + l.LabelAt());
        size_t at = found >= 0 ? static_cast<size_t>(found) : items.size();
        if (op == 'i') {
            // The new item becomes a sibling: the parent word, which held the id to insert before,
            // is replaced by that item's own parent.
            v.SetI16(2, ByteView(items.data(), items.size()).I16(static_cast<size_t>(found) + 2));
        } else if (found < 0) {
            // A new item goes behind its parent's sub-tree, else at the end.
            const int parent = v.I16(2);
            // Makes the item the last child: a new 5 with parent 1 among 1/0, 2/1, 3/2, 4/0 goes
            // in before item 4. An unknown parent leaves it at the end.
            const long p = parent != 0 ? FindItem(def, l, parent) : -1;
            if (p >= 0) at = FindSubtreeEnd(static_cast<size_t>(p), size);
        }
        if (op == 0 && found >= 0) std::memcpy(items.data() + found, item.data(), size);
        else {
            items.insert(items.begin() + static_cast<long>(at), item.begin(), item.end());
            ++newCount;
        }
        ChangeMenuItem(v, static_cast<int16_t>(op), static_cast<int16_t>(found >= 0 ? id : 0), item[l.part1]);
    }
    // Rule 3: part D holds the items and whatever followed them.
    o.resize(itemsAt);
    o.insert(o.end(), items.begin(), items.end());
    o.insert(o.end(), tail.begin(), tail.end());
    SetMenuSizes(o, o.size() - itemsAt);
    // The item count is the first word of part B, directly behind the table.
    StoreI16(&o[kMenuDefinitionAt + 2 + kMenuTableSize], static_cast<int16_t>(newCount));
    if (!StoreMenuObject(object, o)) return RC_NO_MEMORY;
    // The part views were set for the old length, so they are taken anew before the flag is
    // written through them.
    SelectWindowMenu();
    CurrentPointers().menu.c.SetByte(kMenuChangedFlag, 1);
    return RC_OK;
}

int16_t GetMenuItemRecord(uint8_t* block) {
    const CompositeBlock out(block, kPartDSizeWord);
    uint8_t* object = SelectWindowMenu();
    if (!object) return RC_NOT_DONE;
    const ElementRecord def = DefinitionOf(object);
    const ItemLayout l = LayoutOf(def);
    const long found = FindItem(def, l, out.PartB().I16(0));
    if (found < 0) return RC_NOT_DONE;
    const ByteView item = def.PartD().Sub(static_cast<size_t>(found), l.Size());
    out.PartB().CopyIn(0, item.data(), std::min(out.PartB().size(), l.part1));
    out.PartC().CopyIn(0, item.data() + l.part1, std::min(out.PartC().size(), l.part2));
    const ByteView part3 = item.Sub(l.part1 + l.part2, l.part3);
    const size_t before = ClampSize(out.Word(4)), label = ClampSize(out.Word(5));
    // With a length given for either piece, the bytes before the label and the label are fitted
    // separately; otherwise part 3 is copied in one run below.
    if (before != 0 || label != 0 || out.PartD().empty()) {
        out.PartD().CopyIn(0, part3.data(), std::min(before, l.before));
        const ByteView to = out.PartD().Sub(before, std::min(label, l.label));
        ConvertAnsiToOem(static_cast<int>(to.size()), part3.data() + (l.part3 - l.label), to.data());
        return RC_OK;
    }
    const size_t n = out.PartD().CopyIn(0, part3.data(), part3.size());
    if (part3.size() < out.PartD().size()) out.SetWord(kPartDSizeWord, static_cast<int16_t>(part3.size()));
    // Converts only the label bytes that arrived: with part 3 of 30 bytes, a label of 20 and 25
    // bytes copied, these are the 15 bytes from offset 10.
    const ByteView to = out.PartD().Sub(l.part3 - l.label, n > l.part3 - l.label ? n - (l.part3 - l.label) : 0);
    ConvertAnsiToOem(static_cast<int>(to.size()), to.data(), to.data());
    return RC_OK;
}

int16_t DropWindowMenu() {
    if (CurrentPointers().window.b.empty() || CurrentPointers().window.b.I16(wb::menuFlag) == 0) return RC_OK;
    // The object must be looked up before the name is cleared below. The menu pointers are emptied
    // right after, since they point into the deleted object.
    if (uint8_t* object = SelectWindowMenu()) DeleteObject(object);
    CurrentPointers().menu = {};
    if (!HasShowLetterY()) RemoveWindowMenu();
    CurrentPointers().window.b.SetI16(wb::menuFlag, 0);
    CurrentPointers().window.c.Sub(wc::menu, kNameLength).Fill(0);
    ByteView c = CurrentPointers().window.c;
    c.SetByte(wc::flags, static_cast<uint8_t>(c.Byte(wc::flags) & ~kWindowHasMenu));
    return RC_OK;
}

// The answer is 0 whether or not there was a menu to rebuild.
int RebuildWindowMenu() {
    if (CurrentPointers().window.b.I16(wb::menuFlag) == 0 || !SelectWindowMenu()) return 0;
    CurrentPointers().menu.c.SetByte(kMenuChangedFlag, 1);
    if (!HasShowLetterY()) BuildWindowMenu();
    return 0;
}

int FindMenuItemByKey(int key) {
    if (key == 0 || !SelectWindowMenu()) return 0;
    // Joins the selected parts into one record again: they lie one behind the other, and the
    // definition's length word stands in the 2 bytes before part A.
    const ElementRecord def(ByteView(CurrentPointers().menu.a.data() - 2, 2 + CurrentPointers().menu.a.size() + CurrentPointers().menu.b.size() +
                                                              CurrentPointers().menu.c.size() + CurrentPointers().menu.d.size()));
    const ItemLayout l = LayoutOf(def);
    const size_t count = ItemCount(def, l);
    for (size_t i = 0; i < count; ++i) {
        const ByteView item = def.PartD().Sub(i * l.Size(), l.Size());
        // The top bit of the state is masked off before the comparison, so 0xE7 counts as 'g'
        // (0x67) too. Items of type 's' or state 'g' never answer to a key.
        const uint8_t type = item.Byte(l.part1), state = item.Byte(l.part1 + 1) & 0x7F;
        if (item.I16(4) == key && type != 's' && state != 'g') return item.I16(0);
    }
    return 0;
}

// The answer rests on the type letter 'o' of the item whose id is CommandId; the state byte is not
// read.
int IsMenuCommandChecked() {
    if (!SelectWindowMenu()) return 0;
    const ElementRecord def(ByteView(CurrentPointers().menu.a.data() - 2, 2 + CurrentPointers().menu.a.size() + CurrentPointers().menu.b.size() +
                                                              CurrentPointers().menu.c.size() + CurrentPointers().menu.d.size()));
    const ItemLayout l = LayoutOf(def);
    const long found = FindItem(def, l, CurrentPointers().CommandId);
    return found >= 0 && def.PartD().Byte(static_cast<size_t>(found) + l.part1) == 'o' ? 1 : 0;
}

// The view starts behind the definition's length word, so offsets 8 to 16 are table words 4 to 8,
// in the order SetMenu stores them.
MenuItemLayout MenuLayoutOf(ByteView table) {
    MenuItemLayout l;
    l.part1 = ClampSize(table.I16(8));
    l.part2 = ClampSize(table.I16(10));
    l.part3 = ClampSize(table.I16(12));
    l.before = ClampSize(table.I16(14));
    l.label = ClampSize(table.I16(16));
    return l;
}

}  // namespace kiv
