// The editor's windows, the edited panel's design and editing properties,
// the modified mark and the one-level undo.
#include <algorithm>
#include <cstring>

#include "editor/editor_ops.h"
#include "editor/menu_editor.h"
#include "runtime/display_ops.h"
#include "runtime/function_codes.h"
#include "runtime/object_store.h"
#include "runtime/panel_object.h"
#include "runtime/window_list.h"

namespace kiv::editor {
namespace {

constexpr size_t kWindowBlockSize = 272, kPanelBlockSize = 2654;
// Each offset is the sum of the parts before it, so these must agree with the lengths given to
// SetTable: 12, 54 and 92 here, from the table 10, 42, 38.
constexpr size_t kWindowB = 2 + 10, kWindowC = kWindowB + 42, kWindowD = kWindowC + 38;
// The same sums for the panel block give 26, 66 and 142; a variable part of 2500 bytes then ends
// at 2642, inside the 2654 allocated.
constexpr size_t kPanelB = 2 + 24, kPanelC = kPanelB + 40, kPanelD = kPanelC + 76;
// The window system's scroll-bar width and height in pixels.
constexpr int kScrollBarWidth = 16, kScrollBarHeight = 16;

// Overwrites the one window block that all the window helpers share, so anything still needed from
// the record read before must be copied out first.
void PrepareWindowBlock(const uint8_t* name, int16_t captionPart = 20) {
    EditorState& e = Editor();
    ClearBlock(e.windowBlock, kWindowBlockSize);
    SetTable(e.windowBlock, {10, 42, 38, captionPart, 0});
    std::memcpy(&e.windowBlock[kWindowC], name, kNameSize);
}

}  // namespace

// A child window opened from the record read last: that window is its parent.
int OpenChildWindow(const char* name, const char* panel, const WindowGeometry& g, int cellWidth, int cellHeight) {
    // Must be taken before PrepareWindowBlock, which zeroes the record that holds the parent's
    // number.
    const int16_t parent = WindowWord(wb::number);
    PrepareWindowBlock(MakeName(name).data());
    SetWindowWord(wb::parent, parent);
    SetWindowWord(wb::visibleColumns, g.columns);
    SetWindowWord(wb::visibleRows, g.rows);
    SetWindowWord(wb::positionRow, g.row);
    SetWindowWord(wb::positionColumn, g.column);
    SetWindowWord(wb::cellWidth, static_cast<int16_t>(cellWidth));
    SetWindowWord(wb::cellHeight, static_cast<int16_t>(cellHeight));
    // Without a panel name the eight bytes stay zero from the clearing.
    if (panel) std::memcpy(&Editor().windowBlock[kWindowC + wc::panel], MakeName(panel).data(), kNameSize);
    SetWindowLetter(wc::options, 1);  // 3-D look
    return Run(OPEN_WINDOW, Editor().windowBlock);
}

// Window 0 is "$mainwin", 1 is "$scrnwin" and 2 is "$mscrwin"; the index is not checked. Each
// entry gives columns, rows, row and column. The screen window fills the main window below its own
// start row: 90 - 17 = 73 rows in the small layout, 84 - 16 = 68 in the large one.
WindowGeometry LayoutOf(int window) {
    static constexpr WindowGeometry small[3] = {{316, 90, 10, 2}, {316, 73, 17, 0}, {616, 256, 6, 2}};
    static constexpr WindowGeometry large[3] = {{312, 84, 12, 4}, {312, 68, 16, 0}, {608, 224, 8, 4}};
    return Editor().smallLayout ? small[window] : large[window];
}

// These accessors act on whichever record was read or prepared last. A change reaches the window
// itself when SetWindowFromBlock or an open call passes the block on.
int16_t WindowWord(size_t offset) { return LoadI16(&Editor().windowBlock[kWindowB + offset]); }
void SetWindowWord(size_t offset, int16_t v) { StoreI16(&Editor().windowBlock[kWindowB + offset], v); }
uint8_t WindowLetter(size_t offset) { return Editor().windowBlock[kWindowC + offset]; }
void SetWindowLetter(size_t offset, uint8_t v) { Editor().windowBlock[kWindowC + offset] = v; }
int16_t PanelWord(int word) { return LoadI16(&Editor().panelBlock[kPanelB + 2 * static_cast<size_t>(word)]); }
void SetPanelWord(int word, int16_t v) { StoreI16(&Editor().panelBlock[kPanelB + 2 * static_cast<size_t>(word)], v); }
uint8_t PanelLetter(size_t at) { return Editor().panelBlock[kPanelC + at]; }
void SetPanelLetter(size_t at, uint8_t v) { Editor().panelBlock[kPanelC + at] = v; }

// On success the block holds the named window's record, which then serves as the parent for
// OpenChildWindow or as the base for SetWindowFromBlock.
int GetWindowNamed(const uint8_t* name) {
    PrepareWindowBlock(name);
    return Run(GET_WINDOW, Editor().windowBlock);
}
int GetMainWindow() { return GetWindowNamed(MakeName("$mainwin").data()); }
int GetScreenWindow() { return GetWindowNamed(MakeName("$scrnwin").data()); }
int GetMenuBarWindow() { return GetWindowNamed(MakeName("$mscrwin").data()); }
int GetEditWindow() { return GetWindowNamed(Editor().editWindow.data()); }
int SetWindowFromBlock() { return Run(SET_WINDOW, Editor().windowBlock); }

// Activating the window and naming its panel in the ConverseBlock go together, so that the next
// converse addresses the panel of the current window. The answer of the activation is not passed
// on.
int MakeMainWindowCurrent() {
    const Name main = MakeName("$mainwin");
    RunNamed(ACTIVATE_WINDOW, main.data());
    SetConversePanel(main.data());
    return 0;
}

int MakeEditWindowCurrent() {
    RunNamed(ACTIVATE_WINDOW, Editor().editWindow.data());
    // The edit window and the panel in it have separate names, unlike the main and menu-bar
    // windows, where one name serves for both.
    SetConversePanel(Editor().editPanel.data());
    return 0;
}

int MakeMenuBarWindowCurrent() {
    const Name bar = MakeName("$mscrwin");
    RunNamed(ACTIVATE_WINDOW, bar.data());
    SetConversePanel(bar.data());
    return 0;
}

int ShowEditorWindow() { return RunPlain(SHOW_WINDOW); }
int CloseEditorWindow() { return RunPlain(CLOSE_WINDOW); }

int ReadPanelBlock() {
    EditorState& e = Editor();
    Name name;
    // The name is saved before the block is cleared, so a caller chooses the panel by leaving its
    // name in the block. editPanel is used when the block is still too short to hold one.
    if (e.panelBlock.size() >= kPanelC + kNameSize) std::memcpy(name.data(), &e.panelBlock[kPanelC], kNameSize);
    else name = e.editPanel;
    ClearBlock(e.panelBlock, kPanelBlockSize);
    SetTable(e.panelBlock, {24, 40, 76, 2500});
    std::memcpy(&e.panelBlock[kPanelC], name.data(), kNameSize);
    return Run(GET_PANEL, e.panelBlock);
}

// Opens a chain of windows, each the child of the one before: "$mainwin", "$scrnwin", "$mscrwin",
// "$tempwin". The Get call ahead of each OpenChildWindow puts the intended parent's record in the
// block, so the order matters. A failure to open the main window or load its panel ends with -1;
// the results of the later steps are not checked.
int OpenEditorWindows() {
    EditorState& e = Editor();
    const Name main = MakeName("$mainwin");
    // The main window, with the editor's menu and the fixed caption.
    PrepareWindowBlock(main.data(), 20);
    const WindowGeometry g = LayoutOf(0);
    SetWindowWord(wb::visibleColumns, g.columns);
    SetWindowWord(wb::visibleRows, g.rows);
    SetWindowWord(wb::positionRow, g.row);
    SetWindowWord(wb::positionColumn, g.column);
    SetWindowWord(wb::cellWidth, 2);
    SetWindowWord(wb::cellHeight, 4);
    SetWindowWord(wb::fromPanel, -1);
    SetWindowWord(wb::menuFlag, -1);
    std::memcpy(&e.windowBlock[kWindowC + wc::menu], MakeName("$mainmen").data(), kNameSize);
    SetWindowLetter(wc::options, 1);
    SetWindowLetter(wc::flags, 1);  // the window has a menu: its accelerators work
    // The table's last word carries the length of the text placed at kWindowD, 3 for this caption.
    StoreI16(&e.windowBlock[2 + 8], 3);
    std::memcpy(&e.windowBlock[kWindowD], "KIV", 3);
    if (Run(OPEN_WINDOW, e.windowBlock) != 0) return -1;
    if (RunNamed(LOAD_PANEL, main.data()) != 0) return -1;
    DescribeCurrentItem();
    ShowEditorWindow();

    GetMainWindow();
    OpenChildWindow("$scrnwin", nullptr, LayoutOf(1), 2, 4);
    SetWindowLetter(wc::type, 'n');
    RunNamed(LOAD_PANEL, MakeName("$scrnwin").data());
    ShowEditorWindow();

    // The menu-bar window; the default font's cell is taken as 8 x 16 pixels.
    GetScreenWindow();
    OpenChildWindow("$mscrwin", nullptr, LayoutOf(2), 1, 1);
    GetMenuBarWindow();
    SetWindowLetter(wc::type, 'm');
    SetWindowLetter(wc::scrollBars, 'n');
    SetWindowLetter(wc::font, 0xFF);
    // 64 eighths and 256 sixteenths are the 8 x 16 pixel cell. The fitted size is kept for the
    // edit window, while the block now holds the adjusted menu-bar window and is written back
    // next.
    const FittedSize fitted = FitMenuBarWindow(64, 256, false);
    SetWindowFromBlock();

    // Its panel: empty, 320 x 100 cells of 1 x 1.
    ClearBlock(e.panelBlock, kPanelBlockSize);
    SetTable(e.panelBlock, {24, 40, 76, 0});
    std::memcpy(&e.panelBlock[kPanelC], MakeName("$mscrwin").data(), kNameSize);
    SetPanelWord(0, 320);
    SetPanelWord(1, 100);
    SetPanelWord(17, 1);
    SetPanelWord(18, 1);
    Run(SET_PANEL, e.panelBlock);
    ShowEditorWindow();
    MakeMenuBarWindowCurrent();

    // The menu-bar window's record is read again because OpenChildWindow takes the parent's number
    // from it.
    GetMenuBarWindow();
    OpenChildWindow("$tempwin", nullptr, {fitted.columns, fitted.rows, 0, 0}, 8, 16);
    GetEditWindow();
    // 160 x 60 cells of 8 x 16 pixels make 1280 x 960, the same area SetEditingProperties gives
    // the panel.
    SetWindowWord(wb::virtualColumns, 160);
    SetWindowWord(wb::virtualRows, 60);
    SetWindowLetter(wc::type, 'n');
    SetWindowFromBlock();
    MakeEditWindowCurrent();

    LoadEditedPanel();
    ShowEditorWindow();
    uint8_t pointer[4] = {};
    Run(SET_MOUSE_POINTER, pointer);

    // Filling the block also wipes the panel name set by MakeEditWindowCurrent, so the name is
    // stored again below. The table of 6 bytes puts the numeric part at 8 and the character part
    // at 48, and 48 + 106 gives the block's 154 bytes.
    e.converse.fill(0);
    StoreI16(&e.converse[2], 6);
    StoreI16(&e.converse[4], 40);
    StoreI16(&e.converse[6], 106);
    SetConverseWord(cv::eventCode, -3);
    SetConversePanel(e.editPanel.data());
    return 0;
}

// Works on the "$mscrwin" record in the window block; cw and ch in eighths
// and sixteenths of a pixel.
FittedSize FitMenuBarWindow(int cw, int ch, bool menuBar) {
    // A cell size of zero or less falls back to 8 x 16 pixels, which also keeps the divisions
    // below from dividing by zero.
    if (cw <= 0) cw = 64;
    if (ch <= 0) ch = 256;
    const int windowed = GetDisplayKind() != 0 ? 1 : 0;
    FittedSize out;
    int width = WindowWord(wb::visibleColumns);
    // Trims the width to whole cells plus the scroll bar. With 608 pixels, cw 64 and a windowed
    // display: (608 + 1 - 16) * 8 / 64 gives 74 columns, and the width becomes 592 + 16 - 1 = 607.
    // The + 1 makes up for the pixel taken off, so fitting 607 again still gives 74.
    int columns = (width + 1 - kScrollBarWidth) * 8 / cw;
    width = columns * cw / 8 + kScrollBarWidth - windowed;
    SetWindowWord(wb::visibleColumns, static_cast<int16_t>(width));
    SetWindowWord(wb::virtualColumns, static_cast<int16_t>(width));
    // The returned count also covers the scroll bar, rounded up to whole cells: 2 more at cw 64,
    // so 74 becomes 76.
    columns += (kScrollBarWidth * 8 + cw - 1) / cw;

    const int extra = (menuBar ? 20 : 0) + Editor().toolbarHeight;
    // Whole sixteens of the extra height come off before the rows are counted, but the full extra
    // is added back. With a menu bar, no toolbar and 224 pixels at ch 256: 224 - 16 = 208, 12
    // rows, and a windowed height of 192 + 16 - 1 + 20 = 227. Fitting 227 again gives 227.
    int height = WindowWord(wb::visibleRows) - (extra / 16) * 16;
    int rows = (height + 1 - kScrollBarHeight) * 16 / ch;
    height = rows * ch / 16 + kScrollBarHeight - windowed + (menuBar ? 20 : 0) + Editor().toolbarHeight;
    SetWindowWord(wb::visibleRows, static_cast<int16_t>(height));
    SetWindowWord(wb::virtualRows, static_cast<int16_t>(height));
    rows += (kScrollBarHeight * 16 + ch - 1) / ch;
    out.columns = static_cast<int16_t>(std::max(columns, 1));
    out.rows = static_cast<int16_t>(std::max(rows, 1));
    return out;
}

// Fits the menu-bar window to the edit window's present cell size, then sizes and places the edit
// window to match. If either window can't be read, or the menu-bar window has no width, it changes
// nothing and answers 0.
int RefitEditorWindows() {
    EditorState& e = Editor();
    if (GetEditWindow() != 0) return 0;
    // Copied out now, because GetMenuBarWindow replaces the edit window's record in the shared
    // block.
    const int cw = WindowWord(wb::fineWidth), ch = WindowWord(wb::fineHeight);
    if (GetMenuBarWindow() != 0 || WindowWord(wb::visibleColumns) == 0) return 0;
    const FittedSize fitted = FitMenuBarWindow(cw, ch, e.panelHasMenuBar);
    // A panel still called "$temppan" has not been given a name, so the caption shows "No name"
    // instead.
    const bool unnamed = SameName(e.editPanel.data(), MakeName("$temppan").data());
    StoreI16(&e.windowBlock[2 + 8], 8);
    std::memcpy(&e.windowBlock[kWindowD], unnamed ? MakeName("No name").data() : e.editPanel.data(), kNameSize);
    SetWindowFromBlock();
    GetEditWindow();
    SetWindowWord(wb::visibleColumns, fitted.columns);
    SetWindowWord(wb::visibleRows, fitted.rows);
    // The edit window starts below the menu bar and toolbar, counted in units of 4 pixels: the
    // bar's 20 pixels are 5 units, and with a toolbar of 32 the row is 5 + 8 = 13.
    SetWindowWord(wb::positionRow, static_cast<int16_t>((e.panelHasMenuBar ? 5 : 0) + e.toolbarHeight / 4));
    SetWindowWord(wb::positionColumn, 0);
    SetWindowLetter(wc::scrollBars, 'x');
    return SetWindowFromBlock();
}

int FitScreenWindow() {
    if (GetMainWindow() != 0) return 0;
    // The larger of visible and virtual size is used, so the screen window covers the main
    // window's whole area. Both values must be taken before GetScreenWindow reuses the block.
    const int16_t width = std::max(WindowWord(wb::visibleColumns), WindowWord(wb::virtualColumns));
    const int16_t height = std::max(WindowWord(wb::visibleRows), WindowWord(wb::virtualRows));
    if (GetScreenWindow() != 0) return 0;
    const int16_t wanted = static_cast<int16_t>(height - LayoutOf(1).row);
    // A window that already fits is left alone, which saves a SET_WINDOW call.
    if (WindowWord(wb::visibleColumns) == width && WindowWord(wb::visibleRows) == wanted) return 0;
    SetWindowWord(wb::visibleColumns, width);
    SetWindowWord(wb::visibleRows, wanted);
    return SetWindowFromBlock();
}

// The variable part's pieces in the panel block: piece n's offset and length.
namespace {
size_t PieceAt(int n) {
    size_t at = kPanelD;
    // Table words 4 and up hold the lengths of the pieces, counted from 1. If pieces 1 and 2 are
    // 10 and 6 bytes long, piece 3 starts at 142 + 16 = 158.
    for (int i = 1; i < n; ++i) at += ClampSize(LoadI16(&Editor().panelBlock[2 + 2 * static_cast<size_t>(3 + i)]));
    return at;
}
size_t PieceLength(int n) { return ClampSize(LoadI16(&Editor().panelBlock[2 + 2 * static_cast<size_t>(3 + n)])); }
}  // namespace

// Saves the panel's own properties from the panel block into the current edit target. It has to
// run before SetEditingProperties, which overwrites the same words and letters with values for
// editing.
void TakeDesignProperties() {
    EditTargetState& s = Editor().Target();
    s.row = PanelWord(2);
    s.column = PanelWord(3);
    s.width = PanelWord(0);
    s.height = PanelWord(1);
    s.optionA = PanelWord(7);
    s.optionB = PanelWord(16);
    // A cell size of 0 in the panel is stored as 8 x 16, so the target keeps a usable size.
    s.cellWidth = PanelWord(17) ? PanelWord(17) : 8;
    s.cellHeight = PanelWord(18) ? PanelWord(18) : 16;
    s.cursorKeys.fill(0);
    // At most 50 bytes are taken, the 25 words cursorKeys can hold; an odd last byte is dropped.
    const size_t at = PieceAt(3), n = std::min<size_t>(PieceLength(3), 50) / 2;
    for (size_t i = 0; i < n && at + 2 * i + 2 <= Editor().panelBlock.size(); ++i)
        s.cursorKeys[i] = LoadI16(&Editor().panelBlock[at + 2 * i]);
    s.colour = PanelLetter(38);
    s.optionC = PanelLetter(48);
    s.optionD = PanelLetter(30) & 0x40;
    s.optionE = PanelLetter(19);
}

// The reverse of TakeDesignProperties: puts the saved values back into the panel block over those
// used while editing.
void SetDesignProperties() {
    const EditTargetState& s = Editor().Target();
    SetPanelWord(2, s.row);
    SetPanelWord(3, s.column);
    SetPanelWord(0, s.width);
    SetPanelWord(1, s.height);
    SetPanelWord(7, s.optionA);
    SetPanelWord(16, s.optionB);
    SetPanelWord(17, s.cellWidth);
    SetPanelWord(18, s.cellHeight);
    SetPanelLetter(38, s.colour);
    SetPanelLetter(48, s.optionC);
    // The OR can set bit 0x40 but not clear it. SetEditingProperties clears it during editing, so
    // the saved bit then decides.
    SetPanelLetter(30, static_cast<uint8_t>(PanelLetter(30) | s.optionD));
    SetPanelLetter(19, s.optionE);
    WriteCursorKeysToPanel(Editor().panelBlock, s.cursorKeys);
    if (PanelWord(13) != 0) NameMenuInPanel();
}

void NameMenuInPanel() {
    const std::vector<uint8_t>& menu = Editor().menuBlock;
    // Until the menu block has been filled far enough to hold a name, the panel's menu name is
    // left as it is.
    if (menu.size() < kMenuBlockName + kNameSize) return;
    for (size_t i = 0; i < kNameSize; ++i) SetPanelLetter(8 + i, menu[kMenuBlockName + i]);
}

void SetEditingProperties() {
    const EditTargetState& s = Editor().Target();
    SetPanelWord(2, 0);
    SetPanelWord(3, 0);
    // The panel covers 1280 x 960 pixels whatever its cell size: 8 x 16 cells give 160 x 60. The
    // lower limit of 1 guards the division.
    SetPanelWord(0, static_cast<int16_t>(1280 / std::max<int>(s.cellWidth, 1)));
    SetPanelWord(1, static_cast<int16_t>(960 / std::max<int>(s.cellHeight, 1)));
    SetPanelLetter(38, 4);
    SetPanelWord(7, 0);
    SetPanelWord(16, 0);
    // Sets bit 4 and clears bit 8, leaving the others: 9 becomes 13, then 5. The design value
    // comes back from optionC.
    SetPanelLetter(48, static_cast<uint8_t>((PanelLetter(48) | 4) & ~8));
    SetPanelLetter(30, static_cast<uint8_t>(PanelLetter(30) & ~0x40));
    SetPanelLetter(19, 0);
    SetEditingKeys(Editor().panelBlock);
}

// Snapshots the main panel by its name in the edit window, not whatever
// panel a dialog left current.
int MarkModified() {
    // Copies the panel object as it stands, so it must run before a change for Undo to return to
    // the earlier design. With the toolbar as target, modified is set but no snapshot is taken.
    EditorState& e = Editor();
    e.modified = 1;
    if (e.targetIsToolbar) return 0;
    if (e.undo.size() < kUndoBufferSize) e.undo.assign(kUndoBufferSize, 0);
    // The edit window's own panel: the program may hold one of that name too.
    const std::vector<uint8_t> kept = e.windowBlock;
    const int16_t owner = GetWindowNamed(MakeName("$tempwin").data()) == 0 ? WindowWord(wb::number) : int16_t{0};
    e.windowBlock = kept;
    uint8_t* object = owner ? FindPanelObjectOfWindow(e.mainPanel.data(), owner) : nullptr;
    if (object) {
        const PanelObjectView view(object);
        // An object without a definition, or one of 32000 bytes or more, is not copied.
        if (view.DefinitionLength() == 0 || view.bytes.size() >= kUndoBufferSize) object = nullptr;
    }
    if (!object) {
        // Length 0 marks that there is no snapshot, so an older one can't be put back over a newer
        // design.
        e.undoLength = 0;
        return 0;
    }
    const PanelObjectView view(object);
    std::memcpy(e.undo.data(), object, view.bytes.size());
    e.undoLength = view.bytes.size();
    // Row and column are kept beside the object, because SetEditingProperties sets them to 0 in
    // the panel while it is edited.
    StoreI16(&e.undoState[0], e.mainState.row);
    StoreI16(&e.undoState[2], e.mainState.column);
    return 0;
}

// The snapshot goes straight back into the edit window as its panel: a
// LOAD-PANEL by name could find another window's panel of that name first.
int UndoLastChange() {
    EditorState& e = Editor();
    if (!e.modified || e.undoLength == 0) return 0;
    // The definition length is limited to the bytes the snapshot holds after the head. What
    // follows the definition is dropped: a definition of 900 bytes makes a copy of kPanelHeadSize
    // + 900, and the object's first word is set to that size.
    const size_t definition = std::min<size_t>(LoadU16(&e.undo[kPanelDefinitionLength]), e.undoLength - kPanelHeadSize);
    std::vector<uint8_t> copy(e.undo.begin(), e.undo.begin() + static_cast<long>(kPanelHeadSize + definition));
    StoreU16(copy.data(), static_cast<uint16_t>(copy.size()));
    StoreU16(&copy[kPanelRuntimeLength], 0);  // a fresh RuntimeArea: no caller's addresses come back
    const std::array<uint8_t, 4> kept = e.undoState;
    // Runs after the old snapshot and its position are copied out, because it replaces both with
    // the present design. A second Undo can therefore bring back what the first one undid.
    MarkModified();
    // Set after MarkModified, which has to record the present row and column first.
    e.mainState.row = LoadI16(&kept[0]);
    e.mainState.column = LoadI16(&kept[2]);
    // Filled just for the length of the OpenEditedPanel call and emptied afterwards, so a later
    // InstallUndoCopy finds nothing and answers -1.
    e.pendingUndo = std::move(copy);
    OpenEditedPanel(165);
    e.pendingUndo.clear();
    return 0;
}

int InstallUndoCopy() {
    EditorState& e = Editor();
    if (e.pendingUndo.empty()) return -1;
    uint8_t* object = AllocateObject(static_cast<uint16_t>(e.pendingUndo.size()));
    if (!object) return -1;
    std::memcpy(object, e.pendingUndo.data(), e.pendingUndo.size());
    // The copy still names the owner it had when the snapshot was taken. It is given to the
    // current window, so the edit window must be current when this runs.
    StoreI16(object + kPanelOwner, CurrentWindowNumber());
    return 0;
}

}  // namespace kiv::editor
