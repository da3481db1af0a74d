/*
 * Gives an owner window a companion: a second window that becomes its parent and shows a panel
 * above it. The owner's companion word holds that panel's rows, -1 for a companion without a panel
 * and 0 for none. The owner reaches the companion through its parent number or the name built from
 * its own number, and the companion finds the owner from the digits in that name. Creation and
 * naming come first, then panels are loaded or removed and ConverseCompanionPanel runs the input.
 * Routines that visit the parent start with the owner as current window and select it again
 * afterwards.
 */
#include "runtime/companion_window.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "runtime/blocks.h"
#include "runtime/build.h"
#include "runtime/converse.h"
#include "runtime/field_record.h"
#include "runtime/key_translation.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/panel_object.h"
#include "runtime/results.h"
#include "runtime/window_list.h"

namespace kiv {
namespace {

constexpr size_t kMaxOwnerCopy = 400;
constexpr const char* kCompanionName = "$par0000";
constexpr uint8_t kStatusBarOption = 0x20;
constexpr size_t kPanelHelpKeyWord = 7;
constexpr int16_t kKeyHelpRequest = 999;

struct CompanionState {
    int16_t ownerNumber = 0;  // remembered by UseOwnerWindow(1)
};
CompanionState companionState;

// WindowB and WindowC look up the current window on each call, so the same expression means
// another window after a select. A view kept in a variable does not follow.
ByteView WindowB() { return CurrentPointers().window.b; }
ByteView WindowC() { return CurrentPointers().window.c; }
int16_t CurrentNumber() { return WindowB().I16(wb::number); }

// What the owner gets once its companion exists: the parent, its place below
// the companion panel, no menu, frame or status bar of its own.
void DetachOwnerParts(ByteView b, ByteView c, int16_t companion, int16_t rows) {
    b.SetI16(wb::parent, companion);
    // Whole quarters only: 10 rows put the owner at row 2, and negative rows count as 0.
    b.SetI16(wb::positionRow, static_cast<int16_t>(std::max<int16_t>(rows, 0) / 4));
    b.SetI16(wb::positionColumn, 0);
    b.SetI16(wb::menuFlag, 0);
    c.Sub(wc::menu, kNameLength).Fill(0);
    c.SetByte(wc::type, 'n');
    c.SetByte(wc::options, static_cast<uint8_t>(c.Byte(wc::options) & ~kStatusBarOption));
    // The one-shot show letters belong to the companion's first show.
    if constexpr (!kLocalBuild) {
        if (c.Byte(wc::show) == 'a' || c.Byte(wc::show) == 'i') c.SetByte(wc::show, 0);
    }
}

void ChangeVisibleRows(int delta) {
    WindowB().SetI16(wb::visibleRows, static_cast<int16_t>(WindowB().I16(wb::visibleRows) + delta));
}

}  // namespace

// Only the last three decimal digits of the number go into the name, behind a fixed zero: window
// 12 gives "$par0012", window 1234 gives "$par0234".
void CompanionNameOf(int16_t number, uint8_t* name) {
    std::memcpy(name, kCompanionName, kNameLength);
    const int n = static_cast<uint16_t>(number) % 1000;
    name[5] = static_cast<uint8_t>('0' + n / 100);
    name[6] = static_cast<uint8_t>('0' + n / 10 % 10);
    name[7] = static_cast<uint8_t>('0' + n % 10);
}

// Both the "$par" start and the option bit must be there, so a window that merely has such a name
// does not count. The size test comes first because memcmp reads the view's memory directly.
bool IsCompanionWindow() {
    return WindowC().size() >= 8 && std::memcmp(WindowC().data(), "$par", 4) == 0 &&
           (WindowC().Byte(wc::options) & kCompanionOption);
}

// Builds the companion from a copy of the owner's block and returns its number, or 0 if the copy
// is too large or does not open. With afterOpen the owner is the current window and is current
// again on success; otherwise ownerBlock describes an owner still to be opened, and the companion
// stays current.
int16_t CreateCompanionWindow(uint8_t* ownerBlock, int afterOpen, const uint8_t* panelName) {
    int16_t owner = 0;
    uint8_t show = 0;
    std::vector<uint8_t> copy;
    if (afterOpen) {
        owner = CurrentNumber();
        show = WindowC().Byte(wc::show);
        WindowC().SetByte(wc::show, 'y');
        const ElementParts& w = CurrentPointers().window;
        copy.assign(2 + w.a.size() + w.b.size() + w.c.size() + w.d.size(), 0);
        // One copy takes all four parts, which works only because they lie next to each other in
        // memory from part a on. The two bytes in front stay 0 as the result word.
        ByteView(copy.data(), copy.size()).CopyIn(2, w.a.data(), copy.size() - 2);
    } else {
        const CompositeBlock b(ownerBlock, kPartDSizeWord);
        copy.assign(b.Bytes().data(), b.Bytes().data() + b.Bytes().size());
    }
    if (copy.size() > kMaxOwnerCopy) return 0;  // rule 3
    const CompositeBlock c(copy.data(), kPartDSizeWord);
    {
        // The copy's cell from its font: its visible size becomes pixels, its cells are 1 pixel.
        const ElementParts kept = CurrentPointers().window;
        // ComputeWindowCellSize takes no argument and works on the current window, so the copy
        // stands in for it during the call and the kept pointers go back at once.
        SelectElementParts(CurrentPointers().window, c);
        ComputeWindowCellSize();
        CurrentPointers().window = kept;
    }
    const int16_t ownerRows = c.PartB().I16(wb::companion);
    // The companion must have room for its panel and the owner below it: 200 visible rows and a
    // companion word of 40 give 240. The virtual size is then set equal to this.
    if (ownerRows > 0) c.PartB().SetI16(wb::visibleRows, static_cast<int16_t>(c.PartB().I16(wb::visibleRows) + ownerRows));
    c.PartB().SetI16(wb::virtualColumns, c.PartB().I16(wb::visibleColumns));
    c.PartB().SetI16(wb::virtualRows, c.PartB().I16(wb::visibleRows));
    c.PartB().SetI16(wb::cellWidth, 1);
    c.PartB().SetI16(wb::cellHeight, 1);
    // The copy must not carry the owner's companion word, or the companion would pass for an owner
    // itself.
    c.PartB().SetI16(wb::companion, 0);
    c.PartB().SetI16(wb::number, 0);
    // The name is provisional, as the owner may have no number yet. With afterOpen the final name
    // is set below; otherwise NameCompanionWindow sets it.
    c.PartC().CopyIn(wc::name, kCompanionName, kNameLength);
    c.PartC().Sub(wc::panel, kNameLength).Fill(0);
    c.PartC().SetByte(wc::options, static_cast<uint8_t>(c.PartC().Byte(wc::options) | kCompanionOption));
    c.PartC().SetByte(wc::scrollBars, 'n');
    c.PartC().SetByte(wc::background, 0);
    if (afterOpen) c.PartC().SetByte(wc::show, 'y');
    if (OpenWindow(copy.data()) != RC_OK) {
        if (afterOpen) {
            // The owner is selected before its show letter is put back, because WindowC writes to
            // whichever window is current.
            SelectWindowByNumber(owner);
            WindowC().SetByte(wc::show, show);
        }
        return 0;
    }
    const int16_t companion = CurrentNumber();
    int16_t rows = ownerRows;
    if (afterOpen) {
        // A null name, or one starting with a blank or zero, means no panel; then, as after a
        // failed load, the rows from the owner's block stand.
        if (panelName && panelName[0] > ' ' && LoadPanel(panelName) == RC_OK) {
            const int16_t height = CurrentPointers().properties.b.I16(2);
            WindowC().CopyIn(wc::panel, panelName, kNameLength);
            ChangeVisibleRows(height);
            // The height of the loaded panel replaces the owner's old word: a height of 40 adds 40
            // visible rows to the companion and puts the owner at row 10.
            rows = height;
        }
        WindowC().SetByte(wc::show, show);
        if (show != 'y') CreatePanelWindow();
        uint8_t name[kNameLength];
        CompanionNameOf(owner, name);
        WindowC().CopyIn(wc::name, name, kNameLength);
        SelectWindowByNumber(owner);
        if (rows > 0) WindowB().SetI16(wb::companion, rows);
        WindowC().SetByte(wc::show, show);
        DetachOwnerParts(WindowB(), WindowC(), companion, rows);
    } else {
        const CompositeBlock b(ownerBlock, kPartDSizeWord);
        // The owner is not open yet, so the changes go into the caller's block, and opening it
        // afterwards makes it a child of the companion.
        DetachOwnerParts(b.PartB(), b.PartC(), companion, rows);
    }
    return companion;
}

// Needs the owner as current window with its final number. A parent that is not a companion keeps
// its name.
void NameCompanionWindow() {
    const int16_t owner = CurrentNumber(), parent = WindowB().I16(wb::parent);
    if (parent <= 0 || SelectWindowByNumber(parent) != 0) return;
    if (IsCompanionWindow()) {
        uint8_t name[kNameLength];
        CompanionNameOf(owner, name);
        WindowC().CopyIn(wc::name, name, kNameLength);
    }
    SelectWindowByNumber(owner);
}

// Changes the companion's panel height and moves the owner to match. Nonzero visible rows in
// windowBlock are taken as the height; 0 means that the panel named in the block is loaded and
// gives it. A companion word of 0 ends the call, while -1 is accepted and counts as 0 old rows.
int16_t LoadCompanionPanel(uint8_t* windowBlock) {
    const int16_t owner = CurrentNumber(), parent = WindowB().I16(wb::parent);
    const int16_t word = WindowB().I16(wb::companion);
    if (word == 0 || parent <= 0) return RC_NOT_DONE;
    const int oldRows = std::max<int16_t>(word, 0);
    const CompositeBlock b(windowBlock, kPartDSizeWord);
    int rows = b.PartB().I16(wb::visibleRows);
    if (rows == 0) {
        uint8_t panel[kNameLength] = {};
        b.PartC().CopyOut(wc::panel, panel, kNameLength);
        WindowB().SetI16(wb::companion, 1);
        if (SelectWindowByNumber(parent) != 0) return RC_NOT_DONE;
        if (LoadPanel(panel) != RC_OK) {
            // The -1 is stored in the companion word to mark a companion without a panel, and only
            // then raised to 0 for the sizes below.
            rows = -1;
        } else {
            rows = CurrentPointers().properties.b.I16(2);
            WindowC().CopyIn(wc::panel, panel, kNameLength);
        }
        SelectWindowByNumber(owner);
    }
    WindowB().SetI16(wb::companion, static_cast<int16_t>(rows));
    rows = std::max(rows, 0);
    if (SelectWindowByNumber(parent) == 0) {
        // Only the difference is applied: going from 30 to 50 rows makes the parent 20 taller and
        // puts the owner at row 12.
        ChangeVisibleRows(rows - oldRows);
        PlacePanelWindow(0);
    }
    SelectWindowByNumber(owner);
    WindowB().SetI16(wb::positionRow, static_cast<int16_t>(rows / 4));
    PlacePanelWindow(0);
    return RC_OK;
}

// A word of 0 or -1 means there is no companion panel to go to, so the active window stays as it
// is.
int16_t SelectCompanionWindow() {
    if (WindowB().I16(wb::companion) < 1) return RC_NOT_DONE;
    uint8_t name[kNameLength];
    CompanionNameOf(CurrentNumber(), name);
    return ActivateWindow(name);
}

int16_t SelectCompanionOwner() {
    if (!IsCompanionWindow()) return RC_NOT_DONE;
    const ByteView c = WindowC();
    int number = 0;
    for (size_t i = 5; i < 8; ++i) {
        if (c.Byte(i) < '0' || c.Byte(i) > '9') return RC_NOT_DONE;
        number = 10 * number + (c.Byte(i) - '0');
    }
    // ActivateWindow takes a name, but the companion knows only its owner's number, so the owner
    // is selected first to read its name.
    if (SelectWindowByNumber(static_cast<int16_t>(number)) != 0) return RC_NOT_DONE;
    uint8_t name[kNameLength];
    WindowC().CopyOut(wc::name, name, kNameLength);
    return ActivateWindow(name);
}

// Undoes LoadCompanionPanel: with 30 rows the parent shrinks by 30 and the owner returns to row 0.
// The rows are read before the word is overwritten, and the -1 left there lets a later
// LoadCompanionPanel work, which 0 would not.
int16_t RemoveCompanionPanel() {
    const int16_t owner = CurrentNumber(), parent = WindowB().I16(wb::parent);
    const int16_t rows = WindowB().I16(wb::companion);
    if (rows < 1 || parent <= 0) return RC_NOT_DONE;
    ClearWindowPanels(parent);
    SelectWindowByNumber(owner);
    WindowB().SetI16(wb::positionRow, 0);
    WindowB().SetI16(wb::companion, -1);
    PlacePanelWindow(0);
    if (SelectWindowByNumber(parent) == 0) {
        ChangeVisibleRows(-rows);
        PlacePanelWindow(0);
    }
    SelectWindowByNumber(owner);
    return RC_OK;
}

void CopyCaptionToParent() {
    const int16_t owner = CurrentNumber(), parent = WindowB().I16(wb::parent);
    const ElementParts& w = CurrentPointers().window;
    const size_t length = std::min<size_t>({ClampSize(w.a.I16(8)), w.d.size(), kMaxCaptionText});
    // The caption is copied before the select, since w refers to the current window's entries and
    // would then describe the parent.
    std::vector<uint8_t> caption(w.d.data(), w.d.data() + length);
    if (parent <= 0 || SelectWindowByNumber(parent) != 0) return;
    if (IsCompanionWindow()) StoreWindowCaption(caption.data(), caption.size());
    SelectWindowByNumber(owner);
}

// Reads back the digits CompanionNameOf wrote, so "$par0012" gives 12. The answer is 0 for a
// window that is no companion or has other characters there.
int16_t CompanionOwnerNumber() {
    if (!IsCompanionWindow()) return 0;
    int number = 0;
    for (size_t i = 5; i < 8; ++i) {
        const uint8_t c = WindowC().Byte(wc::name + i);
        if (c < '0' || c > '9') return 0;
        number = 10 * number + (c - '0');
    }
    return static_cast<int16_t>(number);
}

// Runs one converse on the companion and reports it through the caller's converse block. The
// answer is 1 for an event the caller must handle, 0 if the converse failed or the owner simply
// goes on, or one of the two help codes.
int ConverseCompanionPanel(const uint8_t* ownerName, uint8_t switchOption) {
    CurrentPointerTable& t = CurrentPointers();
    // These views are held by value, so they still name the caller's block while the converse
    // entries point to the companion's.
    const ByteView callerNumeric = t.converse.numeric, callerCharacter = t.converse.character;
    auto callerWord = [&](size_t w) { return callerNumeric.I16(2 * w); };
    auto setCallerWord = [&](size_t w, int v) { callerNumeric.SetI16(2 * w, static_cast<int16_t>(v)); };

    // A block of its own: table {6, 40, 106}, switches allowed.
    constexpr size_t kNumeric = 40, kCharacter = 106, kTable = 6;
    // With a 2-byte result word the block has 154 bytes: the table at 2, the numeric part at 8 and
    // the character part at 48.
    std::array<uint8_t, kResultWordSize + kTable + kNumeric + kCharacter> block{};
    StoreI16(&block[2], kTable);
    StoreI16(&block[4], kNumeric);
    StoreI16(&block[6], kCharacter);
    const ByteView numeric(&block[kResultWordSize + kTable], kNumeric);
    const ByteView character(&block[kResultWordSize + kTable + kNumeric], kCharacter);
    character.SetByte(cc::switchLetter, 'y');
    // The cell cursor starts at the companion's corner; the build without a
    // display leaves the two words as the owner's converse left them.
    if constexpr (!kLocalBuild) t.CursorRow = t.CursorColumn = 0;
    if (CurrentWindowRecord() && WindowC().Byte(wc::panel) > ' ') {
        // The start field is chosen first: it decides the cell cursor flag.
        uint8_t panel[kNameLength];
        WindowC().CopyOut(wc::panel, panel, kNameLength);
        const ConverseEntries outer = t.converse;
        // ChooseStartField gets no block as argument, so the companion's block is made the current
        // converse for it, and the caller's entries are put back before Converse runs.
        SetConverseBlockParts(block.data());
        if (SelectPanelByName(panel) == 0) ChooseStartField(0, 1);
        t.converse = outer;
    }
    if (WindowC().Byte(wc::cellCursorFlag) != 0) character.SetByte(cc::acceptLetter, 'k');

    auto activateOwner = [&] {
        ActivateWindow(ownerName);
        if (CurrentWindowRecord() && WindowC().Byte(wc::panel) > ' ') {
            uint8_t panel[kNameLength];
            WindowC().CopyOut(wc::panel, panel, kNameLength);
            // The field and panel look-ups at the end need the owner's panel, so it is selected
            // along with the window.
            SelectPanelByName(panel);
        }
    };
    // What took input into the companion (a button pressed, a field clicked)
    // is the companion converse's first event: one click does it.
    CarryPendingRequest();
    int answer = Converse(block.data()) == RC_OK ? 1 : 0;
    int16_t key = numeric.I16(2 * cv::keyCode), command = numeric.I16(2 * cv::commandValue);
    // Without a display a companion key and a time-out stand where a window
    // switch stands with one.
    const int16_t switchKey = kLocalBuild ? COMPANION_KEY_EVENT : WINDOW_SWITCH_EVENT;
    if (key != WINDOW_SWITCH_EVENT && key != TIMEOUT_EVENT) {
        activateOwner();
        if (key != CLOSE_EVENT && key != MENU_EVENT && key != WINDOW_SIZE_EVENT) {
            // The caller sees one event code for companion keys and finds the key itself in the
            // command word: key 300 arrives as COMPANION_KEY_EVENT with command 300. Close, menu
            // and size events keep their own code and command.
            command = key;
            key = COMPANION_KEY_EVENT;
        }
    }
    if (key == switchKey || key == TIMEOUT_EVENT) {
        const bool backToOwner = CurrentWindowRecord() && std::memcmp(WindowC().data() + wc::name, ownerName, kNameLength) == 0;
        // A switch to a third window stands only with a nonzero switchOption, and answer then
        // stays as Converse left it. A time-out leads back to the owner in either case.
        if (backToOwner || switchOption == 0 || key == TIMEOUT_EVENT) {
            activateOwner();
            answer = 0;
        }
    }
    if (key != WINDOW_SWITCH_EVENT) {
        // The owner's field becomes the one left last; the companion's field the last one.
        for (size_t w = 0; w < 3; ++w) setCallerWord(cv::cursorFieldId + w, callerWord(cv::lastFieldId + w));
        CopyPart(callerCharacter.Sub(cc::cursorFieldName, kFieldNameSize), callerCharacter.Sub(cc::lastFieldName, kFieldNameSize));
        for (size_t w = 0; w < 3; ++w) setCallerWord(cv::lastFieldId + w, numeric.I16(2 * (cv::cursorFieldId + w)));
        CopyPart(callerCharacter.Sub(cc::lastFieldName, kFieldNameSize), character.Sub(cc::cursorFieldName, kFieldNameSize));
        if (CurrentWindowRecord()) CopyPart(callerCharacter.Sub(cc::panelName, kNameLength), WindowC().Sub(wc::panel, kNameLength));
        setCallerWord(cv::keyCode, key);
        setCallerWord(cv::commandValue, command);
    }
    if (answer == 1 && key == COMPANION_KEY_EVENT) {
        const FieldView f = FieldById(callerWord(cv::cursorFieldId));
        // The owner's field is asked before its panel, so field help wins if both have the same
        // key. A command of 0 is excluded, as it would match an unset key word.
        if (CurrentPanelObject() && f.Exists() && f.Number(fb::buttonKey) == command && command != 0) answer = kCompanionFieldHelp;
        else if (CurrentPanelObject() && command != 0 && command == PanelWord(kPanelHelpKeyWord)) answer = kCompanionPanelHelp;
        // The help request key goes on with the owner once its help is shown.
        else if (command == kKeyHelpRequest && ShowHelp(1, ByteView()) != 0) answer = 0;
    }
    return answer;
}

void ApplyShowModeToParent(uint8_t letter) {
    const int16_t owner = CurrentNumber(), parent = WindowB().I16(wb::parent);
    if (parent <= 0 || SelectWindowByNumber(parent) != 0) return;
    if (IsCompanionWindow()) ApplyShowMode(letter);
    SelectWindowByNumber(owner);
}

// Called with 1 and then 0 around work on the companion: the first call selects the owner's
// parent, the second returns to the owner. The number is cleared first, so the second call does
// nothing if the first selected nothing. There is one slot, so pairs must not nest.
void UseOwnerWindow(int on) {
    if (on) {
        companionState.ownerNumber = 0;
        const ByteView b = WindowB();
        if (b.empty() || b.I16(wb::companion) == 0 || b.I16(wb::parent) <= 0) return;
        const int16_t number = b.I16(wb::number);
        if (SelectWindowByNumber(b.I16(wb::parent)) == 0) companionState.ownerNumber = number;
        return;
    }
    if (companionState.ownerNumber != 0) SelectWindowByNumber(companionState.ownerNumber);
    companionState.ownerNumber = 0;
}

}  // namespace kiv
