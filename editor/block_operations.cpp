// Block operations and the scratch file (format and rules in
// block_operations.h).
#include "editor/block_operations.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "editor/editor_ops.h"
#include "runtime/blocks.h"
#include "runtime/config.h"
#include "runtime/display_ops.h"
#include "runtime/field_record.h"
#include "runtime/file_layer.h"
#include "runtime/function_codes.h"
#include "runtime/group_record.h"
#include "runtime/panel_object.h"
#include "runtime/repeat_group.h"
#include "runtime/static_items.h"

namespace kiv::editor {
namespace {

// The fixed sizes in bytes of a record's table, part B and part C, and the largest part D allowed.
// ReadRecord demands exactly these sizes, so a change here makes existing scratch files
// unreadable.
struct KindShape {
    uint8_t kind;
    int16_t table, b, c;
    size_t maxD;
};
constexpr KindShape kShapes[] = {
    {'s', 10, 12, 4, 500},
    {'f', 26, 44, 74, 11000},
    {'g', 12, 14, 48, 200},
    {'r', 10, 44, 4, 500},
};
// An unknown kind gets the shape of a static item.
const KindShape& ShapeOf(uint8_t kind) {
    for (const KindShape& s : kShapes)
        if (s.kind == kind) return s;
    return kShapes[0];
}

// Numeric words of a repeat group naming extra fields, and its member count.
constexpr size_t kRepeatExtraField1 = 2 * 10, kRepeatExtraField2 = 2 * 16;
constexpr int kMaxMembers = 100;
// The limit is tested after each chunk, so the result can exceed these 8 MiB by up to one chunk.
constexpr size_t kMaxScratchBytes = size_t{8} << 20;

// An empty name means that there is no scratch file; the functions below test it before they touch
// the disk.
std::string scratchName;
// The rectangle's place and height; its width is the editor's selectionWidth.
BlockRectangle selection;
// The top-left cell the last copy made positions relative to.
int16_t copiedRow = 0, copiedColumn = 0;

// A composite block's views (result word first).
ByteView PartB(std::vector<uint8_t>& block) {
    return CompositeBlock(block.data()).PartB();
}

// An empty block of the kind, sized for its largest part D.
std::vector<uint8_t> EmptyBlock(uint8_t kind) {
    // The block starts with a 2-byte result word, followed by the table whose first four words are
    // the part sizes. A group block has 2 + 12 + 14 + 48 + 200 = 276 bytes. The rest is zero, so
    // callers fill in just the key they search by.
    const KindShape& s = ShapeOf(kind);
    std::vector<uint8_t> b(2 + static_cast<size_t>(s.table + s.b + s.c) + s.maxD, 0);
    StoreI16(&b[2], s.table);
    StoreI16(&b[4], s.b);
    StoreI16(&b[6], s.c);
    StoreI16(&b[8], static_cast<int16_t>(s.maxD));
    return b;
}

// Rule 2: one record at pos, or false.
bool ReadRecord(ByteView file, size_t& pos, uint8_t kind, ScratchRecord& out) {
    // The length word counts itself: a static item with 20 bytes of text has 2 + 10 + 12 + 4 + 20
    // = 48. The sizes in the record must match the shape and add up to that length exactly. pos
    // moves on success alone, so after a failure it still points at the bad record.
    if (pos + 2 > file.size()) return false;
    const size_t length = file.U16(pos);
    if (length < 4 || pos + length > file.size()) return false;
    const KindShape& s = ShapeOf(kind);
    const ByteView rec = file.Sub(pos + 2, length - 2);
    if (rec.I16(0) != s.table || rec.I16(2) != s.b || rec.I16(4) != s.c) return false;
    const int16_t d = rec.I16(6);
    if (d < 0 || static_cast<size_t>(d) > s.maxD) return false;
    if (static_cast<size_t>(s.table + s.b + s.c + d) != length - 2) return false;
    out.kind = kind;
    // The record is copied behind a zero word that takes the place of the length. The block then
    // has the layout of EmptyBlock and can be handed to Run as it stands.
    out.block.assign(length, 0);
    rec.CopyOut(0, out.block.data() + 2, length - 2);
    pos += length;
    return true;
}

// A section ends at a zero word, which cannot be a record since a length is at least 4, or where
// no full word is left.
bool AtSectionEnd(ByteView file, size_t pos) { return pos + 2 > file.size() || file.U16(pos) == 0; }

// Part B begins after the result word and the table, hence the sum. An offset past the end of the
// block reads as 0.
int16_t Word(const ScratchRecord& r, size_t offset) {
    const size_t at = 2 + static_cast<size_t>(LoadI16(&r.block[2])) + offset;
    return at + 2 <= r.block.size() ? LoadI16(&r.block[at]) : 0;
}

// The count comes from the file, so it is limited to 0 to 100 before it steers a loop.
int MemberCount(const ScratchRecord& r) {
    const int n = r.kind == 'g' ? Word(r, gb::memberCount) : Word(r, rb::memberCount);
    return std::clamp(n, 0, kMaxMembers);
}

// The member records that follow a group or repeat group.
bool ReadMembers(ByteView file, size_t& pos, ScratchEntry& entry) {
    int n = MemberCount(entry.item);
    // Each of the two extra field words that is not 0 adds one record after the members: three
    // members and one extra field make four records to read.
    if (entry.item.kind == 'r') n += (Word(entry.item, kRepeatExtraField1) != 0) + (Word(entry.item, kRepeatExtraField2) != 0);
    for (int i = 0; i < n; ++i) {
        ScratchRecord m;
        if (!ReadRecord(file, pos, 'f', m)) return false;
        entry.members.push_back(std::move(m));
    }
    return true;
}

}  // namespace

// Fails when the two cell sizes at the start are missing. A damaged or cut-off record further on
// just ends the reading, and the entries before it are kept.
bool ReadScratchContents(ByteView file, int layout, ScratchContents& out) {
    out = ScratchContents{};
    if (file.size() < 4) return false;
    out.cellWidth = file.I16(0);
    out.cellHeight = file.I16(2);
    size_t pos = 4;
    if (layout == kScratchAlignLayout) {
        // In the align layout a tag byte before each item names its kind, so kinds may be mixed in
        // screen order. Another byte ends the list.
        while (pos < file.size()) {
            const uint8_t tag = file.Byte(pos);
            if (tag != 's' && tag != 'f' && tag != 'g' && tag != 'r') break;
            ++pos;
            ScratchEntry entry;
            if (!ReadRecord(file, pos, tag, entry.item)) break;
            const bool whole = (tag != 'g' && tag != 'r') || ReadMembers(file, pos, entry);
            if (whole) out.entries.push_back(std::move(entry));
            else break;
        }
        return true;
    }
    // In the copy layout the kinds come in a fixed order, and each of these three sections ends
    // with a zero word that is skipped after it. The repeat groups follow last and may simply run
    // to the end of the file.
    for (uint8_t kind : {uint8_t('s'), uint8_t('f'), uint8_t('g')}) {
        for (;;) {
            if (AtSectionEnd(file, pos)) break;
            ScratchEntry entry;
            if (!ReadRecord(file, pos, kind, entry.item)) return true;
            // The members are read before the entry is added, so a group with missing member
            // records is left out as a whole.
            if (kind == 'g' && !ReadMembers(file, pos, entry)) return true;
            out.entries.push_back(std::move(entry));
        }
        pos += 2;
    }
    while (!AtSectionEnd(file, pos)) {
        ScratchEntry entry;
        if (!ReadRecord(file, pos, 'r', entry.item) || !ReadMembers(file, pos, entry)) break;
        out.entries.push_back(std::move(entry));
    }
    return true;
}

BlockRectangle CurrentBlockSelection() {
    BlockRectangle r = selection;
    // The width is kept in the editor's state and not in selection, so it is filled in here; the
    // width stored in selection itself may be out of date.
    r.width = Editor().selectionWidth;
    return r;
}

void SetBlockSelection(const BlockRectangle& r) {
    selection = r;
    Editor().selectionWidth = r.width;
}

// Reads nine bytes at fixed places. "lyn0102nn" means left edge, stack downwards, row gap 1,
// column gap 2, sizes unchanged. A character that is no digit counts as 0, so blanks give a gap of
// 0.
AlignOptions ParseAlignOptions(const uint8_t* data) {
    auto digits = [](const uint8_t* p) {
        int v = 0;
        for (int i = 0; i < 2; ++i) v = v * 10 + (p[i] >= '0' && p[i] <= '9' ? p[i] - '0' : 0);
        return v;
    };
    AlignOptions o;
    o.edge = data[0];
    o.stackDown = data[1] == 'y';
    o.stackRight = data[2] == 'y';
    o.rowGap = digits(data + 3);
    o.columnGap = digits(data + 5);
    o.sameHeight = data[7] == 'y';
    o.sameWidth = data[8] == 'y';
    return o;
}

// ---- the scratch file (rule 1) ----

const std::string& ScratchFileName() { return scratchName; }

namespace {
// The file is created and closed again at once; what matters is that the name now exists. It fails
// when the name cannot be created new.
int CreateNamed(const std::string& name) {
    const int slot = CreateNewDataFile(name.c_str());
    if (slot < 0) return -1;
    CloseDataFile(slot);
    return 0;
}
}  // namespace

int CreateScratchFile() {
    // The name is cleared first, so a failure below leaves no scratch file behind for the other
    // functions to use.
    scratchName.clear();
    char directory[4096] = {};  // the whole path: a cut one names another directory
    if (GetCurrentDir(directory, sizeof directory) != 0) return -1;
    std::string base = directory;
    if (base.empty() || (base.back() != '\\' && base.back() != '/')) base += '\\';
    base += GetPrefix();
    base += '.';
    // The first name that can be created new: an existing file or a link is
    // never opened, and the count ends at 999.
    for (int n = 0; n <= 999; ++n) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%03d", n);
        if (CreateNamed(base + digits) == 0) {
            scratchName = base + digits;
            return 0;
        }
    }
    return -1;
}

