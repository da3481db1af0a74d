// The editor's small services: its message box, the choice and creation of
// library files (the system's file dialog, else the editor's own dialogs),
// the file of an image field, the about box, the help index and key names.
#include <algorithm>
#include <cstring>

#include "editor/editor_ops.h"
#include "runtime/build.h"
#include "runtime/config.h"
#include "runtime/field_record.h"
#include "runtime/file_layer.h"
#include "runtime/function_codes.h"
#include "runtime/text_routines.h"

namespace kiv::editor {
namespace {

// Asks the user things on the editor's behalf and turns the answers into an open library, a
// changed field or a stored key number. Each dialog is a byte block laid out by a length table,
// run through the runtime and read back at fixed offsets. Choosing or creating a library tries the
// system's file dialog first and falls back to an own dialog only when that one reports it is not
// available. The own dialogs run in rounds: show, see which field the cursor ended in, rebuild the
// path from directory and name, then accept or show again. Both share one remembered directory,
// which must be stored before each round because a change of directory is found by comparing with
// it.
constexpr size_t kMessageBlockSize = 200, kFileDialogSize = 276, kDialogBlockSize = 500;
// The own dialogs' data record: name, directory, path, listed directory.
constexpr size_t kName = 0, kDirectory = 12, kPath = 80, kListed = 160;
// Directory and name together fill the path exactly, 68 + 12 = 80, so a path built from these two
// fields cannot lose part of the name.
constexpr size_t kNameWidth = 12, kDirectoryWidth = 68, kPathWidth = 80;
constexpr size_t kDialogData = 2 + 20 + 40 + 106 + 6 + 2;

// Shared by both own dialogs; lives as long as the process.
std::array<uint8_t, kDirectoryWidth> rememberedDirectory = [] {
    // Blanks mean that no directory is remembered yet: both own dialogs test the first character
    // for being above a blank before they use it.
    std::array<uint8_t, kDirectoryWidth> a;
    a.fill(' ');
    return a;
}();

std::string Trim(const uint8_t* text, size_t n) {
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == 0)) --n;
    return std::string(reinterpret_cast<const char*>(text), n);
}

// Text longer than the field is cut at n, shorter text is followed by blanks, and no ending zero
// is written.
void Blank(uint8_t* at, size_t n, const std::string& text = "") {
    std::memset(at, ' ', n);
    std::memcpy(at, text.data(), std::min(n, text.size()));
}

// The system dialog; 0 with the buffer filled or emptied, else not available.
int SystemFileDialog(uint8_t title, const std::string& pattern, std::string& chosen) {
    std::vector<uint8_t> block;
    ClearBlock(block, kFileDialogSize);
    SetTable(block, {10, 0, 2, 260, 260});
    // The table puts the letters at 2 + 10 = 12 and the name buffer at 14. That buffer carries the
    // pattern in and the chosen file out.
    block[12] = title;
    Blank(&block[14], 260, pattern);
    const int answer = Run(FILE_DIALOG, block);
    if (answer != 0) return answer;
    // A zero first byte is the emptied buffer; it becomes an empty string, which the callers treat
    // as a cancelled choice.
    chosen = block[14] == 0 ? std::string() : Trim(&block[14], 260);
    return 0;
}

// The 'n' in the accept letter also marks the first round for FirstPass, and the 'y' two bytes
// before the data asks for a first display. The record starts at 176, so its 300 bytes end at 476
// within the 500.
void OwnDialogBlock(std::vector<uint8_t>& block, const char* panel) {
    ClearBlock(block, kDialogBlockSize);
    SetTable(block, {20, 40, 106, 6, 2, 300});
    std::memcpy(&block[2 + 20 + 40], MakeName(panel).data(), kNameSize);
    block[2 + 20 + 40 + cv::acceptLetter] = 'n';
    block[kDialogData - 2] = 'y';
    std::memset(&block[kDialogData], ' ', 300);
}

int16_t KeyOf(const std::vector<uint8_t>& block) { return LoadI16(&block[2 + 20]); }
int16_t TabOf(const std::vector<uint8_t>& block) { return LoadI16(&block[2 + 20 + 2 * 7]); }

bool NameHasText(const uint8_t* name) {
    for (size_t i = 0; i < kNameWidth; ++i)
        if (name[i] > ' ') return true;
    return false;
}
bool NameHasWildcard(const uint8_t* name) {
    for (size_t i = 0; i < kNameWidth; ++i)
        if (name[i] == '*' || name[i] == '?') return true;
    return false;
}

