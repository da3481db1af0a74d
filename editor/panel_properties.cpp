// The edited panel's property dialogs, its cursor-key and exit-key lists,
// the pieces of the panel block's variable part, and the rescaling of the
// whole panel and its edit window to a new cell size. Design properties go
// into the edit target's state; the rest into the panel block (SET-PANEL).
#include <algorithm>
#include <cstring>

#include "editor/colour_font_editing.h"
#include "editor/editor_ops.h"
#include "editor/field_options.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_define.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "runtime/group_record.h"
#include "runtime/repeat_group.h"
#include "runtime/static_items.h"
#include "runtime/text_routines.h"
#include "runtime/window_list.h"

namespace kiv::editor {
namespace {

// Byte offsets into a panel block: a 2-byte lead, then a table of twelve 16-bit words, then 20
// words of numbers from byte 26, then 76 single-byte settings from byte 66, and the variable part
// from byte 142. Word(), Letter() and the piece functions all rest on these sums, so a change in
// one part's size moves every part after it.
constexpr size_t kPanelB = 2 + 24, kPanelC = kPanelB + 40, kPanelD = kPanelC + 76;
// The same scheme for a window block: a five-word table, 42 bytes of numbers from byte 12, and the
// letters from byte 54. The sizes match the 10 and 42 that RescalePanelToCell puts in the table of
// the window it opens.
constexpr size_t kWindowB = 2 + 10, kWindowC = kWindowB + 42;

// Reads a length from the block's table. In a panel block word 3 is the used length of the whole
// variable part and word 3 + p is the length of piece p, so pieces 1 to 8 take words 4 to 11.
size_t TableWord(const std::vector<uint8_t>& b, int w) { return ClampSize(LoadI16(&b[2 + 2 * static_cast<size_t>(w)])); }
void SetTableWord(std::vector<uint8_t>& b, int w, size_t v) { StoreI16(&b[2 + 2 * static_cast<size_t>(w)], static_cast<int16_t>(v)); }

int16_t Word(const std::vector<uint8_t>& b, int w) { return LoadI16(&b[kPanelB + 2 * static_cast<size_t>(w)]); }
void SetWord(std::vector<uint8_t>& b, int w, int v) { StoreI16(&b[kPanelB + 2 * static_cast<size_t>(w)], static_cast<int16_t>(v)); }

// value x old / new in 32 bits, kept inside 16 bits.
int16_t Scale(int value, int from, int to) {
    // The product is formed in 64 bits so that it cannot overflow before the division, which drops
    // the fraction: 11 columns going from 8 to 16 come out as 5, and scaling 5 back gives 10. The
    // caller must see to it that the divisor is not zero.
    const int64_t v = static_cast<int64_t>(value) * from / to;
    return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

// A dialog closed gives the edit window back.
void Close(EditorDialog& d) {
    d.Close();
    MakeEditWindowCurrent();
}

// Fills the whole width with blanks first, so shorter text leaves nothing of an earlier value
// behind. Longer text is cut at the width, and a null text gives a blank field.
void PutText(uint8_t* at, size_t width, const uint8_t* text, size_t n) {
    std::memset(at, ' ', width);
    if (text && n) std::memcpy(at, text, std::min(n, width));
}
void PutDigits(uint8_t* at, int value, int width) { WriteDecimalDigits(value, reinterpret_cast<char*>(at), width); }
int Digits(const uint8_t* at, int width) { return ParseDigits(reinterpret_cast<const char*>(at), width); }
size_t TrimmedWidth(const uint8_t* at, size_t width) {
    return static_cast<size_t>(TrimmedLength(reinterpret_cast<const char*>(at), static_cast<int>(width)));
}
uint8_t YesNo(bool v) { return v ? 'y' : 'n'; }
// A letter shows 'B' for the code 0, and 'B' (or nothing typed) stores 0.
uint8_t ShowLetter(uint8_t v) { return v == 0 ? 'B' : v; }
// The inverse of ShowLetter, which is why a setting can never be stored as the letter 'B' itself:
// it always comes back as 0.
uint8_t StoreLetter(uint8_t v) { return v == 'B' || v == ' ' || v == 0 ? 0 : v; }
// The bit argument is a mask, not a bit number, and the other bits of the byte are kept.
uint8_t SetBit(uint8_t byte, uint8_t bit, bool on) { return static_cast<uint8_t>(on ? byte | bit : byte & ~bit); }

// Returns a reference straight into the panel block, so an assignment to Letter(n) changes the
// block at once. It reaches the panel only when SetPanel runs, and the reference must not be held
// across anything that may replace the block's storage.
uint8_t& Letter(size_t at) { return Editor().panelBlock[kPanelC + at]; }

// Makes the edit window current before SET_PANEL runs, because a dialog or another window may have
// been current until then.
int SetPanel() {
    MakeEditWindowCurrent();
    return Run(SET_PANEL, Editor().panelBlock);
}

// A piece set from a dialog text, blanks at its end dropped.
int SetPieceText(int piece, const uint8_t* text, size_t width) {
    // The start and the old length are read before the resize, since the resize needs both.
    // ResizePanelPiece corrects only the total in word 3, so the piece's own length is stored here
    // afterwards. When there is no room, the old text and length stay as they were.
    std::vector<uint8_t>& b = Editor().panelBlock;
    const size_t n = TrimmedWidth(text, width);
    const size_t at = PanelPieceOffset(b, piece), old = TableWord(b, 3 + piece);
    if (ResizePanelPiece(b, n, at, old) != 0) return -1;
    std::memcpy(&b[kPanelD + at], text, n);
    SetTableWord(b, 3 + piece, n);
    return 0;
}

// Shows as much of a piece as fits the field. If the table's lengths would point past the end of
// the block, the field is left blank instead of reading outside it.
void ShowPiece(int piece, uint8_t* at, size_t width) {
    const std::vector<uint8_t>& b = Editor().panelBlock;
    const size_t o = PanelPieceOffset(b, piece), n = std::min(TableWord(b, 3 + piece), width);
    PutText(at, width, kPanelD + o + n <= b.size() ? &b[kPanelD + o] : nullptr, kPanelD + o + n <= b.size() ? n : 0);
}

// The colour list on a colour id, the font list on the panel's font id.
void ColourList(uint8_t& colour) { ColourListDialog(colour); }
void FontList() {
    std::vector<uint8_t>& b = Editor().panelBlock;
    int16_t font = Word(b, 19);
    // The list has dialogs of its own: the panel block is kept across them.
    const std::vector<uint8_t> kept = b;
    FontListDialog(font);
    b = kept;
    SetWord(b, 19, font);
}

// The entry of a cursor-key slot in "$curkeys" (1-based; 0 not shown).
constexpr int kCursorKeyEntry[25] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 19, 20, 17, 18, 23, 24, 0, 21, 22, 15, 16};
// Indexed by slot, not by dialog entry. Slots 4 to 13 are written as zeros to reach slot 14, and
// the slots after 17 are zero by default; SetEditingKeys reads only the eight nonzero ones.
constexpr int16_t kEditingKeys[25] = {331, 333, 328, 336, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 329, 337, 327, 335};

// Stores one slot of piece 3 as the cursor-key list does: a nonzero key grows
// the piece to hold it, a zero only goes where the piece already reaches.
void StoreCursorKey(std::vector<uint8_t>& b, int slot, int16_t key) {
    // Piece 3 holds one 16-bit key per slot, so slot s needs 2s + 2 bytes. With an empty piece, a
    // key for slot 14 grows it to 30 bytes and leaves slots 0 to 13 zero. The second test runs
    // after the growth and covers both cases; if the growth is refused, the key is dropped.
    const size_t start = PanelPieceOffset(b, 3);
    if (key != 0 && TableWord(b, 6) < 2 * static_cast<size_t>(slot) + 2 && GrowCursorKeyPiece(b, start, slot) != 0) return;
    if (TableWord(b, 6) >= 2 * static_cast<size_t>(slot) + 2) StoreI16(&b[kPanelD + start + 2 * static_cast<size_t>(slot)], key);
}

}  // namespace

// Pieces lie end to end without gaps, so a piece starts at the sum of the lengths before it: with
// lengths 5, 3 and 10, piece 3 starts at 8. The result counts from the variable part, not from the
// block, and is stale once an earlier piece changes size.
size_t PanelPieceOffset(const std::vector<uint8_t>& block, int piece) {
    size_t at = 0;
    for (int i = 1; i < piece; ++i) at += TableWord(block, 3 + i);
    return at;
}

// Opens or closes space inside the variable part without changing the size of the vector. It
// updates the total in word 3, but the caller has to store the piece's new length; until then the
// table's lengths do not add up to its total.
int ResizePanelPiece(std::vector<uint8_t>& block, size_t n, size_t offset, size_t old) {
    if (n == old) return 0;
    const size_t total = TableWord(block, 3);
    if (offset + old > total) return -1;
    // The variable part holds 2,500 bytes at most: a growth past it is refused.
    const size_t room = std::min<size_t>(kPanelVariableSize, block.size() - kPanelD);
    if (total - old + n > room) return -1;
    uint8_t* d = &block[kPanelD];
    // With a total of 20, a piece at 5 going from 3 to 6 bytes moves the 12 bytes behind it from 8
    // to 11, clears bytes 8 to 10 and makes the total 23. The move must come first, or the
    // clearing would wipe the start of the next piece. Source and target can overlap, hence
    // memmove.
    std::memmove(d + offset + n, d + offset + old, total - offset - old);
    if (n > old) std::memset(d + offset + old, 0, n - old);
    SetTableWord(block, 3, total - old + n);
    return 0;
}

// Sets piece 3 to exactly the length that ends with this slot. Called for a slot the piece already
// covers, it would cut off the later keys, so StoreCursorKey tests the length before calling it.
int GrowCursorKeyPiece(std::vector<uint8_t>& block, size_t start, int slot) {
    const size_t n = 2 * static_cast<size_t>(slot) + 2;
    if (ResizePanelPiece(block, n, start, TableWord(block, 6)) != 0) return -1;
    SetTableWord(block, 6, n);
    return 0;
}

// Goes through the slots in rising order, so the piece ends no later than the last nonzero key
// unless it was longer already. It never shortens the piece: zeros overwrite old keys there, and
// trailing zero slots remain.
int WriteCursorKeysToPanel(std::vector<uint8_t>& block, const std::array<int16_t, 25>& keys) {
    for (int i = 0; i < 25; ++i) StoreCursorKey(block, i, keys[static_cast<size_t>(i)]);
    return 0;
}

// Clears the keys already in the piece but keeps its length, then stores the eight default keys. A
// piece that was longer than slot 17 therefore keeps its extra slots, all zero.
int SetEditingKeys(std::vector<uint8_t>& block) {
    const size_t start = PanelPieceOffset(block, 3), n = TableWord(block, 6);
    if (kPanelD + start + n <= block.size()) std::memset(&block[kPanelD + start], 0, n);
    for (int i : {0, 1, 2, 3, 14, 15, 16, 17}) StoreCursorKey(block, i, kEditingKeys[i]);
    return 0;
}

namespace {

// Scales every item of a section and keeps the section in (row, column)
// order, as the insertion of each item out of order would.
void ScaleSection(ByteView section, size_t rowAt, size_t widthAt, bool fields, int ow, int nw, int oh, int nh,
                  bool* moved) {
    struct Item {
        size_t offset, length;
        int row, column;
    };
    std::vector<Item> items;
    for (SectionElements::Iterator it = SectionElements(section).begin(), end = SectionElements(section).end();
         !(it == end); ++it) {
        const ElementRecord r = *it;
        const ByteView b = r.PartB();
        // An item with no length or too short for its position ends the walk. Only the items
        // gathered up to here are scaled and take part in the reordering.
        if (r.TotalLength() == 0 || b.size() < rowAt + 4) break;
        b.SetI16(rowAt, Scale(b.I16(rowAt), oh, nh));
        b.SetI16(rowAt + 2, Scale(b.I16(rowAt + 2), ow, nw));
        // Of a field's occurrences after the first, only the position is scaled; the width and
        // height words of such a record are left untouched.
        const bool occurrence = fields && b.I16(fb::occurrence) > 1;
        if (!occurrence && b.size() >= widthAt + 4) {
            b.SetI16(widthAt, Scale(b.I16(widthAt), ow, nw));
            b.SetI16(widthAt + 2, Scale(b.I16(widthAt + 2), oh, nh));
        }
        items.push_back({it.Offset(), r.TotalLength(), b.I16(rowAt), b.I16(rowAt + 2)});
    }
    std::vector<Item> sorted = items;
    // Rounding can change the order. With the row cell going from 8 to 16, an item at row 4,
    // column 10 and one at row 5, column 2 both land on row 2, so the second must now come first.
    // The stable sort keeps items that share a position in their former order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Item& a, const Item& b) { return a.row != b.row ? a.row < b.row : a.column < b.column; });
    bool same = true;
    for (size_t i = 0; i < items.size(); ++i) same = same && items[i].offset == sorted[i].offset;
    if (same) return;
    // The records differ in length and are written over each other's old places, so they are taken
    // from a copy. They are packed from the section's start, and since the same records go back,
    // the bytes after them are not disturbed.
    std::vector<uint8_t> copy(section.data(), section.data() + section.size());
    size_t at = 0;
    for (const Item& i : sorted) {
        std::memcpy(section.data() + at, copy.data() + i.offset, i.length);
        at += i.length;
    }
    *moved = true;
}

// Scales position and size like ScaleSection but leaves the records in their order. Offsets 2 and
// 8 follow the cell height, 4 and 6 the cell width.
void ScaleInPlace(ByteView section, int ow, int nw, int oh, int nh) {
    for (ElementRecord r : SectionElements(section)) {
        const ByteView b = r.PartB();
        if (r.TotalLength() == 0 || b.size() < 10) break;
        b.SetI16(2, Scale(b.I16(2), oh, nh));
        b.SetI16(4, Scale(b.I16(4), ow, nw));
        b.SetI16(6, Scale(b.I16(6), ow, nw));
        b.SetI16(8, Scale(b.I16(8), oh, nh));
    }
}

}  // namespace

// Takes the new cell from words 17 and 18 of the panel block and the old one from the window
// block. Callers must therefore fetch the window block and leave its cell size alone until this
// has run; with the new size already in it, everything would scale by one. It also puts the panel
// block into the panel, so callers need no SetPanel of their own on this path.
int RescalePanelToCell() {
    EditorState& e = Editor();
    const int nw = Word(e.panelBlock, 17), nh = Word(e.panelBlock, 18);
    const int ow = WindowWord(wb::cellWidth), oh = WindowWord(wb::cellHeight);
    // Every divisor checked: a zero or negative cell rescales nothing.
    if (nw <= 0 || nh <= 0 || ow <= 0 || oh <= 0) return -1;
    // Kept aside because the steps below open, select and load other windows. It is put back
    // before the edit window's own sizes are worked out.
    const std::vector<uint8_t> window = e.windowBlock;
    SetWord(e.panelBlock, 0, Scale(Word(e.panelBlock, 0), ow, nw));
    SetWord(e.panelBlock, 1, Scale(Word(e.panelBlock, 1), oh, nh));
    SetPanel();

    RunNamed(SELECT_WINDOW, e.editWindow.data());
    CurrentPointerTable& t = CurrentPointers();
    bool moved = false;
    ScaleSection(t.staticSection, sb::row, sb::width, false, ow, nw, oh, nh, &moved);
    // The flag is cleared between the sections because only a changed order of the fields calls
    // for a new field index; a reordering of the static items does not.
    moved = false;
    ScaleSection(t.fieldSection, fb::row, fb::widthTenths, true, ow, nw, oh, nh, &moved);
    if (moved) RebuildFieldIndex();
    ScaleInPlace(CurrentPointers().groupSection, ow, nw, oh, nh);
    ScaleInPlace(CurrentPointers().repeatGroupSection, ow, nw, oh, nh);

    // The panel waits in the work window while the edit window is rebuilt.
    const Name work = MakeName("workwin ");
    std::vector<uint8_t> open;
    ClearBlock(open, 272);
    SetTable(open, {10, 42, 38, 0, 0});
    std::memcpy(&open[kWindowC + wc::name], work.data(), kNameSize);
    StoreI16(&open[kWindowB + wb::visibleColumns], 80);
    StoreI16(&open[kWindowB + wb::visibleRows], 25);
    open[kWindowC + wc::show] = 'y';
    Run(OPEN_WINDOW, open);
    // The panel's name is the first bytes of the settings part. It is copied out because it is
    // needed twice: to load the panel into the work window, and to load it again into the edit
    // window after that has been cleared and resized.
    Name panel;
    std::memcpy(panel.data(), &e.panelBlock[kPanelC], kNameSize);
    RunNamed(LOAD_PANEL, panel.data());
    MakeEditWindowCurrent();
    RunPlain(CLEAR_WINDOW);

    e.windowBlock = window;
    // Column and row counts shrink as the cell grows, so the window keeps about the same extent:
    // 80 columns at a width of 8 become 40 at 16. The new cell is stored after these four, and the
    // window is set from the block before the panel is loaded back.
    SetWindowWord(wb::visibleColumns, Scale(WindowWord(wb::visibleColumns), ow, nw));
    SetWindowWord(wb::visibleRows, Scale(WindowWord(wb::visibleRows), oh, nh));
    SetWindowWord(wb::virtualColumns, Scale(WindowWord(wb::virtualColumns), ow, nw));
    SetWindowWord(wb::virtualRows, Scale(WindowWord(wb::virtualRows), oh, nh));
    SetWindowWord(wb::cellWidth, static_cast<int16_t>(nw));
    SetWindowWord(wb::cellHeight, static_cast<int16_t>(nh));
    SetWindowFromBlock();
    RunNamed(LOAD_PANEL, panel.data());
    ShowEditorWindow();
    if (SameName(e.editWindow.data(), MakeName("$tempwin").data())) RefitEditorWindows();
    // The work window is activated before the close, so that the close is aimed at it, and the
    // edit window is made current again afterwards for the caller.
    RunNamed(ACTIVATE_WINDOW, work.data());
    CloseEditorWindow();
    MakeEditWindowCurrent();
    return 0;
}

int EditPanelAppearance() {
    EditorState& e = Editor();
    EditTargetState& s = e.Target();
    PlaceCursorQuietly();
    ReadPanelBlock();
    // The font and the two flag bytes are noted before the dialog, since the comparison after it
    // decides between a simple update and a full rescale.
    const int16_t font = Word(e.panelBlock, 19);
    const uint8_t flags30 = Letter(30), flags66 = Letter(66);
    EditorDialog d("$appears", 200);
    ShowPiece(2, &d.At(1), 80);
    ShowPiece(1, &d.At(81), 80);
    d.At(161) = ShowLetter(Letter(74));
    d.At(162) = YesNo(s.colour != 0);
    d.At(163) = YesNo(font != 0);
    d.At(164) = YesNo(flags30 & 0x20);
    d.At(165) = YesNo(flags30 & 0x80);
    d.At(166) = YesNo(flags66 & 1);
    int16_t key = 0;
    // Enter (13) accepts and Esc (27) leaves. Keys 316 and 317 open a list and then refresh the
    // matching y/n field, so that it shows whether the list left a nonzero choice.
    while ((key = d.Show()) != 13 && key != 27) {
        if (key == 316) {
            ColourList(s.colour);
            d.At(162) = YesNo(s.colour != 0);
        } else if (key == 317) {
            FontList();
            d.At(163) = YesNo(Word(e.panelBlock, 19) != 0);
        }
    }
    Close(d);
    if (key == 27) return 0;
    const size_t captionLength = TrimmedWidth(&d.At(1), 80);
    SetPieceText(2, &d.At(1), 80);
    // Word 10 records whether piece 2 has any text: -1 if something other than blanks was typed,
    // otherwise 0.
    SetWord(e.panelBlock, 10, captionLength > 0 ? -1 : 0);
    SetPieceText(1, &d.At(81), 80);
    Letter(74) = StoreLetter(d.At(161));
    // An 'n' clears the colour or font, while a 'y' only keeps what is there; a new one comes from
    // the lists alone.
    if (d.At(162) == 'n') s.colour = 0;
    if (d.At(163) == 'n') SetWord(e.panelBlock, 19, 0);
    Letter(30) = SetBit(SetBit(Letter(30), 0x20, d.At(164) == 'y'), 0x80, d.At(165) == 'y');
    Letter(66) = SetBit(Letter(66), 1, d.At(166) == 'y');
    GetEditWindow();
    SetWindowLetter(wc::options, SetBit(WindowLetter(wc::options), 1, Letter(66) & 1));
    const int16_t newFont = Word(e.panelBlock, 19);
    // With the same font and the same flags in byte 66 the cell cannot have changed, so the panel
    // is set without a reload. The window is then set again only for a new background, or merely
    // shown again if byte 30 changed.
    if (newFont == font && Letter(66) == flags66) {
        SetPanel();
        if (WindowLetter(wc::background) != s.colour) {
            SetWindowLetter(wc::background, s.colour);
            SetWindowFromBlock();
        } else if (Letter(30) != flags30) {
            ShowEditorWindow();
        }
        return 0;
    }
    // Font ids from -3 downwards are stored in a byte as their positive value, so -5 becomes 5.
    // Any other id gives 0, which EditPanelSizing reads as a cell that does not follow the font.
    Letter(28) = newFont <= -3 ? static_cast<uint8_t>(-newFont) : 0;
    SetWindowLetter(wc::font, Letter(28));
    SetWindowLetter(wc::background, s.colour);
    RescalePanelToCell();
    return 0;
}

// The control changes of "$sizing ": the cell's source and the virtual size's units.
void SizingControlChange(uint8_t* data, uint8_t* state, int16_t field) {
    // The data and state pointers count from 0, while At() counts from 1: data + 23 is the field
    // at At(24). Cases 1 and 2 swap which pair of fields carries the 'g' state, and case 2 also
    // resets the cell to 08 by 16. Case 25 zeroes both virtual sizes, and 23 and 24 free them
    // again.
    switch (field) {
    case 1:
        state[0] = state[1] = 0;
        state[4] = state[5] = 'g';
        break;
    case 2:
        std::memcpy(data, "0816", 4);
        state[0] = state[1] = 'g';
        state[4] = state[5] = 0;
        break;
    case 23: case 24: state[6] = state[7] = 0; break;
    case 25:
        state[6] = state[7] = 'g';
        std::memcpy(data + 23, "00000000", 8);
        break;
    default: break;
    }
}

// Compares only the first limit names, which lets columns and rows accept different numbers of
// fractions from one table. A text that matches none counts as index 0.
int FractionIndex(const uint8_t* name, int limit) {
    for (int i = 0; i < limit; ++i)
        if (std::memcmp(name, kCellFractionNames[i], 9) == 0) return i;
    return 0;
}

int EditPanelSizing() {
    EditorState& e = Editor();
    EditTargetState& s = e.Target();
    PlaceCursorQuietly();
    ReadPanelBlock();
    const int cw0 = s.cellWidth, ch0 = s.cellHeight;
    const int16_t vw0 = Word(e.panelBlock, 14), vh0 = Word(e.panelBlock, 15);
    EditorDialog d("$sizing ", 200, 100);
    PutDigits(&d.At(1), s.cellWidth, 2);
    PutDigits(&d.At(3), s.cellHeight, 2);
    const bool fromFont = Letter(28) != 0;
    d.At(5) = fromFont ? 'f' : 'p';
    // The stored indexes are capped before they reach the name table, at 3 for columns and 4 for
    // rows, the same bounds that the limits 4 and 5 set when the choice is read back.
    std::memcpy(&d.At(6), kCellFractionNames[std::min<int>(Letter(31), 3)], 9);
    std::memcpy(&d.At(15), kCellFractionNames[std::min<int>(Letter(32), 4)], 9);
    PutDigits(&d.At(24), vw0, 4);
    PutDigits(&d.At(28), vh0, 4);
    d.At(32) = vw0 == 0 ? 'B' : (Letter(66) & 2) ? 'i' : 'c';
    uint8_t* st = d.State();
    if (fromFont) st[0] = st[1] = 'g';
    else st[4] = st[5] = 'g';
    if (Word(e.panelBlock, 19) > -3) st[3] = 'g';
    if (d.At(32) == 'B') st[6] = st[7] = 'g';
    int16_t key = 0;
    while ((key = d.Show()) != 13 && key != 27) {
        // A -2 passes the field number on as it is. A -4 has its typed letter turned into the
        // matching case, or into 0, which does nothing, and the dialog then resumes at the next
        // field.
        if (key == -2) SizingControlChange(d.Data(), st, d.LastField());
        if (key != -4) continue;
        // Our panel types the choices as letters, left changed: the same switches.
        if (d.LastField() == 5) SizingControlChange(d.Data(), st, d.At(5) == 'f' ? 2 : d.At(5) == 'p' ? 1 : 0);
        if (d.LastField() == 10) SizingControlChange(d.Data(), st, d.At(32) == 'B' ? 25 : 23);
        d.StartAt(static_cast<int16_t>(d.LastField() + 1));
    }
    Close(d);
    if (key == 27) return 0;

    s.cellWidth = static_cast<int16_t>(Digits(&d.At(1), 2));
    if (s.cellWidth == 0) s.cellWidth = 8;
    s.cellHeight = static_cast<int16_t>(Digits(&d.At(3), 2));
    if (s.cellHeight == 0) s.cellHeight = 16;
    Letter(31) = Letter(32) = 0;
    if (d.At(5) == 'f') {
        // A font id above -3 names no font the cell could follow.
        const int16_t font = Word(e.panelBlock, 19);
        Letter(28) = font <= -3 ? static_cast<uint8_t>(-font) : 0;
        // Columns take no "1/16 cell": 8 >> 4 would be a cell of no width.
        Letter(31) = static_cast<uint8_t>(FractionIndex(&d.At(6), 4));
        Letter(32) = static_cast<uint8_t>(FractionIndex(&d.At(15), 5));
    } else {
        Letter(28) = 0;
    }
    int vw = Digits(&d.At(24), 4), vh = Digits(&d.At(28), 4);
    uint8_t units = d.At(32);
    // The virtual size is given by both numbers or by neither: one zero clears the other, and the
    // units fall back to 'B'. The tests further down can therefore look at vw alone.
    if (vw == 0 || vh == 0) {
        vw = vh = 0;
        units = 'B';
    }
    SetWord(e.panelBlock, 14, vw);
    SetWord(e.panelBlock, 15, vh);
    Letter(66) = SetBit(Letter(66), 2, units == 'i');

    GetEditWindow();
    SetWindowLetter(wc::options, Letter(66));
    // The cell used here is still the window's old one. With no virtual size given, a width of 8
    // yields 160 columns, and if the cell then becomes 16 wide, RescalePanelToCell turns them into
    // 80, which is again 1280 / 16.
    const int wcw = std::max<int>(WindowWord(wb::cellWidth), 1), wch = std::max<int>(WindowWord(wb::cellHeight), 1);
    SetWindowWord(wb::virtualColumns, static_cast<int16_t>(vw != 0 ? vw : 1280 / wcw));
    SetWindowWord(wb::virtualRows, static_cast<int16_t>(vw != 0 ? vh : 960 / wch));
    // The window letters still hold the former font and fractions, so they serve as the old values
    // to compare with. With bit 8 of byte 30 set on display kind 0 the cell counts as unchanged
    // whatever was typed.
    const bool unchanged = (s.cellWidth == cw0 && s.cellHeight == ch0 && WindowLetter(wc::font) == Letter(28) &&
                            WindowLetter(wc::font + 1) == Letter(31) && WindowLetter(wc::font + 2) == Letter(32)) ||
                           ((Letter(30) & 8) && GetDisplayKind() == 0);
    if (unchanged) {
        SetPanel();
        if (vw != vw0 || vh != vh0) SetWindowFromBlock();
        return 0;
    }
    if (WindowLetter(wc::font + 1) != Letter(31)) {
        // The index is a shift count: 1 halves the width of 8 to 4, and 3 leaves 1. A changed
        // fraction thereby replaces the width typed in the dialog; the rows do the same from 16,
        // where index 4 leaves 1.
        SetWord(e.panelBlock, 17, 8 >> Letter(31));
        SetWindowLetter(wc::font + 1, Letter(31));
        s.cellWidth = Word(e.panelBlock, 17);
    }
    if (WindowLetter(wc::font + 2) != Letter(32)) {
        SetWord(e.panelBlock, 18, 16 >> Letter(32));
        SetWindowLetter(wc::font + 2, Letter(32));
        s.cellHeight = Word(e.panelBlock, 18);
    }
    SetWindowLetter(wc::font, Letter(28));
    // The design size keeps its extent in pixels.
    s.width = Scale(s.width, cw0, std::max<int>(s.cellWidth, 1));
    s.height = Scale(s.height, ch0, std::max<int>(s.cellHeight, 1));
    // The final cell size must be in the panel block before the rescale, which takes its target
    // from there, while the window block still holds the size to scale from.
    SetWord(e.panelBlock, 17, s.cellWidth);
    SetWord(e.panelBlock, 18, s.cellHeight);
    RescalePanelToCell();
    return 0;
}

int EditPanelInputOptions() {
    EditorState& e = Editor();
    EditTargetState& s = e.Target();
    PlaceCursorQuietly();
    ReadPanelBlock();
    EditorDialog d("$inptpan", 100);
    // The list works on a local copy, so leaving with Esc keeps the stored colour.
    uint8_t colour = Letter(17);
    d.At(1) = YesNo(colour != 0);
    PutDigits(&d.At(2), Word(e.panelBlock, 8), 3);
    d.At(5) = YesNo(Letter(27) == 'b' || Letter(27) == 'a');
    // Shown the other way round: 'y' means that bit 0x40 is clear, and the saving step turns it
    // back the same way.
    d.At(6) = YesNo((s.optionD & 0x40) == 0);
    int16_t key = 0;
    while ((key = d.Show()) != 13 && key != 27) {
        if (key == 316) {
            ColourList(colour);
            d.At(1) = YesNo(colour != 0);
        }
    }
    Close(d);
    if (key == 27) return 0;
    // A 'y' with no colour picked stores colour 2, since 0 would read as no colour the next time.
    Letter(17) = d.At(1) == 'n' ? 0 : colour == 0 ? 2 : colour;
    SetWord(e.panelBlock, 8, Digits(&d.At(2), 3));
    Letter(27) = d.At(5) == 'y' ? 'b' : 0;
    s.optionD = d.At(6) == 'y' ? 0 : 0x40;
    SetPanel();
    return 0;
}

int EditPanelNumericOptions() {
    EditorState& e = Editor();
    PlaceCursorQuietly();
    ReadPanelBlock();
    // Gives for each dialog position the settings byte it shows. The same order is used to read
    // and to store, and it is not ascending: the first position is byte 22, the second byte 21.
    static constexpr size_t bytes[5] = {22, 21, 23, 26, 24};
    EditorDialog d("$numeric", 100);
    for (size_t i = 0; i < 5; ++i) d.At(i + 1) = ShowLetter(Letter(bytes[i]));
    // There is no loop here because the dialog has no lists to open: every key that ends it, other
    // than Esc, accepts the entries.
    const int16_t key = d.Show();
    Close(d);
    if (key == 27) return 0;
    for (size_t i = 0; i < 5; ++i) Letter(bytes[i]) = StoreLetter(d.At(i + 1));
    (void)e;
    SetPanel();
    return 0;
}

int EditCursorControl() {
    EditorState& e = Editor();
    PlaceCursorQuietly();
    ReadPanelBlock();
    EditorDialog d("$cursctr", 100);
    d.At(1) = ShowLetter(e.Target().optionE);
    d.At(2) = ShowLetter(Letter(20));
    d.At(3) = ShowLetter(Letter(18));
    d.At(4) = ShowLetter(Letter(25));
    const int16_t key = d.Show();
    Close(d);
    if (key == 27) return 0;
    // The first letter belongs to the design properties and goes into the edit target; the other
    // three go into the panel block, which SetPanel then applies.
    e.Target().optionE = StoreLetter(d.At(1));
    Letter(20) = StoreLetter(d.At(2));
    Letter(18) = StoreLetter(d.At(3));
    Letter(25) = StoreLetter(d.At(4));
    SetPanel();
    return 0;
}

int EditPanelSupport() {
    EditorState& e = Editor();
    EditTargetState& s = e.Target();
    PlaceCursorQuietly();
    ReadPanelBlock();
    EditorDialog d("$support", 200);
    PutDigits(&d.At(1), s.optionA, 3);
    std::memcpy(&d.At(4), &Letter(40), 8);
    // Bytes below a blank, such as zeros in an unset name, are shown as blanks. What is stored
    // back is then eight characters padded with blanks.
    for (size_t i = 0; i < 8; ++i)
        if (d.At(4 + i) < ' ') d.At(4 + i) = ' ';
    ShowPiece(8, &d.At(12), 80);
    d.At(92) = YesNo(s.optionB == -1);
    uint8_t colour = Letter(65);
    d.At(93) = YesNo(colour != 0);
    d.At(94) = YesNo(Letter(67) & 4);
    ShowPiece(6, &d.At(95), 80);
    int16_t key = 0;
    while ((key = d.Show()) != 13 && key != 27) {
        if (key == 316 && d.LastField() == 1) {
            CaptureKeyInto(1, &d.At(1), 0);
            d.StartAt(1);
        } else if (key == 317) {
            ColourList(colour);
            d.At(93) = YesNo(colour != 0);
        }
    }
    Close(d);
    if (key == 27) return 0;
    s.optionA = static_cast<int16_t>(Digits(&d.At(1), 3));
    std::memcpy(&Letter(40), &d.At(4), 8);
    s.optionB = d.At(92) == 'y' ? -1 : 0;
    Letter(65) = d.At(93) == 'n' ? 0 : colour == 0 ? 2 : colour;
    Letter(67) = SetBit(Letter(67), 4, d.At(94) == 'y');
    // Changing piece 6 moves piece 8, but SetPieceText works out each start afresh, so no offset
    // may be carried from one call to the next.
    SetPieceText(6, &d.At(95), 80);
    SetPieceText(8, &d.At(12), 80);
    SetPanel();
    return 0;
}

int EditExitKeys() {
    EditorState& e = Editor();
    PlaceCursorQuietly();
    ReadPanelBlock();
    std::vector<uint8_t>& b = e.panelBlock;
    EditorDialog d("$ctrkeys", 1000);
    // Piece 4 holds one 16-bit word per key, and at most 100 of them fit the dialog. Each takes
    // four characters, three digits and a mark: a stored -45 shows 45 with an 'x', the sign being
    // carried by the mark.
    const size_t at = PanelPieceOffset(b, 4), n = std::min<size_t>(TableWord(b, 7) / 2, 100);
    for (size_t i = 0; i < n && kPanelD + at + 2 * i + 2 <= b.size(); ++i) {
        const int16_t k = LoadI16(&b[kPanelD + at + 2 * i]);
        PutDigits(&d.At(4 * i + 1), k < 0 ? -k : k, 3);
        d.At(4 * i + 4) = k < 0 ? 'x' : ' ';
    }
    int16_t key = 0;
    while ((key = d.Show()) != 13 && key != 27) {
        // The dialog's fields go in pairs: entry k's digits are field 2k + 1, its mark 2k + 2.
        const int field = d.LastField();
        if (field < 1 || field > 200) continue;
        // Both fields of a pair lead to the same entry: fields 5 and 6 give entry 2, whose digits
        // start at At(9). Capturing a key thus works from the mark as well, and the cursor goes
        // back to the digits.
        const size_t entry = static_cast<size_t>(field - 1) / 2;
        if (key == 316) {
            CaptureKeyInto(static_cast<int16_t>(2 * entry + 1), &d.At(4 * entry + 1), 0);
            d.StartAt(static_cast<int16_t>(2 * entry + 1));
        } else if (key == 317) {
            uint8_t& mark = d.At(4 * entry + 4);
            // Toggles the mark, but an entry without digits cannot be marked and is set to blank.
            mark = d.At(4 * entry + 1) < ' ' ? ' ' : mark == 'x' ? ' ' : 'x';
        }
    }
    Close(d);
    if (key == 27) return 0;
    // Counts the keys stored, not the entries read, so gaps close up: with only entries 0 and 2
    // filled, the keys become words 0 and 1. The piece grows one word at a time where it is too
    // short, and the loop ends early if the variable part is full.
    size_t count = 0;
    for (size_t i = 0; i < 100; ++i) {
        if (d.At(4 * i + 1) <= ' ') continue;
        int k = Digits(&d.At(4 * i + 1), 3);
        if (d.At(4 * i + 4) == 'x') k = -k;
        if (k == 0) continue;
        const size_t start = PanelPieceOffset(b, 4), have = TableWord(b, 7);
        if (have < 2 * count + 2) {
            if (ResizePanelPiece(b, 2 * count + 2, start, have) != 0) break;
            SetTableWord(b, 7, 2 * count + 2);
        }
        StoreI16(&b[kPanelD + start + 2 * count], static_cast<int16_t>(k));
        ++count;
    }
    // Cuts off the words left from a longer former list; without this, removed keys would remain
    // behind the new ones.
    const size_t start = PanelPieceOffset(b, 4), have = TableWord(b, 7);
    if (have > 2 * count && ResizePanelPiece(b, 2 * count, start, have) == 0) SetTableWord(b, 7, 2 * count);
    SetPanel();
    return 0;
}

int EditCursorKeys() {
    EditTargetState& s = Editor().Target();
    PlaceCursorQuietly();
    EditorDialog d("$curkeys", 100);
    // The slot order differs from the order on screen: slot 14 is entry 19, whose digits start at
    // At(55). Slot 20 has no entry, so it is neither shown nor read back and keeps its value.
    for (int slot = 0; slot < 25; ++slot)
        if (const int entry = kCursorKeyEntry[slot]) PutDigits(&d.At(3 * static_cast<size_t>(entry - 1) + 1), s.cursorKeys[slot], 3);
    int16_t key = 0;
    while ((key = d.Show()) != 13 && key != 27) {
        const int entry = d.LastFieldNumber();
        if (key == 316 && entry >= 1 && entry <= 24) {
            CaptureKeyInto(d.LastField(), &d.At(3 * static_cast<size_t>(entry - 1) + 1), 0);
            d.StartAt(d.LastField());
        }
    }
    Close(d);
    if (key == 27) return 0;
    // The keys go into the edit target alone. The panel block is neither read nor set here, and
    // WriteCursorKeysToPanel is what turns such an array into piece 3.
    for (int slot = 0; slot < 25; ++slot)
        if (const int entry = kCursorKeyEntry[slot])
            s.cursorKeys[slot] = static_cast<int16_t>(Digits(&d.At(3 * static_cast<size_t>(entry - 1) + 1), 3));
    return 0;
}

int EditPanelDataOptions() {
    PlaceCursorQuietly();
    ReadPanelBlock();
    EditorDialog d("$pandata", 100);
    d.At(1) = Letter(39) == 0 ? 'y' : Letter(39);
    const int16_t key = d.Show();
    Close(d);
    if (key == 27) return 0;
    // The default is stored as 0 and shown as 'y', so both 'y' and a blank go back to 0.
    Letter(39) = d.At(1) == 'y' || d.At(1) == ' ' ? 0 : d.At(1);
    SetPanel();
    return 0;
}

namespace {
struct TextOptionBit {
    int where;  // 0 character byte 48 (and option byte C), 1 option byte C, 2 byte 30, 3 byte 66
    uint8_t bit;
};
constexpr TextOptionBit kTextOptionBits[14] = {{0, 1},    {0, 2},    {1, 8},    {1, 0x10}, {1, 0x20},
                                               {1, 0x40}, {1, 0x80}, {2, 4},    {2, 8},    {2, 0x10},
                                               {3, 8},    {3, 0x10}, {3, 0x40}, {3, 0x80}};
}  // namespace

int EditTextOptions() {
    EditorState& e = Editor();
    EditTargetState& s = e.Target();
    PlaceCursorQuietly();
    ReadPanelBlock();
    EditorDialog d("$textopt", 100);
    // For kind 0 the value shown comes from byte 48, though saving writes the bit to both byte 48
    // and option byte C. Kind 1 uses only the bits from 8 upwards of byte C, so the two kinds do
    // not overwrite each other.
    auto byteOf = [&](int where) -> uint8_t { return where == 0 ? Letter(48) : where == 1 ? s.optionC : where == 2 ? Letter(30) : Letter(66); };
    for (size_t i = 0; i < 14; ++i) d.At(i + 1) = YesNo(byteOf(kTextOptionBits[i].where) & kTextOptionBits[i].bit);
    const int16_t key = d.Show();
    Close(d);
    if (key == 27) return 0;
    // Read before the bits are stored, to tell afterwards whether bit 8 was switched.
    const bool bit8 = Letter(30) & 8;
    for (size_t i = 0; i < 14; ++i) {
        const TextOptionBit& t = kTextOptionBits[i];
        const bool on = d.At(i + 1) == 'y';
        if (t.where == 0) {
            Letter(48) = SetBit(Letter(48), t.bit, on);
            s.optionC = SetBit(s.optionC, t.bit, on);
        } else if (t.where == 1) {
            s.optionC = SetBit(s.optionC, t.bit, on);
        } else if (t.where == 2) {
            Letter(30) = SetBit(Letter(30), t.bit, on);
        } else {
            Letter(66) = SetBit(Letter(66), t.bit, on);
        }
    }
    const bool now8 = Letter(30) & 8;
    // On display kind 0 this bit sets the cell: 8 by 16 while it is on, the design's own cell size
    // once it is off. The window block is fetched after words 17 and 18 are set, so that the
    // rescale finds the new cell in one and the old in the other.
    if (now8 != bit8 && GetDisplayKind() == 0) {
        SetWord(e.panelBlock, 17, now8 ? 8 : s.cellWidth);
        SetWord(e.panelBlock, 18, now8 ? 16 : s.cellHeight);
        GetEditWindow();
        RescalePanelToCell();
        return 0;
    }
    SetPanel();
    return 0;
}

int EditToolbarOptions() {
    EditorState& e = Editor();
    EditTargetState& s = e.Target();
    PlaceCursorQuietly();
    ReadPanelBlock();
    const int16_t font = Word(e.panelBlock, 19);
    EditorDialog d("$tbaropt", 200);
    d.At(1) = YesNo(s.colour != 0);
    d.At(2) = YesNo(font != 0);
    int16_t key = 0;
    while ((key = d.Show()) != 13 && key != 27) {
        if (key == 316) ColourList(s.colour);
        else if (key == 317) FontList();
        d.At(1) = YesNo(s.colour != 0);
        d.At(2) = YesNo(Word(e.panelBlock, 19) != 0);
    }
    Close(d);
    if (key == 27) return 0;
    if (d.At(1) == 'n') s.colour = 0;
    if (d.At(2) == 'n') SetWord(e.panelBlock, 19, 0);
    GetEditWindow();
    // A changed font takes the full rescale, which also applies the panel block and the background
    // set just before it. Otherwise the panel is set directly, and the window only if its
    // background differs.
    if (Word(e.panelBlock, 19) != font) {
        SetWindowLetter(wc::background, s.colour);
        RescalePanelToCell();
        return 0;
    }
    SetPanel();
    if (WindowLetter(wc::background) != s.colour) {
        SetWindowLetter(wc::background, s.colour);
        SetWindowFromBlock();
    }
    return 0;
}

// Returns -1 for an id that has no dialog here. The dialogs return 0 whether they were accepted or
// left with Esc, so 0 does not tell the caller that something changed.
int RunPanelPropertyCommand(int16_t menuId) {
    switch (menuId) {
    case 85: return EditToolbarOptions();
    case 101: return EditPanelAppearance();
    case 102: return EditPanelInputOptions();
    case 103: return EditPanelNumericOptions();
    case 104: return EditCursorControl();
    case 105: return EditPanelSupport();
    case 107: return EditExitKeys();
    case 108: return EditCursorKeys();
    case 110: return EditPanelDataOptions();
    case 112: return EditTextOptions();
    case 113: return EditPanelSizing();
    default: return -1;
    }
}

}  // namespace kiv::editor
