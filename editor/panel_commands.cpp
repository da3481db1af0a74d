// Panel commands: the edited panel opened, made new, saved and deleted, and
// the save question. The open list, Try and Size, menus and toolbars of the
// saved panel come with the editor's panel commands proper.
#include <cstring>

#include "editor/editor_ops.h"
#include "runtime/function_codes.h"
#include "runtime/library_file.h"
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
    ClearBlock(block, kDialogBlockSize);
    SetTable(block, {20, 40, 106, 6, 2, data});
    std::memcpy(&block[2 + 20 + 40], MakeName(panel).data(), kNameSize);
    block[2 + 20 + 40 + 106 + 6] = 'y';  // the first display
}

int16_t DialogKey(const std::vector<uint8_t>& block) { return LoadI16(&block[2 + 20]); }

}  // namespace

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
    OpenEditorLibrary();
    PanelBlockFor(e.editPanel);
    Run(GET_PANEL, e.panelBlock);
    e.panelHasMenuBar = PanelWord(13) != 0;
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
    (void)built;
    SetEditingProperties();
    return Run(SET_PANEL, e.panelBlock);
}

int OpenEditedPanel(int command) {
    EditorState& e = Editor();
    PlaceCursorQuietly();
    if (command == 21) {
        ReportNotBuilt("The open list");
        return 27;
    }
    if (command == 22) e.editPanel = MakeName("");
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
    MakeEditWindowCurrent();
    SetConversePanel(e.editPanel.data());
    e.cursorRow = e.cursorColumn = 0;
    e.currentItem = kItemNone;
    if (command != 165) {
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
        // Only the user's library is asked: LOAD-PANEL would look in every open one.
        OpenUserLibrary(0);
        const bool exists = FindMemberLength(name.data()) != 0;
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
    SetDesignProperties();
    Run(SET_PANEL, e.panelBlock);
    int written = 0;
    if (asNew) {
        RunNamed(COPY_PANEL, name.data());
        OpenUserLibrary(0);
        written = RunPlain(WRITE_PANEL);
        OpenEditorLibrary();
        RunPlain(CLEAR_WINDOW);
        e.editPanel = name;
        e.mainPanel = name;
        LoadEditedPanel();
        ShowEditorWindow();
    } else {
        OpenUserLibrary(0);
        written = RunPlain(WRITE_PANEL);
        OpenEditorLibrary();
        SetEditingProperties();
        Run(SET_PANEL, e.panelBlock);
    }
    return written;
}

int SavePanel(int saveAs) {
    EditorState& e = Editor();
    PlaceCursorQuietly();
    Name name = e.editPanel;
    const bool asNew = IsNewPanel() || saveAs;
    if (asNew && AskNewPanelName(name, 1) != 13) return 27;
    if (OpenUserLibrary(0) != 0) return 27;
    OpenEditorLibrary();
    RunNamed(SELECT_WINDOW, e.editWindow.data());
    PanelBlockFor(e.editPanel);
    Run(GET_PANEL, e.panelBlock);
    const int written = WritePanelToLibrary(name, asNew);
    if (asNew) RefitEditorWindows();
    SetConversePanel(e.editPanel.data());
    e.mainPanel = e.editPanel;
    // A write the library refused is reported, and the work stays marked.
    if (written != 0) {
        ShowEditorMessage("The panel could not be written to the library", "Save", 's', 0, 0);
        return -1;
    }
    MarkModified();
    e.modified = 0;
    return 0;
}

int DeletePanelCommand() {
    EditorState& e = Editor();
    if (ShowEditorMessage("Are you sure?", "Delete", 'q', 'n', 0) != 'y') return 0;
    if (!IsNewPanel()) {
        OpenUserLibrary(0);
        RunNamed(DELETE_MEMBER, e.editPanel.data());
        OpenEditorLibrary();
    }
    return OpenEditedPanel(22);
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
    default: return 0;
    }
}

}  // namespace kiv::editor
