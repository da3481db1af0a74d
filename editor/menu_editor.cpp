// Menu block to text and back (see menu_editor.h).
#include "editor/menu_editor.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "editor/editor_ops.h"
#include "runtime/bytes.h"
#include "runtime/function_codes.h"

namespace kiv::editor {
namespace {

// Turns a menu block of fixed-size item records into a grid of 600 text lines and back, and runs
// the dialog in which that grid is edited. Both directions first derive the record layout from the
// length words in the block's head, so records are found by computed sizes rather than fixed
// offsets. Nesting is a parent id in a record and a run of '=' in the text; each direction tracks
// it with a stack of the ids open at each level. The dialog works on a copy of the text, which
// goes back into the menu block only when the user accepts it.
constexpr size_t kHead = 40, kCount = 20, kName = 22;
constexpr size_t kIdAt = 40, kValueAt = 43, kTickAt = 46, kTextColumns = 40;

// Word w of the lengths table lies at byte 2 + 2w, so word 8 is bytes 18 and 19. There is no
// bounds check here: callers make sure that the block holds its 40-byte head.
int16_t Word(const std::vector<uint8_t>& b, int w) { return LoadI16(&b[2 + 2 * static_cast<size_t>(w)]); }
void SetWord(std::vector<uint8_t>& b, int w, int16_t v) { StoreI16(&b[2 + 2 * static_cast<size_t>(w)], v); }
// A negative length counts as 0; cast directly it would become a huge size_t and defeat the
// comparisons built on it.
size_t Size(int16_t v) { return v > 0 ? static_cast<size_t>(v) : 0; }

struct Layout {
    size_t numeric = 0, letters = 0, piece = 0, textAt = 0, textLength = 0;
    size_t Record() const { return numeric + letters + piece; }
};

Layout LayoutOf(const std::vector<uint8_t>& b) {
    if (b.size() < kHead) return {};
    // Words 4 to 8 in the order of the fields. The default block gives 6, 2, 20, 0, 20, hence
    // records of 28 bytes.
    Layout l{Size(Word(b, 4)), Size(Word(b, 5)), Size(Word(b, 6)), Size(Word(b, 7)), Size(Word(b, 8))};
    // Pieces too small for the fields read from them, or a record with no
    // room in the block for its longest text, are taken as absent.
    if (l.numeric < 6 || l.letters < 2 || l.textAt + l.textLength > l.piece ||
        l.Record() - l.textLength + kTextColumns > b.size() - std::min(b.size(), kHead))
        l = Layout{};
    return l;
}

// Item records that lie inside the item area, the block and 600 items.
size_t RecordCount(const std::vector<uint8_t>& b, const Layout& l) {
    if (b.size() < kHead || l.Record() == 0) return 0;
    const size_t area = std::min(Size(Word(b, 3)), b.size() - kHead);
    // The smallest of the stored count, the whole records in the area and 600 wins, so a count
    // larger than the data cannot lead a walk past the block.
    return std::min({Size(LoadI16(&b[kCount])), area / l.Record(), kMenuLines});
}

void WriteDigits(uint8_t* at, int v) {
    // Keeps the last three digits and lifts negatives into 0 to 999: 1021 gives "021" and -5 gives
    // "995". TextToMenu relies on this when it looks for ids that did not fit.
    const int d = ((v % 1000) + 1000) % 1000;
    at[0] = static_cast<uint8_t>('0' + d / 100);
    at[1] = static_cast<uint8_t>('0' + d / 10 % 10);
    at[2] = static_cast<uint8_t>('0' + d % 10);
}

int ReadDigits(const uint8_t* at) {
    int v = 0;
    // Anything but a digit is skipped, so " 21" reads as 21 and a blank column as 0.
    for (int i = 0; i < 3; ++i)
        if (at[i] >= '0' && at[i] <= '9') v = v * 10 + (at[i] - '0');
    return v;
}

bool DigitsMatch(const uint8_t* at, int v) {
    uint8_t d[3];
    WriteDigits(d, v);
    return std::memcmp(at, d, 3) == 0;
}

void WriteLine(uint8_t* line, int level, const uint8_t* text, size_t n) {
    // Writes only the marks and the text; the rest of the line must be blank already. The level
    // must not exceed 40, or the remaining width would wrap around.
    std::memset(line, '=', static_cast<size_t>(level));
    std::memcpy(line + level, text, std::min(n, kTextColumns - static_cast<size_t>(level)));
}

size_t LeadingMarks(const uint8_t* line) {
    size_t n = 0;
    while (n < kTextColumns && line[n] == '=') ++n;
    return n;
}

size_t TextEnd(const uint8_t* line) {
    size_t end = kTextColumns;
    while (end > 0 && line[end - 1] == ' ') --end;
    return end;
}

// What the text cannot show of an item, copied out before TextToMenu clears the records. The flag
// taken marks an item already matched to a line.
struct OldItem {
    int16_t id = 0, value = 0;
    uint8_t state = 0;
    std::vector<uint8_t> further;
    bool taken = false;
};

}  // namespace

void BuildDefaultMenuBlock(std::vector<uint8_t>& block) {
    block.assign(kMenuBlockSize, 0);
    const int16_t table[9] = {18, 2, 18, 0, 6, 2, 20, 0, 20};
    for (int w = 0; w < 9; ++w) SetWord(block, w, table[w]);
    std::memcpy(&block[kName], "$menu000", 8);
}

void MenuToText(const std::vector<uint8_t>& block, uint8_t* text) {
    std::memset(text, ' ', kMenuTextSize);
    const Layout l = LayoutOf(block);
    const size_t count = RecordCount(block, l);
    if (count == 0) {
        WriteLine(text, 0, reinterpret_cast<const uint8_t*>("~File"), 5);
        WriteDigits(text + kIdAt, 1);
        WriteLine(text + kMenuLineSize, 1, reinterpret_cast<const uint8_t*>("~Open"), 5);
        WriteDigits(text + kMenuLineSize + kIdAt, 21);
        return;
    }
    // Holds the id of the latest item at each level. With File (id 1) in slot 0, an item whose
    // parent is 1 is found there and gets level 1; a parent that is not on the stack leaves the
    // item at level 0.
    std::array<int16_t, kMenuLevels> stack{};
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* rec = &block[kHead + i * l.Record()];
        const int16_t id = LoadI16(rec), parent = LoadI16(rec + 2), value = LoadI16(rec + 4);
        const uint8_t letter = rec[l.numeric];
        int level = 0;
        // Parent 0 must not be searched for: unused slots are 0 too and would match.
        if (parent != 0) {
            const auto at = std::find(stack.begin(), stack.end(), parent);
            if (at != stack.end()) level = std::min<int>(static_cast<int>(at - stack.begin()) + 1, kMenuLevels - 1);
        }
        stack[level] = id;
        // A new item closes all deeper levels, so a later parent id cannot match an item of a
        // finished branch.
        std::fill(stack.begin() + level + 1, stack.end(), int16_t{0});
        uint8_t* line = text + i * kMenuLineSize;
        if (letter == 'l') {
            // A separator shows no id, so its blank column reads back as id 0.
            WriteLine(line, level, reinterpret_cast<const uint8_t*>("-"), 1);
            continue;
        }
        WriteLine(line, level, rec + l.numeric + l.letters + l.textAt, l.textLength);
        WriteDigits(line + kIdAt, id);
        if (value != 0) WriteDigits(line + kValueAt, value);
        if (letter == 'o') line[kTickAt] = 'x';
    }
}

