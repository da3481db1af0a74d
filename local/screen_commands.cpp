// The screen-command interpreter of the display-less build: HOST-SCREEN-COMMAND
// runs the three-character command of a ScreenCommandDescriptor (see
// screen_descriptor.h). Every display step is a request, a FunctionCode and a
// ParameterBlock shaped as an application passes them, sent through the seam
// of screen_services.h; the panel model of this library is read to choose
// what to send. Owns the save stack and the state between commands.
//
// Save stack: a depth and a state byte per level: 0 free, 1 saved by "sav"
// (the next display opens a window over the current one), 2 a window was
// opened on this level.
//
// Rules:
//  1. The stack holds kMaxSaveDepth levels, one window each at most: a "sav"
//     or a new window beyond it answers -5 ("SYS") and changes nothing.
//  2. Failures never raise: the text goes over the command and into the
//     debug file, and the number is the answer.
//  3. Host areas are read and written within the sizes of the descriptor's
//     table only.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "local/screen_descriptor.h"
#include "local/screen_services.h"
#include "runtime/config.h"
#include "runtime/converse.h"
#include "runtime/current_pointers.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "runtime/group_record.h"
#include "runtime/key_translation.h"
#include "runtime/menu_object.h"
#include "runtime/panel_object.h"
#include "runtime/repeat_group.h"
#include "runtime/repeat_group_rows.h"
#include "runtime/screen_command_hooks.h"
#include "runtime/window_list.h"

