/*
 * Runs a pop-up for a given name and reports the key that ended its input, or stores the picked
 * line into the application's field. If the library has a member of that name, its panel is
 * opened; otherwise a window, a panel and a scrolling list of a text file's lines are built, in
 * that order, by filling blocks and dispatching them as calls. The field help and the selection
 * pop-up note the current window, panel and field first and reselect them after closing the
 * pop-up. The status-line text is separate and works on the current panel.
 */
#include "runtime/help_popup.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/blocks.h"
#include "runtime/call_interface.h"
#include "runtime/config.h"
#include "runtime/converse.h"
#include "runtime/build.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_display.h"
#include "runtime/field_edit_input.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/font_colour_tables.h"
#include "runtime/function_codes.h"
#include "runtime/key_translation.h"
#include "runtime/library_file.h"
#include "runtime/panel_object.h"
#include "runtime/repeat_group.h"
#include "runtime/repeat_group_converse.h"
#include "runtime/results.h"
#include "runtime/window_list.h"

namespace kiv {

namespace {

constexpr int16_t kHelpColumns = 70, kHelpRows = 15, kHelpPosition = 20;
constexpr int16_t kHelpFileRows = 999;
constexpr size_t kStatusWord = 16, kStatusFieldWord = 9;
constexpr int kPanelStatusPiece = 6;

// Writes two bytes at a byte offset without a bounds check, so the block must already reach at +
// 2.
void Put(std::vector<uint8_t>& b, size_t at, int v) { StoreI16(&b[at], static_cast<int16_t>(v)); }

// A composite block: result word, the table, then parts of these sizes.
std::vector<uint8_t> Composite(const std::vector<int16_t>& table, size_t parts) {
    // The first table word is the table's own size in bytes: ten words make it 20, and with 154
    // bytes of parts the block is 2 + 20 + 154 = 176 bytes.
    std::vector<uint8_t> b(2 + 2 * table.size() + parts, 0);
    for (size_t i = 0; i < table.size(); ++i) Put(b, 2 + 2 * i, table[i]);
    return b;
}

std::string TrimmedName(const uint8_t* name) {
    size_t n = kNameLength;
    while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == 0)) --n;
    return std::string(reinterpret_cast<const char*>(name), n);
}

// The pop-up's ConverseBlock: {20, 40, 106, 6, 2} and no areas.
struct PopupBlock {
    std::vector<uint8_t> bytes = Composite({20, 40, 106, 6, 2, 0, 0, 0, 0, 0}, 40 + 106 + 6 + 2);
    // These offsets follow from the table: 2 + 20 = 22, then 22 + 40 = 62, then 62 + 106 + 6 =
    // 174. A changed size above must be carried over here.
    static constexpr size_t kNumeric = 22, kCharacter = 62, kOptions = 62 + 106 + 6;
    int16_t Word(size_t w) const { return LoadI16(&bytes[kNumeric + 2 * w]); }
};

// The selection to come back to after the pop-up.
struct Selection {
    int16_t window = 0;
    std::array<uint8_t, kNameLength> panel{};
    bool hadPanel = false;
    int field = 0;
    static Selection Take() {
        Selection s;
        // The window is kept by number, the panel by name and the field by id, so coming back does
        // not depend on an object keeping its address while the pop-up runs.
        s.window = CurrentWindowNumber();
        if (uint8_t* p = CurrentPanelObject()) {
            s.hadPanel = true;
            std::memcpy(s.panel.data(), PanelObjectView(p).Name().data(), kNameLength);
        }
        s.field = CurrentField().Exists() ? CurrentField().Id() : 0;
        return s;
    }
    void Restore() const {
        // The order goes from the outside in, since selecting a window can change the current
        // panel and a field id is looked up in the current panel. Zero means there was nothing to
        // return to.
        if (window != 0) SelectWindowByNumber(window);
        if (hadPanel) SelectPanelByName(panel.data());
        if (field != 0) SelectFieldById(field);
    }
};

// The pop-up window is the newest one and carries the help name.
void ClosePopup(const uint8_t* name) {
    // The name must select a window first; otherwise the close would hit whichever window is
    // current.
    if (SelectWindowByName(name) == 0 && CurrentWindowRecord()) CloseWindow(CurrentWindowNumber());
}

}  // namespace