void TextToMenu(const uint8_t* text, std::vector<uint8_t>& block) {
    if (block.size() < kHead) return;
    Layout l = LayoutOf(block);
    if (l.Record() == 0) {
        // An unusable layout is replaced by the default one of full size; only the menu's 8-byte
        // name is carried over.
        std::vector<uint8_t> fresh;
        BuildDefaultMenuBlock(fresh);
        std::memcpy(&fresh[kName], &block[kName], 8);
        block.swap(fresh);
        l = LayoutOf(block);
    }
    // Must be filled while the block still has its old layout: the piece lengths change and the
    // item area is zeroed below.
    std::vector<OldItem> old;
    for (size_t i = 0, n = RecordCount(block, l); i < n; ++i) {
        const uint8_t* rec = &block[kHead + i * l.Record()];
        const uint8_t* further = rec + l.numeric + l.letters;
        old.push_back({LoadI16(rec), LoadI16(rec + 4), rec[l.numeric + 1], {further, further + l.textAt}, false});
    }

    size_t longest = 0;
    for (size_t i = 0; i < kMenuLines; ++i) {
        const uint8_t* line = text + i * kMenuLineSize;
        const size_t end = TextEnd(line);
        if (end > 0) longest = std::max(longest, end - std::min(end, LeadingMarks(line)));
    }
    // The text length is kept even: a longest text of "~Open", 5 bytes, gives 6. As no text
    // exceeds 40 columns, rounding cannot pass 40 either.
    longest += longest % 2;
    // Only the text's share of the piece changes, so the offset of the text and the further data
    // before it stay valid.
    l.piece = l.piece - l.textLength + longest;
    l.textLength = longest;
    SetWord(block, 6, static_cast<int16_t>(l.piece));
    SetWord(block, 8, static_cast<int16_t>(l.textLength));

    // Counted with the new record size. At the widest default layout, 6 + 2 + 40 = 48 bytes, 600
    // records take 28800 bytes, exactly the item area of a full-size block. LayoutOf has already
    // made sure that one record fits with 40 columns of text.
    const size_t room = std::min((block.size() - kHead) / l.Record(), kMenuLines);
    std::fill(block.begin() + kHead, block.end(), uint8_t{0});
    std::array<int16_t, kMenuLevels> stack{};
    size_t count = 0;
    for (size_t i = 0; i < kMenuLines && count < room; ++i) {
        const uint8_t* line = text + i * kMenuLineSize;
        const size_t end = TextEnd(line);
        if (end == 0) continue;
        const size_t marks = LeadingMarks(line);
        uint8_t* rec = &block[kHead + count * l.Record()];
        int16_t id = static_cast<int16_t>(ReadDigits(line + kIdAt));
        int16_t value = static_cast<int16_t>(ReadDigits(line + kValueAt));
        auto same = std::find_if(old.begin(), old.end(), [&](const OldItem& o) { return o.id == id; });
        // An id that did not fit three digits, its column left as written,
        // stays the item's: "000" would read as an empty level.
        if (same == old.end()) {
            // Example: id 1021 was shown as "021", which reads as 21. If no old item has id 21,
            // the untaken item 1021 matches these digits and the line gets 1021 back. Skipping
            // taken items lets 1021 and 2021, shown alike, go to successive lines.
            same = std::find_if(old.begin(), old.end(), [&](const OldItem& o) {
                return !o.taken && (o.id < 0 || o.id > 999) && DigitsMatch(line + kIdAt, o.id);
            });
            if (same != old.end()) id = same->id;
        }
        if (same != old.end()) same->taken = true;
        if (same != old.end()) {
            // The same restoring for the value: 1234 was shown as "234" and comes back whole if
            // those digits still stand, while a changed column gives the number typed.
            if ((same->value < 0 || same->value > 999) && DigitsMatch(line + kValueAt, same->value)) value = same->value;
            rec[l.numeric + 1] = same->state;
            std::copy(same->further.begin(), same->further.end(), rec + l.numeric + l.letters);
        }
        // Marks beyond 9 count as 9, then the level drops until the slot above holds an id. After
        // a level 0 item with id 1, a line with three marks finds slots 2 and 1 empty and settles
        // at level 1.
        int level = static_cast<int>(std::min<size_t>(marks, kMenuLevels - 1));
        while (level > 0 && stack[level - 1] == 0) --level;
        stack[level] = id;
        std::fill(stack.begin() + level + 1, stack.end(), int16_t{0});
        const int16_t parent = level > 0 ? stack[level - 1] : 0;
        // An item's first child directly follows it, so checking the record before is enough to
        // mark the parent. The 's' replaces the letter the parent got from its own tick column.
        if (parent != 0 && count > 0) {
            uint8_t* before = rec - l.Record();
            if (LoadI16(before) == parent) before[l.numeric] = 's';
        }
        StoreI16(rec, id);
        StoreI16(rec + 2, parent);
        StoreI16(rec + 4, value);
        uint8_t* label = rec + l.numeric + l.letters + l.textAt;
        if (end - std::min(end, marks) == 1 && line[marks] == '-') {
            rec[l.numeric] = 'l';
            std::memset(label, ' ', l.textLength);
        } else {
            std::memset(label, ' ', l.textLength);
            // The copy starts after all the marks, even those beyond the level limit, and fits
            // because the text length was taken from the longest such text.
            if (end > marks) std::memcpy(label, line + marks, end - marks);
            rec[l.numeric] = line[kTickAt] == 'x' ? 'o' : 0;
        }
        ++count;
    }
    // Count and area length come from the records actually written, since blank lines are skipped
    // and the loop stops when the room is used up.
    StoreI16(&block[kCount], static_cast<int16_t>(count));
    SetWord(block, 3, static_cast<int16_t>(count * l.Record()));
}

