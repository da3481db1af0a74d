// Template passes and control markers: which lines are written, target files,
// conditions, loops over the panel's items, repeated sections, the toolbar
// section and the section files the loops replay.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "editor/generator/code_generator.h"
#include "editor/generator/generator_state.h"
#include "runtime/call_interface.h"
#include "runtime/config.h"
#include "runtime/converse.h"
#include "runtime/display_ops.h"
#include "runtime/field_define.h"
#include "runtime/field_record.h"
#include "runtime/file_layer.h"
#include "runtime/function_codes.h"
#include "runtime/group_record.h"
#include "runtime/input_checks.h"
#include "runtime/national.h"
#include "runtime/panel_object.h"
#include "runtime/static_items.h"
#include "runtime/view_geometry.h"

namespace kiv::gen {
namespace {

// Turns the template into target files line by line: plain characters go to the shared output
// line, and a '$' marker either controls the pass or is expanded in place. ScanInput is the line
// loop behind both ProcessTemplatePass and ReplayItem. Loops and repeated sections first copy
// their lines to a section file, then replay that file as the current input. Conditions and the
// toolbar section instead run a nested pass over the same input up to an end marker. Input, output
// line and flags sit in one GeneratorState, so nested passes and their callers work on the same
// data.
long long outputLimit = kDefaultOutputLimit;
long long lineLimit = kDefaultLineLimit;
int heldSectionNumber = 0;  // the innermost section file in use, 000 when none

// The progress panel's dialog block in the work block: LengthsTable 20, 40,
// 106, 6, 2, 100; its data record follows the display letter.
constexpr size_t kDialogBlockSize = 500;
// Skips 2 leading bytes, the 20-byte LengthsTable and the 40-byte part, so this part starts at 62.
// The display letter is then at 62 + 106 + 6 = 174 and the data at 176.
constexpr size_t kDialogConverseC = 2 + 20 + 40;
constexpr size_t kDialogDisplayLetter = kDialogConverseC + 106 + 6;
constexpr size_t kDialogData = kDialogDisplayLetter + 2;
constexpr size_t kProgressDataSize = 100;
constexpr size_t kProgressName = 0;    // in the progress panel's data
constexpr size_t kProgressCount = 12;
const uint8_t kProgressPanel[kNameLength] = {'$', 'g', 'e', 'n', 'p', 'a', 'n', 'l'};

// Counts one level for as long as it lives. The destructor also runs when the limit was hit, so
// the count stays balanced; the caller must test ok and return -1 at once.
struct Nesting {
    bool ok;
    Nesting() : ok(++State().nesting <= kMaxTemplateNesting) {
        if (!ok) StopGeneration("Template nested too deeply");
    }
    ~Nesting() { --State().nesting; }
};

ByteView ProgressData() { return ByteView(State().workBlock + kDialogData, kProgressDataSize); }

void BuildProgressBlock() {
    uint8_t* block = State().workBlock;
    std::memset(block, 0, kDialogBlockSize);
    const int16_t table[10] = {20, 40, 106, 6, 2, static_cast<int16_t>(kProgressDataSize)};
    // Only six of the ten lengths are given; the other four are stored as zero to fill the 20-byte
    // table.
    for (int i = 0; i < 10; ++i) StoreI16(block + 2 + 2 * i, table[i]);
    std::memcpy(block + kDialogConverseC, kProgressPanel, kNameLength);
    block[kDialogConverseC + cc::acceptLetter] = 'n';  // the converse returns at once
    block[kDialogDisplayLetter] = 'y';
    ProgressData().Fill(' ');
}

int ActivateProgressWindow() {
    uint8_t block[kResultWordSize + kNameLength] = {};
    std::memcpy(block + kResultWordSize, kProgressPanel, kNameLength);
    return DispatchInternalCall(ACTIVATE_WINDOW, block);
}

void EditWindowCurrent() {
    if (State().hooks.editWindowCurrent) State().hooks.editWindowCurrent();
}

// Only a window the generator opened is shown again or closed: without it
// the current window is someone else's.
void ShowGeneratorProgress() {
    GeneratorState& s = State();
    char digits[5];
    // The cast to unsigned comes first because lineCount is a 16-bit number that wraps: -1 becomes
    // 65535 and shows as 5535. The modulo keeps the text at four digits, which is all that digits
    // has room for.
    const int count = static_cast<uint16_t>(s.lineCount) % 10000;
    std::snprintf(digits, sizeof digits, "%04d", count);
    ProgressData().CopyIn(kProgressCount, digits, 4);
    if (!s.progressShown || !IsWindowedRuntime() || ActivateProgressWindow() != 0) return;
    DispatchInternalCall(DISPLAY_AND_CONVERSE, s.workBlock);
    EditWindowCurrent();
}

// Only the editor shows it: a run without it has nobody to make the
// caller's window current again.
void OpenProgressWindow() {
    GeneratorState& s = State();
    if (!s.hooks.editWindowCurrent) return;
    if (s.hooks.editWindowShowLetter) s.hooks.editWindowShowLetter('y');
    BuildProgressBlock();
    if (IsWindowedRuntime()) s.progressShown = DispatchInternalCall(DISPLAY_AND_CONVERSE, s.workBlock) == 0;
    s.workBlock[kDialogDisplayLetter] = 0;  // later displays only refresh
    EditWindowCurrent();
}

void CloseProgressWindow() {
    GeneratorState& s = State();
    // The close call carries no window name, so the progress window is made current first; if that
    // fails, nothing is closed.
    if (s.progressShown && IsWindowedRuntime() && ActivateProgressWindow() == 0) {
        uint8_t none[kResultWordSize] = {};
        DispatchInternalCall(CLOSE_WINDOW, none);
    }
    s.progressShown = false;
    EditWindowCurrent();
    if (s.hooks.editWindowShowLetter) s.hooks.editWindowShowLetter(0);
}

void ShowStopMessage(const char* text, const std::string& title) { ShowMessageBox(text, title.c_str()); }

// Target bytes go out in large writes rather than one write a line.
constexpr size_t kPendingLimit = 1 << 16;

// Writes the pending bytes in chunks of at most 32768, as the chunk length is a 16-bit number:
// 70000 bytes go out as 32768, 32768 and 4464. pending is cleared in every case, also with no
// target open or after a short write, so the same bytes are not tried twice.
bool FlushTarget() {
    GeneratorState& s = State();
    bool ok = true;
    for (size_t at = 0; s.targetSlot >= 0 && at < s.pending.size();) {
        const uint16_t chunk = static_cast<uint16_t>(std::min<size_t>(s.pending.size() - at, 32768));
        if (WriteDataFile(s.targetSlot, s.pending.data() + at, chunk) != chunk) {
            ok = false;
            break;
        }
        at += chunk;
    }
    s.pending.clear();
    return ok;
}

// With no target open this does nothing but leave the slot at -1. The flush has to come before the
// close, since pending may still hold the last lines of the file.
void CloseTarget() {
    GeneratorState& s = State();
    if (s.targetSlot >= 0) {
        if (!FlushTarget()) ShowMessageBox("Failed to write target file", kTemplateFileName);
        CloseDataFile(s.targetSlot);
    }
    s.targetSlot = -1;
}

// What a marker does to the scan of its line.
enum class Scan { Next, DropLine, EndPass, Fail };

// Maps the count from ExpandMarker: a negative one fails the pass, 0 drops the whole line, more
// than 0 goes on with the scan. Control markers give 0 on success, so the line that holds one is
// not written.
Scan Expanded(int* p, int writeFlag) {
    const int r = ExpandMarker(p, writeFlag);
    return r < 0 ? Scan::Fail : (r == 0 ? Scan::DropLine : Scan::Next);
}

// Reads the current input line by line: text is appended to the output line,
// each marker handed to onMarker; a line scanned to its end is written when
// its write flag is set and shown() allows. 0 at the end of the input or a
// pass-ending marker, -1 on a failure.
template <class FlagOf, class OnMarker, class Shown>
int ScanInput(FlagOf flagOf, OnMarker onMarker, Shown shown) {
    GeneratorState& s = State();
    char line[kLineLimit + 1];
    for (int n; (n = s.input->ReadLine(line)) > 0;) {
        // Taken once per line, so a marker that changes the mode acts from the next line on.
        const int writeFlag = flagOf();
        s.line = {line, n};
        s.out.length = 0;
        bool write = true;
        for (int p = 0; p < n && write;) {
            if (line[p] != '$') {
                s.out.Append(line[p++]);
                continue;
            }
            const Scan r = onMarker(&p, writeFlag);
            s.line = {line, n};  // nested passes read lines of their own
            if (r == Scan::Fail) return -1;
            // Text gathered from this line in front of the marker is not written.
            if (r == Scan::EndPass) return 0;
            if (r == Scan::DropLine) write = false;
        }
        // A nested pass that hits a bound can still come back as a plain dropped line, because
        // ReadLine then reports the end of the input. This test is what stops the outer pass.
        if (s.aborted) return -1;
        if (write && writeFlag && shown() && !WriteGeneratedLine()) return -1;
    }
    return 0;
}

// --- section files -------------------------------------------------------

struct SectionFile {
    std::string name;  // bare, as searched
    std::string path;  // as created, in the current directory
    int held = -1;     // the held number before it
};

// Uses at most three characters of the prefix and pads the number to three digits: prefix "abc"
// and number 7 give "abcgen.007".
std::string SectionName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "%.3sgen.%03d", GetPrefix(), number);
    return name;
}

