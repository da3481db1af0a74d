// Panel commands: the edited panel opened from the list or made new, saved
// with its menu, deleted, tried and sized, and the save question. Every
// library access selects the user library first and the editor's own after;
// member names are looked for in the user library only, and the edited panel
// is selected again before anything is written.
#include <algorithm>
#include <cstring>

#include "editor/editor_ops.h"
#include "editor/menu_editor.h"
#include "runtime/companion_window.h"
#include "runtime/display_ops.h"
#include "runtime/function_codes.h"
#include "runtime/library_file.h"
#include "runtime/view_geometry.h"
#include "runtime/window_list.h"

namespace kiv::editor {
namespace {

constexpr size_t kPanelC = 2 + 24 + 40, kPanelD = kPanelC + 76;
constexpr size_t kDialogBlockSize = 500;

const Name kNewPanel = MakeName("$temppan");

bool IsNewPanel() { return SameName(Editor().editPanel.data(), kNewPanel.data()); }

void PanelBlockFor(const Name& name) {
    EditorState& e = Editor();
    ClearBlock(e.panelBlock, 2654);
    SetTable(e.panelBlock, {24, 40, 76, 2500});
    std::memcpy(&e.panelBlock[kPanelC], name.data(), kNameSize);
}

// A COBOL word: letters, digits and '-', nothing after a blank.
bool IsCobolName(const Name& name) {
    bool blank = false;
    for (uint8_t c : name) {
        if (c == ' ') {
            blank = true;
            continue;
        }
        const bool word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (!word || blank) return false;
    }
    return true;
}

// The dialog block: LengthsTable 20; 40, 106, 6, 2 and the data part.
void DialogBlock(std::vector<uint8_t>& block, const char* panel, int16_t data) {
    ClearBlock(block, std::max<size_t>(kDialogBlockSize, 2 + 20 + 40 + 106 + 6 + 2 + ClampSize(data)));
    SetTable(block, {20, 40, 106, 6, 2, data});
    std::memcpy(&block[2 + 20 + 40], MakeName(panel).data(), kNameSize);
    block[2 + 20 + 40 + 106 + 6] = 'y';  // the first display
}

int16_t DialogKey(const std::vector<uint8_t>& block) { return LoadI16(&block[2 + 20]); }

const Name kWorkWindow = MakeName("workwin");
constexpr size_t kWindowBlockSize = 272, kWindowB = 2 + 10, kWindowC = kWindowB + 42, kWindowD = kWindowC + 38;
constexpr size_t kMenuName = kMenuBlockName, kToolbarName = 57;

// Whether the user's library holds a member of that name; no other open
// library is asked (a search of all would find the editor's own members).
bool UserLibraryHolds(const uint8_t* name) {
    if (OpenUserLibrary(0) != 0) return false;
    return FindDirectoryEntry(name, nullptr) == 1;
}

// The edited panel current in the edit window, as every write needs it.
int SelectEditedPanel() {
    EditorState& e = Editor();
    if (RunNamed(SELECT_WINDOW, e.editWindow.data()) != 0) return -1;
    return RunNamed(SET_CURRENT_PANEL, e.editPanel.data());
}

// A window block for OPEN-WINDOW: the name, no caption yet.
void WindowBlockFor(const uint8_t* name) {
    EditorState& e = Editor();
    ClearBlock(e.windowBlock, kWindowBlockSize);
    SetTable(e.windowBlock, {10, 42, 38, static_cast<int16_t>(kWindowBlockSize - kWindowD), 0});
    std::memcpy(&e.windowBlock[kWindowC], name, kNameSize);
}

// The hidden window a menu is loaded into and written from: it is never
// shown, and no editor window gets the edited panel's menu.
int OpenWorkWindow() {
    WindowBlockFor(kWorkWindow.data());
    SetWindowWord(wb::visibleColumns, 80);
    SetWindowWord(wb::visibleRows, 25);
    SetWindowWord(wb::cellWidth, 8);
    SetWindowWord(wb::cellHeight, 16);
    SetWindowLetter(wc::show, 'y');
    return Run(OPEN_WINDOW, Editor().windowBlock);
}

void CloseWorkWindow() {
    if (RunNamed(SELECT_WINDOW, kWorkWindow.data()) == 0) CloseEditorWindow();
    RunNamed(SELECT_WINDOW, Editor().editWindow.data());
}

Name PanelMenuName() {
    Name n;
    std::memcpy(n.data(), &Editor().panelBlock[kPanelC + 8], kNameSize);
    return n;
}

// The edited panel's stored menu into the menu block; a new empty menu when
// the user's library has none of that name.
void LoadEditedMenu() {
    EditorState& e = Editor();
    const Name menu = PanelMenuName();
    bool loaded = false;
    if (menu[0] > ' ' && UserLibraryHolds(menu.data()) && OpenWorkWindow() == 0) {
        if (RunNamed(LOAD_MENU, menu.data()) == 0) {
            ClearBlock(e.menuBlock, kMenuBlockSize);
            SetTable(e.menuBlock, {18, 2, 18, static_cast<int16_t>(kMenuBlockSize - 40)});
            std::memcpy(&e.menuBlock[kMenuName], menu.data(), kNameSize);
            loaded = Run(GET_MENU, e.menuBlock) == 0 && LoadI16(&e.menuBlock[20]) >= 0;
        }
        CloseWorkWindow();
    }
    if (!loaded) BuildDefaultMenuBlock(e.menuBlock);
}

// The first of prefix + 001, 002, ... that the user's library does not
// hold; an empty name when all up to 999 are taken.
Name NextFreeName(const char* prefix) {
    for (int n = 1; n <= 999; ++n) {
        char text[16];
        std::snprintf(text, sizeof text, "%s%03d", prefix, n);
        const Name name = MakeName(text);
        if (!UserLibraryHolds(name.data())) return name;
    }
    return Name{};
}

// The menu block written as `name` into the user library: 0, or the answer
// of the call that refused.
int WriteEditedMenu(const Name& name) {
    EditorState& e = Editor();
    if (e.menuBlock.size() < kMenuBlockSize || LoadI16(&e.menuBlock[2]) != 18) BuildDefaultMenuBlock(e.menuBlock);
    std::memcpy(&e.menuBlock[kMenuName], name.data(), kNameSize);
    if (OpenUserLibrary(0) != 0) return -1;
    int result = OpenWorkWindow();
    if (result == 0) {
        result = Run(SET_MENU, e.menuBlock);
        if (result == 0) {
            OpenUserLibrary(0);  // the menu goes to the user's library, whatever was current
            result = RunPlain(WRITE_MENU);
        }
        CloseWorkWindow();
    }
    OpenEditorLibrary();
    return result;
}

// The trial window: named after the edited panel, with the design size,
// position, cells and letters of the panel read again. 0, or nonzero when it
// is not open: a window of that name is open already (the program's, say),
// and nothing may be done in it.
int OpenTrialWindow(bool sizing, const char* title) {
    EditorState& e = Editor();
    const EditTargetState& s = e.mainState;
    PlaceCursorQuietly();
    SelectEditedPanel();
    PanelBlockFor(e.editPanel);
    Run(GET_PANEL, e.panelBlock);
    if (GetWindowNamed(e.editPanel.data()) == 0) {
        SelectEditedPanel();
        ShowEditorMessage("A window of the panel's name is open already", title, 's', 0, 0);
        return 1;
    }
    uint8_t typeLetter = sizing ? 'r' : PanelLetter(74);
    WindowBlockFor(e.editPanel.data());
    SetWindowWord(wb::visibleColumns, s.width);
    SetWindowWord(wb::visibleRows, s.height);
    SetWindowWord(wb::positionRow, s.row);
    SetWindowWord(wb::positionColumn, s.column);
    SetWindowWord(wb::virtualColumns, !sizing && PanelWord(14) ? PanelWord(14) : s.width);
    SetWindowWord(wb::virtualRows, !sizing && PanelWord(15) ? PanelWord(15) : s.height);
    SetWindowWord(wb::cellWidth, s.cellWidth > 0 ? s.cellWidth : 8);
    SetWindowWord(wb::cellHeight, s.cellHeight > 0 ? s.cellHeight : 16);
    SetWindowWord(wb::menuFlag, PanelWord(13));
    if (e.panelHasMenuBar && typeLetter != 'm' && typeLetter != 'r') typeLetter = 'm';
    SetWindowLetter(wc::type, typeLetter);
    if (sizing) SetWindowLetter(wc::scrollBars, 'n');
    // The title piece becomes the caption.
    const size_t p1 = ClampSize(LoadI16(&e.panelBlock[2 + 8])), p2 = ClampSize(LoadI16(&e.panelBlock[2 + 10]));
    const size_t caption = std::min({p2, kWindowBlockSize - kWindowD, size_t{80}});
    if (caption > 0 && kPanelD + p1 + caption <= e.panelBlock.size()) {
        std::memcpy(&e.windowBlock[kWindowD], &e.panelBlock[kPanelD + p1], caption);
        StoreI16(&e.windowBlock[2 + 8], static_cast<int16_t>(caption));
        SetWindowWord(wb::fromPanel, PanelWord(10));
    }
    SetWindowLetter(wc::background, s.colour);
    uint8_t flags = 0;
    if (s.optionC & 0x10) flags |= 2;
    if (s.optionC & 0x20) flags |= 4;
    if (s.optionC & 0x40) flags |= 8;
    if (s.optionC & 0x80) flags |= 0x10;
    if (PanelLetter(30) & 0x10) flags |= 0x40;
    SetWindowLetter(wc::flags, flags);
    SetWindowLetter(wc::options, static_cast<uint8_t>(PanelLetter(66) | ((PanelLetter(67) & 4) ? 0x20 : 0)));
    SetWindowLetter(wc::font, PanelLetter(28));
    SetWindowLetter(wc::font + 1, PanelLetter(31));
    SetWindowLetter(wc::font + 2, PanelLetter(32));
    // The toolbar goes in a companion above the panel, as the program's window has it.
    if (e.toolbarHeight > 0 && IsWindowedRuntime()) SetWindowWord(wb::companion, e.toolbarHeight);
    return Run(OPEN_WINDOW, e.windowBlock);
}

// A converse of its own on the current window, the editor's block kept.
int16_t ConverseTrial(uint8_t sizeLetter) {
    std::vector<uint8_t> block;
    ClearBlock(block, kConverseBlockSize);
    SetTable(block, {6, 40, 106});
    block[2 + 6 + 40 + cv::sizeEventLetter] = sizeLetter;
    Run(CONVERSE, block);
    return LoadI16(&block[2 + 6]);
}

// After a load that moved a stored definition out, the window that took
// the copy is cleared and the definition brought back: the edited panel's
// into the edit window, the toolbar's into the toolbar window.
void CloseTrialWindow(int loaded, int toolbarLoaded) {
    EditorState& e = Editor();
    if (loaded != 0) {
        RunPlain(CLEAR_WINDOW);
        RunNamed(RESTORE_PANEL, e.editPanel.data());
    }
    if (toolbarLoaded != 0 && RunPlain(SELECT_COMPANION) == 0) {
        RunPlain(CLEAR_WINDOW);
        RunNamed(RESTORE_PANEL, e.toolbarPanel.data());
        RunPlain(SELECT_COMPANION_OWNER);
    }
    CloseEditorWindow();
    SelectEditedPanel();
}

}  // namespace

// The panel's title as the open list shows it: the first piece of its
// properties, read only inside the member's first 200 bytes.
std::string OpenListTitle(ByteView data) {
    const size_t element = 20, partA = element + 2;
    if (data.size() < partA + 10) return "";
    const size_t a = ClampSize(data.I16(partA)), b = ClampSize(data.I16(partA + 2)), c = ClampSize(data.I16(partA + 4));
    const size_t length = std::min<size_t>(ClampSize(data.I16(partA + 8)), 20);
    const size_t at = partA + a + b + c;
    if (a < 10 || at >= data.size()) return "";
    std::string title;
    for (size_t i = 0; i < length && at + i < data.size(); ++i) title += static_cast<char>(data.Byte(at + i));
    return title;
}

// The menu and toolbar names a stored panel's properties carry, read only
// inside the bytes given; a name the bytes do not hold whole stays blank.
StoredNames StoredMemberNames(ByteView data) {
    StoredNames names{};
    const size_t element = 20, partA = element + 2;
    if (data.size() < partA + 6) return names;
    const size_t a = ClampSize(data.I16(partA)), b = ClampSize(data.I16(partA + 2)), c = ClampSize(data.I16(partA + 4));
    const size_t at = partA + a + b;
    if (a < 6) return names;
    auto take = [&](size_t offset, Name& name) {
        if (offset + kNameSize <= c && at + offset + kNameSize <= data.size() && data.Byte(at + offset) > ' ')
            std::memcpy(name.data(), data.data() + at + offset, kNameSize);
    };
    take(8, names.menu);
    take(kToolbarName, names.toolbar);
    return names;
}

int BuildDefaultPanel() {
    EditorState& e = Editor();
    PanelBlockFor(e.editPanel);
    SetTable(e.panelBlock, {24, 40, 76, 40, 0, 0, 36, 4});
    SetPanelWord(0, 78);
    SetPanelWord(1, 21);
    SetPanelWord(2, 12);
    SetPanelWord(3, 4);
    SetPanelWord(8, 27);
    SetPanelWord(17, 8);
    SetPanelWord(18, 16);
    SetPanelLetter(66, 1);
    static constexpr int16_t cursorKeys[18] = {331, 333, 328, 336, 9, 271, 0, 0, 339, 8, 0, 338, 327, 335, 329, 337, 371, 372};
    for (size_t i = 0; i < 18; ++i) StoreI16(&e.panelBlock[kPanelD + 2 * i], cursorKeys[i]);
    StoreI16(&e.panelBlock[kPanelD + 36], 13);
    StoreI16(&e.panelBlock[kPanelD + 38], 27);
    RunPlain(NEW_STORE_SEGMENT);
    return Run(SET_PANEL, e.panelBlock);
}

int LoadEditedPanel(bool undoReload) {
    EditorState& e = Editor();
    bool built = false;
    if (IsNewPanel() && !undoReload) {
        BuildDefaultPanel();
        built = true;
    } else {
        if (!undoReload) OpenUserLibrary(0);
        RunPlain(NEW_STORE_SEGMENT);
        if (undoReload) InstallUndoCopy();
        if (RunNamed(LOAD_PANEL, e.editPanel.data()) != 0) {
            BuildDefaultPanel();
            built = true;
        }
    }
    PanelBlockFor(e.editPanel);
    Run(GET_PANEL, e.panelBlock);
    // A toolbar loaded here leaves the main panel's menu bar and menu alone.
    if (!e.targetIsToolbar) {
        e.panelHasMenuBar = PanelWord(13) != 0;
        if (!undoReload && !built && e.panelHasMenuBar) LoadEditedMenu();
    }
    OpenEditorLibrary();
    if (!undoReload) {
        if (PanelWord(17) == 0) SetPanelWord(17, 8);
        if (PanelWord(18) == 0) SetPanelWord(18, 16);
        TakeDesignProperties();
    } else {
        const EditTargetState& s = e.Target();
        SetPanelLetter(48, s.optionC);
        SetPanelLetter(30, static_cast<uint8_t>((PanelLetter(30) & ~0x40) | s.optionD));
        SetPanelWord(17, s.cellWidth);
        SetPanelWord(18, s.cellHeight);
    }
    SetEditingProperties();
    return Run(SET_PANEL, e.panelBlock);
}

int OpenEditedPanel(int command) {
    EditorState& e = Editor();
    PlaceCursorQuietly();
    const bool undo = command == 165, hadMenuBar = e.panelHasMenuBar;
    Name chosen = e.editPanel;
    if (command == 21 && ChoosePanelFromList(chosen) != 13) return 27;
    if (command == 22) chosen = MakeName("");
    if (!undo) RemoveToolbar();
    e.editPanel = chosen;
    RunNamed(SELECT_WINDOW, e.editWindow.data());
    RunPlain(CLEAR_WINDOW);
    if (e.editPanel[0] <= ' ') e.editPanel = kNewPanel;
    e.mainPanel = e.editPanel;
    LoadEditedPanel(command == 165);

    if (GetEditWindow() == 0) {
        const EditTargetState& s = e.Target();
        const int cw = s.cellWidth > 0 ? s.cellWidth : 8, ch = s.cellHeight > 0 ? s.cellHeight : 16;
        SetWindowLetter(wc::background, s.colour);
        SetWindowWord(wb::cellWidth, static_cast<int16_t>(cw));
        SetWindowWord(wb::cellHeight, static_cast<int16_t>(ch));
        SetWindowWord(wb::visibleColumns, static_cast<int16_t>(616 / cw));
        SetWindowWord(wb::visibleRows, static_cast<int16_t>(256 / ch));
        SetWindowWord(wb::virtualColumns, PanelWord(14) ? PanelWord(14) : static_cast<int16_t>(1280 / cw));
        SetWindowWord(wb::virtualRows, PanelWord(15) ? PanelWord(15) : static_cast<int16_t>(960 / ch));
        SetWindowLetter(wc::options, static_cast<uint8_t>((WindowLetter(wc::options) & ~1) | (PanelLetter(66) & 1)));
        SetWindowLetter(wc::font, PanelLetter(28));
        SetWindowLetter(wc::font + 1, PanelLetter(31));
        SetWindowLetter(wc::font + 2, PanelLetter(32));
        SetWindowFromBlock();
    }
    ShowEditorWindow();
    RefitEditorWindows();
    if (e.panelHasMenuBar) {
        MakeMenuBarWindowCurrent();
        DrawMenuBar(!hadMenuBar);
    }
    MakeEditWindowCurrent();
    // A panel that names a toolbar gets it.
    const uint8_t* toolbar = &e.panelBlock[kPanelC + kToolbarName];
    if (!undo && toolbar[0] >= '!') {
        std::memcpy(e.toolbarPanel.data(), toolbar, kNameSize);
        CreateToolbarWindow();
    }
    SetConversePanel(e.editPanel.data());
    e.cursorRow = e.cursorColumn = 0;
    e.currentItem = kItemNone;
    if (!undo) {
        MarkModified();
        e.modified = 0;
    }
    return 0;
}

int AskSaveWork() {
    EditorState& e = Editor();
    PlaceCursorQuietly();
    if (!e.modified) return 0;
    const uint8_t answer = ShowEditorMessage("Do you wish to save your work?", "Exit current panel", 'q', 'y', 'y');
    if (answer == 'y') {
        if (SavePanel(0) != 0) return 27;
    } else if (answer != 'n') {
        return 27;
    }
    e.modified = 0;
    return 0;
}

int AskNewPanelName(Name& out, int saving) {
    EditorState& e = Editor();
    if (OpenUserLibrary(saving) != 0) return 27;
    OpenEditorLibrary();
    std::vector<uint8_t>& block = e.workBlock;
    DialogBlock(block, "$namepan", 8);
    const size_t data = 2 + 20 + 40 + 106 + 6 + 2;
    for (;;) {
        const int shown = Run(DISPLAY_AND_CONVERSE, block);
        block[data - 2] = 0;
        const int16_t key = shown != 0 ? int16_t{27} : DialogKey(block);
        if (key == 27 || key == -1) {
            CloseEditorWindow();
            return 27;
        }
        if (key != 13) continue;
        Name name;
        std::memcpy(name.data(), &block[data], kNameSize);
        if (name[0] <= ' ') continue;
        if (!IsCobolName(name) &&
            ShowEditorMessage("Invalid COBOL name may cause generator problems", "New panel", 's', 'o', 'y') != 'o')
            continue;
        // Only the user's library is asked: a search of every open library
        // would find the editor's own panels and the program's.
        const bool exists = UserLibraryHolds(name.data());
        if (exists) {
            UnlockLibrary();
            OpenEditorLibrary();
            if (ShowEditorMessage("Panel already exists", "New panel", 's', 'o', 'y') != 'o') continue;
        }
        OpenEditorLibrary();
        out = name;
        CloseEditorWindow();
        return 13;
    }
}

int WritePanelToLibrary(const Name& name, bool asNew) {
    EditorState& e = Editor();
    // Whatever a dialog left current, the write is of the edited panel.
    if (SelectEditedPanel() != 0) return -1;
    SetDesignProperties();
    Run(SET_PANEL, e.panelBlock);
    if (asNew && SameName(name.data(), e.editPanel.data())) asNew = false;
    // Only into the user's library: without it nothing is written.
    auto write = [] {
        const int written = OpenUserLibrary(0) == 0 ? RunPlain(WRITE_PANEL) : -1;
        OpenEditorLibrary();
        return written;
    };
    if (!asNew) {
        const int written = write();
        SetEditingProperties();
        Run(SET_PANEL, e.panelBlock);
        return written;
    }
    const int copied = RunNamed(COPY_PANEL, name.data());
    const bool made = copied == 0 || copied == 4;  // 4: the source was moved out to make room
    const int written = made ? write() : copied;
    if (written != 0) {
        // The copy goes; the work stays on the panel it was made on.
        if (made) RunNamed(CLOSE_PANEL, name.data());
        if (copied == 4) RunNamed(RESTORE_PANEL, e.editPanel.data());
        SelectEditedPanel();
        SetEditingProperties();
        Run(SET_PANEL, e.panelBlock);
        return written;
    }
    RunPlain(CLEAR_WINDOW);
    e.editPanel = name;
    (e.targetIsToolbar ? e.toolbarPanel : e.mainPanel) = name;
    LoadEditedPanel();
    ShowEditorWindow();
    return 0;
}

void LayOutSavedRecord(int dataStart, int areaStart) {
    AssignDataOffsets(dataStart);
    AssignAreaIndexes(areaStart);
}

int SavePanel(int saveAs) {
    EditorState& e = Editor();
    PlaceCursorQuietly();
    SwitchEditTarget('m', 0);
    Name name = e.editPanel;
    const bool asNew = IsNewPanel() || saveAs;
    if (asNew && AskNewPanelName(name, 1) != 13) return 27;
    if (OpenUserLibrary(0) != 0) return 27;
    const bool newInLibrary = asNew || !UserLibraryHolds(name.data());
    OpenEditorLibrary();
    SelectEditedPanel();
    PanelBlockFor(e.editPanel);
    Run(GET_PANEL, e.panelBlock);
    e.panelHasMenuBar = PanelWord(13) != 0;
    // A write the library refused is reported, and the work stays marked.
    auto refused = [](const char* what) {
        ShowEditorMessage(what, "Save", 's', 0, 0);
        return -1;
    };
    Name menu = PanelMenuName();
    const bool toolbar = e.toolbarHeight > 0;
    Name toolbarName = e.toolbarPanel;
    // A menu bar or toolbar made again since the panel was stored keeps the
    // member names it had, so that no member is left behind nameless.
    if (!newInLibrary && (e.panelHasMenuBar || toolbar) && OpenUserLibrary(0) == 0) {
        std::vector<uint8_t> stored(1000, 0);
        const size_t n = std::min<size_t>(ReadMemberData(name.data(), ByteView(stored.data(), stored.size()), 1000),
                                          stored.size());
        OpenEditorLibrary();
        const StoredNames kept = StoredMemberNames(ByteView(stored.data(), n));
        if (e.panelHasMenuBar && kept.menu[0] > ' ') menu = kept.menu;
        if (toolbar && kept.toolbar[0] > ' ') toolbarName = kept.toolbar;
        SelectEditedPanel();
    }
    if (e.panelHasMenuBar) {
        // A menu name of its own in the user's library; a saved panel keeps its.
        if (menu[0] <= ' ' || SameName(menu.data(), MakeName("$menu000").data()) || newInLibrary)
            menu = NextFreeName("$menu");
        if (menu[0] == 0) return refused("No free menu name is left in the library");
        const int written = WriteEditedMenu(menu);
        SelectEditedPanel();
        if (written != 0) return refused("The menu could not be written to the library");
    }
    const bool newToolbar = SameName(toolbarName.data(), MakeName("$tbar000").data()) || newInLibrary;
    if (toolbar && newToolbar) {
        toolbarName = NextFreeName("$tbar");
        OpenEditorLibrary();
        if (toolbarName[0] == 0) return refused("No free toolbar name is left in the library");
    }
    // The COBOL data record laid out from the start; the toolbar's follows it.
    SelectEditedPanel();
    LayOutSavedRecord(0, 1);
    PanelBlockFor(e.editPanel);
    Run(GET_PANEL, e.panelBlock);
    const int16_t areas = PanelWord(5), dataLength = PanelWord(6);
    if (toolbar) std::memcpy(&e.panelBlock[kPanelC + kToolbarName], toolbarName.data(), kNameSize);
    const int written = WritePanelToLibrary(name, asNew);
    if (asNew && written == 0) RefitEditorWindows();
    SetConversePanel(e.editPanel.data());
    e.mainPanel = e.editPanel;
    if (written != 0) return refused("The panel could not be written to the library");
    if (toolbar) {
        SwitchEditTarget('t', 0);
        SelectEditedPanel();
        LayOutSavedRecord(dataLength, areas + 1);
        PanelBlockFor(e.editPanel);
        Run(GET_PANEL, e.panelBlock);
        // A toolbar kept under its stored name is written as a copy of the one held.
        const int toolbarWritten =
            WritePanelToLibrary(toolbarName, newToolbar || !SameName(toolbarName.data(), e.toolbarPanel.data()));
        SwitchEditTarget('m', 0);
        SetConversePanel(e.editPanel.data());
        if (toolbarWritten != 0) return refused("The toolbar could not be written to the library");
    }
    MarkModified();
    e.modified = 0;
    return 0;
}

int DeletePanelCommand() {
    EditorState& e = Editor();
    if (ShowEditorMessage("Are you sure?", "Delete", 'q', 'n', 0) != 'y') return 0;
    if (!IsNewPanel()) {
        SelectEditedPanel();
        PanelBlockFor(e.editPanel);
        Run(GET_PANEL, e.panelBlock);
        const Name menu = PanelMenuName();
        if (OpenUserLibrary(0) != 0) return 0;
        const int result = RunNamed(DELETE_MEMBER, e.editPanel.data());
        // The toolbar member stays; the menu goes with its panel.
        if (result != 2 && PanelWord(13) != 0 && menu[0] > ' ' && FindDirectoryEntry(menu.data(), nullptr) == 1)
            RunNamed(DELETE_MEMBER, menu.data());
        OpenEditorLibrary();
        SelectEditedPanel();
        if (result == 2) {
            // The library could not be written: the panel stays open as it is.
            ShowEditorMessage("The panel could not be deleted from the library", "Delete", 's', 0, 0);
            return 0;
        }
    }
    return OpenEditedPanel(22);
}

int ChoosePanelFromList(Name& out) {
    EditorState& e = Editor();
    constexpr size_t kRow = 28, kRows = 600, kData = 2 + 20 + 40 + 106 + 6 + 2;
    std::vector<uint8_t>& block = e.workBlock;
    DialogBlock(block, "$openpan", static_cast<int16_t>(8 + kRow * kRows));
    uint8_t* data = &block[kData];
    std::memset(data, ' ', 8 + kRow * kRows);
    auto word = [&](int w) { return LoadI16(&block[2 + 20 + 2 * static_cast<size_t>(w)]); };
    auto setWord = [&](int w, int v) { StoreI16(&block[2 + 20 + 2 * static_cast<size_t>(w)], static_cast<int16_t>(v)); };
    if (e.openListPosition > 0) {
        setWord(1, 2);
        setWord(4, e.openListPosition);
    }
    if (OpenUserLibrary(0) != 0) return 27;
    // Panels only, in directory order: menus and toolbars are not opened here.
    std::vector<uint8_t> entry(kNameSize + kMemberPreviewSize, 0);
    size_t rows = 0;
    for (; rows < kRows;) {
        if (NextMemberName(ByteView(entry.data(), entry.size()), 2, nullptr, nullptr) != 0) break;
        const ByteView member(entry.data() + kNameSize, kMemberPreviewSize);
        if (member.I16(2) == -1 || std::memcmp(entry.data(), "$tbar", 5) == 0) continue;
        uint8_t* row = data + 8 + rows * kRow;
        std::memcpy(row, entry.data(), kNameSize);
        const std::string title = OpenListTitle(member);
        std::memcpy(row + kNameSize, title.data(), title.size());
        ++rows;
    }
    UnlockLibrary();
    OpenEditorLibrary();
    int16_t key = 27;
    for (int tries = 0; tries < 50; ++tries) {
        const int shown = Run(DISPLAY_AND_CONVERSE, block);
        block[kData - 2] = 0;
        key = shown != 0 ? int16_t{27} : word(0);
        if (key == 27 || key == -1) {
            key = 27;
            break;
        }
        if (key != 13) continue;
        const int occurrence = word(4);
        const uint8_t* name = occurrence > 0 && static_cast<size_t>(occurrence) <= kRows
                                  ? data + 8 + (static_cast<size_t>(occurrence) - 1) * kRow
                                  : data;
        if (name[0] <= ' ') continue;  // an empty row or no name typed: the list stays
        std::memcpy(out.data(), name, kNameSize);
        if (occurrence > 0) e.openListPosition = static_cast<int16_t>(occurrence);
        break;
    }
    if (key != 13) key = 27;
    CloseEditorWindow();
    return key;
}

int LoadPanelForTrial(const Name& name, bool sizing) {
    EditorState& e = Editor();
    const int loaded = RunNamed(LOAD_PANEL, name.data());
    PanelBlockFor(name);
    Run(GET_PANEL, e.panelBlock);
    // The window's copy is the panel as designed, at the window's corner;
    // for sizing it is stored once with bit value 2 of letter 30.
    SetDesignProperties();
    SetPanelWord(2, 0);
    SetPanelWord(3, 0);
    if (sizing) SetPanelLetter(30, static_cast<uint8_t>(PanelLetter(30) | 2));
    Run(SET_PANEL, e.panelBlock);
    if (sizing) SetPanelLetter(30, static_cast<uint8_t>(PanelLetter(30) & ~2));
    SetEditingProperties();
    return loaded;
}

// The toolbar in the trial window's companion, with its own design
// properties; the edited panel's block read again after it. Answers the
// toolbar's load (0 without one).
int AttachTrialToolbar(bool trial) {
    EditorState& e = Editor();
    if (e.toolbarHeight == 0 || !IsWindowedRuntime() || RunPlain(SELECT_COMPANION) != 0) return 0;
    int loaded;
    if (trial) {
        e.targetIsToolbar = true;
        loaded = LoadPanelForTrial(e.toolbarPanel);
        e.targetIsToolbar = false;
    } else {
        loaded = RunNamed(LOAD_PANEL, e.toolbarPanel.data());
    }
    ShowEditorWindow();
    RunPlain(SELECT_COMPANION_OWNER);
    PanelBlockFor(e.editPanel);
    Run(GET_PANEL, e.panelBlock);
    return loaded;
}

int TryPanel() {
    EditorState& e = Editor();
    if (OpenTrialWindow(false, "Try panel") != 0) return 0;
    const int loaded = LoadPanelForTrial(e.editPanel);
    if (e.panelHasMenuBar) Run(SET_MENU, e.menuBlock);
    const int toolbarLoaded = AttachTrialToolbar(true);
    ShowEditorWindow();
    // The panel as the program will converse it, until it is left; the
    // program's help is not the editor's.
    SuspendHelp(1);
    for (int n = 0; n < 50 && ConverseTrial(0) == -4; ++n) {
    }
    SuspendHelp(0);
    CloseTrialWindow(loaded, toolbarLoaded);
    MakeEditWindowCurrent();  // as every command, back in the work area
    return 0;
}

int SizePanelWindow() {
    EditorState& e = Editor();
    if (OpenTrialWindow(true, "Size panel") != 0) return 0;
    const int loaded = LoadPanelForTrial(e.editPanel, true);
    if (e.panelHasMenuBar) Run(SET_MENU, e.menuBlock);
    const int toolbarLoaded = AttachTrialToolbar(false);
    ShowEditorWindow();
    for (int n = 0; n < 50; ++n) {
        const int16_t event = ConverseTrial('y');
        if (event == -9) {
            // The window as the user left it is the panel's design size and place.
            if (GetWindowNamed(e.editPanel.data()) == 0) {
                SetWindowWord(wb::virtualColumns, WindowWord(wb::visibleColumns));
                SetWindowWord(wb::virtualRows, WindowWord(wb::visibleRows));
                EditTargetState& s = e.mainState;
                s.width = WindowWord(wb::visibleColumns);
                s.height = WindowWord(wb::visibleRows);
                s.row = WindowWord(wb::positionRow);
                s.column = WindowWord(wb::positionColumn);
                const int16_t parent = WindowWord(wb::parent), number = WindowWord(wb::number);
                SetWindowFromBlock();
                // Under a toolbar the window sits in its companion, whose place is the panel's.
                Name companion{};
                CompanionNameOf(number, companion.data());
                if (e.toolbarHeight > 0 && IsWindowedRuntime() && parent != 0 &&
                    GetWindowNamed(companion.data()) == 0) {
                    s.row = WindowWord(wb::positionRow);
                    s.column = WindowWord(wb::positionColumn);
                }
            }
        } else if (event != -4) {
            break;
        }
    }
    CloseTrialWindow(loaded, toolbarLoaded);
    MakeEditWindowCurrent();  // as every command, back in the work area
    return 0;
}

int RunPanelCommand(int16_t id) {
    switch (id) {
    case 21:
        if (AskSaveWork() != 27) OpenEditedPanel(21);
        return 0;
    case 22:
        if (AskSaveWork() != 27) OpenEditedPanel(22);
        return 0;
    case 26: SavePanel(0); return 0;
    case 27: SavePanel(1); return 0;
    case 28:
        if (AskSaveWork() == 27) return 0;
        MakeMainWindowCurrent();
        return 1;
    case 29: return DeletePanelCommand();
    case 121: return TryPanel();
    case 122: return SizePanelWindow();
    default: return 0;
    }
}

}  // namespace kiv::editor