std::string MenuBarLine(const std::vector<uint8_t>& block) {
    std::string line = "  ";
    const Layout l = LayoutOf(block);
    for (size_t i = 0, n = RecordCount(block, l); i < n; ++i) {
        const uint8_t* rec = &block[kHead + i * l.Record()];
        if (LoadI16(rec + 2) != 0 || rec[l.numeric] == 'l') continue;
        const uint8_t* label = rec + l.numeric + l.letters + l.textAt;
        // Drops the blank padding along with '~' and zero bytes, so "~File" and "~Edit" give "
        // File    Edit    ".
        for (size_t k = 0; k < l.textLength; ++k)
            if (label[k] != ' ' && label[k] != '~' && label[k] != 0) line += static_cast<char>(label[k]);
        line += "    ";
    }
    return line;
}

namespace {

// The dialog block: LengthsTable 20; 40, 106, 6, 2 and the text.
constexpr size_t kDialogNumeric = 2 + 20, kDialogCharacter = kDialogNumeric + 40;
constexpr size_t kFirstDisplay = kDialogCharacter + 106 + 6, kDialogText = kFirstDisplay + 2;
// Large enough for the 600 * 47 = 28200 bytes of menu text, and still within a signed 16-bit
// length word.
constexpr int16_t kDialogTextPart = 30000;
constexpr int16_t kValueField = 4, kInsertKey = 316, kDeleteKey = 317, kCaptureKey = 318, kTickKey = 319;
// Converses in a row that ended on something the dialog does not take: when
// no person answers, the dialog counts as cancelled rather than spinning.
constexpr int kMaxIgnoredEvents = 50;

bool AllOf(const uint8_t* at, size_t n, uint8_t c) { return std::all_of(at, at + n, [c](uint8_t b) { return b == c; }); }

}  // namespace