// A changed directory gets its final '\'.
void EndDirectory(uint8_t* directory) {
    // `last` ends up as the count of used characters: "C:\MEDIA" gives 8 and the separator goes to
    // index 8. A blank directory, or one that fills all 68 characters and leaves no room, stays as
    // it is.
    size_t last = kDirectoryWidth;
    while (last > 0 && directory[last - 1] <= ' ') --last;
    if (last > 0 && last < kDirectoryWidth && directory[last - 1] != '\\' && directory[last - 1] != '/')
        directory[last] = '\\';
}

// The path holds the whole name: a name cut at the field's end is another file.
bool PathHoldsName(const uint8_t* data) {
    // Example: with the last separator at index 74 only five characters fit behind it, so
    // PANELS.PAN is stored as PANEL and the comparison fails.
    const std::string name = Trim(data + kName, kNameWidth), path = Trim(data + kPath, kPathWidth);
    return path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0;
}

// path := the 68 characters of a directory field.
void PathFrom(uint8_t* data, size_t field) {
    // Only 68 of the 80 characters are copied, so the last 12 must be blanked first or the end of
    // an older name would remain there.
    Blank(data + kPath, kPathWidth);
    std::memcpy(data + kPath, data + field, kDirectoryWidth);
}

// One round of an own dialog: the directory remembered, the dialog shown, its
// first-display letter cleared; the exit key, with Esc for no input at all.
int16_t ShowOwnDialog(std::vector<uint8_t>& block) {
    // Taken before the dialog shows, so that afterwards a directory field that differs from it
    // means the user typed a new one.
    std::memcpy(rememberedDirectory.data(), &block[kDialogData + kDirectory], kDirectoryWidth);
    // A dialog that cannot be shown is cancelled, never asked again.
    if (Run(DISPLAY_AND_CONVERSE, block) != 0) return 27;
    block[kDialogData - 2] = 0;
    const int16_t key = KeyOf(block);
    return key == -1 ? 27 : key;
}

// True once per block: it finds the 'n' left by OwnDialogBlock and clears it. The callers use that
// round only to fill in the fields, never as an answer.
bool FirstPass(std::vector<uint8_t>& block) {
    if (block[2 + 20 + 40 + cv::acceptLetter] != 'n') return false;
    block[2 + 20 + 40 + cv::acceptLetter] = 0;
    return true;
}

}  // namespace

const char* const kAboutText = "KIV panel editor, version " KIV_VERSION_TEXT;

// Title and text are cut at 80 characters each. The answer is the fourth letter, at 19, directly
// after the icon, the buttons and the third letter; callers compare it with 'o' to go on.
uint8_t ShowEditorMessage(const std::string& text, const std::string& title, uint8_t icon, uint8_t buttons,
                          uint8_t third) {
    std::vector<uint8_t> block;
    ClearBlock(block, kMessageBlockSize);
    SetTable(block, {12, 2, 4, 160, 80, 80});
    StoreI16(&block[14], 1);
    block[16] = icon;
    block[17] = buttons;
    block[18] = third;
    std::memcpy(&block[20], title.data(), std::min<size_t>(title.size(), 80));
    std::memcpy(&block[100], text.data(), std::min<size_t>(text.size(), 80));
    Run(MESSAGE_BOX, block);
    return block[19];
}

// Writes the name behind the last separator, or at the start when there is none; in
// "C:\LIB\OLD.PAN" that is index 7. All 12 characters are copied with their trailing blanks, so a
// short name also wipes out a longer one before it.
void SetPathFileName(const uint8_t* name, uint8_t* path) {
    size_t after = 0;
    for (size_t i = 0; i < kPathWidth; ++i)
        if (path[i] == '\\' || path[i] == '/') after = i + 1;
    for (size_t i = 0; i < kNameWidth && after + i < kPathWidth; ++i) path[after + i] = name[i];
}