int BuildHelpWindow(const uint8_t* name) {
    static const char kCaption[] = "Help";
    std::vector<uint8_t> b = Composite({10, 42, static_cast<int16_t>(kWindowPartCSize), 80, 4}, 42 + kWindowPartCSize + 80);
    const size_t B = 12, C = B + 42, D = C + kWindowPartCSize;
    Put(b, B + wb::visibleColumns, kHelpColumns);
    Put(b, B + wb::visibleRows, kHelpRows);
    Put(b, B + wb::positionRow, kHelpPosition);
    Put(b, B + wb::positionColumn, kHelpPosition);
    Put(b, B + wb::virtualColumns, kHelpColumns);
    Put(b, B + wb::virtualRows, kHelpRows);
    Put(b, B + wb::fromPanel, -1);
    std::memcpy(&b[C + wc::name], name, kNameLength);
    b[C + wc::type] = 'd';
    std::memcpy(&b[D], kCaption, 4);
    return DispatchInternalCall(OPEN_WINDOW, b.data());
}

int BuildHelpPanel(const uint8_t* name, bool pickWithEnter) {
    // Cursor keys in 18 slots, Esc the exit key; a pick list also ends on
    // Enter, the key that picks.
    static const int16_t kKeys[] = {331, 333, 328, 336, 9, 271, 0, 0, 339, 8, 0, 338, 327, 335, 329, 337, 371, 372, 27, 13};
    // This is a size in bytes, two for each key: 2 lets through Esc (27) alone, 4 adds Enter (13),
    // and the loop below copies 19 or 20 keys to match.
    const int16_t exits = pickWithEnter ? 4 : 2;
    std::vector<uint8_t> b = Composite({24, 40, 76, static_cast<int16_t>(36 + exits), 0, 0, 36, exits, 0, 0, 0, 0},
                                       40 + 76 + 36 + static_cast<size_t>(exits));
    const size_t B = 26, C = B + 40, D = C + 76;
    Put(b, B, kHelpColumns);
    Put(b, B + 2, kHelpRows);
    std::memcpy(&b[C], name, kNameLength);
    for (size_t i = 0; i < 18 + static_cast<size_t>(exits / 2); ++i) Put(b, D + 2 * i, kKeys[i]);
    return DispatchInternalCall(SET_PANEL, b.data());
}

