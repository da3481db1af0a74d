// The operations the editor's modules call in one another: start-up and
// libraries (editor_startup.cpp), the main loop (editor_loop.cpp), windows,
// state and undo (editor_windows.cpp), the work area (work_area.cpp), item
// properties (item_properties.cpp), field options (field_options.cpp), panel
// commands (panel_commands.cpp) and the small services (editor_dialogs.cpp).
// Everything they show or change goes through DispatchInternalCall.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "runtime/text_routines.h"

namespace kiv::editor {

// editor_startup.cpp
int16_t RunEditorSession(uint8_t* block);  // RUN-EDITOR: 0, or 2 when the start-up failed
int StartEditor();                         // 0, 1 failure
int ShowLogoPanel();
int OpenEditorLibrary();                   // 0 or -1
int OpenUserLibrary(int saving);           // 0 or -1
int SetUserLibrary(std::string& path, const std::string& name, int mode);  // 0, -1
int CreateUserLibrary(const std::string& name);
int EndRuntimeForPlainCall();
int CloseCurrentLibrary();
// The library block filled for OPEN-LIBRARY and CREATE-LIBRARY.
void FillLibraryBlock(const std::string& name, size_t part, uint8_t mode);
std::string TrimmedPath(const std::string& path);

// editor_loop.cpp
int EditorMainLoop();                      // 1 exit, 2 or 3 early from the main window, 0
int RunMainWindowCommand();
int SwitchEditTarget(uint8_t letter, int activate);
int ConverseWithoutInput(uint8_t trackingLetter);
inline int PlaceCursorQuietly() { return ConverseWithoutInput('n'); }
inline int PlaceCursorTracking() { return ConverseWithoutInput('y'); }
int CyclePropertyPage();
int CaptureItemKey();
int MatchCallerKey();                      // 0 none, 1 return, 2 run then return
int MatchCallerMenuId();
void ReportNotBuilt(const char* what);     // a command not built yet: says so in a message box
void NoteNotBuilt(const char* what);       // the same, only noted (a step inside another command)
int Converse();                            // CONVERSE on the editor's block
inline constexpr int kPropertyPages[7] = {515, 516, 517, 518, 523, 519, 522};

// editor_windows.cpp
int OpenEditorWindows();
int MakeMainWindowCurrent();
int MakeEditWindowCurrent();
int MakeMenuBarWindowCurrent();
int ShowEditorWindow();
int CloseEditorWindow();
int ReadPanelBlock();
int GetWindowNamed(const uint8_t* name);   // GET-WINDOW into the window block
int GetMainWindow();
int GetScreenWindow();
int GetMenuBarWindow();
int GetEditWindow();
int SetWindowFromBlock();                  // SET-WINDOW of the window block
int16_t WindowWord(size_t offset);         // part B of the window block
void SetWindowWord(size_t offset, int16_t v);
uint8_t WindowLetter(size_t offset);       // part C
void SetWindowLetter(size_t offset, uint8_t v);
struct FittedSize {
    int16_t columns = 0, rows = 0;
};
FittedSize FitMenuBarWindow(int cellWidth, int cellHeight, bool menuBar);
int RefitEditorWindows();
int FitScreenWindow();
void TakeDesignProperties();               // the panel block into the target's state
void SetDesignProperties();
void NameMenuInPanel();  // the menu block's name becomes the panel block's menu name
void SetEditingProperties();
int16_t PanelWord(int word);               // part B of the panel block
void SetPanelWord(int word, int16_t v);
uint8_t PanelLetter(size_t at);            // part C
void SetPanelLetter(size_t at, uint8_t v);
int MarkModified();
int UndoLastChange();
int InstallUndoCopy();  // into the current (edit) window; 0, -1
// Layout of the editor windows chosen with the logo.
struct WindowGeometry {
    int16_t columns, rows, row, column;
};
WindowGeometry LayoutOf(int window);  // 0 "$mainwin", 1 "$scrnwin", 2 "$mscrwin"
// Opened as a child of the window whose record was read last; the block is left filled.
int OpenChildWindow(const char* name, const char* panel, const WindowGeometry& g, int cellWidth, int cellHeight);

// work_area.cpp
int WorkAreaConverse();                    // 0 left, 1 a key of the caller's list
void ClearBlockSelection();                // the selection and the frame of its rectangle
int ScreenWindowConverse();
int MenuBarWindowConverse();
struct ItemAtCellResult {
    int16_t item = 0, staticRow = 0, staticColumn = 0, groupId = 0;
};
ItemAtCellResult ItemAtCell(int row, int column);
int ReadCurrentItem();                      // into its block; 0 when it is there
void SetCurrentItem(const ItemAtCellResult& item);
bool FieldBeginsAt(int16_t id, int row, int column);
void WriteItemResult(int row, int column);  // result words 2 to 7
int RefreshItemDescription();
int SetEditWindowShowLetter(uint8_t letter);  // 'y' while the generator shows its progress

// item_properties.cpp
int DescribeCurrentItem();                 // then FillChoiceList
int ApplyItemDescription();                // 1 written back, 0 nothing to write
// A row of a choice table: its text and the record's letter it stands for.
struct ChoiceRowText {
    const char* text;
    uint8_t code;
};
int FillChoiceList();
int ShowChoiceRows(std::span<const ChoiceRowText> rows, uint8_t code);
// The code of the first row whose text begins the 20-character choice; row 1's when none does.
uint8_t ChoiceCodeOfText(std::span<const ChoiceRowText> rows, const uint8_t* choice);
int ApplyFieldChoice();                    // 1: the field's repeat group is to be set again after it
int ApplyStaticChoice();
int ApplyGroupChoice();
int ApplyRepeatGroupChoice();
int ApplyFormatField();
int AddButtonKeyToExitKeys(int16_t key);   // 0, -1 the panel has no room
// Piece at position of the field block's part D from oldLength to newLength: 0, -1 no room.
int ResizeFieldPiece(int newLength, size_t position, int oldLength);
int TakeAccelerator(const uint8_t* text, size_t length);  // 1 found
int SetFieldPiece(int piece, const uint8_t* text, size_t length);  // of the field block: 0, -1 no room
// Menu id 111 (startKey -6: the fields clicked or met with the space bar
// in turn) or key 524 (the field under the cursor): rising tab positions; the last one.
int NumberTabOrderByPointing(int16_t startKey);
int EditFieldValuesAtCursor();             // key 525: 1 when the field was written
int16_t RunValuesDialog();                 // "$fldvals" on the field block: its exit key, 0 refused

// field_options.cpp: the option dialogs' numbers are fixed-width digits
// written by WriteDecimalDigits and read back by ParseDigits, the shared
// text routines (runtime/text_routines.h, included here for every module).
using kiv::ParseDigits;
using kiv::WriteDecimalDigits;

// panel_commands.cpp
int OpenEditedPanel(int command);          // 21 list, 22 new, 165 undo, 0 reload
int LoadEditedPanel(bool undoReload = false);
int BuildDefaultPanel();
int AskSaveWork();                         // 0 go on, 27 stay
int SavePanel(int saveAs);                 // 0, 27 cancelled, -1 the write failed
// The current panel's COBOL data record and control-value positions as a
// save lays them out; a toolbar's follow its panel's.
void LayOutSavedRecord(int dataStart, int areaStart);
int AskNewPanelName(Name& out, int saving);
int WritePanelToLibrary(const Name& name, bool asNew);
int DeletePanelCommand();
int ChoosePanelFromList(Name& out);        // 13 chosen, 27 cancelled
// A panel member's title (at most 20 characters) from its first bytes.
std::string OpenListTitle(ByteView member);
struct StoredNames {
    Name menu, toolbar;  // zero when not set
};
StoredNames StoredMemberNames(ByteView member);
int LoadPanelForTrial(const Name& name, bool sizing = false);  // the LOAD-PANEL answer
int TryPanel();
int SizePanelWindow();
int RunPanelCommand(int16_t menuId);       // the menu commands that lie here

// item_insert.cpp: mode 1 the user points at the cell, 2 the editor cursor
int InsertTextItem(int mode);
int InsertControl(int mode, int16_t key);
int PickCell(int16_t& row, int16_t& column);  // 0 clicked; -1, the cell (-99, -99)
// A group (key 513 or menu id 81) or repeat group (514, 82) at the cell of
// the mode; its id is the panel's first free one.
int CreateGroupAt(int mode, int16_t key);
int RefuseRepeatGroupInToolbar();          // 1 refused (the toolbar is the target)
int ToggleMenuBar();                       // key 512: a new menu bar, or its menu edited
int RemoveMenuBar();
int DrawMenuBar(bool withFrame);           // the edited panel's menu line on "$mscrwin"
int StartToolbar();                        // menu id 83
int CreateToolbarWindow();                 // 0; -1 the window could not be opened
int RemoveToolbar();                       // menu id 84
int ResizeToolbar(int distance);           // pixels; never below two rows
int GetToolbarWindow();                    // GET-WINDOW "$tbarwin" into the window block
int SetToolbarSeparator(int remove, uint8_t* flag);  // flag: the line-style byte, may be null

// item_delete.cpp
int DeleteAtCursor(int16_t command);       // menu ids 53, 54, 86, 87; key 521 points
int DeleteFieldItem();                     // the current field

// group_editing.cpp
// Group block: result, table 12; 14, 48, D, member bytes, title bytes; parts
// B, C, D. Repeat-group block: result, table 10; 44, 4, D, member bytes.
inline constexpr size_t kGroupBlockSize = 280, kGroupPartB = 2 + 12, kGroupPartC = kGroupPartB + 14, kGroupPartD = kGroupPartC + 48;
inline constexpr size_t kGroupDSize = kGroupBlockSize - kGroupPartD;
inline constexpr size_t kMaxGroupMembers = 50;  // what a read of 100 member bytes gives back
inline constexpr size_t kRepeatGroupBlockSize = 568, kRepeatPartB = 2 + 10, kRepeatPartC = kRepeatPartB + 44,
                        kRepeatPartD = kRepeatPartC + 4, kRepeatDSize = 500;
inline constexpr size_t kRepeatMemberCount = 42;  // part B word 21
inline constexpr size_t kMaxRepeatGroupMembers = kRepeatDSize / 2;
// A repeat group's file name or texts, with the member ids they belonged to.
struct RepeatGroupTexts {
    enum Kind { kNone, kFile, kTexts } kind = kNone;
    std::vector<int16_t> members, counts, widths;
    std::vector<std::vector<uint8_t>> texts;  // per member: counts x widths bytes
    std::vector<uint8_t> fileName;
};
int ReadGroupBlock(int16_t id);            // GET-GROUP into the group block
int ReadRepeatGroupBlock(int16_t id);
int EditGroupAtCursor();                   // menu id 81
int EditRepeatGroupAtCursor();             // menu id 82
int MoveGroup();                           // 0 moved; -1 no group or cancelled
int MoveRepeatGroup();
// The move itself, on the group (repeat group) in its block.
int MoveGroupTo(int row, int column, int width, int height);
int MoveRepeatGroupTo(int row, int column, int width, int height);
int RefreshGroupMembers(int16_t id);
int RefreshRepeatGroupMembers(int16_t id);
int DeleteGroupById(int16_t id);           // 0; -1 no such group
int DeleteRepeatGroupById(int16_t id);
int RebuildGroupFromRectangle();           // on the group block
int RebuildRepeatGroupFromRectangle();
int CollectGroupMembers();                 // the repeat group of the last member that has one
int CollectRepeatGroupMembers();
RepeatGroupTexts SaveRepeatGroupTexts();
// The texts behind the block's member ids; the part D bytes used.
size_t LayOutRepeatGroupTexts(const RepeatGroupTexts& texts);
int RestoreRepeatGroupTexts(const RepeatGroupTexts& texts);  // laid out, then SET-REPEAT-GROUP
int RefreshRepeatGroup(int16_t id, int mode);
int ReportMoveInGroup();

// panel_properties.cpp: the panel property dialogs (menu ids 85, 101-113) on
// the panel block and the edit target's state; each answers 0.
int EditPanelAppearance();
int EditPanelInputOptions();
int EditPanelNumericOptions();
int EditCursorControl();
int EditPanelSupport();
int EditExitKeys();
int EditCursorKeys();
int EditPanelDataOptions();
int EditTextOptions();
int EditPanelSizing();
int EditToolbarOptions();
int RunPanelPropertyCommand(int16_t menuId);  // -1 for an id that is no dialog
// The "$sizing " control change on dialog field `field`, on its data and state area.
void SizingControlChange(uint8_t* data, uint8_t* state, int16_t field);
// Cell-fraction names by power of two; the column fraction stops at 1/8.
inline constexpr const char* kCellFractionNames[5] = {"None     ", "1/2 cell ", "1/4 cell ", "1/8 cell ", "1/16 cell"};
int FractionIndex(const uint8_t* name, int limit);  // 0 when no name is equal
// The panel block's variable part: pieces 1-8, at most 2,500 bytes.
inline constexpr size_t kPanelVariableSize = 2500;
size_t PanelPieceOffset(const std::vector<uint8_t>& block, int piece);  // from the part's start
int ResizePanelPiece(std::vector<uint8_t>& block, size_t n, size_t offset, size_t old);  // 0; -1 refused
int GrowCursorKeyPiece(std::vector<uint8_t>& block, size_t start, int slot);
int WriteCursorKeysToPanel(std::vector<uint8_t>& block, const std::array<int16_t, 25>& keys);
int SetEditingKeys(std::vector<uint8_t>& block);
// The panel block's new cell (words 17, 18) against the window block's old
// one; 0, or -1 when a cell is not positive (nothing changed).
int RescalePanelToCell();

// editor_dialogs.cpp
uint8_t ShowEditorMessage(const std::string& text, const std::string& title, uint8_t icon, uint8_t buttons,
                          uint8_t third);
int ChooseLibraryFile(std::string& path, const char* extension, int mode);  // 13, 27
void SetPathFileName(const uint8_t* name, uint8_t* path);  // 12 and 80 characters
int NewLibraryFile(std::string& path);                      // 13, 27
int CreateNewLibraryFile(std::string& path, const std::string& name);
int CheckFileExtension(const std::string& name);            // 0, -1
int ChooseImageFieldFile();
int CheckDirectoryInSearchPath(const std::string& path, size_t n);
int RunHelpCommand(int16_t menuId);
int ShowAboutBox();
int ShowHelpIndex();
int WriteKeyName(int key, char* out);  // three characters
// The next key pressed into a three-digit field; an event keeps the old value.
int CaptureKeyInto(int16_t fieldId, uint8_t* field, int16_t occurrence);
extern const char* const kAboutText;

}  // namespace kiv::editor