// Returns 13 with a library set or 27 when cancelled, in which case `path` gets back the value it
// had on entry. Bit 2 of `mode` selects the dialog's title letter, and the whole of `mode` is
// handed on to SetUserLibrary.
int ChooseLibraryFile(std::string& path, const char* extension, int mode) {
    const std::string pattern = std::string("*.") + extension;
    PlaceCursorQuietly();
    const std::string kept = path;
    // A dialog that keeps answering a file that cannot be opened (a fixed answer
    // without a person) would ask for ever: after so many refusals it counts as cancelled.
    constexpr int kMaxRefusedChoices = 20;
    for (int refused = 0;; ++refused) {
        std::string chosen;
        const int answer = SystemFileDialog((mode & 2) ? 'a' : 0, pattern, chosen);
        if (answer != 0) break;
        // After 20 refusals the twenty-first answer is not tried any more, whatever file it names.
        if (chosen.empty() || refused == kMaxRefusedChoices) {
            path = kept;
            return 27;
        }
        if (SetUserLibrary(path, chosen, mode) == 0) return 13;
    }

    std::vector<uint8_t> block;
    OwnDialogBlock(block, "$filelis");
    uint8_t* data = &block[kDialogData];
    // Directory, path and listed directory start out equal. Without a remembered directory only
    // the path is set, to a lone "\".
    if (rememberedDirectory[0] > ' ') {
        std::memcpy(data + kDirectory, rememberedDirectory.data(), kDirectoryWidth);
        std::memcpy(data + kPath, rememberedDirectory.data(), kDirectoryWidth);
        std::memcpy(data + kListed, rememberedDirectory.data(), kDirectoryWidth);
    } else {
        Blank(data + kPath, kPathWidth, "\\");
    }
    uint8_t patternName[kNameWidth];
    Blank(patternName, kNameWidth, pattern);
    bool nameOk = false;
    int16_t key = 27;
    // With `check` the name field must have passed its test in an earlier or the present round;
    // without it Enter is enough. Either way the path must still end in the name, and
    // SetUserLibrary has the last word: a refusal shows the dialog again.
    auto accept = [&](bool check) {
        if (check && !(nameOk && key == 13)) return false;
        if (!check && key != 13) return false;
        if (!PathHoldsName(data)) return false;
        return SetUserLibrary(path, Trim(data + kPath, kPathWidth), mode) == 0;
    };
    for (;;) {
        key = ShowOwnDialog(block);
        if (FirstPass(block)) {
            // The first round takes over the directory the dialog listed and puts the pattern in
            // as the name, so the fields agree before the user answers.
            std::memcpy(data + kDirectory, data + kListed, kDirectoryWidth);
            std::memcpy(data + kName, patternName, kNameWidth);
            PathFrom(data, kListed);
            SetPathFileName(data + kName, data + kPath);
            continue;
        }
        if (key == 27) {
            path = kept;
            break;
        }
        const int16_t tab = TabOf(block);
        if (tab == 1) {
            // The result is kept for later rounds, since Enter on the directory or in the list
            // relies on it. A name such as *.pan goes into the path too but is not accepted.
            nameOk = NameHasText(data + kName) && !NameHasWildcard(data + kName);
            SetPathFileName(data + kName, data + kPath);
            if (accept(true)) break;
        } else if (tab == 2) {
            // A changed directory only rebuilds the path and the listing, even on Enter. The next
            // round remembers it, so a second Enter finds it unchanged and can accept.
            if (std::memcmp(data + kDirectory, rememberedDirectory.data(), kDirectoryWidth) != 0) {
                EndDirectory(data + kDirectory);
                PathFrom(data, kDirectory);
                SetPathFileName(data + kName, data + kPath);
                std::memcpy(data + kListed, data + kDirectory, kDirectoryWidth);
            } else if (accept(true)) {
                break;
            }
        } else if (tab == 3) {
            if (accept(false)) break;
        } else if (tab == 4) {
            // Here the listed directory leads: it is copied over the directory field and the path
            // before the name is added.
            std::memcpy(data + kDirectory, data + kListed, kDirectoryWidth);
            PathFrom(data, kListed);
            SetPathFileName(data + kName, data + kPath);
            if (accept(true)) break;
        }
    }
    CloseEditorWindow();
    return key;
}

// Returns 0 to go on and -1 to stop. A dot in last place does not count, so "PANELS." asks just as
// "PANELS" does; writing the test as i + 1 < size keeps an empty name from wrapping around.
int CheckFileExtension(const std::string& name) {
    const std::string n = TrimmedPath(name);
    for (size_t i = 0; i + 1 < n.size(); ++i)
        if (n[i] == '.') return 0;
    return ShowEditorMessage("File name with no extension may cause problems", "New file", 's', 'o', 'y') == 'o' ? 0 : -1;
}