namespace kiv {
namespace {

inline constexpr int kMaxSaveDepth = 48;  // window numbers 1..49 bound what can be open
// The number picks the text the host sees: -1 FUN, -2 PAR, -3 FIL, -4 PAN, -5 SYS. The order must
// match the table in SetScreenFailureText.
inline constexpr int16_t kFailNotCommand = -1, kFailParameter = -2, kFailLibrary = -3, kFailPanel = -4;
inline constexpr int16_t kFailSystem = -5, kFailConverse = -99;
// A result word, three table words, then the numeric and the character part. The numeric part
// therefore starts at byte 8, the offset used wherever the block is read.
inline constexpr size_t kConverseBlockSize = 2 + 6 + kConverseNumericSize + kConverseCharacterSize;
// Negative key codes are events and not keys. RunConverse settles some of them itself, and
// WriteResults turns others into a key the host can use.
inline constexpr int16_t kMenuEvent = -6, kCloseEvent = -5, kFieldLeftEvent = -4, kControlChangeEvent = -2;
inline constexpr int16_t kDisplayOnlyButtonEvent = -8;

// State that outlives one command. A single instance serves the whole process, so commands must
// run one after the other.
struct Interpreter {
    int16_t depth = 0;
    // Indexed by depth, which starts at 1, hence the extra entry. Entry 0 stays 0, so it can be
    // read when nothing is saved.
    std::array<uint8_t, kMaxSaveDepth + 1> level{};
    // The depth left after a display closed a level on its own. The host's own "res" for that
    // level arrives later at this depth and must be swallowed, or one window too many would close.
    int16_t skipRestoreDepth = 0;
    // Set when the first level came from a display and not from "sav". Restore refuses to close
    // such a level while it is the only one.
    bool autoPushed = false;
    // The menu command that ended the last converse. The next display picks it up and drops it,
    // whichever panel that display names.
    int16_t pendingMenu = 0;
    bool dupRead = false, dupOne = false;
    // Whether the last completed display sent SHOW_WINDOW. It decides if a message box may appear
    // and if a deferred window must be shown first.
    bool previousShown = true;
    bool modeAfterSave = false;
    // A field id remembered by RunConverse and used up by the next BindAreas that finds its panel;
    // 0 means none.
    int16_t keptField = 0;
    // The last four bytes take the panel name, so panel "ABCD" is also looked for as "$$$$ABCD". A
    // panel found under that name is treated as temporary.
    std::array<uint8_t, 8> tempName{'$', '$', '$', '$', ' ', ' ', ' ', ' '};
    std::array<uint8_t, kConverseBlockSize> converse{};
};
Interpreter state;

using Name = std::array<uint8_t, 8>;

// One run of a display command: what the steps learn on the way.
struct Display {
    const uint8_t* descriptor;
    // A view of the host's own three bytes and not a copy: writing to it changes what the host
    // finds after the call.
    ByteView command;
    Name name{};
    bool hidden = false;
    // True if the window already held the panel before this command. Such a panel is not
    // positioned again.
    bool inStore = false;
    // Step 12 closes the panel, and step 10 holds no converse on it. Set for "$$$$" names, hidden
    // displays and short top-line panels.
    bool temporary = false;
    bool poppedUp = false;
    bool shown = false;
    // Counts the automatic restores of step 5. The same Display is passed on, so the count
    // survives the recursion and bounds it.
    int reruns = 0;
    int16_t cursorFieldId = 0;  // the field current when the areas were bound
    bool conversed = false;
};

// Optional slots are read and written through this without asking Has first; the steps take an
// empty view as an absent slot.
ByteView Area(const uint8_t* d, size_t slot, size_t size) { return DescriptorView(d, slot, size); }
bool Has(const uint8_t* d, size_t slot) { return DescriptorArea(d, slot) != nullptr; }

// The number must be negative. For -2 the index is 2 - 1 = 1, "PAR"; -99 is capped at 5 and gives
// "SYS". The text replaces the command, so the host has to set its command again before the next
// call.
int16_t SetScreenFailureText(const uint8_t* d, int16_t number) {
    static constexpr const char* texts[] = {"FUN", "PAR", "FIL", "PAN", "SYS"};
    const char* text = texts[std::min<int>(-number, 5) - 1];
    Area(d, sd::command, 3).CopyIn(0, reinterpret_cast<const uint8_t*>(text), 3);
    LogScreenText(text);
    return number;
}

int16_t SendEmpty(int16_t code) {
    uint8_t block[2] = {};
    return SendRequest(code, block, sizeof block);
}

// The name goes behind the result word as eight blank-padded bytes without a terminator, so the
// names passed in must be filled to full length.
int16_t SendName(int16_t code, const Name& name) {
    uint8_t block[2 + 8] = {};
    std::memcpy(block + 2, name.data(), 8);
    return SendRequest(code, block, sizeof block);
}

// The host's area goes out as it is, with no result word or table in front and with size 0. An
// absent slot sends nothing, so an earlier binding is not replaced.
void SendArea(int16_t code, uint8_t* area) {
    if (area) SendRequest(code, area, 0);
}

// WRITE-OBJECT-PART: table 8, 8, 7, length; offset, repeat-group id; area
// and part letters, piece letter, flag; the bytes from byte 25.
void SendCopyBytesRequest(uint8_t area, uint8_t part, int16_t offset, const uint8_t* bytes, size_t length,
                          int16_t id = 0, uint8_t piece = 0, uint8_t flag = 0) {
    // The 25 bytes in front are the result word (2), the table (8), offset and id (8) and the
    // letters (7). The data therefore starts at byte 25, and an empty write still has a complete
    // header.
    std::vector<uint8_t> block(25 + length, 0);
    StoreI16(&block[2], 8);
    StoreI16(&block[4], 8);
    StoreI16(&block[6], 7);
    StoreI16(&block[8], static_cast<int16_t>(length));
    StoreI16(&block[10], offset);
    StoreI16(&block[12], id);
    block[18] = area;
    block[19] = part;
    block[20] = piece;
    block[22] = flag;
    if (length) std::memcpy(&block[25], bytes, length);
    SendRequest(WRITE_OBJECT_PART, block.data(), block.size());
}

// The offset counts bytes while the list counts words: {columns, rows} at offset 0 fills bytes 0
// to 3. The words go out in list order, so they must be neighbours in the target part.
void SendWords(uint8_t area, uint8_t part, int16_t offset, std::initializer_list<int16_t> words, int16_t id = 0) {
    std::vector<uint8_t> bytes(2 * words.size());
    size_t k = 0;
    for (int16_t w : words) StoreI16(&bytes[2 * k++], w);
    SendCopyBytesRequest(area, part, offset, bytes.data(), bytes.size(), id);
}

std::array<uint8_t, 94> LibraryRequest(ByteView nameArea) {
    std::array<uint8_t, 94> block{};
    StoreI16(&block[2], 10);
    StoreI16(&block[6], 2);
    StoreI16(&block[8], 80);
    StoreI16(&block[10], 80);
    size_t n = 0;
    while (n < nameArea.size() && nameArea.Byte(n) != 0) ++n;
    // At most 79 of the 80 bytes are filled, so the last byte stays zero and the name is
    // terminated. A longer name is cut.
    std::memcpy(&block[14], nameArea.data(), std::min<size_t>(n, 79));
    return block;
}

int16_t SendOpenLibrary(const uint8_t* d) {
    const ByteView name = Area(d, sd::libraryName, kLibraryNameArea);
    size_t n = 0;
    while (n < name.size() && name.Byte(n) != 0) ++n;
    LogScreenText(std::string_view(reinterpret_cast<const char*>(name.data()), n));
    auto block = LibraryRequest(name);
    return SendRequest(OPEN_LIBRARY, block.data(), block.size()) != 0 ? kFailLibrary : 0;
}

// The depth must be above 0, which callers check first; otherwise it would fall below zero and
// index outside the level array.
void CloseLevel() {
    state.level[static_cast<size_t>(state.depth)] = 0;
    --state.depth;
    SendEmpty(CLOSE_WINDOW);
}

bool WindowOpen() { return CurrentWindowRecord() != nullptr; }

// The setting is read at most once between resets, so a later change to the configuration has no
// effect. Just the exact text "1" counts: "10" or a missing key leaves dupOne false.
void ReadDupOnce() {
    if (state.dupRead) return;
    state.dupRead = true;
    const char* dup = LookupConfigKey("?DUP");
    state.dupOne = dup && dup[0] == '1' && dup[1] == 0;
}

bool PanelOfWindow(const Name& name) {
    return WindowOpen() && FindPanelObjectOfWindow(name.data(), CurrentWindowNumber()) != nullptr;
}

// Makes the current window's panel of that name current in the model.
bool SelectModelPanel(const Name& name) { return WindowOpen() && SelectPanelByName(name.data()) == 0; }

// Reads the panel that is current in the model, so a successful SelectModelPanel has to come
// first.
uint8_t PropertiesByte(size_t n) { return CurrentPointers().properties.c.Byte(n); }

// The byte is changed in the model and also sent, so that the model and whoever answers the
// requests hold the same flags.
void WritePropertiesByte66(uint8_t value) {
    CurrentPointers().properties.c.SetByte(66, value);
    SendCopyBytesRequest('P', 'C', 66, &value, 1);
}

// A panel overlaps the named one when it lies inside it (see the checks).
bool Overlaps(int r, int h, int rows, int R, int H) {
    // Works on one axis, so callers ask once for rows and once for columns. With R = 5 and H = 10,
    // a panel at 8 of height 4 ends at 12 and counts, while one at 12 ends at 16 and does not. The
    // last case applies when h is 0: a panel starting at 2 with 6 rows reaches 8, past 5, and
    // counts.
    return r == R || (r > R && r + h <= R + H) || (r < R && h == 0 && r + rows > R);
}

}  // namespace

// Closes other panels of the current window that the named one covers, then makes the named panel
// current again and has it redrawn. With flag set, the word at byte 14 of its object is held at
// zero meanwhile and put back at the end.
void CloseOverlappedPanels(const Name& name, bool flag) {
    if (!SelectModelPanel(name)) return;
    const ByteView b = CurrentPointers().properties.b;
    const int W = b.I16(0), H = b.I16(2), R = b.I16(4), C = b.I16(6);
    uint8_t* object = CurrentPanelObject();
    const uint16_t definitionLength = object ? LoadU16(object + 14) : 0;
    if (flag && object) StoreU16(object + 14, 0);
    std::vector<Name> noted;
    int others = 0;
    std::array<uint8_t, 8> next;
    std::memset(next.data(), ' ', next.size());
    std::vector<Name> panels;
    // All names are gathered before a panel is loaded, since LoadPanel below changes the current
    // panel. The walk starts from a blank name.
    while (GetNextPanelName(ByteView(next.data(), next.size())) == 1) {
        Name n;
        std::memcpy(n.data(), next.data(), 8);
        if (n == name) continue;
        panels.push_back(n);
    }
    for (const Name& n : panels) {
        // Loading makes the panel current, which is why the properties read next are its own. One
        // that fails to load is skipped and does not count among the others.
        if (LoadPanel(n.data()) != 0) continue;
        ++others;
        const ByteView o = CurrentPointers().properties.b;
        const int r = o.I16(4), c = o.I16(6);
        int h = o.I16(2), w = o.I16(0);
        // Zero sizes change the test: a panel now counts if it starts inside the named one or
        // reaches into it from before, instead of having to lie wholly inside. The real sizes are
        // still passed as the third argument.
        if (GetScreenFlag(ScreenFlagOverlapTest)) h = w = 0;
        if (!Overlaps(r, h, o.I16(2), R, H) || !Overlaps(c, w, o.I16(0), C, W)) continue;
        // The list holds five names; a sixth overlapping panel stays.
        if (noted.size() < 5) noted.push_back(n);
        // Reached with the flag set, or for a panel of zero width. The width grows by one, for
        // instance from 40 to 41, in the model and by request alike.
        if (w == 0) {
            const int16_t columns = static_cast<int16_t>(o.I16(0) + 1);
            o.SetI16(0, columns);
            SendWords('P', 'N', 0, {columns});
        }
    }
    if (!noted.empty()) {
        // Closed in the reverse of the order in which they were found.
        for (auto it = noted.rbegin(); it != noted.rend(); ++it) {
            SendName(CLOSE_PANEL, *it);
            LogScreenText("cleared2" + std::string(reinterpret_cast<const char*>(it->data()), 8));
        }
        if (R == 0 && H >= 6) SendEmpty(REMOVE_MENU);
        SendControlRequest(CTL_DRAIN_MESSAGES);
    }
    // Found again by name: closing the others moved the objects in the store.
    if (flag && object) {
        if (uint8_t* o = FindPanelObjectOfWindow(name.data(), CurrentWindowNumber())) StoreU16(o + 14, definitionLength);
    }
    // The loop left another panel current, so the named one is selected again. With nothing closed
    // it is displayed, after a closing it is loaded, and with no other panel loaded neither
    // request goes out.
    SelectModelPanel(name);
    if (others > 0) SendName(noted.empty() ? DISPLAY_PANEL : LOAD_PANEL, name);
}

namespace {

int16_t RunDisplay(Display& run);

// Rule 2 of the descriptor: the entries the host's table holds.
size_t RepeatEntryLimit(const uint8_t* d) {
    // A host that leaves out the count must supply a table of 20 entries, since that is how many
    // may be read and written.
    return Has(d, sd::repeatGroupCount) ? ClampSize(Area(d, sd::repeatGroupCount, 2).I16(0)) : 20;
}

// Steps 9: the ConverseBlock and the areas, in the order the host expects.
void BindAreas(Display& run) {
    const uint8_t* d = run.descriptor;
    // The block is kept between commands, so it is cleared here; otherwise key, cursor and options
    // of the last converse would leak into this one.
    std::fill(state.converse.begin(), state.converse.end(), 0);
    ByteView cb(state.converse.data(), state.converse.size());
    cb.SetI16(2, 6);
    cb.SetI16(4, static_cast<int16_t>(kConverseNumericSize));
    cb.SetI16(6, static_cast<int16_t>(kConverseCharacterSize));
    ByteView numeric = cb.Sub(8, kConverseNumericSize), chars = cb.Sub(8 + kConverseNumericSize, kConverseCharacterSize);
    chars.CopyIn(cc::panelName, run.name.data(), 8);
    auto& t = CurrentPointers();
    // If the panel is not in the model, the areas are still bound by request, but the steps that
    // need its sizes, groups or fields are left out.
    const bool model = SelectModelPanel(run.name);
    SendArea(BIND_DATA_AREA, DescriptorArea(d, sd::data));
    // The 0x20 bit is cleared first and set again just when a colour area is bound, so it cannot
    // remain from an earlier display. A byte of 0x34 becomes 0x14.
    if (model) WritePropertiesByte66(static_cast<uint8_t>(PropertiesByte(66) & ~0x20));
    // A field data area takes the place of the separate attribute and type areas, so neither of
    // those is bound when it is present.
    if (!Has(d, sd::fieldData)) {
        if (GetScreenFlag(ScreenFlagBindAttributes) && Has(d, sd::attributes)) {
            SendArea(BIND_COLOUR_AREA, DescriptorArea(d, sd::attributes));
            if (model) WritePropertiesByte66(static_cast<uint8_t>(PropertiesByte(66) | 0x20));
        }
        SendArea(BIND_STATE_AREA, DescriptorArea(d, sd::types));
    }
    numeric.SetI16(2 * cv::cursorFieldNumber, Area(d, sd::cursorField, 2).I16(0));
    if (Has(d, sd::cursorPosition)) {
        // The host gives one number that counts across the rows of the panel. With width 80,
        // position 165 becomes row 2, column 5. Width 0 is left out, as it cannot be divided by.
        const int width = model ? t.properties.b.I16(0) : 0;
        const int position = Area(d, sd::cursorPosition, 2).I16(0);
        numeric.SetI16(2 * cv::options, 1);
        if (width > 0) {
            numeric.SetI16(2 * cv::cursorRow, static_cast<int16_t>(position / width));
            numeric.SetI16(2 * cv::cursorColumn, static_cast<int16_t>(position % width));
        }
    }
    ByteView control = InterpreterControlBlock();
    control.SetI16(hc::pointerY, t.PointerY);
    control.SetI16(hc::pointerX, t.PointerX);
    SendControlRequest(CTL_SET_POINTER);
    if (uint8_t* keys = DescriptorArea(d, sd::exitKeys)) {
        // A list that begins with zero is empty and is not bound; the accept letter is set to 'n'
        // instead.
        if (LoadI16(keys) != 0) SendRequest(SET_HOST_KEY_LIST, keys, 0);
        else chars.SetByte(cc::acceptLetter, 'n');
    }
    numeric.SetI16(2 * cv::cursorTabPosition, Area(d, sd::tabIndex, 2).I16(0));
    if (Has(d, sd::repeatGroups) && model) {
        const size_t limit = RepeatEntryLimit(d);
        const ByteView entries = Area(d, sd::repeatGroups, kRepeatGroupEntrySize * limit);
        size_t k = 0;
        // The step returned for one group leads to the next, and 0 ends the walk. A group skipped
        // by continue still uses up its entry, so entry k stays matched to group k.
        for (size_t at = 0, step; k < limit && (step = SelectNextRepeatGroup(at)) != 0; at += step, ++k) {
            // A request may move the panel: the group is found again after each.
            auto group = [&]() {
                return SelectModelPanel(run.name) && SelectNextRepeatGroup(at) != 0 ? CurrentRepeatGroup().PartB()
                                                                                    : ByteView();
            };
            const ElementRecord g = CurrentRepeatGroup();
            const int16_t id = g.PartB().I16(rb::id);
            if (id > 20) break;
            const ByteView e = entries.Sub(k * kRepeatGroupEntrySize, kRepeatGroupEntrySize);
            const int L = g.PartB().I16(rb::occurrenceDataLength);
            if (L <= 0) continue;  // no row width: the entry cannot be divided by it
            const bool fileRows = g.PartD().I16(2 * ClampSize(g.PartB().I16(rb::memberCount))) == kFileRowsMarker;
            const bool bit8 = PropertiesByte(66) & 8;
            // Hosts give byte offsets, groups count occurrences: with rows of 50 bytes, offset 150
            // is occurrence 3. WriteResults multiplies by the same length on the way back.
            const int16_t first = static_cast<int16_t>(e.I16(0) / L);
            if (first != g.PartB().I16(rb::firstOccurrence)) {
                g.PartB().SetI16(rb::firstOccurrence, first);
                SendWords('R', 'N', 16, {first}, id);
                // Calling group() also selects the group again, which the row move needs since it
                // works on the current one.
                if (fileRows && !group().empty()) SendControlRequest(CTL_MOVE_ROWS);
            }
            // Total bytes divided by row length: 500 / 50 gives 10 rows. A result of 0 leaves the
            // group's count as it is. With bit 8 set, the entry must also hold 1000 at byte 4 for
            // its size to count.
            const int rows = e.I16(16) / L;
            if (rows != 0 && (!bit8 || e.I16(4) == 1000)) {
                const ByteView gb = group();
                if (gb.empty()) break;
                gb.SetI16(rb::rowCount, static_cast<int16_t>(rows));
                SendWords('R', 'N', 10, {static_cast<int16_t>(rows)}, id);
            }
            if (!SelectModelPanel(run.name)) break;
        }
    }
    if (model && SelectModelPanel(run.name)) {
        // Taken before ChooseStartField runs, so it reflects what the host asked for and not what
        // that choice may leave in the block.
        const bool noStart = numeric.I16(2 * cv::cursorFieldNumber) == 0 && numeric.I16(2 * cv::cursorTabPosition) == 0;
        {
            ConverseBlockScope scope(state.converse.data());
            ChooseStartField(numeric.I16(2 * cv::options), 1);
        }
        if (noStart) SelectFirstMarkedField(Area(d, sd::types, CurrentPanelAreaCount()));
    }
    // If the start field is already the kept one, its pending event is cleared; otherwise the kept
    // field is selected. The id is then dropped, so it affects a single display.
    if (state.keptField != 0 && model && SelectModelPanel(run.name)) {
        if (CurrentField().Exists() && CurrentField().Id() == state.keptField) SendControlRequest(CTL_CLEAR_EVENT);
        else SelectFieldById(state.keptField);
        state.keptField = 0;
    }
    // Direction 1 goes from the host's buffer to the panel before the converse; WriteResults calls
    // the same function with 0 for the way back.
    if (uint8_t* buffer = DescriptorArea(d, sd::fieldData); buffer && model) ExchangeScreenFieldData(buffer, 1);
    // Noted now because later panel selections leave no field current. WriteResults falls back on
    // it when the converse names no field.
    if (model && CurrentField().Exists()) run.cursorFieldId = CurrentField().Id();
    if (Has(d, sd::message) && state.previousShown) {
        uint8_t text[80];
        size_t n = 0;
        if (LookupScreenMessage(Area(d, sd::message, kMessageReferenceSize), text, &n)) {
            // MESSAGE-BOX: table 12, 2, 4, 120, 40, 80; icon 'b', title, text.
            std::array<uint8_t, 2 + 12 + 2 + 4 + 120 + 40 + 80> box{};
            const int16_t words[] = {12, 2, 4, 120, 40, 80};
            for (size_t w = 0; w < 6; ++w) StoreI16(&box[2 + 2 * w], words[w]);
            box[16] = 'b';
            // The parts start at bytes 14, 16, 20, 140 and 180: result word and table take 14
            // bytes, followed by parts of 2, 4, 120, 40 and 80. The title goes to 140, the text to
            // 180, blank-filled first because n may be below 80.
            std::memcpy(&box[20 + 120], "Message", 7);
            std::memset(&box[20 + 120 + 40], ' ', 80);
            std::memcpy(&box[20 + 120 + 40], text, n);
            SendRequest(MESSAGE_BOX, box.data(), box.size());
        }
    }
    if (uint8_t* keys = DescriptorArea(d, sd::secondKeys)) SendRequest(SET_HOST_SECOND_KEY_LIST, keys, 0);
    SendArea(BIND_CONTROL_AREA, DescriptorArea(d, sd::controlArea));
    if (uint8_t* record = DescriptorArea(d, sd::scrollRecord); record && model && SelectModelPanel(run.name))
        SetUpExtendedScroll(record);
    if (model && !run.hidden && SelectModelPanel(run.name) && (PropertiesByte(66) & 0x10)) SendTopLineText();
}

bool CaptionEmpty() {
    const ByteView caption = CurrentPointers().window.d;
    // Zero bytes count as blanks, and a caption without any bytes counts as empty too.
    return std::all_of(caption.data(), caption.data() + caption.size(), [](uint8_t c) { return c == ' ' || c == 0; });
}

// Step 10 for "co": show, converse, and turn the ending events into keys.
int16_t RunConverse(Display& run) {
    const uint8_t* d = run.descriptor;
    if (!Has(d, sd::fieldData) && Area(d, sd::inputMode, 1).Byte(0) != 'I') {
        SendEmpty(SHOW_WINDOW);
        run.shown = true;
        // The field count bounds both views, so the log lines read no further than the panel has
        // fields. Without the panel in the model the count is 0.
        const size_t fields = SelectModelPanel(run.name) ? CurrentPanelAreaCount() : 0;
        const ByteView types = Area(d, sd::types, fields), attributes = Area(d, sd::attributes, fields);
        LogScreenText("TYPS=" + std::string(reinterpret_cast<const char*>(types.data()), types.size()));
        LogScreenText("ATTS=" + std::string(reinterpret_cast<const char*>(attributes.data()), attributes.size()));
        if (GetScreenFlag(ScreenFlagValueText) && Has(d, sd::valueText) && WindowOpen() && CaptionEmpty()) {
            // Takes thirteen bytes from byte 1 on; byte 0 of the host's area is left out of the
            // caption.
            const ByteView text = Area(d, sd::valueText, kValueTextSize).Sub(1, 13);
            SendCopyBytesRequest('W', 'V', 0, text.data(), text.size(), 0, 'A', 'y');
        }
    }
    ByteView cb(state.converse.data(), state.converse.size());
    ByteView numeric = cb.Sub(8, kConverseNumericSize);
    run.conversed = true;
    for (int rounds = 0;; ++rounds) {
        // Any non-zero result ends the command with -99, and the block is not examined, so it
        // gives the host no key.
        if (SendRequest(CONVERSE, cb) != 0) return kFailConverse;
        int16_t key = numeric.I16(2 * cv::keyCode);
        LogScreenNumber("RKEY=", key);
        LogScreenNumber("CFLD=", numeric.I16(2 * cv::cursorFieldNumber));
        // A responder that keeps answering an event cannot hold the host for ever.
        const bool again = rounds < 100;
        if (key == kControlChangeEvent) {
            // With a control area bound and a field that belongs to a group, the converse just
            // goes on. Otherwise the event becomes a space (32) if the panel accepts that key, and
            // if not it stays -2.
            const bool model = SelectModelPanel(run.name);
            if (Has(d, sd::controlArea) && model && CurrentField().Exists() && CurrentField().Number(fb::groupId) != 0 &&
                again)
                continue;
            if (model && CheckSpaceKeyAccepted(0)) numeric.SetI16(2 * cv::keyCode, 32);
        } else if (key == kCloseEvent) {
            // The ways to answer a closing window are tried in order: key 27 if the panel's word
            // at 16 asks for it, then a menu item for key 317, then 317 as an exit key. If none
            // fits, the close is ignored and the converse repeated, until the 101st answer is let
            // through as it is.
            const bool model = SelectModelPanel(run.name);
            const ByteView wb = CurrentPointers().window.b, wc = CurrentPointers().window.c;
            if (model && CurrentPointers().properties.b.I16(16) == 27) {
                numeric.SetI16(2 * cv::keyCode, 27);
            } else if (model && wb.I16(wb::menuFlag) != 0 && (wc.Byte(wc::flags) & 1) && SelectWindowMenu() &&
                       FindMenuItemByKey(317) != 0) {
                numeric.SetI16(2 * cv::commandValue, static_cast<int16_t>(FindMenuItemByKey(317)));
                numeric.SetI16(2 * cv::keyCode, kMenuEvent);
            } else if (model && IsPanelExitKey(317, 0)) {
                numeric.SetI16(2 * cv::keyCode, 317);
            } else if (again) {
                continue;
            }
        }
        break;
    }
    // Kept for the next display of this panel, which answers with the chosen item. For now the
    // host gets 324 from WriteResults.
    if (numeric.I16(2 * cv::keyCode) == kMenuEvent) state.pendingMenu = numeric.I16(2 * cv::commandValue);
    if (GetScreenFlag(ScreenFlagKeepField) && numeric.I16(2 * cv::keyCode) == kDisplayOnlyButtonEvent &&
        numeric.I16(2 * cv::commandValue) == 401 && SelectModelPanel(run.name) && CurrentField().Exists())
        state.keptField = CurrentField().Id();
    return 0;
}

// Step 11: what goes back to the host.
void WriteResults(Display& run) {
    const uint8_t* d = run.descriptor;
    const ByteView numeric = ByteView(state.converse.data(), state.converse.size()).Sub(8, kConverseNumericSize);
    Area(d, sd::cursorField, 2).SetI16(0, numeric.I16(2 * cv::cursorFieldNumber));
    const int16_t tab = numeric.I16(2 * cv::cursorTabPosition);
    Area(d, sd::tabIndex, 2).SetI16(0, tab);
    LogScreenNumber("CTAB=", tab);
    int16_t key = numeric.I16(2 * cv::keyCode);
    // For a field-left event the real key is in the command value. A menu choice is reported as
    // 324, and a row request as 0 after the scroll record has been brought up to date.
    if (key == kFieldLeftEvent) key = numeric.I16(2 * cv::commandValue);
    else if (key == kMenuEvent) key = 324;
    else if (key == kRowRequestEvent) {
        key = 0;
        if (uint8_t* record = DescriptorArea(d, sd::scrollRecord); record && SelectModelPanel(run.name))
            UpdateExtendedScrollOffset(record);
    }
    Area(d, sd::exitKey, 2).SetI16(0, key);
    const bool model = SelectModelPanel(run.name);
    // Field, tab and key have been written by now, so the host gets them even if the panel is
    // gone; everything below needs the panel.
    if (!model) return;
    auto& t = CurrentPointers();
    // Selecting the panel again leaves no field current: the converse's
    // cursor field is, or else the one the areas were bound with.
    const int16_t conversedId = run.conversed ? numeric.I16(2 * cv::cursorFieldId) : 0;
    const int16_t cursorId = conversedId != 0 ? conversedId : run.cursorFieldId;
    SelectFieldById(cursorId);
    if (uint8_t* buffer = DescriptorArea(d, sd::fieldData)) ExchangeScreenFieldData(buffer, 0);
    if (Has(d, sd::windowInfo)) GetScreenWindowInfo(Area(d, sd::windowInfo, kWindowInfoSize));
    // Four bytes are written at byte 2, so the first two bytes of the host's area keep their
    // content.
    if (Has(d, sd::outName)) Area(d, sd::outName, kOutNameSize).CopyIn(2, t.properties.c.Sub(8, 4).data(), 4);
    if (Has(d, sd::cursorInfo)) {
        const ByteView info = Area(d, sd::cursorInfo, kCursorInfoSize);
        info.SetI16(0, numeric.I16(2 * cv::lastFieldNumber));
        info.SetI16(2, numeric.I16(2 * cv::lastTabPosition));
        const FieldView f = CurrentField();
        if (f.Exists()) {
            // The field's place is relative to the panel, so the panel's own is added: panel row 3
            // and field row 5 give 8. The word at byte 16 of this record is not written.
            info.SetI16(4, static_cast<int16_t>(t.properties.b.I16(4) + f.Number(fb::row)));
            info.SetI16(6, static_cast<int16_t>(t.properties.b.I16(6) + f.Number(fb::column)));
            info.SetI16(8, static_cast<int16_t>(f.Number(fb::widthTenths) * 10));
            info.SetI16(10, f.Number(fb::dataLength));
            info.SetI16(12, f.Letter(fc::dataClass));
            info.SetI16(14, f.Letter(fc::inputState));
            info.SetI16(18, f.Number(fb::dataOffset));
        }
    }
    if (Has(d, sd::repeatGroups)) {
        const size_t limit = RepeatEntryLimit(d);
        const ByteView entries = Area(d, sd::repeatGroups, kRepeatGroupEntrySize * limit);
        const bool bit8 = t.properties.c.Byte(66) & 8;
        const int currentGroup = CurrentField().Exists() ? CurrentField().Number(fb::repeatGroupId) : 0;
        size_t k = 0;
        for (size_t at = 0, step; k < limit && (step = SelectNextRepeatGroup(at)) != 0; at += step, ++k) {
            const ByteView gb = CurrentRepeatGroup().PartB();
            const ByteView e = entries.Sub(k * kRepeatGroupEntrySize, kRepeatGroupEntrySize);
            const int L = gb.I16(rb::occurrenceDataLength);
            // The reverse of the division in BindAreas: occurrence 3 with rows of 50 bytes goes
            // back as offset 150.
            e.SetI16(0, static_cast<int16_t>(gb.I16(rb::firstOccurrence) * L));
            if (!bit8) {
                e.SetI16(4, static_cast<int16_t>(numeric.I16(2 * cv::leftFirstOccurrence) * L));
                // Just the entry of the cursor's group is marked. Byte 6 of the other entries is
                // left alone, so an old mark there stays until the host clears it.
                if (gb.I16(rb::id) == currentGroup) e.SetByte(6, 'x');
                const std::vector<int> members = RepeatGroupMembers(CurrentRepeatGroup());
                const int16_t firstMember = members.empty() ? 0 : static_cast<int16_t>(FindInFieldSequence(members[0]));
                e.SetI16(8, firstMember);
                // First and last place of the group in the field sequence: starting at 5 with 3
                // members and 10 visible rows, the last is 5 + 30 - 1 = 34.
                e.SetI16(10, static_cast<int16_t>(firstMember + gb.I16(rb::memberCount) * gb.I16(rb::visibleRows) - 1));
                e.SetI16(12, gb.I16(rb::visibleRows));
            }
            if (!bit8 || e.I16(4) == 1000) e.SetI16(18, static_cast<int16_t>(L));
            if (!SelectModelPanel(run.name)) break;
        }
    }
    // A row request updated the record further up, so it is left out here.
    if (uint8_t* record = DescriptorArea(d, sd::scrollRecord); record && numeric.I16(2 * cv::keyCode) != kRowRequestEvent) {
        LogScreenText("key hit on sclx");
        if (SelectModelPanel(run.name)) SelectFieldById(cursorId);
        // Only from the last visible row does the host's window move on.
        const ElementRecord g = CurrentField().Exists() ? RepeatGroupElement(CurrentField().Number(fb::repeatGroupId))
                                                        : ElementRecord(ByteView());
        const int16_t visible = g.PartB().I16(rb::visibleRows);
        // With 10 visible rows, occurrence 10 updates the record and 9 does not. The group is
        // selected first because the update works on the current one.
        if (visible > 0 && numeric.I16(2 * cv::cursorOccurrence) >= visible) {
            SelectRepeatGroup(g.PartB().I16(rb::id));
            UpdateExtendedScrollOffset(record);
        }
    }
}

// Fills levels 1 to 48. When the stack is full it answers false and changes nothing, so the caller
// can still refuse the command.
bool PushLevel(uint8_t levelState) {
    if (state.depth >= kMaxSaveDepth) return false;
    ++state.depth;
    state.level[static_cast<size_t>(state.depth)] = levelState;
    return true;
}

// Step 8: a window of its own for the panel.
int16_t OpenPopUp(Display& run, bool displayOnly) {
    const uint8_t* d = run.descriptor;
    // With deferred showing, the display before this one may not have been shown yet. It is shown
    // now, while its window is still the current one.
    if (GetScreenFlag(ScreenFlagDeferShow) && !state.previousShown && state.depth > 0) SendEmpty(SHOW_WINDOW);
    const bool freshSave = state.depth > 0 && state.level[static_cast<size_t>(state.depth)] == 1;
    // Tested before any request goes out, so no window is opened that has no level to close it
    // again. A level fresh from "sav" is reused and needs no room.
    if (!freshSave && state.depth >= kMaxSaveDepth) return kFailSystem;
    ByteView c = InterpreterControlBlock();
    const ByteView position = Area(d, sd::windowPosition, 4);
    c.CopyIn(hc::windowName, run.name.data(), 8);
    c.SetI16(hc::positionFlag, position.empty() ? 0 : 1);
    // Positions go out multiplied by 4: row 5 becomes 20. An absent position leaves the flag at 0.
    c.SetI16(hc::row4, static_cast<int16_t>(position.I16(0) * 4));
    c.SetI16(hc::column4, static_cast<int16_t>(position.I16(2) * 4));
    const bool saveMode = displayOnly && state.modeAfterSave;
    c.SetI16(hc::windowMode, run.hidden || saveMode ? 'y' : 0);
    // If the panel cannot be opened under its own name, the "$$$$" name is tried. When both fail,
    // no level has been pushed or changed, so the stack needs no repair.
    if (SendControlRequest(CTL_OPEN_WINDOW) != 0) {
        std::memcpy(state.tempName.data() + 4, run.name.data(), 4);
        c.CopyIn(hc::windowName, state.tempName.data(), 8);
        if (SendControlRequest(CTL_OPEN_WINDOW) != 0) {
            LogScreenText(std::string(reinterpret_cast<const char*>(state.tempName.data()), 8));
            return kFailPanel;
        }
        std::memcpy(run.name.data(), state.tempName.data(), 8);
        run.temporary = true;
    }
    // The level that "sav" made now has its window; without one a new level is pushed, for which
    // the check above left room.
    if (freshSave) state.level[static_cast<size_t>(state.depth)] = 2;
    else PushLevel(2);
    run.poppedUp = true;
    if (saveMode) {
        // Cleared here so that one "sav" affects one display. The window mode is reset as well,
        // since the control block is shared and CTL_CREATE_WINDOW would otherwise go out with 'y'.
        state.modeAfterSave = false;
        c.SetI16(hc::windowMode, 0);
        // The panel's size becomes the new window's.
        if (SelectModelPanel(run.name)) {
            const ByteView b = CurrentPointers().properties.b;
            const int16_t columns = b.I16(0), rows = b.I16(2);
            SendWords('P', 'N', 0, {columns, rows});
            SendWords('W', 'N', static_cast<int16_t>(wb::visibleColumns), {columns, rows});
        }
        SendControlRequest(CTL_CREATE_WINDOW);
    }
    return 0;
}

// Step 7 for a panel new to the store: its place and the window's virtual area.
void PlaceNewPanel(Display& run) {
    const uint8_t* d = run.descriptor;
    CloseOverlappedPanels(run.name, false);
    // Sizes are adjusted just when the current level has a window of its own; a merely saved level
    // keeps its window as it is.
    if (state.depth <= 0 || state.level[static_cast<size_t>(state.depth)] != 2) return;
    // The window was opened for this panel when it carries the panel's name.
    if (!SelectModelPanel(run.name) ||
        std::memcmp(CurrentPointers().window.c.Sub(wc::name, 8).data(), run.name.data(), 8) != 0)
        return;
    const ByteView b = CurrentPointers().properties.b, w = CurrentPointers().window.b;
    // The panel's far edges: starting at row 3 with 22 rows it needs 25. If the window shows 20,
    // the virtual area below grows to at least 25.
    const int rows = b.I16(4) + b.I16(2), columns = b.I16(6) + b.I16(0);
    int vRows = w.I16(wb::virtualRows), vColumns = w.I16(wb::virtualColumns);
    const int oldRows = vRows, oldColumns = vColumns;
    if (Has(d, sd::virtualSize)) {
        LogScreenText("virtual");
        const ByteView size = Area(d, sd::virtualSize, 4);
        // The host's size is for the panel alone, so the panel's position is added: 30 rows at row
        // 2 give 32. This may also shrink the virtual area, unlike the two cases below.
        vRows = size.I16(0) + b.I16(4);
        vColumns = size.I16(2) + b.I16(6);
    } else if (rows > w.I16(wb::visibleRows) || columns > w.I16(wb::visibleColumns)) {
        vRows = std::max({vRows, rows, 20});
        vColumns = std::max(vColumns, columns);
    } else if (GetScreenFlag(ScreenFlagAutoVirtual) && b.I16(2) >= 26) {
        LogScreenText("auto-virtual");
        vRows = std::max(vRows, 21);
        vColumns = std::max(vColumns, 79);
    }
    // The requests go out just when a size has changed, which spares placing the window again for
    // each new panel.
    if (vRows != oldRows || vColumns != oldColumns) {
        SendWords('W', 'N', static_cast<int16_t>(wb::virtualColumns),
                  {static_cast<int16_t>(vColumns), static_cast<int16_t>(vRows)});
        SendControlRequest(CTL_PLACE_WINDOW);
    }
}

int16_t RunDisplay(Display& run) {
    const uint8_t* d = run.descriptor;
    ByteView command = run.command;
    const bool converse = command.Byte(0) == 'c';
    // Step 1.
    const ByteView screen = Area(d, sd::screenName, 4);
    if (screen.empty()) return kFailParameter;
    LogScreenText(std::string(reinterpret_cast<const char*>(screen.data()), 4));
    std::memcpy(run.name.data(), screen.data(), 4);
    std::memset(run.name.data() + 4, ' ', 4);
    // Step 2.
    run.hidden = !converse && Area(d, sd::inputMode, 1).Byte(0) == 'I';
    // Step 3.
    if (state.pendingMenu != 0) {
        const int16_t pending = state.pendingMenu;
        // Cleared before the panel is compared, so a display of a different panel discards the
        // menu choice instead of leaving it for later.
        state.pendingMenu = 0;
        const ByteView wc = CurrentPointers().window.c;
        if (WindowOpen() && !run.hidden && std::memcmp(wc.Sub(wc::panel, 8).data(), run.name.data(), 8) == 0) {
            // The menu choice is answered without a converse: item and position go into the cursor
            // slots, the key is 13, and nothing is loaded or shown.
            Area(d, sd::cursorField, 2).SetI16(0, pending);
            const int16_t tab = static_cast<int16_t>(GetMenuItemPosition(pending));
            Area(d, sd::tabIndex, 2).SetI16(0, tab);
            LogScreenNumber("CTAB=", tab);
            Area(d, sd::exitKey, 2).SetI16(0, 13);
            return 0;
        }
    }
    // Step 4.
    uint8_t mode = command.Byte(2);
    if (WindowOpen()) {
        if (PanelOfWindow(run.name)) {
            run.inStore = true;
        } else {
            // A panel loaded earlier under its "$$$$" name is recognised here, so it is not loaded
            // a second time under the plain one.
            Name temp = state.tempName;
            std::memcpy(temp.data() + 4, run.name.data(), 4);
            if (PanelOfWindow(temp)) {
                run.name = temp;
                run.inStore = run.temporary = true;
            }
        }
    } else if (mode != 'p' && state.depth == 0) {
        // With no window open there is nothing to load into. The pushed level counts as a fresh
        // save, which sends this display to OpenPopUp.
        PushLevel(1);
        state.autoPushed = true;
    }
    ReadDupOnce();
    const bool freshSave = state.depth > 0 && state.level[static_cast<size_t>(state.depth)] == 1;
    // A fresh save means a new window whatever the mode. Otherwise "cop" opens one too, unless the
    // window already holds the panel and ?DUP is not "1"; the remaining modes load into the
    // current window.
    const bool load = (mode != 'p' || (run.inStore && !state.dupOne)) && !freshSave;
    if (load) {
        // Step 5.
        if (!run.inStore && !run.hidden && state.depth >= 2 &&
            (GetScreenFlag(ScreenFlagAutoRestore) || GetScreenFlag(ScreenFlagPopUp)) && run.reruns < kMaxSaveDepth) {
            LogScreenText("generating res");
            // Closing the top level brings back the window below, so the whole command is run
            // again to look for the panel there. The depth is noted so that the host's later "res"
            // is ignored.
            CloseLevel();
            state.skipRestoreDepth = state.depth;
            ++run.reruns;
            return RunDisplay(run);
        }
        // Step 6.
        if (!run.temporary && SendName(LOAD_PANEL, run.name) != 0) {
            // The name may be that of a menu alone. The old menu is removed and the new one
            // requested, and then the panel is tried under its "$$$$" name; if that fails too, the
            // answer is -4.
            if (!run.inStore && !run.hidden) {
                const ByteView menu = CurrentPointers().window.c.Sub(wc::menu, 8);
                std::string menuName(reinterpret_cast<const char*>(menu.data()), menu.size());
                LogScreenText("clearing menu " + menuName);
                if (menuName.find_first_not_of(std::string(" \0", 2)) != std::string::npos && !menu.empty())
                    SendEmpty(REMOVE_MENU);
                SendName(LOAD_MENU, run.name);
            }
            std::memcpy(state.tempName.data() + 4, run.name.data(), 4);
            if (SendName(LOAD_PANEL, state.tempName) != 0) {
                LogScreenText(std::string(reinterpret_cast<const char*>(state.tempName.data()), 8));
                return kFailPanel;
            }
            run.name = state.tempName;
            run.temporary = true;
        }
        // Step 7.
        if (!run.inStore) {
            if (Has(d, sd::windowPosition)) {
                const ByteView p = Area(d, sd::windowPosition, 4);
                SendWords('P', 'N', 4, {p.I16(0), p.I16(2)});
            }
            const bool model = SelectModelPanel(run.name);
            if (run.hidden) {
                run.temporary = true;
            } else if (state.depth <= 1 && GetScreenFlag(ScreenFlagPopUp) && model && PropertiesByte(74) == 'd' &&
                       mode != 'p') {
                // The panel itself asks for a window of its own, so it is closed and the command
                // is run again as a pop-up. The letter 'p' written here keeps the second run from
                // coming back to this branch.
                command.SetByte(2, 'p');
                LogScreenText("changing to " + std::string(reinterpret_cast<const char*>(command.data()), 3));
                SendName(CLOSE_PANEL, run.name);
                // A fresh Display is needed, as this one already carries findings about the panel
                // just closed.
                Display again{d, command};
                const int16_t answer = RunDisplay(again);
                // Written into the host's area: after a success it finds "con" or "pre" there and
                // not the letters it sent.
                command.SetByte(2, converse ? 'n' : 'e');
                return answer;
            } else {
                PlaceNewPanel(run);
            }
        } else if (!run.hidden && mode != '2' && SelectModelPanel(run.name)) {
            CurrentPointers().properties.c.SetByte(75, 'y');
        }
    } else {
        // No explicit load is sent on this path; the open-window request carries the panel name.
        // BindAreas then works on run.name, which may have become the "$$$$" name.
        const int16_t opened = OpenPopUp(run, !converse);
        if (opened != 0) return opened;
    }
    // Step 9.
    if (CurrentPointers().RuntimeMode & 4) CurrentPointers().RuntimeMode = 4;
    BindAreas(run);
    // Step 10.
    int16_t answer = 0;
    // A temporary panel gets no converse, even for "co". For "pr" the types area sets the states
    // of the menu items instead.
    if (run.temporary) {
        if (!converse && Has(d, sd::types) && SelectModelPanel(run.name))
            SetMenuItemStatesFromText(Area(d, sd::types, CurrentPanelAreaCount()));
    } else if (converse) {
        answer = RunConverse(run);
    } else if (!Has(d, sd::fieldData) && !run.hidden) {
        // Panels of fewer than 4 rows with the 0x10 bit had their line sent by BindAreas. They are
        // closed in step 12 instead of being shown.
        const bool topLine = SelectModelPanel(run.name) && (PropertiesByte(66) & 0x10) &&
                             CurrentPointers().properties.b.I16(2) < 4;
        if (topLine) {
            run.temporary = true;
        } else if (!GetScreenFlag(ScreenFlagDeferShow)) {
            SendEmpty(SHOW_WINDOW);
            run.shown = true;
        }
    }
    // Returns before WriteResults and step 12, so the result slots are not filled in and no panel
    // or level is closed.
    if (answer != 0) {
        CurrentPointers().RuntimeMode = static_cast<int16_t>(CurrentPointers().RuntimeMode | 1);
        return answer;
    }
    // Step 11.
    WriteResults(run);
    // Step 12.
    if (run.temporary) {
        SendName(CLOSE_PANEL, run.name);
        LogScreenText("cleared1" + std::string(reinterpret_cast<const char*>(run.name.data()), 8));
    }
    // A hidden display that opened a window takes it down again, so nothing of it stays on the
    // stack.
    if (run.hidden && run.poppedUp) CloseLevel();
    if (SelectModelPanel(run.name)) WritePropertiesByte66(static_cast<uint8_t>(PropertiesByte(66) & ~0x20));
    if (CurrentPointers().RuntimeMode == 4) CurrentPointers().RuntimeMode = static_cast<int16_t>(4 | 1);
    // Set at the very end, since BindAreas and OpenPopUp of this run still needed the value of the
    // display before.
    state.previousShown = run.shown;
    return 0;
}

// Ignored when nothing is saved, when the sole level was pushed by a display, or when step 5 has
// already closed the level. Suppose that step went from depth 3 to 2: the next "res" at depth 2
// does nothing and clears the mark, and the one after it closes level 2.
int16_t Restore() {
    const bool autoLevel = state.depth == 1 && state.autoPushed;
    if (state.depth == 0 || state.depth == state.skipRestoreDepth || autoLevel) {
        LogScreenText("ignoring res");
        state.skipRestoreDepth = 0;
        return 0;
    }
    CloseLevel();
    return 0;
}

// Sends no request: the window opens with the next display, which finds the level in state 1. On a
// full stack the flags keep their values.
int16_t Save() {
    if (!PushLevel(1)) return kFailSystem;
    state.autoPushed = false;
    if (GetScreenFlag(ScreenFlagModeAfterSave)) state.modeAfterSave = true;
    return 0;
}

int16_t End(const uint8_t* d) {
    // With a library name, "end" closes that library and the session goes on. CLOSE_LIBRARY
    // carries no name, so the library is opened first to say which one is meant.
    if (Has(d, sd::libraryName)) {
        if (SendOpenLibrary(d) != 0) return kFailLibrary;
        SendEmpty(CLOSE_LIBRARY);
        return 0;
    }
    while (state.depth > 0) CloseLevel();
    // All levels are closed by now, so the marker must go too, or it would be applied to the first
    // level of the next session.
    state.autoPushed = false;
    SendEmpty(END_SESSION);
    return 0;
}

int16_t ClearScreen() {
    // After a "sav" the current window still shows the saved picture, so it must not be cleared.
    // At depth 0 the unused entry 0 is read, and an open window is cleared.
    if (state.level[static_cast<size_t>(std::max<int16_t>(state.depth, 0))] != 1 && WindowOpen()) {
        SendEmpty(CLEAR_WINDOW);
        SendEmpty(REMOVE_MENU);
    }
    return 0;
}

int16_t ClearPanel(const uint8_t* d) {
    const ByteView screen = Area(d, sd::screenName, 4);
    if (screen.empty()) return kFailParameter;
    Name name;
    std::memcpy(name.data(), screen.data(), 4);
    std::memset(name.data() + 4, ' ', 4);
    // A panel that cannot be loaded is no failure: there is nothing to clear, and the answer is
    // still 0. The panels it covers are closed before the panel itself, while its size can still
    // be read.
    if (LoadPanel(name.data()) == 0) {
        CloseOverlappedPanels(name, true);
        SendName(CLOSE_PANEL, name);
    }
    return 0;
}

}  // namespace

int16_t RunScreenCommand(uint8_t* descriptor) {
    if (!descriptor) return kFailParameter;
    const ByteView command = Area(descriptor, sd::command, 3);
    // Sent ahead of everything else, and before the command is examined, so even a first call with
    // a missing command sets up the control block.
    if (!ControlRequestSent()) SendControlRequest(CTL_INIT);
    if (command.empty()) return kFailParameter;
    LogScreenText(std::string(reinterpret_cast<const char*>(command.data()), 3));
    auto is = [&](const char* c, size_t n) { return std::memcmp(command.data(), c, n) == 0; };
    int16_t answer = kFailNotCommand;
    // Two letters are compared, so the third is free to carry the mode: "cop", "co2" and "co " all
    // arrive here.
    if (is("co", 2) || is("pr", 2)) {
        Display run{descriptor, command};
        answer = RunDisplay(run);
    } else if (is("res", 3)) {
        answer = Restore();
    } else if (is("sav", 3)) {
        answer = Save();
    } else if (is("beg", 3)) {
        ReadDupOnce();
        answer = Has(descriptor, sd::libraryName) ? SendOpenLibrary(descriptor) : kFailParameter;
    } else if (is("end", 3)) {
        answer = End(descriptor);
    } else if (is("cls", 3)) {
        answer = ClearScreen();
    } else if (is("clp", 3)) {
        answer = ClearPanel(descriptor);
    } else if (is("vi", 2) || is("bee", 3)) {
        answer = 0;
    }
    // A failure text overwrites the command area, so this must wait until the command letters are
    // no longer needed.
    return answer < 0 ? SetScreenFailureText(descriptor, answer) : answer;
}

// Also forgets that ?DUP was read, so the next command reads the configuration again. It sends no
// requests, so open windows have to be closed separately.
void ResetScreenCommandsForTests() { state = Interpreter{}; }

}  // namespace kiv