// Creates the next section file exclusively (never over an existing file or
// link) and copies the input into it up to the end line.
bool CopySectionToFile(int endNumber, SectionFile& section) {
    GeneratorState& s = State();
    int slot = -1;
    // The search starts above the innermost section in use, so a loop inside a loop gets a file of
    // its own: with 001 held it begins at 002.
    int number = heldSectionNumber + 1;
    for (; number <= 999; ++number) {
        section.name = SectionName(number);
        std::vector<char> name(section.name.begin(), section.name.end());
        name.push_back('\0');
        if (FileExistsOnPath(name.data(), kSearchDirList) == kFileFound) continue;
        section.path = "./" + section.name;
        slot = CreateNewDataFile(section.path.c_str());
        if (slot >= 0) break;
        // The name can come into being between the check above and the creation, so an existing
        // file or a link leads on to the next number. Any other error ends the search.
        if (errno != EEXIST && errno != ELOOP) break;
    }
    if (slot < 0) {
        ShowStopMessage("Failed to open temp file", section.name);
        return false;
    }
    // Keeps the number to go back to. It stays -1 until a file has been created, and
    // ReleaseSectionFile does nothing for -1.
    section.held = heldSectionNumber;
    heldSectionNumber = number;
    char line[kLineLimit + 1];
    int depth = 0;
    for (int n; (n = s.input->ReadLine(line)) > 0;) {
        // Each line is written before it is tested, so the end line lands in the file too; on
        // replay it is the marker that ends the pass.
        if (WriteDataFile(slot, line, static_cast<uint16_t>(n)) != n) {
            CloseDataFile(slot);
            ShowStopMessage("Failed to open temp file", section.name);
            return false;
        }
        // Noted during the copy because FieldLoopList needs it before the first item is replayed.
        // Only a $023 at the start of a line counts, and the flag then holds for the rest of the
        // generation.
        if (n >= 4 && std::memcmp(line, "$023", 4) == 0) s.dropEqualKeys = true;
        if (line[0] != '$') continue;
        // MarkerNumberAt reads from the shared scan line, which still describes the line whose
        // marker is being expanded. It is borrowed for one call and put back.
        const ScanLine saved = s.line;
        s.line = {line, n};
        const int marker = MarkerNumberAt(0);
        s.line = saved;
        // Repeated sections can contain others: an inner $051 at a line start raises depth, and
        // the $053 that belongs to it lowers it again and is copied like text. A section that ends
        // with $008 stops at the first one.
        if (endNumber == 53 && marker == 51) ++depth;
        if (marker != endNumber) continue;
        if (endNumber == 53 && depth > 0) {
            --depth;
            continue;
        }
        break;
    }
    CloseDataFile(slot);
    // An input that ends before the end marker also counts as a complete section.
    return true;
}