// Returns 0 with the library ready; otherwise `path` is emptied. `path` may be the editor's own
// userPath, as it is for menu command 24, so the old library has to be dealt with before the
// assignment replaces its name.
int CreateNewLibraryFile(std::string& path, const std::string& name) {
    EditorState& e = Editor();
    if (!e.userPath.empty()) {
        OpenUserLibrary(0);
        CloseCurrentLibrary();
    }
    path = TrimmedPath(name);
    int result = 0;
    // The existence test gets a padded copy with at least one zero behind the name, so `path`
    // itself is not handed over as a raw buffer.
    std::string probe = path;
    probe.resize(std::max<size_t>(probe.size() + 1, kPathSize), 0);
    if (FileExistsOnPath(probe.data(), 0) == 0) {
        if (ShowEditorMessage("File already exists", "New file", 's', 'o', 'y') == 'o') result = OpenUserLibrary(0);
        else result = -1;
    } else if (CheckFileExtension(path) != 0) {
        result = -1;
    } else {
        result = CreateUserLibrary(path);
        if (result != 0) ShowEditorMessage("File cannot be created", "New file", 'b', 0, 0);
    }
    if (result != 0) path.clear();
    // Done on success and failure alike, so the editor's own library is open again for its next
    // dialog.
    OpenEditorLibrary();
    return result;
}

// Same answers as ChooseLibraryFile, 13 or 27, but a failed creation has already shown its message
// and emptied `path`; the dialog then simply comes back.
int NewLibraryFile(std::string& path) {
    PlaceCursorQuietly();
    const std::string kept = path;
    for (;;) {
        std::string chosen;
        if (SystemFileDialog('n', "", chosen) != 0) break;
        if (chosen.empty()) {
            path = kept;
            return 27;
        }
        if (CreateNewLibraryFile(path, chosen) == 0) return 13;
    }
    std::vector<uint8_t> block;
    OwnDialogBlock(block, "$newfile");
    uint8_t* data = &block[kDialogData];
    if (rememberedDirectory[0] > ' ') {
        std::memcpy(data + kDirectory, rememberedDirectory.data(), kDirectoryWidth);
        std::memcpy(data + kPath, rememberedDirectory.data(), kDirectoryWidth);
    }
    int16_t key = 27;
    // The name is put into the path only here, right before the test, because a directory change
    // rebuilds the path without it.
    auto create = [&] {
        if (!NameHasText(data + kName) || key != 13) return false;
        SetPathFileName(data + kName, data + kPath);
        if (!PathHoldsName(data)) return false;
        return CreateNewLibraryFile(path, Trim(data + kPath, kPathWidth)) == 0;
    };
    for (;;) {
        key = ShowOwnDialog(block);
        if (FirstPass(block)) {
            std::memcpy(data + kDirectory, data + kPath, kDirectoryWidth);
            continue;
        }
        if (key == 27) {
            path = kept;
            break;
        }
        const int16_t tab = TabOf(block);
        if (tab == 1) {
            if (create()) break;
        } else if (tab == 2) {
            if (std::memcmp(data + kDirectory, rememberedDirectory.data(), kDirectoryWidth) != 0) {
                EndDirectory(data + kDirectory);
                PathFrom(data, kDirectory);
            } else if (create()) {
                break;
            }
        } else if (tab == 3) {
            // A path typed directly leads over the directory field, which takes its first 68
            // characters so that the next round remembers them.
            std::memcpy(data + kDirectory, data + kPath, kDirectoryWidth);
            if (create()) break;
        }
    }
    CloseEditorWindow();
    return key;
}

// Only a notice: the result is 0 whether or not the directory is listed. `n` is the position of
// the last separator, so the directory comes without it.
int CheckDirectoryInSearchPath(const std::string& path, size_t n) {
    const std::string directory = path.substr(0, std::min(n, path.size()));
    const char* list = LookupConfigKey("?DIR");
    if (list && *list) {
        // Exact, with the separator: C:\MEDIA is not C:\MEDIA2.
        std::string entry;
        std::string all = list;
        // The added ';' closes the last entry, so the loop compares it like the others.
        all += ';';
        for (char c : all) {
            if (c != ';') {
                entry += c;
                continue;
            }
            while (!entry.empty() && (entry.back() == '\\' || entry.back() == '/' || entry.back() == ' ')) entry.pop_back();
            // Both sides are compared with '\' only. An entry "C:\" has been cut to "C:" above,
            // which matches a file directly in the root, whose directory is also "C:".
            std::string a = entry, b = directory;
            for (char& ch : a) if (ch == '/') ch = '\\';
            for (char& ch : b) if (ch == '/') ch = '\\';
            if (!a.empty() && a == b) return 0;
            entry.clear();
        }
    }
    std::string title = directory;
    for (char& c : title)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    ShowEditorMessage("Directory not found in search path - please check configuration", title, 'i', 0, 0);
    return 0;
}

