// The editor's entry: the RUN-EDITOR block, the start-up with the logo, the
// editor library and the user's library, the end of the editing.
#include <algorithm>
#include <cstring>

#include "editor/block_operations.h"
#include "editor/editor_ops.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "runtime/window_list.h"

namespace kiv::editor {
namespace {

constexpr size_t kLibraryBlockSize = 276;
constexpr const char* kEditorLibrary = "kiv.pan";

// The compare is on unsigned bytes, so a blank, a zero or a control character in first place means
// no name.
bool NamePresent(const uint8_t* name) { return name[0] > ' '; }

void AllocateWorkBlocks() {
    EditorState& e = Editor();
    // Rule 2: once per process.
    auto once = [](std::vector<uint8_t>& b, size_t n) {
        // A block that already has its size keeps its contents, so a later start in the same
        // process doesn't wipe it.
        if (b.size() != n) b.assign(n, 0);
    };
    once(e.undo, kUndoBufferSize);
    once(e.windowBlock, 272);
    once(e.fieldBlock, 11156);
    once(e.panelBlock, 2654);
    once(e.staticBlock, 530);
    once(e.choiceBlock, 656);
    once(e.menuBlock, 28840);
    once(e.groupBlock, 280);
    once(e.repeatGroupBlock, 568);
    once(e.workBlock, 30182);
}

// The editing ends: windows, libraries and the scratch file go.
void EndEditing() {
    EditorState& e = Editor();
    MakeMainWindowCurrent();
    CloseEditorWindow();
    CloseCurrentLibrary();
    if (!e.userPath.empty()) {
        // The close call carries no name, so the user's library is opened again first to be the
        // one it closes. The path is cleared only afterwards, because an empty path would bring up
        // the file chooser here.
        OpenUserLibrary(0);
        CloseCurrentLibrary();
        e.userPath.clear();
        e.openListPosition = 0;
    }
    DeleteScratchFile();
    EndRuntimeForPlainCall();
    e.description[0] = 0;
    e.editPanel = e.mainPanel = MakeName("$temppan");
    e.cursorRow = e.cursorColumn = 0;
    // The next RunEditorSession sees zero and goes through StartEditor again.
    e.active = 0;
}

// The main window went away under the editor (an END-SESSION or CLOSE-WINDOW
// of the application between calls): the editor starts again.
bool EditorWindowsOpen() {
    std::vector<uint8_t>& w = Editor().windowBlock;
    // Before the first start the block is still empty, and GetMainWindow needs it allocated.
    if (w.size() < 272) return false;
    return GetMainWindow() == 0;
}

}  // namespace

std::string TrimmedPath(const std::string& path) {
    // Anything beyond kPathSize is cut before the trailing blanks and zeros go; a path of blanks
    // alone comes back empty.
    size_t n = std::min(path.size(), kPathSize);
    while (n > 0 && (path[n - 1] == ' ' || path[n - 1] == 0)) --n;
    return path.substr(0, n);
}

void FillLibraryBlock(const std::string& name, size_t part, uint8_t mode) {
    EditorState& e = Editor();
    ClearBlock(e.libraryBlock, kLibraryBlockSize);
    // The result takes 2 bytes and these five words 10, so the two letters lie at 12 and 13 and
    // the name begins at 14.
    SetTable(e.libraryBlock, {10, 0, 2, static_cast<int16_t>(part), static_cast<int16_t>(part)});
    e.libraryBlock[12] = mode;
    // No share letter: the library is opened for this editor alone.
    e.libraryBlock[13] = 0;
    std::memcpy(&e.libraryBlock[14], name.data(), std::min(name.size(), part));
}

int OpenEditorLibrary() {
    FillLibraryBlock(kEditorLibrary, 20, 'r');
    if (Run(OPEN_LIBRARY, Editor().libraryBlock) != 0) {
        ShowEditorMessage("Cannot open file", kEditorLibrary, 's', 0, 0);
        return -1;
    }
    return 0;
}

// Works on e.userPath: an empty one is first filled by the file chooser, and saving only selects
// the chooser's mode. Result 1 from the open leads to the offer to create the file; a created
// library is not opened a second time.
int OpenUserLibrary(int saving) {
    EditorState& e = Editor();
    if (e.userPath.empty()) {
        e.openListPosition = 0;
        if (ChooseLibraryFile(e.userPath, "pan", saving ? 2 : 0) == 27) return -1;
        if (e.userPath.empty()) return -1;
    }
    const std::string path = TrimmedPath(e.userPath);
    FillLibraryBlock(path, kPathSize, 'w');
    const int result = Run(OPEN_LIBRARY, e.libraryBlock);
    if (result == 1) {
        if (ShowEditorMessage("File does not exist - create it?", "Open file", 'q', 'y', 0) != 'y') return -1;
        if (CheckFileExtension(path) != 0) return -1;
        FillLibraryBlock(path, kPathSize, 'w');
        if (Run(CREATE_LIBRARY, e.libraryBlock) != 0) {
            ShowEditorMessage("File cannot be created", "Open file", 'b', 0, 0);
            return -1;
        }
        return 0;
    }
    if (result != 0) {
        ShowEditorMessage("File cannot be opened", "Open file", 'b', 0, 0);
        return -1;
    }
    return 0;
}

// Bit 1 of mode only stores the trimmed name; bit 2 is passed on as saving. The opens read
// e.userPath and not the argument, so without bit 1 path must refer to that string. A failed open
// leaves it empty, which callers test.
int SetUserLibrary(std::string& path, const std::string& name, int mode) {
    if (name.empty() || static_cast<uint8_t>(name[0]) <= ' ') return -1;
    if (mode & 1) {
        path = TrimmedPath(name);
        return 0;
    }
    // The same library again (a resumed call): closing it would also close
    // the handle the calling program may hold on it.
    if (!path.empty() && TrimmedPath(path) == TrimmedPath(name)) {
        const int result = OpenUserLibrary(mode & 2);
        if (result != 0) path.clear();
        OpenEditorLibrary();
        return result;
    }
    if (!path.empty()) {
        OpenUserLibrary(0);
        CloseCurrentLibrary();
        path.clear();
    }
    path = TrimmedPath(name);
    const int result = OpenUserLibrary(mode & 2);
    if (result != 0) path.clear();
    // Opened last whether or not the user's library could be opened, so the editor's own library
    // is again the latest one opened.
    OpenEditorLibrary();
    return result;
}

// Hands back the runtime's result without a message and leaves e.userPath as it was.
int CreateUserLibrary(const std::string& name) {
    FillLibraryBlock(TrimmedPath(name), kPathSize, 'w');
    return Run(CREATE_LIBRARY, Editor().libraryBlock);
}

int EndRuntimeForPlainCall() {
    // A caller that passed parts keeps its runtime session; only a plain call has it ended here.
    if (!Editor().caller.HasParts()) RunPlain(END_SESSION);
    return 0;
}

int CloseCurrentLibrary() { return RunPlain(CLOSE_LIBRARY); }

int StartEditor() {
    EditorState& e = Editor();
    if (e.libraryBlock.size() != kLibraryBlockSize) e.libraryBlock.assign(kLibraryBlockSize, 0);
    if (OpenEditorLibrary() != 0) {
        EndRuntimeForPlainCall();
        return 1;
    }
    // Must come before ShowLogoPanel, which writes into the window and field blocks by offset and
    // takes the field block's size as it finds it.
    AllocateWorkBlocks();
    // Without a scratch file the block commands find nothing to paste.
    if (ScratchFileName().empty()) CreateScratchFile();
    ShowLogoPanel();
    // Load the main panel while the logo shows, then close the logo.
    RunNamed(LOAD_AND_SHOW_PANEL, MakeName("$mainwin").data());
    CloseEditorWindow();
    return 0;
}

int ShowLogoPanel() {
    EditorState& e = Editor();
    const Name logo = MakeName("$logopan");
    ClearBlock(e.windowBlock, 272);
    SetTable(e.windowBlock, {10, 42, 38, 20, 0});
    // Part C begins at 54, after 2 result, 10 table and 42 part B bytes; the name goes to 54 and
    // again to 62.
    std::memcpy(&e.windowBlock[2 + 10 + 42], logo.data(), kNameSize);
    std::memcpy(&e.windowBlock[2 + 10 + 42 + 8], logo.data(), kNameSize);
    Run(OPEN_WINDOW, e.windowBlock);

    ClearBlock(e.fieldBlock, e.fieldBlock.size());
    SetTable(e.fieldBlock, {26, 44, 74, 11000});
    StoreI16(&e.fieldBlock[2 + 26], 1);
    if (Run(GET_FIELD, e.fieldBlock) == 0) {
        // This gives c = 72 and d = 146. The value lies behind the pieces before it, whose lengths
        // stand in the table from word 4 on: lengths adding up to 14 would put it at 160.
        const size_t c = 2 + 26 + 44, d = c + 74;
        size_t value = d;
        for (int piece = 1; piece < kInitialValuePiece; ++piece)
            value += ClampSize(LoadI16(&e.fieldBlock[2 + 2 * static_cast<size_t>(3 + piece)]));
        // The kind of the logo's first field decides the layout: 'i' gets a file name as its
        // value, any other kind has its 50 value bytes kept as the banner.
        if (e.fieldBlock[c + fc::controlKind] == 'i') {
            e.smallLayout = true;
            std::memcpy(&e.fieldBlock[value], "kiv.bmp     ", 12);
        } else {
            e.smallLayout = false;
            e.banner.assign(reinterpret_cast<const char*>(&e.fieldBlock[value]), 50);
        }
        Run(SET_FIELD, e.fieldBlock);
    }
    e.currentItem = 0;
    ShowEditorWindow();
    uint8_t pointer[4] = {};
    StoreI16(pointer + 2, 6);
    Run(SET_MOUSE_POINTER, pointer);
    return 0;
}

int16_t RunEditorSession(uint8_t* block) {
    EditorState& e = Editor();
    e.caller = RunEditorBlock(block);
    const RunEditorBlock& caller = e.caller;
    e.rightClickLetter = 'y';
    if (caller.HasParts()) {
        // A plain call skips this and so goes on with the panel and library names of the call
        // before.
        for (size_t i = 0; i < kNameSize; ++i) e.lastPanel[i] = caller.Option(i);
        const ByteView name = caller.LibraryName();
        if (!name.empty()) e.lastLibrary.assign(reinterpret_cast<const char*>(name.data()), name.size());
        for (size_t i = 0; i < caller.KeyCount(); ++i)
            if (caller.Key(i) == -11 || caller.Key(i) == -13) e.rightClickLetter = 'o';
    }

    if (e.active && !EditorWindowsOpen()) e.active = 0;
    const bool resumed = e.active != 0;
    if (!e.active) {
        // e.active is still 0 here, so the next call tries the whole start-up again.
        if (StartEditor() != 0) return 2;
        OpenEditorWindows();
        e.active = 1;
    } else {
        MakeEditWindowCurrent();
    }

    if (!e.lastLibrary.empty() && static_cast<uint8_t>(e.lastLibrary[0]) > ' ') {
        SetUserLibrary(e.userPath, e.lastLibrary, 0);
        e.openListPosition = 0;
    }

    bool opened = true;
    // The path is empty when the library could not be opened, and then no panel is loaded.
    if (NamePresent(e.lastPanel.data()) && !e.userPath.empty()) {
        // A Cancel to the save question keeps the work and skips the open.
        if (caller.HasParts() && caller.Option(8) != 'n' && AskSaveWork() == 27) opened = false;
        // A plain call names the panel of the call before: resuming it keeps
        // unsaved work, and another panel is opened only after the question.
        if (!caller.HasParts() && resumed && e.modified) {
            // For the same panel the test stops at the name, so the work stays without a question.
            if (SameName(e.lastPanel.data(), e.editPanel.data()) || AskSaveWork() == 27) opened = false;
        }
        if (opened) {
            e.editPanel = e.lastPanel;
            OpenEditedPanel(0);
        }
    }

    bool skipLoop = false;
    if (caller.HasParts()) {
        if (caller.Option(8) == 'y' && opened) {
            MarkModified();
            e.currentItem = 0;
        }
        // Leaves before the main loop with e.active set, so the windows stay open and the next
        // call resumes them.
        if (caller.Option(9) == 'n') return 0;
        if (caller.Option(10) == 'y') {
            MakeMainWindowCurrent();
            e.lastEvent = -6;
            e.lastMenuId = 28;
            // With the loop skipped, loop stays 1: the editing ends at once and the caller
            // receives -6 and 28 as its result words.
            skipLoop = true;
        }
        // Zeroed so that the test after the loop can tell whether a result was already written;
        // only a zero is replaced by the last event and menu id.
        caller.SetResult(0, 0);
    }
    int loop = 1;
    if (!skipLoop) loop = EditorMainLoop();
    // Other loop results leave the editor active for a later call.
    if (loop == 1) EndEditing();
    if (caller.HasParts() && caller.Result(0) == 0) {
        caller.SetResult(0, e.lastEvent);
        caller.SetResult(1, e.lastMenuId);
    }
    return 0;
}

}  // namespace kiv::editor