// Gives the number back, so the next section can use the same name again. Sections must be
// released in the reverse order of their creation, which the nested calls ensure.
void ReleaseSectionFile(const SectionFile& section) {
    if (section.held < 0) return;
    DeleteDataFile(section.path.c_str());
    heldSectionNumber = section.held;
}

// The section file as the current input for the life of this object.
struct SectionInput {
    // Held on the heap because each input carries a 4096-byte read buffer and sections can be
    // nested inside each other.
    std::unique_ptr<LineInput> in = std::make_unique<LineInput>();
    LineInput* previous;
    // Each new object opens the file afresh and so replays it from its first line. The caller must
    // test Open() before reading.
    explicit SectionInput(const SectionFile& section) : previous(State().input) {
        in->fd = open(SystemPath(section.path.c_str()).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        State().input = in.get();
    }
    bool Open() const { return in->fd >= 0; }
    // The previous input keeps its own descriptor, buffer and position, so reading goes on there
    // right behind the copied section.
    ~SectionInput() {
        if (in->fd >= 0) close(in->fd);
        State().input = previous;
    }
};

// --- loops ---------------------------------------------------------------

// What a field loop's replay tracks per item.
struct ItemState {
    bool fieldLoop = false;
    bool first = false;
    bool isField = false;
    bool inRepeatGroup = false;
    bool newRepeatGroup = false;
    bool firstOccurrence = true;
    // After $011 it is 1 when the field's repeat group differs from the previous field's, else 2.
    // After $014 it is 3 for a first occurrence and 4 for a later one. 'n' marks a part that does
    // not apply to the item; only 0, 1 and 3 let lines out.
    int repeat = 0;  // 0, 1-4 or 'n'
    // Set by $023 from gapCounter and back to 0 by $025. Only 'n', no gap, holds lines back.
    int gap = 0;     // 0, 'y' or 'n'
};

// Replays the section once for the current item: 0, or -1 when an expansion
// failed.
int ReplayItem(const SectionFile& section, int writeFlag, ItemState& item) {
    GeneratorState& s = State();
    SectionInput input(section);
    if (!input.Open()) {
        ShowStopMessage("Failed to open temp file", section.name);
        return -1;
    }
    auto onMarker = [&](int* p, int flag) {
        const int marker = MarkerNumberAt(*p);
        const int end = MarkerEnd(*p);
        if (marker == 8) return Scan::EndPass;
        if (marker == 21) {
            // Lines with $021 come out for the first item only, with four blanks in place of the
            // marker; for later items the line is dropped.
            if (!item.first) return Scan::DropLine;
            s.out.Append("    ", 4);
            *p = end;
            return Scan::Next;
        }
        if (item.fieldLoop) {
            switch (marker) {
            case 11:
                // $011, $012 and $016 work like if, else and end. The first field of a repeat
                // group gets 1, then 'n' at $012, so only the first part is written. A field
                // outside a group gets 'n', then 0 at $012, so only the second part is written. A
                // further field of the same group gets 2, then 'n', and writes neither.
                item.repeat = item.isField && item.inRepeatGroup ? (item.newRepeatGroup ? 1 : 2) : 'n';
                return Scan::DropLine;
            case 12:
                item.repeat = item.repeat == 'n' ? 0 : (item.repeat != 0 ? 'n' : 0);
                return Scan::DropLine;
            case 14:
                // A field outside a repeat group leaves repeat as it was.
                if (item.isField && item.inRepeatGroup) item.repeat = item.firstOccurrence ? 3 : 4;
                return Scan::DropLine;
            case 15:
                return Scan::DropLine;
            case 16:
                item.repeat = 0;
                return Scan::DropLine;
            case 23:
                item.gap = s.gapCounter != 0 ? 'y' : 'n';
                return Scan::DropLine;
            case 25:
                item.gap = 0;
                return Scan::DropLine;
            case 13:
                // With repeat at 'n' the line is held back anyway, so the marker is just stepped
                // over. Otherwise it is expanded below as a value marker.
                if (item.repeat != 'n') break;
                *p = end;
                return Scan::Next;
            default:
                break;
            }
        }
        return Expanded(p, flag);
    };
    auto shown = [&] {
        // Static and group loops are not filtered. The test runs after the line has been scanned,
        // so markers on a line that is held back are still expanded.
        return !item.fieldLoop || ((item.repeat == 0 || item.repeat == 1 || item.repeat == 3) && item.gap != 'n');
    };
    return ScanInput([&] { return writeFlag; }, onMarker, shown);
}

// Shows the kind of loop in loopBits while the loop runs and clears it on every way out of the
// block.
struct LoopBit {
    int bit;
    explicit LoopBit(int b) : bit(b) { State().loopBits |= bit; }
    ~LoopBit() { State().loopBits &= ~bit; }
};

// Static items (or groups) in stored order.
int RunElementLoop(bool statics, int writeFlag) {
    Nesting nest;
    if (!nest.ok) return -1;
    SectionFile section;
    if (!CopySectionToFile(8, section)) return -1;
    int result = 0;
    {
        LoopBit bit(statics ? kStaticLoopBit : kGroupLoopBit);
        GeneratorState& s = State();
        if (statics) s.staticCurrent = true;
        bool first = true;
        for (size_t offset = 0, step; result == 0; offset += step) {
            // The selection call returns the step to the next offset, and 0 ends the walk. A
            // failed replay ends it through result.
            step = statics ? SelectNextStaticItem(offset) : SelectNextGroup(offset);
            if (step == 0) break;
            if (!statics) s.groupSelected = true;
            ItemState item;
            item.first = first;
            first = false;
            result = ReplayItem(section, writeFlag, item);
        }
        s.staticCurrent = false;
    }
    ReleaseSectionFile(section);
    return result;
}

// Holds an offset rather than relying on the selected record, because the runtime has one current
// selection and later calls move it. SelectLoopEntry selects the item again.
struct LoopEntry {
    bool isStatic;
    size_t offset;  // in the field or the static section
    // Sort key: the data offset for marker 7, the area index for marker 18, otherwise 0.
    int key;
};

// Passes no output buffer and a size of 0, as only the returned length is wanted.
int StoredLengthOfCurrentField() { return DeEditFieldInput(CurrentPictureField(), nullptr, 0, 'p', ByteView()); }

ByteView CurrentRepeatGroup() { return CurrentPointers().repeatGroup.b; }

// Collects all items before the first one is replayed, since building the list moves the runtime's
// selection. Marker 7 orders fields by data offset, 18 by area index, 19 keeps stored order, 56
// follows the tab order and 91 merges fields with static items by place. An unknown marker gives
// an empty list.
std::vector<LoopEntry> FieldLoopList(int marker) {
    std::vector<LoopEntry> list;
    auto walkFields = [&](auto take) {
        for (size_t offset = 0, step; (step = SelectFieldAtOffset(offset)) != 0; offset += step) {
            const FieldView f = CurrentField();
            take(offset, f);
        }
    };
    auto add = [&](LoopEntry e) {
        // Items past the 500th are left out without a message.
        if (static_cast<int>(list.size()) < kMaxLoopFields) list.push_back(e);
    };
    switch (marker) {
    case 7:
        walkFields([&](size_t offset, const FieldView& f) {
            // One entry stands for a repeated field, so occurrences are left out here;
            // RunFieldLoop adds their room back when it counts gaps. Fields without data have no
            // place in this order.
            if (!f.IsOccurrence() && f.Number(fb::dataLength) != 0) add({false, offset, f.Number(fb::dataOffset)});
        });
        // The sort is stable, so fields with the same offset stay in stored order, which decides
        // the one kept below.
        std::stable_sort(list.begin(), list.end(), [](const LoopEntry& a, const LoopEntry& b) { return a.key < b.key; });
        if (State().dropEqualKeys) {
            std::vector<LoopEntry> kept;
            // Comparing with the last kept entry is enough because the list is sorted: offsets 0,
            // 10, 10, 14 become 0, 10, 14.
            for (const LoopEntry& e : list)
                if (kept.empty() || kept.back().key != e.key) kept.push_back(e);
            list = kept;
        }
        break;
    case 18:
        walkFields([&](size_t offset, const FieldView& f) {
            if (!f.IsOccurrence() && f.Number(fb::areaIndex) != 0) add({false, offset, f.Number(fb::areaIndex)});
        });
        std::stable_sort(list.begin(), list.end(), [](const LoopEntry& a, const LoopEntry& b) { return a.key < b.key; });
        break;
    case 19:
        walkFields([&](size_t offset, const FieldView& f) {
            if (!f.IsOccurrence()) add({false, offset, 0});
        });
        break;
    case 56:
        for (int i = 0; i < TabOrderCount(); ++i) {
            const int id = TabOrderEntry(i);
            // The field has to be selected before the other tests, because they look at the
            // current field. Ids of 0 or less and ids that cannot be selected are skipped.
            if (id <= 0 || SelectFieldById(id) != 0 || CurrentField().IsOccurrence()) continue;
            if (GetFieldNavigationState() == 'y') continue;
            const long offset = FieldRecordOffset(id);
            if (offset >= 0) add({false, static_cast<size_t>(offset), 0});
        }
        break;
    case 91: {
        std::vector<LoopEntry> fieldsInOrder, statics;
        std::vector<std::pair<int, int>> fieldAt, staticAt;
        walkFields([&](size_t offset, const FieldView& f) {
            // Unlike the other cases this one takes occurrences as well, each with its own row and
            // column.
            fieldsInOrder.push_back({false, offset, 0});
            fieldAt.push_back({f.Number(fb::row), f.Number(fb::column)});
        });
        for (size_t offset = 0, step; (step = SelectNextStaticItem(offset)) != 0; offset += step) {
            const ElementParts& st = CurrentPointers().staticItem;
            if (st.c.Byte(sc::kind) == 'l') continue;
            statics.push_back({true, offset, 0});
            staticAt.push_back({st.b.I16(sb::row), st.b.I16(sb::column)});
        }
        size_t i = 0, j = 0;
        while (i < fieldsInOrder.size() || j < statics.size()) {
            // Only the heads of the two lists are compared, so each list keeps its stored order.
            // The lower row goes first, then the lower column, and a static item wins a tie. A
            // field at (3,10) with statics at (3,10) and (4,1) gives static, field, static.
            bool takeStatic = i == fieldsInOrder.size();
            if (!takeStatic && j < statics.size())
                takeStatic = staticAt[j].first < fieldAt[i].first ||
                             (staticAt[j].first == fieldAt[i].first && staticAt[j].second <= fieldAt[i].second);
            const LoopEntry e = takeStatic ? statics[j++] : fieldsInOrder[i++];
            // The merged list has a higher bound than the others, 1500 entries.
            if (static_cast<int>(list.size()) < kMaxLoopFields + 1000) list.push_back(e);
        }
        break;
    }
    default:
        break;
    }
    return list;
}

// The item of a $091 entry selected; its row, column and size for the grid.
void SelectLoopEntry(const LoopEntry& e) {
    if (e.isStatic) SelectNextStaticItem(e.offset);
    else SelectFieldAtOffset(e.offset);
    State().staticCurrent = e.isStatic;
}

// Moves the runtime's selection to e, so the caller has to select its own entry again afterwards.
void EntryPlace(const LoopEntry& e, int& row, int& column) {
    if (e.isStatic) {
        SelectNextStaticItem(e.offset);
        row = CurrentPointers().staticItem.b.I16(sb::row);
        column = CurrentPointers().staticItem.b.I16(sb::column);
    } else {
        SelectFieldAtOffset(e.offset);
        row = CurrentField().Number(fb::row);
        column = CurrentField().Number(fb::column);
    }
}

// A count of 0 is taken as 1 in either direction, so 3 rows and 0 columns give 3 occurrences.
int RepeatGroupOccurrences(ByteView rg) {
    const int rows = rg.I16(rb::rowCount), columns = rg.I16(rb::columnCount);
    return (rows != 0 ? rows : 1) * (columns != 0 ? columns : 1);
}

// Copies the section, lists the items, then selects each item, sets up its group, repeat group and
// gap count, and replays the section for it. The first item whose replay fails ends the loop, but
// the section file is still released.
int RunFieldLoop(int marker, int writeFlag) {
    Nesting nest;
    if (!nest.ok) return -1;
    SectionFile section;
    if (!CopySectionToFile(8, section)) return -1;
    GeneratorState& s = State();
    int result = 0;
    {
        LoopBit bit(kFieldLoopBit);
        // Must follow the copy of the section, because the copy is what notices $023 and sets
        // dropEqualKeys.
        const std::vector<LoopEntry> list = FieldLoopList(marker);
        if (marker == 91) {
            // The grid's rows and columns are built at most once per loop and only while
            // layoutBuilt is unset; the cells are collected anew for each $091 loop.
            if (!s.layoutBuilt) BuildLayoutGrid();
            s.grid.cells.clear();
        }
        int previousRepeatGroup = 0, previousKey = 0, previousLength = 0, extent = 0;
        ByteView previousGroup;
        bool first = true;
        const bool sortedByData = marker == 7, sortedByArea = marker == 18;
        for (size_t k = 0; k < list.size() && result == 0; ++k) {
            const LoopEntry& e = list[k];
            if (marker == 91) {
                int nextRow = 9999, nextColumn = 9999;
                // Looking at the next entry moves the selection, so the current entry is selected
                // after it. The last item has no successor and passes 9999 for both values.
                if (k + 1 < list.size()) EntryPlace(list[k + 1], nextRow, nextColumn);
                SelectLoopEntry(e);
                int row = 0, column = 0, width = 0;
                if (e.isStatic) {
                    const ByteView b = CurrentPointers().staticItem.b;
                    row = b.I16(sb::row), column = b.I16(sb::column), width = b.I16(sb::width);
                } else {
                    row = CurrentField().Number(fb::row), column = CurrentField().Number(fb::column);
                    width = CurrentField().Number(fb::widthTenths);
                }
                PlaceLayoutCell(row, column, width, ItemHeightPixels(), nextRow, nextColumn);
            }
            SelectLoopEntry(e);
            ItemState item;
            item.fieldLoop = true;
            item.first = first;
            first = false;
            item.isField = !e.isStatic;
            if (item.isField) {
                const FieldView f = CurrentField();
                f.SetNumber(fb::tabPosition, static_cast<int16_t>(GetTabOrderPosition(f.Id())));
                const int groupId = f.Number(fb::groupId);
                s.groupSelected = groupId != 0 && SelectGroup(groupId) == 0;
                // Cleared so that the group of the previous item does not show through for a field
                // without one.
                if (!s.groupSelected) CurrentPointers().group = {};
                const int rg = f.Number(fb::repeatGroupId);
                if (rg != previousRepeatGroup && previousRepeatGroup != 0) {
                    SelectRepeatGroupOf(previousRepeatGroup);
                    const ByteView prev = CurrentRepeatGroup();
                    const int per = sortedByData ? prev.I16(rb::occurrenceDataLength) : prev.I16(rb::memberCount);
                    // On leaving a repeat group, its further occurrences have taken room that no
                    // list entry stands for. extent is that room: 3 occurrences of 10 data bytes
                    // each give (3 - 1) * 10 = 20. Outside the data order it is counted in members
                    // instead of bytes.
                    extent = (RepeatGroupOccurrences(prev) - 1) * per;
                } else {
                    extent = 0;
                }
                // The look at the previous repeat group used the shared selection, so the entry
                // and its own repeat group are selected again before their values are read.
                SelectLoopEntry(e);
                SelectRepeatGroupOf(rg);
                item.inRepeatGroup = s.repeatGroupSelected;
                item.newRepeatGroup = rg != previousRepeatGroup;
                item.firstOccurrence = !f.IsOccurrence();
                const int key = sortedByData ? f.Number(fb::dataOffset) : (sortedByArea ? f.Number(fb::areaIndex) : 0);
                if (sortedByData || sortedByArea) {
                    // The gap is the unused room in front of the item. By data, a previous field
                    // at 10 with length 5 and a next one at 20 give 20 - (10 + 5 + 0) = 5. Area
                    // indexes start at 1 and each field takes one, so a first index of 3 gives a
                    // gap of 2.
                    if (k == 0) s.gapCounter = sortedByData ? key : key - 1;
                    else if (sortedByData) s.gapCounter = key - (previousKey + previousLength + extent);
                    else s.gapCounter = key - (previousKey + 1 + extent);
                } else {
                    s.gapCounter = 0;  // loops without sort keys have no gaps
                }
                // Updated only now, because the gap and extent above still need the values of the
                // item before. Static items leave them unchanged.
                previousKey = key;
                previousLength = StoredLengthOfCurrentField();
                previousRepeatGroup = rg;
            }
            result = ReplayItem(section, writeFlag, item);
        }
        s.staticCurrent = false;
    }
    ReleaseSectionFile(section);
    return result;
}

int RunRepeatSection(int writeFlag) {
    Nesting nest;
    if (!nest.ok) return -1;
    SectionFile section;
    if (!CopySectionToFile(53, section)) return -1;
    GeneratorState& s = State();
    int result = 0;
    // With a write flag of 0 the section is still copied, which moves the input past it, but no
    // pass is run.
    if (writeFlag) {
        int passes = 0;
        while (!s.breakFlag && result == 0) {
            // Only a $052 on a line being written sets breakFlag, so a section that does not get
            // there is stopped after 10000 passes.
            if (++passes > kMaxRepeatPasses) {
                StopGeneration("Repeated section stopped: it never reached its end marker");
                result = -1;
                break;
            }
            SectionInput input(section);
            if (!input.Open()) {
                ShowStopMessage("Failed to open temp file", section.name);
                result = -1;
                break;
            }
            result = ProcessTemplatePass(writeFlag);
        }
        // Cleared for the enclosing section, which would otherwise take this break as its own and
        // hold back its remaining lines.
        s.breakFlag = false;
    }
    ReleaseSectionFile(section);
    return result;
}

// Fills the panel block with the current panel's properties (GET-PANEL).
int ReadPanelBlock() { return DispatchInternalCall(GET_PANEL, State().panelBlock); }

// Data lengths from the stored form, then the offsets from start.
void RecomputeDataLayout(int start) {
    for (size_t offset = 0, step; (step = SelectFieldAtOffset(offset)) != 0; offset += step) {
        const FieldView f = CurrentField();
        const uint8_t kind = f.Letter(fc::controlKind);
        // Occurrences and controls of kind 'p' or 'i' keep the length they have.
        if (f.IsOccurrence() || kind == 'p' || kind == 'i') continue;
        f.SetNumber(fb::dataLength, static_cast<int16_t>(StoredLengthOfCurrentField()));
    }
    AssignDataOffsets(start);
}

// Runs the lines up to the end marker with the toolbar panel current, then puts the main panel
// back. The toolbar's data and areas continue after those of the main panel: 40 data bytes and 12
// areas there make the toolbar start at offset 40 and area index 13.
int GenerateToolbarSection(int writeFlag) {
    Nesting nest;
    if (!nest.ok) return -1;
    uint8_t name[kNameLength];
    PanelBlockPart(2).CopyOut(57, name, kNameLength);
    const bool named = std::any_of(name, name + kNameLength, [](uint8_t c) { return c > ' '; });
    uint8_t* toolbar = named ? FindPanelObject(name) : nullptr;
    uint8_t* main = const_cast<uint8_t*>(CurrentPointers().panelObject.data());
    // Without a toolbar the lines still have to be read up to the end marker, so a pass with mode
    // 0 consumes them and writes nothing.
    if (!toolbar || !main) return ProcessTemplatePass(0);
    // These numbers and the copy of the block must be taken before the switch, since
    // ReadPanelBlock overwrites the block with the toolbar's properties.
    const int dataLength = PanelBlockWord(6), areas = PanelBlockWord(5);
    std::vector<uint8_t> mainBlock(State().panelBlock, State().panelBlock + kGeneratorPanelBlockSize);
    SelectPanel(toolbar);
    RecomputeDataLayout(dataLength);
    AssignAreaIndexes(areas + 1);
    // GET-PANEL finds its panel by the name in the block, so the toolbar's name goes in before the
    // call.
    CopyPart(PanelBlockPart(2).Sub(0, kNameLength), ByteView(name, kNameLength));
    ReadPanelBlock();
    const int result = ProcessTemplatePass(writeFlag);
    // Done whatever the pass returned, so that a failure does not leave the toolbar in the block
    // or as the current panel.
    std::memcpy(State().panelBlock, mainBlock.data(), mainBlock.size());
    SelectPanel(main);
    return result;
}

// $000 and $029: the rest of the line (markers expanded) names the target.
int OpenTargetFile(int* p, int marker, int writeFlag) {
    GeneratorState& s = State();
    // On lines that are held back the rest of the line is skipped and the current target stays
    // open.
    if (!writeFlag) {
        *p = s.line.length;
        return 0;
    }
    // From here on the old target is closed. If the name comes out empty, the overwrite is
    // declined or the creation fails, no target is open and WriteRaw discards lines until another
    // one is.
    CloseTarget();
    while (*p < s.line.length) {
        const char c = s.line.text[*p];
        if (static_cast<unsigned char>(c) < ' ') break;
        if (c == '$') {
            // A marker that yields nothing or fails ends the name; what was gathered so far is
            // used.
            if (ExpandMarker(p, 0) <= 0) break;
            continue;
        }
        s.out.Append(c);
        ++*p;
    }
    *p = s.line.length;
    // The name is the whole output line, including text in front of the marker, less trailing
    // blanks and cut to 79 characters.
    size_t n = s.out.length;
    while (n > 0 && s.out.text[n - 1] == ' ') --n;
    std::string name(s.out.text, std::min<size_t>(n, kTargetNameLimit));
    if (name.empty()) return 0;
    if (marker == 29) {
        std::vector<char> probe(name.begin(), name.end());
        probe.push_back('\0');
        if (FileExistsOnPath(probe.data(), 0) == kFileFound &&
            ShowMessageBox("Target file already exists - overwrite?", name.c_str()) != 'y')
            return 0;
    }
    s.targetSlot = CreateDataFile(name.c_str());
    if (s.targetSlot < 0) {
        ShowStopMessage("Failed to open target file", name);
        return 0;
    }
    const size_t slash = name.find_last_of('\\');
    std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    // The panel has 12 characters for the name, so the end is kept: "customerpanel.cbl" shows as
    // "merpanel.cbl".
    if (last.size() > 12) last = last.substr(last.size() - 12);
    ProgressData().Sub(kProgressName, 12).Fill(' ');
    ProgressData().CopyIn(kProgressName, last.data(), last.size());
    s.lineCount = 0;
    ShowGeneratorProgress();
    return 0;
}

// Appends characters to an operand until one of the stops; markers expanded
// with write flag 0. False when a marker yielded nothing.
bool CollectOperand(int* p, const char* stops, char* stoppedAt) {
    GeneratorState& s = State();
    *stoppedAt = 0;
    while (*p < s.line.length) {
        const char c = s.line.text[*p];
        // strchr also finds the null that ends stops, so a null character in the line has to be
        // excluded.
        if (std::strchr(stops, c) && c != '\0') {
            *stoppedAt = c;
            return true;
        }
        if (c == '$') {
            if (ExpandMarker(p, 0) <= 0) return false;
            continue;
        }
        s.out.Append(c);
        ++*p;
    }
    // Reaching the end of the line without a stop is no failure here. *stoppedAt is then 0 and the
    // caller decides.
    return true;
}

// An empty text passes as numeric, and a minus sign is accepted at any position.
bool NumericText(const std::string& t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

// Only a leading minus makes the value negative. Widening to 64 bits first keeps the negation from
// overflowing.
int64_t SignedValue(const std::string& t) {
    const int64_t v = DigitsValue(t);
    return !t.empty() && t[0] == '-' ? -v : v;
}

// Reads a left operand, an operator and a right operand in parentheses. For 12<=(20) it collects
// "12", notes '<' with orEqual, skips to '(' and collects "20"; both are numeric and 12 < 20, so
// it holds. A missing part, a marker without a value or an empty left operand makes it false, also
// for '!'.
bool ConditionHolds(int* p) {
    GeneratorState& s = State();
    // Operands are gathered at the end of the output line and taken out by their start positions.
    // They do not reach the target, as the condition's line is dropped.
    const size_t leftAt = s.out.length;
    char op = 0;
    if (!CollectOperand(p, "=!<>", &op) || op == 0) return false;
    const std::string left = s.out.From(leftAt);
    ++*p;
    bool orEqual = false;
    if ((op == '<' || op == '>') && *p < s.line.length && s.line.text[*p] == '=') {
        orEqual = true;
        ++*p;
    }
    while (*p < s.line.length && s.line.text[*p] != '(') ++*p;
    if (*p >= s.line.length) return false;
    ++*p;
    const size_t rightAt = s.out.length;
    char close = 0;
    if (!CollectOperand(p, ")", &close) || close != ')') return false;
    const std::string right = s.out.From(rightAt);
    ++*p;
    if (left.empty()) return false;
    // Equality compares the exact text: 5 and 05 differ here, although <= and >= treat them as the
    // same number.
    if (op == '=') return left == right;
    if (op == '!') return left != right;
    int compare;
    if (NumericText(left) && NumericText(right)) {
        const int64_t a = SignedValue(left), b = SignedValue(right);
        compare = a < b ? -1 : (a > b ? 1 : 0);
    } else {
        // The shorter text is padded with blanks, so "AB" and "AB " compare as equal.
        const size_t n = std::max(left.size(), right.size());
        std::string l = left, r = right;
        l.resize(n, ' ');
        r.resize(n, ' ');
        const int c = std::memcmp(l.data(), r.data(), n);
        compare = c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (op == '<') return orEqual ? compare <= 0 : compare < 0;
    return orEqual ? compare >= 0 : compare > 0;
}

int EvaluateCondition(int* p, int writeFlag) {
    Nesting nest;
    if (!nest.ok) return -1;
    const bool holds = ConditionHolds(p);
    *p = State().line.length;
    // A true condition starts with writing on and $031 turns it off; a false one starts in mode 2,
    // which $031 turns to 1. Where the outer lines are held back both cases run with 0, so the
    // block is consumed without output.
    const int mode = holds ? writeFlag : (writeFlag ? 2 : 0);
    return ProcessTemplatePass(mode) < 0 ? -1 : 0;
}

}  // namespace

// Only the first bound reached shows its message; later calls, while the passes unwind, leave the
// user alone.
void StopGeneration(const char* message) {
    GeneratorState& s = State();
    if (!s.aborted) ShowMessageBox(message, kTemplateFileName);
    s.aborted = true;
}

bool WriteRaw(const char* text, size_t n) {
    GeneratorState& s = State();
    if (s.aborted) return false;
    // Without an open target the text is discarded and the call still succeeds, so template lines
    // outside a target do not end the run.
    if (s.targetSlot < 0) return true;
    // Tested before anything is added, so text that would cross the limit is refused as a whole,
    // while text that just fills it is accepted.
    if (s.written + static_cast<long long>(n) > outputLimit) {
        StopGeneration("Generated text exceeds the size limit; generation stopped");
        return false;
    }
    s.written += static_cast<long long>(n);
    s.pending.append(text, n);
    if (s.pending.size() >= kPendingLimit && !FlushTarget()) {
        StopGeneration("Failed to write target file");
        return false;
    }
    // Counts calls, not line ends. It restarts at 0 with each new target and feeds the progress
    // panel.
    s.lineCount = static_cast<int16_t>(s.lineCount + 1);
    return true;
}

bool WriteGeneratedLine() {
    GeneratorState& s = State();
    return WriteRaw(s.out.text, s.out.length);
}

// Reads the current input up to its end or to $028, $053 or $061, whichever comes first. Mode 1
// writes lines, 0 holds them back, and 2 holds them back until a $031.
int ProcessTemplatePass(int mode) {
    Nesting nest;
    if (!nest.ok) return -1;
    GeneratorState& s = State();
    auto onMarker = [&](int* p, int flag) {
        const int marker = MarkerNumberAt(*p);
        if (marker == 31) {
            mode = mode == 2 ? 1 : 0;
            return Scan::DropLine;
        }
        if (marker == 28 || marker == 53 || marker == 61) return Scan::EndPass;
        if (marker == 52 && flag) {
            // The remaining lines of the pass are still read, with a write flag of 0, so that
            // conditions and sections among them are consumed up to their own end markers.
            s.breakFlag = true;
            return Scan::DropLine;
        }
        return Expanded(p, flag);
    };
    return ScanInput([&] { return (mode == 2 || s.breakFlag) ? 0 : mode; }, onMarker, [] { return true; });
}

// Control markers first; the rest are value markers.
int ExpandMarker(int* p, int writeFlag) {
    GeneratorState& s = State();
    const int number = MarkerNumberAt(*p);
    const int after = MarkerEnd(*p);
    const ScanLine line = s.line;
    auto control = [&](int r) {
        // Nested passes leave the shared scan line pointing at lines of their own, so it is put
        // back here. Whatever follows the marker on its line is ignored.
        s.line = line;
        *p = s.line.length;
        return r < 0 ? -1 : 0;
    };
    switch (number) {
    case 0:
    case 29:
        *p = after;
        return OpenTargetFile(p, number, writeFlag);
    case 27:
        *p = after;
        return EvaluateCondition(p, writeFlag);
    case 33:
        return control(RunElementLoop(true, writeFlag));
    case 57:
        return control(RunElementLoop(false, writeFlag));
    case 7:
    case 18:
    case 19:
    case 56:
    case 91:
        return control(RunFieldLoop(number, writeFlag));
    case 51:
        return control(RunRepeatSection(writeFlag));
    case 60:
        return control(GenerateToolbarSection(writeFlag));
    case 20:
        ShowGeneratorProgress();
        *p = after;
        return 0;
    default:
        return ExpandValueMarker(number, p, writeFlag);
    }
}

// One instance, created on first use, serves every pass and marker; Generate resets it by
// assigning a new one.
GeneratorState& State() {
    static GeneratorState state;
    return state;
}

int LineInput::ReadLine(char* line) {
    int n = 0;
    line[0] = '\0';
    if (++State().linesRead > lineLimit) {
        StopGeneration("Template work limit reached; generation stopped");
        return 0;
    }
    // A line of 150 characters, its end included, comes back as 99 and then 51. The caller's
    // buffer needs one byte more than the limit for the closing null.
    while (n < kLineLimit) {
        if (at == filled) {
            if (ended || fd < 0) break;
            const ssize_t got = read(fd, buffer, sizeof buffer);
            // A read error is treated like the end of the input.
            if (got <= 0) {
                ended = true;
                break;
            }
            at = 0;
            filled = static_cast<size_t>(got);
        }
        const char c = buffer[at++];
        line[n++] = c;
        if (c == '\n') break;
    }
    line[n] = '\0';
    return n;
}

void SetOutputLimit(long long bytes) { outputLimit = bytes > 0 ? bytes : kDefaultOutputLimit; }
void SetLineLimit(long long lines) { lineLimit = lines > 0 ? lines : kDefaultLineLimit; }

// The generation itself.
int Generate(uint8_t* panelBlock, uint8_t* workBlock, uint8_t* menuBlock, const GeneratorEditorHooks* hooks) {
    GeneratorState& s = State();
    const std::string libraryPath = s.libraryPath;
    // Clears the counters, flags and grid of the previous generation; without this, a run after an
    // aborted one would stop at once.
    s = GeneratorState();
    s.libraryPath = libraryPath;
    s.menuPresent = menuBlock != nullptr;
    s.panelBlock = panelBlock;
    s.workBlock = workBlock;
    s.menuBlock = menuBlock;
    if (hooks) s.hooks = *hooks;
    // The output line lives in the caller's work block, behind the dialog block: 30182 - 1000 =
    // 29182 bytes, which is kOutputCapacity.
    s.out.text = reinterpret_cast<char*>(workBlock + kGeneratorOutputAt);
    OpenProgressWindow();

    LineInput templ;
    templ.fd = OpenFileDescriptor(kTemplateFileName, O_RDONLY);
    if (templ.fd < 0) {
        ShowStopMessage("Cannot open template file", kTemplateFileName);
        CloseProgressWindow();
        return -1;
    }
    s.input = &templ;
    // Lengths, offsets and area indexes are settled in the runtime first, so that the GET-PANEL
    // that follows brings the new values into the panel block.
    RecomputeDataLayout(0);
    AssignAreaIndexes(1);
    ReadPanelBlock();
    // While editing, the runtime holds the editing properties; the code is
    // for the panel as designed.
    if (s.hooks.designProperties) s.hooks.designProperties();
    s.decimal = IsDecimalComma() ? ',' : '.';
    // The result is not passed on: a generation stopped by a bound still restores the editing
    // properties, closes its target and returns 0.
    ProcessTemplatePass(1);
    if (s.hooks.editingProperties) s.hooks.editingProperties();
    close(templ.fd);
    CloseTarget();
    s.input = nullptr;
    CloseProgressWindow();
    return 0;
}

}  // namespace kiv::gen

namespace kiv {

int RunCodeGenerator(uint8_t* panelBlock, uint8_t* workBlock, uint8_t* menuBlock, const GeneratorEditorHooks* hooks) {
    static bool running = false;  // one generation at a time
    // The state is shared, so a call made while a generation is running gets -1, as does one
    // without a panel or work block.
    if (running || !panelBlock || !workBlock) return -1;
    running = true;
    const int result = gen::Generate(panelBlock, workBlock, menuBlock, hooks);
    running = false;
    return result;
}

void SetGeneratorOutputLimit(long long bytes) { gen::SetOutputLimit(bytes); }
void SetGeneratorLineLimit(long long lines) { gen::SetLineLimit(lines); }

}  // namespace kiv