int ChooseImageFieldFile() {
    EditorState& e = Editor();
    // The size test covers the reads below: the control part starts at 72 and is 74 bytes long.
    if (e.currentItem <= 0 || e.fieldBlock.size() < 2 + 26 + 44 + 74) return 0;
    const size_t c = 2 + 26 + 44;
    if (e.fieldBlock[c + fc::controlKind] != 'i') return 0;
    const uint8_t kind = e.fieldBlock[c + fc::dataClass];
    const char* extension = kind == 5 ? "vbx" : (kind == 'a' || kind == 'b') ? "wav" : (kind == 'v' || kind == 'w') ? "avi" : "bmp";
    std::string path;
    if (ChooseLibraryFile(path, extension, 1) != 13) return 0;
    size_t slash = path.find_last_of("\\/");
    std::string name = path;
    // Only the bare name goes into the field, so the directory is lost here; that is why it is
    // checked against the search path first.
    if (slash != std::string::npos) {
        CheckDirectoryInSearchPath(path, slash);
        name = path.substr(slash + 1);
    }
    // The name becomes the second comma-separated part of the description text.
    uint8_t* text = e.description.data() + 30;
    std::string t(reinterpret_cast<const char*>(text), 500);
    // "12,OLD.BMP,x" with NEW.BMP chosen gives head "12," and tail ",x", so "12,NEW.BMP,x". Text
    // without a comma is replaced by ",NEW.BMP".
    const size_t first = t.find(',');
    std::string head, tail;
    if (first == std::string::npos) {
        head.push_back(',');
    } else {
        head = t.substr(0, first + 1);
        const size_t second = t.find(',', first + 1);
        if (second != std::string::npos) tail = t.substr(second);
    }
    std::string out = head + name + tail;
    // Cut or blank-padded to exactly 500, so nothing of a longer old text survives and the copy
    // stays inside the field.
    out.resize(500, ' ');
    std::memcpy(text, out.data(), 500);
    // Shown again from the item only once the item holds the new text.
    if (ApplyItemDescription() == 1) RefreshItemDescription();
    else ShowEditorWindow();
    return 0;
}

int ShowAboutBox() {
    ShowEditorMessage(kAboutText, "Help", 'i', 'o', 0);
    return 0;
}

int ShowHelpIndex() {
    PlaceCursorQuietly();
    std::vector<uint8_t> block;
    ClearBlock(block, 200);
    SetTable(block, {20, 40, 106, 6, 2, 0});
    std::memcpy(&block[2 + 20 + 40], MakeName("$hlpindx").data(), kNameSize);
    block[2 + 20 + 40 + cv::acceptLetter] = '1';  // the index has no input: any key closes it
    block[2 + 20 + 40 + 106 + 6] = 'y';
    if (Run(DISPLAY_AND_CONVERSE, block) == 0) CloseEditorWindow();
    return 0;
}

int RunHelpCommand(int16_t menuId) {
    if (menuId == 142) return ShowAboutBox();
    if (menuId == 999) return ShowHelpIndex();
    return 0;
}