// Emptying is deleting and creating anew under the same name, so the later write goes into a new
// file and not into one put in its place meanwhile.
int EmptyScratchFile() {
    if (scratchName.empty()) return -1;
    DeleteDataFile(scratchName.c_str());
    return CreateNamed(scratchName);
}

int DeleteScratchFile() {
    if (scratchName.empty()) return 0;
    DeleteDataFile(scratchName.c_str());
    scratchName.clear();
    return 0;
}

namespace {

// The scratch file opened in a slot without following a link; -1 when not.
int OpenScratch(int flags) {
    std::string path = scratchName;
    // The name was built with backslashes for the file layer, while open needs forward slashes.
    std::replace(path.begin(), path.end(), '\\', '/');
    const int fd = open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
    const int slot = RegisterFileHandle(fd);
    // A registered descriptor is closed through its slot with CloseDataFile. If no slot was given,
    // nobody else would close it, so that happens here.
    if (slot < 0 && fd >= 0) close(fd);
    return slot;
}

// The whole file; empty when it cannot be read.
std::vector<uint8_t> ReadScratchFile() {
    std::vector<uint8_t> bytes;
    const int slot = scratchName.empty() ? -1 : OpenScratch(O_RDONLY);
    if (slot < 0) return bytes;
    uint8_t chunk[32768];
    for (;;) {
        const uint16_t n = ReadDataFile(slot, chunk, sizeof chunk);
        bytes.insert(bytes.end(), chunk, chunk + n);
        // A chunk that is not full marks the end of the file. A file of exactly 32768 bytes takes
        // a second read, which brings 0 bytes.
        if (n < sizeof chunk || bytes.size() > kMaxScratchBytes) break;
    }
    CloseDataFile(slot);
    return bytes;
}

// Rule 1: written into the file just created new.
bool WriteScratchFile(const std::vector<uint8_t>& bytes) {
    if (EmptyScratchFile() != 0) return false;
    const int slot = OpenScratch(O_WRONLY);
    if (slot < 0) return false;
    bool ok = true;
    for (size_t at = 0; at < bytes.size() && ok;) {
        // The file layer counts in 16 bits, so larger contents go out in pieces of at most 32768
        // bytes.
        const uint16_t n = static_cast<uint16_t>(std::min<size_t>(bytes.size() - at, 32768));
        ok = WriteDataFile(slot, bytes.data() + at, n) == n;
        at += n;
    }
    // The close stands first in the condition so that it also runs after a failed write; a failing
    // close makes the whole write fail.
    return CloseDataFile(slot) == 0 && ok;
}

// ---- the items of the edited panel ----

struct BlockItem {
    uint8_t kind;  // 's', 'f', 'g', 'r'
    int16_t id, row, column;
};

// Selects the edited window on each call, because other calls may have made another window current
// in between. Without a panel the view is empty and loops over it do nothing.
ByteView EditedSection(int n) {
    RunNamed(SELECT_WINDOW, Editor().editWindow.data());
    uint8_t* object = CurrentPanelObject();
    if (!object) return ByteView();
    return DefinitionSection(PanelObjectView(object).Definition(), n);
}

// The far edges do not belong to the rectangle: row 5 with height 2 covers rows 5 and 6.
bool Inside(const BlockRectangle& r, int row, int column) {
    return row >= r.row && row < r.row + r.height && column >= r.column && column < r.column + r.width;
}

// The block's items: each kind in definition order; fields in groups or
// repeat groups only as their members.
std::vector<BlockItem> ItemsIn(const BlockRectangle& r, const ItemAtCellResult& current) {
    std::vector<BlockItem> items;
    // A width of -1 stands for no rectangle but the single item under the cursor. That item is
    // matched by its cell for static items and by its id for the other kinds.
    const bool alone = r.width == -1;
    auto member = [&](uint8_t kind, int16_t id, int16_t row, int16_t column) {
        bool in;
        if (!alone) in = Inside(r, row, column);
        else if (kind == 's') in = current.item == kItemStatic && current.staticRow == row && current.staticColumn == column;
        else if (kind == 'f') in = current.item == id;
        else if (kind == 'g') in = current.item == kItemGroup && current.groupId == id;
        else in = current.item == kItemRepeatGroup && current.groupId == id;
        if (in) items.push_back({kind, id, row, column});
    };
    for (ElementRecord e : SectionElements(EditedSection(kStaticSection)))
        member('s', 0, e.PartB().I16(sb::row), e.PartB().I16(sb::column));
    for (ElementRecord e : SectionElements(EditedSection(3))) {
        const FieldView f(e.Parts());
        // Entries with a shorter table are skipped, as are the occurrences of a field.
        if (f.Entries().a.I16(0) < 20 || f.IsOccurrence()) continue;
        // A grouped field must not be listed by itself as well, or it would be copied once alone
        // and once with its group.
        if (f.Number(fb::groupId) != 0 || f.Number(fb::repeatGroupId) != 0) continue;
        member('f', f.Id(), f.Number(fb::row), f.Number(fb::column));
    }
    for (ElementRecord e : SectionElements(EditedSection(kGroupSection)))
        member('g', e.PartB().I16(gb::id), e.PartB().I16(gb::row), e.PartB().I16(gb::column));
    for (ElementRecord e : SectionElements(EditedSection(kRepeatGroupSection)))
        member('r', e.PartB().I16(rb::id), e.PartB().I16(rb::row), e.PartB().I16(rb::column));
    return items;
}

// Screen order: by row, then column; on equal cells static, field, group,
// repeat group.
void ScreenOrder(std::vector<BlockItem>& items) {
    auto rank = [](uint8_t k) { return k == 's' ? 0 : k == 'f' ? 1 : k == 'g' ? 2 : 3; };
    // The sort is stable, so items of the same kind on the same cell keep their definition order.
    std::stable_sort(items.begin(), items.end(), [&](const BlockItem& a, const BlockItem& b) {
        if (a.row != b.row) return a.row < b.row;
        if (a.column != b.column) return a.column < b.column;
        return rank(a.kind) < rank(b.kind);
    });
}

// Groups and repeat groups share the group offsets here, as they do in WidthAt and HeightAt.
size_t RowAt(uint8_t kind) { return kind == 'f' ? fb::row : kind == 's' ? sb::row : gb::row; }
size_t ColumnAt(uint8_t kind) { return kind == 'f' ? fb::column : kind == 's' ? sb::column : gb::column; }

// The item read into a block of its kind, position made relative; empty
// when the runtime does not have it.
std::vector<uint8_t> ReadItem(const BlockItem& item, int16_t originRow, int16_t originColumn) {
    // A static item has no id and is asked for by its cell; the other kinds are asked for by id,
    // the first word of part B. Run then fills the same block.
    std::vector<uint8_t> b = EmptyBlock(item.kind);
    const ByteView partB = PartB(b);
    if (item.kind == 's') {
        partB.SetI16(sb::row, item.row);
        partB.SetI16(sb::column, item.column);
        StoreI16(&b[10], 0);  // the text length asks for the whole text
    } else {
        partB.SetI16(0, item.id);
        StoreI16(&b[10], 0);  // member ids: all of them
        if (item.kind == 'g') StoreI16(&b[12], 0);
    }
    const int16_t code = item.kind == 's' ? GET_STATIC_ITEM : item.kind == 'f' ? GET_FIELD
                         : item.kind == 'g' ? GET_GROUP : GET_REPEAT_GROUP;
    RunNamed(SELECT_WINDOW, Editor().editWindow.data());
    if (Run(code, b) != 0) return {};
    if (item.kind == 'f') partB.SetU32(fb::controlHandle, 0);  // this process's own
    // Positions are stored relative to the block's corner: an item on row 12 with the corner on
    // row 10 is stored as 2. Pasting adds the target cell to that.
    partB.SetI16(RowAt(item.kind), static_cast<int16_t>(partB.I16(RowAt(item.kind)) - originRow));
    partB.SetI16(ColumnAt(item.kind), static_cast<int16_t>(partB.I16(ColumnAt(item.kind)) - originColumn));
    return b;
}

// The record of a block: L, then the table and its parts.
void AppendRecord(std::vector<uint8_t>& out, const std::vector<uint8_t>& block) {
    // The sizes are taken from the block's own table, so part D is written as long as the table
    // says and not at its maximum. The sum is limited to what the block really holds before it is
    // copied.
    const size_t t = ClampSize(LoadI16(&block[2]));
    size_t size = t;
    for (int k = 1; k <= 3; ++k) size += ClampSize(LoadI16(&block[2 + 2 * static_cast<size_t>(k)]));
    size = std::min(size, block.size() - 2);
    const size_t at = out.size();
    out.resize(at + 2 + size);
    StoreU16(&out[at], static_cast<uint16_t>(2 + size));
    std::memcpy(&out[at + 2], &block[2], size);
}

void AppendWord(std::vector<uint8_t>& out, int16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// The member field ids of a group or repeat group block.
std::vector<int16_t> MemberIds(std::vector<uint8_t>& block, uint8_t kind) {
    const CompositeBlock c(block.data(), kPartDSizeWord);
    const int count = std::clamp<int>(c.PartB().I16(kind == 'g' ? gb::memberCount : rb::memberCount), 0, kMaxMembers);
    const size_t bytes = ClampSize(c.Word(4));
    std::vector<int16_t> ids;
    // Three limits apply: the member count, the size word of part D and the bytes actually
    // present. An id is read when both its bytes lie inside.
    for (int i = 0; i < count && 2 * static_cast<size_t>(i) + 2 <= std::min(bytes, c.PartD().size()); ++i)
        ids.push_back(c.PartD().I16(2 * static_cast<size_t>(i)));
    return ids;
}

// A group's or repeat group's member fields, read relative to the
// rectangle; a member the runtime no longer has is left out of the group's
// list, so that the count the reader expects matches the records.
std::vector<std::vector<uint8_t>> ReadMembersOf(std::vector<uint8_t>& block, uint8_t kind, const BlockRectangle& r) {
    std::vector<std::vector<uint8_t>> members;
    const CompositeBlock c(block.data(), kPartDSizeWord);
    std::vector<int16_t> kept;
    for (int16_t id : MemberIds(block, kind)) {
        std::vector<uint8_t> field = ReadItem({'f', id, 0, 0}, r.row, r.column);
        if (field.empty()) continue;
        kept.push_back(id);
        members.push_back(std::move(field));
    }
    // The remaining ids move up: if 5 is gone from 4, 5, 6, the list becomes 4, 6 with count 2.
    for (size_t i = 0; i < kept.size(); ++i) c.PartD().SetI16(2 * i, kept[i]);
    c.PartB().SetI16(kind == 'g' ? gb::memberCount : rb::memberCount, static_cast<int16_t>(kept.size()));
    if (kind == 'r') {
        // The extra fields follow the members in the order of their words, and PasteGroup relies
        // on that to put the new ids back. A field that no longer exists gets its word set to 0,
        // so the reader expects no record for it.
        for (size_t at : {kRepeatExtraField1, kRepeatExtraField2}) {
            const int16_t id = c.PartB().I16(at);
            if (id == 0) continue;
            std::vector<uint8_t> field = ReadItem({'f', id, 0, 0}, r.row, r.column);
            if (field.empty()) c.PartB().SetI16(at, 0);
            else members.push_back(std::move(field));
        }
    }
    return members;
}

// A panel without a cell size counts as 8 by 16 pixels, which also keeps the divisions by these
// values from dividing by zero.
int CellWidth() { return Editor().Target().cellWidth > 0 ? Editor().Target().cellWidth : 8; }
int CellHeight() { return Editor().Target().cellHeight > 0 ? Editor().Target().cellHeight : 16; }

// The zero-height rule for stacking (height in tenths of a row).
void GiveHeight(ScratchRecord& r) {
    // An item of height 0 would take up no space in a stack. With 16-pixel rows, 160 gives 10
    // tenths, one row, and 240 gives 15 tenths, a row and a half. The height is written into the
    // record and so is pasted with it.
    const ByteView b = PartB(r.block);
    const ByteView c = CompositeBlock(r.block.data()).PartC();
    const int h = CellHeight();
    if (r.kind == 's' && b.I16(sb::height) == 0) {
        b.SetI16(sb::height, static_cast<int16_t>((c.Byte(sc::kind) == 'a' ? 240 : 160) / h));
    } else if (r.kind == 'f' && b.I16(fb::heightTenths) == 0) {
        const uint8_t kind = c.Byte(fc::controlKind), border = c.Byte(fc::borderStyle);
        int pixels = 160;
        if ((kind == 0 || kind == 'e') && border == 'l') pixels = 240;
        else if (kind == 'e') pixels = 192;
        else if (kind == 'p') pixels = 240;
        b.SetI16(fb::heightTenths, static_cast<int16_t>(pixels / h));
    }
}

size_t WidthAt(uint8_t kind) { return kind == 'f' ? fb::widthTenths : kind == 's' ? sb::width : gb::width; }
size_t HeightAt(uint8_t kind) { return kind == 'f' ? fb::heightTenths : kind == 's' ? sb::height : gb::height; }

}  // namespace

// Writes the chosen items to the scratch file. 0 means nothing chosen or a failed write. The copy
// layout otherwise returns 1; the align layout returns the number of items plus 1, so that 1 means
// a written file without items.
int CopyBlock(int layout) {
    EditorState& e = Editor();
    BlockRectangle r = CurrentBlockSelection();
    if (r.width == 0) return 0;
    const ItemAtCellResult current = ItemAtCell(e.cursorRow, e.cursorColumn);
    if (r.width == -1) {
        if (current.item == kItemNone || current.item == 0) return 0;
        r.row = e.cursorRow;
        r.column = e.cursorColumn;
    }
    std::vector<BlockItem> items = ItemsIn(r, current);
    // For a single item the corner becomes its own cell, not the cursor's. It is stored at 0, 0
    // and later lands with its first cell on the target.
    if (r.width == -1 && !items.empty()) {
        r.row = items.front().row;
        r.column = items.front().column;
    }
    if (layout == kScratchAlignLayout) ScreenOrder(items);
    // Kept for a later align, which has to turn the relative positions back into the original
    // cells.
    copiedRow = r.row;
    copiedColumn = r.column;
    std::vector<uint8_t> out;
    AppendWord(out, static_cast<int16_t>(CellWidth()));
    AppendWord(out, static_cast<int16_t>(CellHeight()));
    int written = 0;
    uint8_t section = 's';
    auto closeSectionsBefore = [&](uint8_t kind) {
        static constexpr uint8_t order[] = {'s', 'f', 'g', 'r'};
        // One zero word is written for each section passed. With a group as the first item, two
        // words close the empty static and field sections. This needs the items in the order of
        // kinds, as ItemsIn delivers them.
        while (layout == kScratchCopyLayout && section != kind && section != 'r') {
            AppendWord(out, 0);
            section = order[std::find(order, order + 4, section) - order + 1];
        }
    };
    for (const BlockItem& item : items) {
        std::vector<uint8_t> block = ReadItem(item, r.row, r.column);
        if (block.empty()) continue;
        std::vector<std::vector<uint8_t>> members;
        // The members are read before the group's record is appended, because reading them may
        // shorten the list and the count in that record.
        if (item.kind == 'g' || item.kind == 'r') members = ReadMembersOf(block, item.kind, r);
        closeSectionsBefore(item.kind);
        if (layout == kScratchAlignLayout) out.push_back(item.kind);
        AppendRecord(out, block);
        for (const std::vector<uint8_t>& m : members) AppendRecord(out, m);
        ++written;
    }
    // Closes the sections still open, so the copy layout has its three zero words even when there
    // were no items.
    closeSectionsBefore('r');
    const bool ok = WriteScratchFile(out);
    // The walk made other items current: the current item is read again.
    if (r.width == -1) ReadCurrentItem();
    if (!ok) return 0;
    return layout == kScratchAlignLayout ? written + 1 : 1;
}

// The list of items is complete before the first deletion, so the loop does not walk through
// definitions that are changing. The result counts items; fields deleted with their group are not
// counted separately.
int DeleteBlock(int layout) {
    EditorState& e = Editor();
    const BlockRectangle r = CurrentBlockSelection();
    if (r.width == 0) return 0;
    const ItemAtCellResult current = ItemAtCell(e.cursorRow, e.cursorColumn);
    const std::vector<BlockItem> items = ItemsIn(r, current);
    int deleted = 0;
    auto deleteField = [](int16_t id) {
        std::vector<uint8_t> b = EmptyBlock('f');
        PartB(b).SetI16(fb::fieldId, id);
        return Run(DELETE_FIELD, b) == 0;
    };
    for (const BlockItem& item : items) {
        RunNamed(SELECT_WINDOW, e.editWindow.data());
        if (item.kind == 's') {
            std::vector<uint8_t> b = EmptyBlock('s');
            PartB(b).SetI16(sb::row, item.row);
            PartB(b).SetI16(sb::column, item.column);
            deleted += Run(DELETE_STATIC_ITEM, b) == 0;
        } else if (item.kind == 'f') {
            deleted += deleteField(item.id);
        } else {
            // The member ids have to be read while the group still exists; the group goes first
            // and its fields after it. If it cannot be read, neither the group nor its fields are
            // touched.
            std::vector<uint8_t> b = ReadItem(item, 0, 0);
            if (b.empty()) continue;
            std::vector<int16_t> ids = MemberIds(b, item.kind);
            if (item.kind == 'r') {
                for (size_t at : {kRepeatExtraField1, kRepeatExtraField2})
                    if (PartB(b).I16(at) != 0) ids.push_back(PartB(b).I16(at));
            }
            std::vector<uint8_t> d = EmptyBlock(item.kind);
            PartB(d).SetI16(0, item.id);
            deleted += Run(item.kind == 'g' ? DELETE_GROUP : DELETE_REPEAT_GROUP, d) == 0;
            for (int16_t id : ids) deleteField(id);
        }
    }
    // The snapshot was taken before the change: a second one now would undo nothing.
    if (deleted) Editor().modified = 1;
    return deleted;
}

namespace {

// The state of one paste, passed from item to item. The first item placed with align options
// becomes the reference for the later ones, and the stacking point moves on after each.
struct Placement {
    int16_t targetRow, targetColumn;
    const AlignOptions* align;
    int storedWidth, storedHeight;
    // The reference item and the stacking point (align).
    bool haveReference = false;
    int refRow = 0, refColumn = 0, refWidth = 0, refHeight = 0;
    int stackRow = 0, stackColumn = 0;
    bool placedOne = false;
};

// Positions and sizes from a panel of other cells.
void ConvertCells(ScratchRecord& r, const Placement& p) {
    const int w = CellWidth(), h = CellHeight();
    // Nothing is done when the file names no cell size or the same one as this panel.
    if (p.storedWidth <= 0 || p.storedHeight <= 0 || (p.storedWidth == w && p.storedHeight == h)) return;
    const ByteView b = PartB(r.block);
    const uint8_t k = r.kind;
    // The place on the screen stays the same in pixels: row 10 of 16 pixels becomes row 20 when
    // the rows are 8 high. Widths and heights are scaled likewise but stay at least 1.
    b.SetI16(RowAt(k), static_cast<int16_t>(b.I16(RowAt(k)) * p.storedHeight / h));
    b.SetI16(ColumnAt(k), static_cast<int16_t>(b.I16(ColumnAt(k)) * p.storedWidth / w));
    b.SetI16(WidthAt(k), static_cast<int16_t>(std::max(1, b.I16(WidthAt(k)) * p.storedWidth / w)));
    const int height = b.I16(HeightAt(k));
    // A height of 0 has a meaning of its own, as GiveHeight shows, so it is not raised to 1.
    if (height != 0) b.SetI16(HeightAt(k), static_cast<int16_t>(std::max(1, height * p.storedHeight / h)));
}

// Where an item goes: the target cell plus its relative place, or by the
// align options against the reference item.
void Place(ScratchRecord& r, Placement& p) {
    const ByteView b = PartB(r.block);
    const uint8_t k = r.kind;
    int row = b.I16(RowAt(k)), column = b.I16(ColumnAt(k));
    if (!p.align) {
        b.SetI16(RowAt(k), static_cast<int16_t>(std::max(0, row + p.targetRow)));
        b.SetI16(ColumnAt(k), static_cast<int16_t>(std::max(0, column + p.targetColumn)));
        return;
    }
    const AlignOptions& o = *p.align;
    // This must come before the height is read below, or an item of height 0 would leave the
    // stacking point where it is.
    if (o.stackDown) GiveHeight(r);
    int w = b.I16(WidthAt(k)), h = b.I16(HeightAt(k));
    // Aligning works with the original cells, so the corner taken off while copying is added
    // again.
    row += copiedRow;
    column += copiedColumn;
    if (!p.haveReference) {
        p.haveReference = true;
        p.refRow = row, p.refColumn = column, p.refWidth = w, p.refHeight = h;
        p.stackRow = row, p.stackColumn = column;
    }
    const int difference = p.refWidth - w;
    if (o.edge == 'l') {
        column = p.refColumn;
    } else if (o.edge == 'r') {
        // C++ division truncates, as the remainder rule expects.
        int remainder = difference % 10;
        // Positions are whole columns but widths are tenths, so the width takes up the rest. With
        // reference width 105 and own width 80 the item moves 2 columns and becomes 85 wide. With
        // 80 and 105 it moves 3 to the left and becomes 110. Both end at the reference's right
        // edge.
        column = p.refColumn + difference / 10;
        if (remainder < 0) {
            column -= 1;
            remainder += 10;
        }
        w += remainder;
    } else if (o.edge == 'c') {
        column = p.refColumn + (difference / 2) / 10;
    } else if (o.edge == 't') {
        row = p.refRow;
    }
    // The sizes are made equal before the stacking below, so the stack advances by the size the
    // item will really have.
    if (o.sameHeight) h = p.refHeight;
    if (o.sameWidth) w = p.refWidth;
    if (o.stackDown) {
        row = p.stackRow;
        // Heights are tenths and are rounded up to whole rows: 15 tenths with a gap of 1 moves the
        // stacking point on by 3 rows.
        p.stackRow += (h + 9) / 10 + o.rowGap;
    }
    if (o.stackRight) {
        column = p.stackColumn;
        p.stackColumn += (w + 9) / 10 + o.columnGap;
    }
    b.SetI16(RowAt(k), static_cast<int16_t>(std::max(0, row)));
    b.SetI16(ColumnAt(k), static_cast<int16_t>(std::max(0, column)));
    b.SetI16(WidthAt(k), static_cast<int16_t>(w));
    b.SetI16(HeightAt(k), static_cast<int16_t>(h));
}

bool FieldExists(int16_t id) {
    if (id <= 0) return false;
    std::vector<uint8_t> b = EmptyBlock('f');
    PartB(b).SetI16(fb::fieldId, id);
    // Part D is given size 0, since just the result of the call matters here.
    StoreI16(&b[8], 0);
    return Run(GET_FIELD, b) == 0;
}

// Rule 3 for fields; the new id, 0 when the runtime refused it.
int16_t PasteField(ScratchRecord& r) {
    const ByteView b = PartB(r.block);
    // An id already in use is replaced by 0, which asks the runtime for a new one; setting it
    // unchanged would address the existing field. A free id is kept, so a field cut and pasted
    // keeps its number.
    if (FieldExists(b.I16(fb::fieldId))) b.SetI16(fb::fieldId, 0);
    b.SetI16(fb::tabPosition, 0);
    b.SetU32(fb::controlHandle, 0);
    RunNamed(SELECT_WINDOW, Editor().editWindow.data());
    if (Run(SET_FIELD, r.block) != 0) return 0;
    // A new field's id is the one the runtime gave it: it is the current field now.
    const int16_t id = b.I16(fb::fieldId) != 0 ? b.I16(fb::fieldId) : CurrentField().Id();
    // A button's key ends the converse only from the panel's exit-key list.
    const uint8_t kind = CompositeBlock(r.block.data()).PartC().Byte(fc::controlKind);
    if ((kind == 'p' || kind == 'i') && b.I16(fb::buttonKey) != 0) AddButtonKeyToExitKeys(b.I16(fb::buttonKey));
    return id;
}

bool GroupExists(uint8_t kind, int16_t id) {
    if (id <= 0) return false;
    std::vector<uint8_t> b = EmptyBlock(kind);
    PartB(b).SetI16(0, id);
    return Run(kind == 'g' ? GET_GROUP : GET_REPEAT_GROUP, b) == 0;
}

int PasteGroup(ScratchEntry& entry, Placement& p) {
    ScratchRecord& g = entry.item;
    const ByteView b = PartB(g.block);
    const uint8_t k = g.kind;
    // Where the group would stand without any alignment. The difference to the place it really
    // gets is then added to its members, so they keep their places inside it. A group on row 10
    // moved to row 4 gives -6, and a member on row 11 goes to row 5.
    const int oldRow = b.I16(RowAt(k)) + (p.align ? copiedRow : p.targetRow);
    const int oldColumn = b.I16(ColumnAt(k)) + (p.align ? copiedColumn : p.targetColumn);
    const bool framed = CompositeBlock(g.block.data()).PartC().Byte(k == 'g' ? gc::frame : 0) == 'l';
    const bool stacking = p.align && (p.align->stackDown || p.align->stackRight);
    // A framed group takes one more cell before and after it in the stacking direction. The first
    // item gets none before it, since the stacking point is set from that item itself.
    if (framed && stacking && p.placedOne) p.stackRow += p.align->stackDown, p.stackColumn += p.align->stackRight;
    Place(g, p);
    if (framed && stacking) p.stackRow += p.align->stackDown, p.stackColumn += p.align->stackRight;
    const int dRow = b.I16(RowAt(k)) - oldRow, dColumn = b.I16(ColumnAt(k)) - oldColumn;
    const CompositeBlock c(g.block.data(), kPartDSizeWord);
    const int count = MemberCount(g);
    const size_t idBytes = std::min(ClampSize(c.Word(4)), c.PartD().size());
    for (size_t i = 0; i < entry.members.size(); ++i) {
        ScratchRecord& m = entry.members[i];
        const ByteView mb = PartB(m.block);
        // The member goes in as a free field: its group ids belong to the copied group, which may
        // get another number here. The list in part D of the group names it again afterwards.
        mb.SetI16(fb::groupId, 0);
        mb.SetI16(fb::repeatGroupId, 0);
        // Members are placed through a copy without align options, so they move with the group and
        // do not advance the stacking point themselves.
        Placement plain = p;
        plain.align = nullptr;
        plain.targetRow = static_cast<int16_t>((p.align ? copiedRow : p.targetRow) + dRow);
        plain.targetColumn = static_cast<int16_t>((p.align ? copiedColumn : p.targetColumn) + dColumn);
        Place(m, plain);
        const int16_t id = PasteField(m);
        // The field may have received a new id, so the group's list is rewritten with the one it
        // has now.
        if (static_cast<int>(i) < count && 2 * i + 2 <= idBytes) c.PartD().SetI16(2 * i, id);
        else if (k == 'r' && static_cast<int>(i) >= count) {
            // The extra fields of words 10 and 16, in that order.
            const bool first = static_cast<int>(i) == count && b.I16(kRepeatExtraField1) != 0;
            // With two members and both extra fields, record 2 goes to the first word and record 3
            // to the second. If the first word is 0, record 2 already belongs to the second.
            b.SetI16(first ? kRepeatExtraField1 : kRepeatExtraField2, id);
        }
    }
    if (GroupExists(k, b.I16(0))) b.SetI16(0, 0);
    RunNamed(SELECT_WINDOW, Editor().editWindow.data());
    // The group is set after its members because its list must contain their final ids.
    return Run(k == 'g' ? SET_GROUP : SET_REPEAT_GROUP, g.block) == 0;
}

}  // namespace

// Reads the file back and places its entries one after another. The result counts entries, a group
// with its members as one. Without a readable file nothing is added.
int PasteBlock(int16_t column, int16_t row, const AlignOptions* align) {
    std::vector<uint8_t> bytes = ReadScratchFile();
    ScratchContents contents;
    if (!ReadScratchContents(ByteView(bytes.data(), bytes.size()), align ? kScratchAlignLayout : kScratchCopyLayout,
                             contents))
        return 0;
    Placement p{row, column, align, contents.cellWidth, contents.cellHeight};
    int added = 0;
    for (ScratchEntry& entry : contents.entries) {
        // Conversion comes before placing, since the target cell is already in this panel's cells
        // and must not be scaled. Group members are converted here too, because PasteGroup does
        // not do it.
        ConvertCells(entry.item, p);
        for (ScratchRecord& m : entry.members) ConvertCells(m, p);
        RunNamed(SELECT_WINDOW, Editor().editWindow.data());
        if (entry.item.kind == 's') {
            Place(entry.item, p);
            added += Run(SET_STATIC_ITEM, entry.item.block) == 0;
        } else if (entry.item.kind == 'f') {
            Place(entry.item, p);
            added += PasteField(entry.item) != 0;
        } else {
            added += PasteGroup(entry, p);
        }
        p.placedOne = true;
    }
    if (added) Editor().modified = 1;
    return added;
}

int AlignBlock() {
    EditorState& e = Editor();
    if (e.selectionWidth == 0) return 0;
    PlaceCursorQuietly();
    std::vector<uint8_t> block;
    // The offset of the panel's data: the result word, the table of 20 bytes and the parts of 40,
    // 106, 6 and 2 bytes before it, together 176.
    constexpr size_t kData = 2 + 20 + 40 + 106 + 6 + 2;
    ClearBlock(block, kData + 200);
    SetTable(block, {20, 40, 106, 6, 2, 200});
    std::memcpy(&block[2 + 20 + 40], "$align  ", kNameSize);
    block[kData - 2] = 'y';
    std::memset(&block[kData], ' ', 200);
    // The options the panel opens with: left edges, no stacking, gaps of 0 and sizes unchanged.
    // ParseAlignOptions later reads the same nine places.
    std::memcpy(&block[kData], "lnn0000nn", 9);
    const int shown = Run(DISPLAY_AND_CONVERSE, block);
    const int16_t key = LoadI16(&block[2 + 20]);
    if (shown == 0) CloseEditorWindow();
    // The options panel was current until now, so the edited window is selected before the items
    // are touched.
    RunNamed(SELECT_WINDOW, e.editWindow.data());
    FrameSelectedItem(e.currentItem, 1, 0);
    if (shown != 0 || key == 27 || key == -1) return 0;
    const AlignOptions options = ParseAlignOptions(&block[kData]);
    int pasted = 0;
    // More than 1 means that at least one item reached the file; the originals are deleted after
    // that and not before. The target cell 0, 0 has no effect, since aligned items are placed from
    // their original cells.
    if (CopyBlock(kScratchAlignLayout) > 1) {
        DeleteBlock(kScratchAlignLayout);
        pasted = PasteBlock(0, 0, &options);
    }
    EmptyScratchFile();
    return pasted;
}

int MoveBlock(int16_t column, int16_t row) {
    int moved = 0;
    // The order protects the items: they are deleted when the copy has been written, and pasted
    // when at least one was deleted.
    if (CopyBlock(kScratchCopyLayout) != 0 && DeleteBlock(kScratchCopyLayout) > 0) moved = PasteBlock(column, row, nullptr);
    EmptyScratchFile();
    return moved;
}

int RunBlockCommand(int16_t menuId) {
    EditorState& e = Editor();
    // The rectangle's frame goes before the items change under it.
    if (e.selectionWidth != 0) FrameSelectedItem(0, 1, 0);
    switch (menuId) {
    case 161:  // rule 4
        // Cutting deletes nothing when the copy failed, so the items remain in the panel.
        if (CopyBlock(kScratchCopyLayout) != 0) DeleteBlock(kScratchCopyLayout);
        break;
    case 162: CopyBlock(kScratchCopyLayout); break;
    case 163: PasteBlock(e.cursorColumn, e.cursorRow, nullptr); break;
    case 164: DeleteBlock(kScratchCopyLayout); break;
    case 166: AlignBlock(); break;
    default: return 0;
    }
    MakeEditWindowCurrent();
    RunPlain(SHOW_WINDOW);
    // Pasting leaves the selection as it was; the other commands end with it cleared.
    if (menuId != 163) ClearBlockSelection();
    return 0;
}

}  // namespace kiv::editor