int RunMenuEditor() {
    EditorState& e = Editor();
    PlaceCursorQuietly();
    std::vector<uint8_t>& block = e.workBlock;
    ClearBlock(block, kDialogText + kDialogTextPart);
    SetTable(block, {20, 40, 106, 6, 2, kDialogTextPart});
    std::memcpy(&block[kDialogCharacter], "$menupan", kNameSize);
    block[kFirstDisplay] = 'y';
    // Happens before the dialog opens, so a block that was too small stays replaced by an empty
    // menu even if the user cancels.
    if (e.menuBlock.size() < kMenuBlockSize) BuildDefaultMenuBlock(e.menuBlock);
    MenuToText(e.menuBlock, &block[kDialogText]);

    auto word = [&](int w) { return LoadI16(&block[kDialogNumeric + 2 * static_cast<size_t>(w)]); };
    auto setWord = [&](int w, int v) { StoreI16(&block[kDialogNumeric + 2 * static_cast<size_t>(w)], static_cast<int16_t>(v)); };
    int16_t event = 0;
    bool first = true, accepted = false;
    for (int ignored = 0; ignored < kMaxIgnoredEvents;) {
        // After Enter the text is as shown: the plain converse goes on.
        const int shown = first || event != 13 ? Run(DISPLAY_AND_CONVERSE, block) : Run(CONVERSE, block);
        first = false;
        block[kFirstDisplay] = 0;
        // A failed converse is treated as Esc, so it ends the loop without accepting.
        event = shown != 0 ? int16_t{27} : word(0);
        if (event == 27 || event == -1) break;  // Esc, or no input can come
        uint8_t* text = &block[kDialogText];
        const size_t line = static_cast<size_t>(std::clamp(word(8) - 1, 0, static_cast<int>(kMenuLines) - 1));
        uint8_t* at = text + line * kMenuLineSize;
        // Bytes below the cursor line: 28153 on the first line, 0 on the last. Inserting therefore
        // pushes the last line out of the grid, and deleting leaves a blank one at the end.
        const size_t after = (kMenuLines - 1 - line) * kMenuLineSize;
        switch (event) {
        case 13:
            // Word 4 is the occurrence the cursor is on, 0 off the lines (OK).
            if (word(4) == 0) {
                accepted = true;
            } else if (word(4) < static_cast<int>(kMenuLines)) {
                setWord(1, 1);
                setWord(4, word(4) + 1);
            }
            break;
        case kInsertKey:
            std::memmove(at + kMenuLineSize, at, after);
            std::memset(at, ' ', kMenuLineSize);
            break;
        case kDeleteKey:
            std::memmove(at, at + kMenuLineSize, after);
            std::memset(text + kMenuTextSize - kMenuLineSize, ' ', kMenuLineSize);
            break;
        case kCaptureKey:
            if (word(5) != kValueField) break;
            // A blank column is handed over as "000"; if it is still zero afterwards it goes back
            // to blanks, the way MenuToText shows a value of 0.
            if (AllOf(at + kValueAt, 3, ' ')) std::memset(at + kValueAt, '0', 3);
            CaptureKeyInto(-kValueField, at + kValueAt, static_cast<int16_t>(line + 1));
            if (AllOf(at + kValueAt, 3, '0')) std::memset(at + kValueAt, ' ', 3);
            setWord(1, kValueField);
            setWord(4, static_cast<int>(line) + 1);
            break;
        case kTickKey: at[kTickAt] = at[kTickAt] == 'x' ? ' ' : 'x'; break;
        // The continue skips the reset below the switch, so only unhandled events in a row add up;
        // a handled key starts the count again.
        default: ++ignored; continue;
        }
        // The break inside the switch left only the switch; this one ends the loop.
        if (accepted) break;
        ignored = 0;
    }
    if (accepted) TextToMenu(&block[kDialogText], e.menuBlock);
    CloseEditorWindow();
    return accepted ? 13 : 27;
}

}  // namespace kiv::editor