namespace {
// Names are exactly three characters, filled up with '_'; the fourth byte is the ending zero.
struct KeyName {
    int16_t key;
    char name[4];
};
// Built once from the naming rules; ends with 999.
std::vector<KeyName> BuildKeyNames() {
    std::vector<KeyName> t;
    auto add = [&](int key, const char* n) {
        KeyName k{static_cast<int16_t>(key), {n[0], n[1], n[2], 0}};
        t.push_back(k);
    };
    // Adding 64 gives the letter: 1 becomes "^A_" and 26 "^Z_". The codes left out, such as 8, 9
    // and 13, get names of their own below.
    for (int k : {1, 2, 3, 4, 5, 6, 7, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 28, 29}) {
        const char n[4] = {'^', static_cast<char>(k + 64), '_', 0};
        add(k, n);
    }
    const std::pair<int, const char*> fixed[] = {{8, "BSP"}, {9, "TAB"}, {10, "^EN"}, {13, "ENT"}, {27, "ESC"},
                                                 {30, "^ES"}, {31, "^-_"}, {32, "SPA"}, {271, "BTB"}};
    for (auto& [k, n] : fixed) add(k, n);
    const char* row1 = "QWERTYUIOP";
    // Numbers follow the keyboard row, not the alphabet: 272 is "~Q_" and 281 "~P_". The temporary
    // string lives until `add` returns, and `add` copies the characters.
    for (int i = 0; i < 10; ++i) add(272 + i, (std::string("~") + row1[i] + "_").c_str());
    const char* row2 = "ASDFGHJKL";
    for (int i = 0; i < 9; ++i) add(286 + i, (std::string("~") + row2[i] + "_").c_str());
    const char* row3 = "ZXCVBNM";
    for (int i = 0; i < 7; ++i) add(300 + i, (std::string("~") + row3[i] + "_").c_str());
    for (int i = 0; i < 9; ++i) add(315 + i, (std::string("F") + static_cast<char>('1' + i) + "_").c_str());
    add(324, "F10");
    const std::pair<int, const char*> moves[] = {{327, "HOM"}, {328, "UP_"}, {329, "PUP"}, {331, "LE_"}, {333, "RI_"},
                                                 {335, "END"}, {336, "DN_"}, {337, "PDN"}, {338, "INS"}, {339, "DEL"}};
    for (auto& [k, n] : moves) add(k, n);
    const char prefixes[3] = {'+', '^', '~'};
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < 10; ++i) {
            // One character is left for the number, so the tenth key is written 'A': p = 1 and i =
            // 9 give key 359, "^FA".
            const char n[4] = {prefixes[p], 'F', static_cast<char>(i < 9 ? '1' + i : 'A'), 0};
            add(340 + 10 * p + i, n);
        }
    const char* control[6] = {"^PS", "^LE", "^RI", "^EN", "^PD", "^HO"};
    for (int i = 0; i < 6; ++i) add(370 + i, control[i]);
    const char* digits = "1234567890-=";
    for (int i = 0; i < 12; ++i) add(376 + i, (std::string("~") + digits[i] + "_").c_str());
    add(388, "^PU");
    add(999, "   ");
    return t;
}
}  // namespace

// The field holds a key number as three digits. It shows the key's name while one key is awaited,
// then gets digits again: "315" shows as "F1_", and pressing F2 stores "316". A negative fieldId
// means a repeated field, addressed by its positive id and the occurrence.
int CaptureKeyInto(int16_t fieldId, uint8_t* field, int16_t occurrence) {
    int k0 = 0;
    for (int i = 0; i < 3; ++i) k0 = 10 * k0 + (field[i] >= '0' && field[i] <= '9' ? field[i] - '0' : 0);
    char name[4] = {};
    WriteKeyName(k0, name);
    std::memcpy(field, name, 3);
    ShowEditorWindow();
    std::vector<uint8_t> block;
    ClearBlock(block, kConverseBlockSize);
    SetTable(block, {6, 40, 106});
    const size_t numeric = 2 + 6, character = numeric + 40;
    StoreI16(&block[numeric + 2 * 5], static_cast<int16_t>(fieldId < 0 ? -fieldId : fieldId));
    if (fieldId < 0) StoreI16(&block[numeric + 2 * 6], occurrence);
    block[character + cv::trackingLetter] = 'y';
    block[character + cv::acceptLetter] = '1';  // every key ends the converse
    Run(CONVERSE, block);
    const int16_t key = LoadI16(&block[numeric]);
    char digits[4] = {};
    // An event that is not a key, zero or below, puts the former number back.
    WriteDecimalDigits(key > 0 ? key : k0, digits, 3);
    std::memcpy(field, digits, 3);
    block[character + cv::trackingLetter] = 'n';
    block[character + cv::acceptLetter] = 'n';
    Run(CONVERSE, block);
    return 0;
}

// Writes three characters and no ending zero. Named keys come first, then 1 to 254 as the
// character itself, so 65 gives "A__"; other numbers are written in digits. The table is built at
// the first call and kept.
int WriteKeyName(int key, char* out) {
    static const std::vector<KeyName> table = BuildKeyNames();
    for (const KeyName& k : table) {
        if (k.key == 999) break;
        if (k.key == key) {
            std::memcpy(out, k.name, 3);
            return 0;
        }
    }
    if (key >= 1 && key <= 254) {
        out[0] = static_cast<char>(key);
        out[1] = out[2] = '_';
        return 0;
    }
    WriteDecimalDigits(key, out, 3);
    return 0;
}

}  // namespace kiv::editor