int BuildHelpFields(const uint8_t* name) {
    auto field = [](int id, int column, int widthTenths, int heightTenths, int chars, uint8_t kind) {
        std::vector<uint8_t> b = Composite({26, 44, 74, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 44 + 74);
        const size_t B = 28, C = B + 44;
        Put(b, B + fb::fieldId, id);
        Put(b, B + fb::column, column);
        Put(b, B + fb::widthTenths, widthTenths);
        Put(b, B + fb::heightTenths, heightTenths);
        Put(b, B + fb::widthChars, chars);
        Put(b, B + fb::dataLength, chars);
        Put(b, B + fb::tabPosition, kind ? 0 : 1);
        std::memset(&b[C], ' ', kFieldNameSize);
        b[C] = static_cast<uint8_t>(kind ? 'B' : 'L');
        b[C + fc::controlKind] = kind;
        if (kind) b[C + fc::inputState] = 'y';
        return DispatchInternalCall(SET_FIELD, b.data());
    };
    // Sizes are in tenths of a cell: the text takes 68.0 columns, and the bar at column 68 takes
    // 2.0 more, which fills the 70 columns. The bar's 150 tenths are the 15 rows.
    field(1, 0, 680, 10, kHelpLineLength, 0);
    field(2, 68, 20, 150, 0, 'v');
    // The rows are the lines of <name>.<prefix>.
    const std::string file = TrimmedName(name) + "." + GetPrefix();
    // The entry holds three words and the file name, rounded up to an even size: 8 characters give
    // 15, cut to 14, and 9 give 16.
    const size_t d = (2 + 4 + file.size() + 1) & ~size_t{1};
    std::vector<uint8_t> g = Composite({10, 44, 4, static_cast<int16_t>(d), 2}, 44 + 4 + d);
    const size_t B = 12, D = B + 44 + 4;
    Put(g, B + rb::id, 1);
    Put(g, B + rb::width, 700);
    Put(g, B + rb::height, 150);
    Put(g, B + rb::rowCount, kHelpFileRows);
    Put(g, B + rb::verticalBarField, 2);
    Put(g, B + rb::memberCount, 1);
    Put(g, D, 1);
    Put(g, D + 2, kFileRowsMarker);
    Put(g, D + 4, static_cast<int>(file.size()));
    std::memcpy(&g[D + 6], file.data(), file.size());
    const int result = DispatchInternalCall(SET_REPEAT_GROUP, g.data());
    // The file's first lines, before the pop-up is shown.
    if (result == RC_OK && SelectRepeatGroup(1) == 0) RefreshRepeatGroup(2);
    return result;
}

namespace {

int RunPopup(const uint8_t* name, PopupBlock& popup, bool pick) {
    std::memcpy(&popup.bytes[PopupBlock::kCharacter], name, kNameLength);
    if (FindMemberLength(name) == 0) {
        BuildHelpWindow(name);
        BuildHelpPanel(name, pick);
        BuildHelpFields(name);
        uint8_t none[kResultWordSize] = {};
        DispatchInternalCall(SHOW_WINDOW, none);
        DispatchInternalCall(CONVERSE, popup.bytes.data());
        return 0;
    }
    UnlockLibrary();
    // Option 'y' makes HandleDisplayAndConverse open the panel in a new window, and the zeroed
    // position part asks for no move. The pick flag has no effect on this path; the library panel
    // brings its own keys.
    popup.bytes[PopupBlock::kOptions] = 'y';
    return DispatchInternalCall(DISPLAY_AND_CONVERSE, popup.bytes.data());
}

}  // namespace

int RunHelpPopup(const uint8_t* name, int16_t* key) {
    PopupBlock popup;
    const int result = RunPopup(name, popup, false);
    // The pop-up stays open for the caller to close. The block starts zeroed, so the key is 0 if
    // the panel could not be opened.
    if (key) *key = popup.Word(cv::keyCode);
    return result;
}

int ShowFieldHelp(const uint8_t* name) {
    const Selection back = Selection::Take();
    int16_t key = 0;
    const int result = RunHelpPopup(name, &key);
    if (result == 0) ClosePopup(name);
    back.Restore();
    return result;
}

int RunSelectionPopup(const uint8_t* name) {
    const Selection back = Selection::Take();
    PopupBlock popup;
    const int result = RunPopup(name, popup, true);
    const int16_t key = popup.Word(cv::keyCode);
    std::array<uint8_t, kHelpLineLength> line;
    line.fill(' ');
    // Leaving with Esc is a normal end but no pick, so the application's field keeps its value.
    const bool picked = result == 0 && (key == kKeyEnter || key == CONTROL_CHANGE_EVENT);
    if (result == 0) {
        // The line where the pop-up's input ended.
        if (picked && SelectWindowByName(name) == 0) {
            uint8_t panel[kNameLength];
            CurrentPointers().window.c.CopyOut(wc::panel, panel, kNameLength);
            if (SelectPanelByName(panel) == 0 && SelectFieldById(popup.Word(cv::lastFieldId)) == 0) {
                const int group = CurrentField().Number(fb::repeatGroupId);
                if (group != 0 && popup.Word(cv::lastOccurrence) > 0 && SelectRepeatGroup(group) == 0) {
                    // The group has to be selected before its first visible occurrence is read.
                    // Occurrence 12 with 10 at the top gives 2, the offset from the top row.
                    const int visible = popup.Word(cv::lastOccurrence) - CurrentPointers().repeatGroup.b.I16(rb::firstOccurrence);
                    const int base = CurrentField().Id();
                    FindFieldInRepeatGroup(base, base, visible, 1);
                }
                char form = 0;
                const ByteView value = GetFieldValue(&form);
                std::memcpy(line.data(), value.data(), std::min(value.size(), line.size()));
            }
        }
        // The picked line has been copied out by now, since its value belongs to a field of the
        // window being closed.
        ClosePopup(name);
    }
    back.Restore();
    if (picked && CurrentField().Exists()) {
        // This must follow Restore, or the line would go into the pop-up's field. It is stored at
        // full length, padded with blanks.
        StoreFieldInput(ByteView(line.data(), line.size()));
        ShowFieldValue();
    }
    return result;
}

int ShowStatusLineText(int force, int id) {
    // The display-less build knows one status-line mark only: -1.
    const int16_t status = PanelWord(kStatusWord);
    // Without force, a call for the field already recorded as shown ends here and leaves the
    // status bar alone.
    if ((kLocalBuild ? status != -1 : status >= 0) || (!force && PanelWord(kStatusFieldWord) == id)) return 0;
    ByteView text;
    if (id >= 1) {
        const FieldView f = FieldById(id);
        if (f.Exists() && f.HeaderLength() > 20) text = f.Piece(kHintPiece);
    }
    size_t n = text.size();
    while (n > 0 && text.Byte(n - 1) == ' ') --n;
    // A missing or all-blank hint falls back to the panel's own status text, recorded under -1
    // instead of the field's id. A forced call records nothing.
    if (n == 0) {
        id = -1;
        text = PanelPropertiesPiece(kPanelStatusPiece);
        n = text.size();
        while (n > 0 && text.Byte(n - 1) == ' ') --n;
    }
    if (!force) SetPanelWord(kStatusFieldWord, static_cast<int16_t>(id));
    SelectFontById(0);
    SetStatusBarText(static_cast<int16_t>(force), text.data(), static_cast<int>(n));
    return 0;
}

}  // namespace kiv
