// The editor through its RUN-EDITOR entry: the caller's block, start-up on a
// library that is missing or there, the main window's commands, the early
// returns through the caller's lists and resuming, undo, and the small
// services (key names, file names, the about box).
#include <gtest/gtest.h>

#include <fstream>

#include "editor/editor_state.h"
#include "runtime/field_record.h"
#include "runtime/static_items.h"
#include "tests/editor/editor_support.h"

namespace kiv::test {
namespace {

using scripted::Command;
using scripted::Key;

// The static item at a cell of the panel held for the editor's edit window.
bool StaticAt(int row, int column, std::string* text = nullptr) {
    // The parts start at 12 (2 + 10), 24 (12 + 12) and 28 (24 + 4). The last one takes up to 80
    // bytes of the item's text.
    std::vector<uint8_t> b(2 + 10 + 12 + 4 + 80, 0);
    const int16_t table[5] = {10, 12, 4, 80, 0};
    for (int i = 0; i < 5; ++i) StoreI16(&b[2 + 2 * i], table[i]);
    StoreI16(&b[12 + 2], static_cast<int16_t>(row));
    StoreI16(&b[12 + 4], static_cast<int16_t>(column));
    std::vector<uint8_t> select = NameBlock("$tempwin");
    // The item is looked up in the selected window, so the edit window is selected first. It stays
    // selected afterwards, which a test that goes on with another window must allow for.
    Call(SELECT_WINDOW, select);
    if (Call(GET_STATIC_ITEM, b) != 0) return false;
    // The fifth table word, at byte 10, went in as 0 and comes back as the length of the text at
    // byte 28.
    if (text) *text = std::string(reinterpret_cast<const char*>(&b[28]), static_cast<size_t>(LoadI16(&b[10])));
    return true;
}

// The library file on disk holds a member of that name.
bool LibraryHolds(const std::string& path, const std::string& member) {
    std::vector<uint8_t> b = LibraryBlockFor(path, "w ");
    // A library that cannot be opened also answers false, so a false result alone does not show
    // that the file exists.
    if (Call(OPEN_LIBRARY, b) != 0) return false;
    const bool found = FindMemberLength(Name8(member).data()) != 0;
    // The lock is given up before the library is closed. The caller is left without this library
    // open and has to open it again for further reads.
    UnlockLibrary();
    Call(CLOSE_LIBRARY);
    return found;
}

TEST(RunEditorBlockTest, PartsAreReadAndWrittenWithinTheirStatedSizes) {
    struct Case {
        const char* what;
        std::vector<int16_t> table;  // words 0-6
        size_t optionsRead;          // options bytes that read as given
        size_t resultWords;          // result words that are written
        size_t keys, menuIds, library;
    } cases[] = {
        {"full layout", {14, 16, 11, 0, 4, 2, 7}, 11, 8, 2, 1, 7},
        {"short options part", {14, 16, 9, 0, 4, 2, 7}, 9, 8, 2, 1, 7},
        {"short result part", {14, 3, 11, 0, 4, 2, 7}, 11, 1, 2, 1, 7},
        {"odd key list start", {14, 5, 11, 0, 4, 2, 7}, 11, 2, 2, 1, 7},
        {"table of 6 words", {12, 16, 11, 0, 4, 2, 7}, 11, 8, 2, 1, 0},
        {"no options part", {14, 16, 0, 0, 4, 0, 0}, 0, 8, 2, 0, 0},
        {"long library name cut to 260", {14, 16, 11, 0, 0, 0, 300}, 11, 8, 0, 0, 260},
    };
    // Words 0 to 2 size the table, the result and the options; words 4 to 6 size the keys, the
    // menu ids and the library name. Sizes are in bytes and entries are words: 4 bytes of keys are
    // two keys, and a result part of 3 bytes takes one result word. With a table of 12 bytes word
    // 6 lies outside it, so the library name counts as empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled with 0xEE so that a read past a part does not happen to find the zero expected
        // there, and a stray write shows up.
        std::vector<uint8_t> bytes(2 + 400 + 16 + 11 + 8 + 300 + 16, 0xEE);
        for (size_t i = 0; i < 7; ++i) StoreI16(&bytes[2 + 2 * i], c.table[i]);
        const size_t tableSize = static_cast<size_t>(c.table[0]);
        // The offsets follow the stated sizes, not a fixed layout. In the first row the result is
        // at 16, the options at 32 and the keys at 43.
        const size_t result = 2 + tableSize, options = result + static_cast<size_t>(c.table[1]);
        const size_t keys = options + static_cast<size_t>(c.table[2]);
        for (size_t i = 0; i < static_cast<size_t>(c.table[2]); ++i) bytes[options + i] = static_cast<uint8_t>('A' + i);
        // Stored in every row. Where the key part is empty these bytes fall into what follows it,
        // which does no harm because the contents of that part are not compared.
        StoreI16(&bytes[keys], -13);
        StoreI16(&bytes[keys + 2], 1026);
        const editor::RunEditorBlock block(bytes.data());
        ASSERT_TRUE(block.HasParts());
        // An option past the stated size reads as 0 even though the buffer holds other bytes
        // there: with 9 bytes, options 9 and 10 are 0.
        for (size_t i = 0; i < 11; ++i) EXPECT_EQ(block.Option(i), i < c.optionsRead ? 'A' + i : 0) << i;
        EXPECT_EQ(block.KeyCount(), c.keys);
        if (c.keys) {
            EXPECT_EQ(block.Key(0), -13);
            EXPECT_EQ(block.Key(1), 1026);
        }
        EXPECT_EQ(block.MenuIdCount(), c.menuIds);
        EXPECT_EQ(block.LibraryName().size(), c.library);
        const std::vector<uint8_t> before = bytes;
        // All eight words are offered whatever the size of the result part; those that do not fit
        // must be dropped without touching the options behind it.
        for (int w = 0; w < 8; ++w) block.SetResult(w, static_cast<int16_t>(100 + w));
        for (size_t w = 0; w < 8; ++w) {
            const bool written = w < c.resultWords;
            EXPECT_EQ(LoadI16(&bytes[result + 2 * w]) == static_cast<int16_t>(100 + w), written) << w;
        }
        // Nothing past the result part changed.
        const size_t resultEnd = result + static_cast<size_t>(c.table[1]);
        EXPECT_TRUE(std::equal(bytes.begin() + static_cast<long>(resultEnd), bytes.end(),
                               before.begin() + static_cast<long>(resultEnd)));
    }
    std::vector<uint8_t> plain(32, 0);
    // A table size of 0 marks the plain call, which has no parts to read or write.
    EXPECT_FALSE(editor::RunEditorBlock(plain.data()).HasParts());
}

TEST(EditorServicesTest, KeyNamesFollowTheTableThenTheCharacterThenDigits) {
    struct Case {
        int key;
        const char* name;
    } cases[] = {{315, "F1_"}, {324, "F10"}, {349, "+FA"}, {65, "A__"}, {255, "255"}, {0, "000"},
                 {1000, "000"}, {10, "^EN"}, {373, "^EN"}, {271, "BTB"}, {1, "^A_"}, {28, "^\\_"},
                 {13, "ENT"}, {336, "DN_"}, {360, "~F1"}, {387, "~=_"}, {388, "^PU"}, {389, "389"},
                 {-1, "535"}};
    // Numbers without a name show their last three digits: 1000 gives "000", and -1, taken as the
    // unsigned word 65535, gives "535". 388 is still named, 389 is not. A single character is
    // filled up with underscores, as in "A__".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The zeroed fourth byte ends the three letters, so that they can be compared as a string.
        char out[4] = {};
        editor::WriteKeyName(c.key, out);
        EXPECT_STREQ(out, c.name);
    }
}

TEST(EditorServicesTest, TheFileNameGoesAfterThePathsLastSeparator) {
    struct Case {
        const char* path;
        const char* name;
        const char* result;
    } cases[] = {
        {"C:\\PANELS\\*.pan", "LIB1.PAN", "C:\\PANELS\\LIB1.PAN    "},
        {"no separator here", "LIB.PAN", "LIB.PAN      here"},
        {"/home/u/", "app.pan", "/home/u/app.pan     "},
    };
    // The name is written with its blanks, 12 characters in all, over what stood there. Without a
    // separator it starts at the front: "no separator" is replaced by "LIB.PAN" and five blanks,
    // and " here" stays behind it. Both kinds of slash count as separators.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        uint8_t path[80], name[12];
        // Both fields are padded with blanks and carry no terminator, as the records of the panels
        // do.
        std::memset(path, ' ', 80);
        std::memset(name, ' ', 12);
        std::memcpy(path, c.path, std::strlen(c.path));
        std::memcpy(name, c.name, std::strlen(c.name));
        editor::SetPathFileName(name, path);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(path), std::strlen(c.result)), c.result);
    }
    // A name that would pass the 80th character is cut there, never beyond.
    uint8_t path[81], name[12];
    std::memset(path, 'd', 79);
    path[79] = '\\';
    path[80] = 0x55;
    std::memset(name, 'n', 12);
    editor::SetPathFileName(name, path);
    // The separator is the 80th character, so the name would begin right behind the field; the
    // guard byte there must keep its value.
    EXPECT_EQ(path[80], 0x55);
}

// For tests that call the editor's dialogs and services directly, without a RUN-EDITOR call around
// them.
class EditorDialogTest : public EditorTest {};

TEST_F(EditorDialogTest, NamesWithoutAnExtensionAreWarnedAbout) {
    struct Case {
        const char* name;
        bool warned;
    } cases[] = {{"LIB", true}, {"LIB.", true}, {"A.B", false}, {"C:\\X.Y\\LIB", false}, {"lib.pan   ", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs().asked.clear();
        // Set again for each name, so that an answer left over from a name without a warning
        // cannot reach the next one.
        Dialogs().answers = {'c'};
        // Cancel gives -1, which tells the caller to refuse the name. A dot with nothing after it
        // counts as no extension, and trailing blanks are not part of the name.
        EXPECT_EQ(editor::CheckFileExtension(c.name), c.warned ? -1 : 0);
        ASSERT_EQ(Dialogs().asked.size(), c.warned ? 1u : 0u);
        if (c.warned) { EXPECT_EQ(Dialogs().asked[0].text, "File name with no extension may cause problems"); }
    }
    Dialogs().answers = {'o'};
    EXPECT_EQ(editor::CheckFileExtension("LIB"), 0);  // OK goes on
}

TEST_F(EditorDialogTest, TheAboutBoxShowsThisSystemsText) {
    editor::ShowAboutBox();
    ASSERT_EQ(Dialogs().asked.size(), 1u);
    EXPECT_EQ(Dialogs().asked[0].title, "Help");
    EXPECT_EQ(Dialogs().asked[0].letters, "io");
    EXPECT_NE(Dialogs().asked[0].text.find("KIV panel editor"), std::string::npos);
}

TEST_F(EditorDialogTest, AChosenDirectoryOutsideTheSearchPathIsReportedButUsed) {
    config_.clear();
    SetConfig("DIR", "c:\\media;c:\\app");
    // The number is the length of the directory part without its separator: 8 for "c:\media", 6
    // for "c:\med".
    editor::CheckDirectoryInSearchPath("c:\\media\\CLIP.AVI", 8);
    EXPECT_TRUE(Dialogs().asked.empty());
    // An entry that only begins like the directory is another directory.
    editor::CheckDirectoryInSearchPath("c:\\med\\CLIP.AVI", 6);
    ASSERT_EQ(Dialogs().asked.size(), 1u);
    EXPECT_EQ(Dialogs().asked[0].text, "Directory not found in search path - please check configuration");
    // The directory is shown in capitals, whatever case the path was given in.
    EXPECT_EQ(Dialogs().asked[0].title, "C:\\MED");
}

TEST_F(EditorDialogTest, TheSystemDialogAsksAgainUntilALibraryOpensAndCancelRestoresThePath) {
    // The dialogs need the editor's own panel library, so it is opened before they are called; the
    // path is emptied so that the result can come from the dialog alone.
    ASSERT_EQ(editor::OpenEditorLibrary(), 0);
    editor::Editor().userPath.clear();
    const std::string missing = dir_.path() + "/missing.pan";
    MakeLibrary();
    // A missing file, No to the create question; then the library that is there.
    Dialogs().files = {missing, library_};
    Dialogs().answers = {'n'};
    // 13 is the Enter key and stands for a library chosen; 27, the Esc key, stands for a cancelled
    // dialog. The file dialog comes twice because No to creating the missing file leads back to
    // it.
    EXPECT_EQ(editor::ChooseLibraryFile(editor::Editor().userPath, "pan", 0), 13);
    EXPECT_EQ(Dialogs().fileDialogs, 2);
    EXPECT_EQ(editor::Editor().userPath, library_);
    EXPECT_FALSE(std::filesystem::exists(missing));
    ASSERT_EQ(AskedTexts().size(), 1u);
    EXPECT_EQ(AskedTexts()[0], "File does not exist - create it?");

    // Cancel: the path as it was, 27.
    std::string kept = "/somewhere/else.pan";
    Dialogs().files = {""};
    EXPECT_EQ(editor::ChooseLibraryFile(kept, "pan", 0), 27);
    EXPECT_EQ(kept, "/somewhere/else.pan");
}

TEST_F(EditorDialogTest, ADialogThatKeepsAnsweringAFileThatCannotBeOpenedCountsAsCancelled) {
    ASSERT_EQ(editor::OpenEditorLibrary(), 0);
    const std::string junk = dir_.path() + "/junk.pan";
    std::ofstream(junk) << "not a panel library at all";
    MakeLibrary();
    std::string& path = editor::Editor().userPath;
    path = library_;
    // Forty answers are more than the 21 that get used, so it is the editor's own limit that ends
    // the loop and not an empty script.
    Dialogs().files.assign(40, junk);
    EXPECT_EQ(editor::ChooseLibraryFile(path, "pan", 0), 27);
    EXPECT_EQ(Dialogs().fileDialogs, 21);  // twenty refusals, then the answer counts as Cancel
    EXPECT_EQ(path, library_);
    EXPECT_EQ(AskedTexts(), std::vector<std::string>(20, "File cannot be opened"));
    std::ifstream in(junk);
    // The refused file still has its own text: trying to open it must not turn it into a new
    // library.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a panel library at all");
}

TEST_F(EditorDialogTest, TheOwnFileDialogTakesADirectoryThenANameInIt) {
    ASSERT_EQ(editor::OpenEditorLibrary(), 0);
    // Turns off the system's dialog, so that the editor shows its own panel, which is driven by
    // the scripted clicks and characters.
    Dialogs().systemDialog = false;
    const std::string libs = dir_.path() + "/libs";
    std::filesystem::create_directory(libs);
    std::vector<scripted::Event> events = {scripted::Click(2, 120, 40)};
    for (char c : libs) events.push_back(scripted::Character(static_cast<uint8_t>(c)));
    // Enter on a directory does not close the dialog: it takes the directory, and the name typed
    // next is looked for there.
    events.push_back(Key(13));  // the directory, typed without its final separator
    events.push_back(scripted::Click(1, 120, 20));
    for (char c : std::string("LIB1.PAN")) events.push_back(scripted::Character(static_cast<uint8_t>(c)));
    events.push_back(Key(13));
    scripted::QueueEvents(events);
    Dialogs().answers = {'y'};  // create it
    EXPECT_EQ(editor::ChooseLibraryFile(editor::Editor().userPath, "pan", 0), 13);
    // The editor joins directory and name with a backslash, while the file itself is found on disk
    // under the ordinary path.
    EXPECT_EQ(editor::Editor().userPath, libs + "\\LIB1.PAN");
    EXPECT_TRUE(std::filesystem::exists(libs + "/LIB1.PAN"));
}

TEST_F(EditorDialogTest, AnImageFieldsFileGoesIntoTheSecondPartOfItsText) {
    config_.clear();
    SetConfig("DIR", "/media;/app");
    struct Case {
        uint8_t subtype;
        const char* pattern;
        const char* chosen;
        const char* before;
        const char* after;
        bool warned;
    } cases[] = {
        {'v', "*.avi       ", "/media/CLIP.AVI", "A,OLD.AVI,x", "A,CLIP.AVI,x", false},
        {'v', "*.avi       ", "/media/CLIP.AVI", "no comma", ",CLIP.AVI", false},
        {'a', "*.wav       ", "/other/SOUND.WAV", "A,B", "A,SOUND.WAV", true},
        {0, "*.bmp       ", "/app/LOGO.BMP", ",", ",LOGO.BMP", false},
    };
    // The text is a list parted by commas, and the chosen file takes its second place:
    // "A,OLD.AVI,x" becomes "A,CLIP.AVI,x". A text without a comma is replaced by a comma and the
    // name. The name goes in without its directory, so a directory outside ?DIR brings a warning,
    // as /other does here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Dialogs() = EditorDialogs{};
        editor::EditorState& e = editor::Editor();
        e.currentItem = 1;
        // Zeroed and then given just the two bytes the service looks at. They lie in the control
        // part, which starts at 72 (2 + 26 + 44).
        e.fieldBlock.assign(11156, 0);
        e.fieldBlock[2 + 26 + 44 + fc::controlKind] = 'i';
        e.fieldBlock[2 + 26 + 44 + fc::dataClass] = c.subtype;
        // The field's text takes bytes 30 to 529 of the description, the same place as field 2 of
        // $mainwin, and is padded with blanks.
        std::memset(&e.description[30], ' ', 500);
        std::memcpy(&e.description[30], c.before, std::strlen(c.before));
        Dialogs().files = {c.chosen};
        editor::ChooseImageFieldFile();
        ASSERT_EQ(Dialogs().patterns.size(), 1u);
        EXPECT_EQ(Dialogs().patterns[0], c.pattern);
        std::string text(reinterpret_cast<const char*>(&e.description[30]), 500);
        text.erase(text.find_last_not_of(' ') + 1);
        EXPECT_EQ(text, c.after);
        // The dialogs were cleared at the top of the round, so a message here belongs to this
        // case.
        EXPECT_EQ(!AskedTexts().empty(), c.warned);
    }
    // A field that is no image is not served.
    Dialogs() = EditorDialogs{};
    editor::Editor().fieldBlock[2 + 26 + 44 + fc::controlKind] = 'e';
    editor::ChooseImageFieldFile();
    EXPECT_EQ(Dialogs().fileDialogs, 0);
}

TEST_F(EditorDialogTest, ANewFileThatExistsIsOpenedOnOkWithoutBeingCreated) {
    ASSERT_EQ(editor::OpenEditorLibrary(), 0);
    MakeLibrary();
    const auto size = std::filesystem::file_size(library_);
    {
        // The inner block closes the stream, so the four extra bytes are on disk before the editor
        // opens the library.
        std::ofstream mark(library_, std::ios::app | std::ios::binary);
        mark << "keep";  // a created library would lose this
    }
    Dialogs().files = {library_};
    Dialogs().answers = {'o'};
    EXPECT_EQ(editor::NewLibraryFile(editor::Editor().userPath), 13);
    EXPECT_EQ(editor::Editor().userPath, library_);
    ASSERT_FALSE(AskedTexts().empty());
    EXPECT_EQ(AskedTexts()[0], "File already exists");
    EXPECT_EQ(Dialogs().asked[0].letters, "soy");
    // The four bytes are still there: the library was opened as it stood.
    EXPECT_EQ(std::filesystem::file_size(library_), size + 4);

    // A new name without an extension: warned, Cancel refuses it, the next
    // one is made (bare names go into the first directory of ?DIR).
    config_.clear();
    SetConfig("DIR", dir_.path() + ";" + KIV_EDITOR_PANELS_DIR);
    // Clears the earlier questions and answers, so that the counts below cover the second choice
    // alone.
    Dialogs() = EditorDialogs{};
    Dialogs().files = {"LIB", "made.pan"};
    Dialogs().answers = {'c'};
    EXPECT_EQ(editor::NewLibraryFile(editor::Editor().userPath), 13);
    ASSERT_EQ(AskedTexts().size(), 1u);
    EXPECT_EQ(AskedTexts()[0], "File name with no extension may cause problems");
    EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/LIB"));
    EXPECT_TRUE(std::filesystem::exists(dir_.path() + "/made.pan"));
    // The path keeps the bare name as chosen, although the file was made in the search directory.
    EXPECT_EQ(editor::Editor().userPath, "made.pan");
}

class EditorSessionTest : public EditorTest {
protected:
    // The caption of the frame around the edited panel.
    std::string GetMenuBarCaption() {
        Block w = WindowBlock("$mscrwin", 0, 0, "", 80);
        if (Call(GET_WINDOW, w) != 0) return "<none>";
        return w.DText(0, static_cast<size_t>(w.Word(4)));
    }
};

TEST_F(EditorSessionTest, EndAtOnceOnAFirstCallStartsOpensAndEndsWithoutConversing) {
    MakeLibrary();
    // The block takes the panel name, the options, the listed keys, the listed menu ids and the
    // library. The third option letter, 'y' here, is what ends the call at once.
    EditorBlock block("ORDERS", "n y", {}, {}, library_);
    scripted::QueueEvents({Key(27)});
    EXPECT_EQ(RunEditor(block), 0);
    // Result 0 tells what ended the call and result 1 which command it was: -6 stands for a menu
    // command and 28 for Exit.
    EXPECT_EQ(block.Result(0), -6);
    EXPECT_EQ(block.Result(1), 28);
    EXPECT_EQ(editor::Editor().active, 0);
    EXPECT_EQ(scripted::EventsLeft(), 1u);  // no converse took input
    EXPECT_TRUE(AskedTexts().empty());
}

TEST_F(EditorSessionTest, AMissingLibraryIsCreatedOnYesAndLeftAloneOnNo) {
    {
        EditorBlock block("ORDERS", "n", {}, {}, library_);
        Dialogs().answers = {'n'};
        // Esc leaves the work area for the main window, which then takes the command. Commands in
        // the scripts of this fixture come after such an Esc.
        scripted::QueueEvents({Key(27), Command(28)});
        EXPECT_EQ(RunEditor(block), 0);
        ASSERT_FALSE(AskedTexts().empty());
        EXPECT_EQ(AskedTexts()[0], "File does not exist - create it?");
        EXPECT_FALSE(std::filesystem::exists(library_));
        // With No the editor still starts, but without a library, and it does not keep the refused
        // path.
        EXPECT_TRUE(editor::Editor().userPath.empty());
    }
    // The question and the answer of the first half would otherwise still be there for the second.
    Dialogs() = EditorDialogs{};
    {
        EditorBlock block("ORDERS", "n", {}, {}, library_);
        Dialogs().answers = {'y'};
        scripted::QueueEvents({Key(27), Command(28)});
        EXPECT_EQ(RunEditor(block), 0);
        EXPECT_EQ(AskedTexts()[0], "File does not exist - create it?");
        EXPECT_TRUE(std::filesystem::exists(library_));
        EXPECT_EQ(block.Result(1), 28);
    }
}

TEST_F(EditorSessionTest, InsertSaveAndReadBackThroughTheRuntime) {
    MakeLibrary();
    EditorBlock block("ORDERS", "n", {}, {}, library_);
    // Insert a text item (41), Save (26), Exit (28). An Esc comes before each command because the
    // work area takes over again after the one before.
    scripted::QueueEvents({Key(27), Command(41), Key(27), Command(26), Key(27), Command(28)});
    EXPECT_EQ(RunEditor(block), 0);
    EXPECT_EQ(block.Result(0), -6);
    EXPECT_EQ(block.Result(1), 28);
    EXPECT_TRUE(AskedTexts().empty());  // saved: no save question on Exit
    EXPECT_TRUE(LibraryHolds(library_, "ORDERS"));
    // Opened afresh and loaded by the runtime, so the panel comes from the file and not from what
    // the editor held.
    ASSERT_EQ(OpenLib(library_), 0);
    std::vector<uint8_t> name = NameBlock("ORDERS");
    ASSERT_EQ(Call(LOAD_PANEL, name), 0);
    // The design properties went back into the stored panel.
    Block panel = PanelBlock("ORDERS", {}, 200);
    ASSERT_EQ(Call(GET_PANEL, panel), 0);
    EXPECT_EQ(panel.B(0), 78);
    EXPECT_EQ(panel.B(1), 21);
    EXPECT_EQ(panel.B(2), 12);
    EXPECT_EQ(panel.B(3), 4);
}

TEST_F(EditorSessionTest, ASaveThatTheLibraryRefusesSaysSoAndKeepsTheWork) {
    MakeLibrary();
    // The program holds the library read-only: the editor's open finds that one.
    ASSERT_EQ(OpenLib(library_, "r "), 0);
    const auto before = std::filesystem::file_size(library_);
    // Save is listed as 1026, so it runs and the call then returns with the editor open. The state
    // after the failed write can be looked at before an Exit would drop it.
    EditorBlock block("ORDERS", "n", {}, {1026}, library_);
    scripted::QueueEvents({Key(27), Command(41), Key(27), Command(26)});
    ASSERT_EQ(RunEditor(block), 0);
    const std::vector<std::string> asked = AskedTexts();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), "The panel could not be written to the library");
    // Still marked as modified, so a later Exit asks about saving and the work is not lost
    // silently.
    EXPECT_EQ(editor::Editor().modified, 1);
    EXPECT_EQ(std::filesystem::file_size(library_), before);
}

TEST_F(EditorSessionTest, AResumedCallOnTheSameLibraryLeavesTheProgramsReadOnlyHandle) {
    MakeLibrary();
    ASSERT_EQ(OpenLib(library_, "r "), 0);
    EditorBlock first("ORDERS", "nn", {}, {}, library_);
    ASSERT_EQ(RunEditor(first), 0);
    // The second call finds the editor active and the same library named. It must go on with the
    // handle in use and not open the file again for writing.
    EditorBlock again("ORDERS", "nn", {}, {}, library_);
    ASSERT_EQ(RunEditor(again), 0);
    EXPECT_EQ(editor::Editor().userPath, library_);
    // Still the program's read-only handle, not one reopened for writing.
    ASSERT_EQ(OpenLib(library_, "r "), 0);
    const uint8_t data[4] = {1, 2, 3, 4};
    // A refused write shows the handle's mode, which the open call alone would not tell.
    EXPECT_EQ(WriteMember(Name8("PROBE").data(), data, sizeof data), kMemberRefused);
    EXPECT_FALSE(LibraryHolds(library_, "PROBE"));
}

TEST_F(EditorSessionTest, ExitWithUnsavedWorkAsksAndCancelKeepsTheEditorOpen) {
    MakeLibrary();
    EditorBlock block("ORDERS", "n", {}, {}, library_);
    Dialogs().answers = {'c', 'n'};
    // Insert, Exit (Cancel), Exit (No): the second Exit ends the editing.
    scripted::QueueEvents({Key(27), Command(41), Key(27), Command(28), Key(27), Command(28)});
    // Insertion, Exit answered with Cancel, which goes back to editing, then Exit answered with
    // No, which drops the work.
    EXPECT_EQ(RunEditor(block), 0);
    ASSERT_EQ(AskedTexts().size(), 2u);
    EXPECT_EQ(AskedTexts()[0], "Do you wish to save your work?");
    EXPECT_EQ(Dialogs().asked[0].letters, "qyy");
    // The last two events can be taken only if Cancel really led back into the editor.
    EXPECT_EQ(scripted::EventsLeft(), 0u);
    EXPECT_EQ(editor::Editor().active, 0);
    EXPECT_FALSE(LibraryHolds(library_, "ORDERS"));
}

TEST_F(EditorSessionTest, AListedMenuIdReturnsWithoutRunningAndTheNextCallResumes) {
    MakeLibrary();
    EditorBlock first("ORDERS", "n", {}, {26}, library_);
    scripted::QueueEvents({Key(27), Command(26)});
    // A menu id listed as itself comes back to the caller before the editor acts on it, so Save
    // has not run: nothing is stored and the panel stays unmodified.
    EXPECT_EQ(RunEditor(first), 0);
    EXPECT_EQ(first.Result(0), -6);
    EXPECT_EQ(first.Result(1), 26);
    EXPECT_EQ(first.Result(2), 0);
    // Results 2 and 3 are the cursor's row and column, both counted from 0.
    EXPECT_EQ(first.Result(3), 0);
    EXPECT_EQ(editor::Editor().active, 1);
    EXPECT_EQ(editor::Editor().modified, 0);  // a command the caller takes marks nothing
    EXPECT_FALSE(LibraryHolds(library_, "ORDERS"));

    // Listed as 1026 Save runs first, then the call returns.
    EditorBlock second("ORDERS", "n", {}, {1026}, library_);
    scripted::QueueEvents({Key(27), Command(41), Key(27), Command(26)});
    // The editor is still active from the first call, so this one goes on with the same panel
    // although it names panel and library again.
    EXPECT_EQ(RunEditor(second), 0);
    EXPECT_EQ(second.Result(1), 26);
    EXPECT_EQ(second.Result(4), -1);  // the text item under the cursor
    EXPECT_EQ(editor::Editor().active, 1);
    EXPECT_TRUE(LibraryHolds(library_, "ORDERS"));
}

TEST_F(EditorSessionTest, ReturnAtOnceShowsThePanelAndTheNextCallResumesIt) {
    MakeLibrary();
    // The second option letter, 'n' here, makes the call return right after start-up with the
    // panel on show and the editor active.
    EditorBlock first("ORDERS", "nn", {}, {}, library_);
    EXPECT_EQ(RunEditor(first), 0);
    EXPECT_EQ(editor::Editor().active, 1);
    // The number of windows made so far. If it is unchanged after the next call, the editor was
    // resumed and not started again.
    const size_t opens = scripted::CallsNamed({"CreatePanelWindow"}).size();
    EditorBlock next("", "", {}, {}, "");
    scripted::QueueEvents({Key(27), Command(28)});
    EXPECT_EQ(RunEditor(next), 0);
    EXPECT_EQ(scripted::CallsNamed({"CreatePanelWindow"}).size(), opens);  // no second start-up
    EXPECT_EQ(next.Result(1), 28);
    EXPECT_EQ(editor::Editor().active, 0);
}

TEST_F(EditorSessionTest, UndoRestoresTheLastChangeAndASecondUndoRedoesIt) {
    MakeLibrary();
    // 1165: Undo runs, then the call returns, so each step can be looked at.
    EditorBlock block("ORDERS", "n", {}, {1165}, library_);
    scripted::QueueEvents({Key(27), Command(165)});
    ASSERT_EQ(RunEditor(block), 0);
    ASSERT_EQ(block.Result(1), 165);
    // An Undo with nothing to undo is still reported to the caller as 165 and leaves the panel
    // empty.
    EXPECT_FALSE(StaticAt(0, 0));  // right after opening: nothing to undo

    EditorBlock resume("", "", {}, {1165}, "");
    scripted::QueueEvents({Key(27), Command(41), Key(27), Command(165)});
    ASSERT_EQ(RunEditor(resume), 0);
    ASSERT_EQ(resume.Result(1), 165);
    EXPECT_FALSE(StaticAt(0, 0));  // the insertion undone

    scripted::QueueEvents({Key(27), Command(165)});
    // The same block serves both steps: empty names go on with the work in hand, and the menu id
    // list again makes Undo return after it has run.
    ASSERT_EQ(RunEditor(resume), 0);
    std::string text;
    ASSERT_TRUE(StaticAt(0, 0, &text));  // and the undo undone
    EXPECT_EQ(text, "Text");

    EditorBlock leave("", "", {}, {}, "");
    // The panel differs from the stored one, so Exit asks; No leaves without saving.
    Dialogs().answers = {'n'};
    scripted::QueueEvents({Key(27), Command(28)});
    EXPECT_EQ(RunEditor(leave), 0);
    EXPECT_EQ(editor::Editor().active, 0);
}

TEST_F(EditorSessionTest, SavingWithoutALibraryAsksForOneAndEscAbandonsTheSave) {
    // No system dialog: the editor's own "$filelis", which the user leaves with Esc.
    Dialogs().systemDialog = false;
    // Neither a panel nor a library is named, so Save has no place to write to and must ask for
    // one first.
    EditorBlock block("", "n", {}, {}, "");
    // Save; Esc in the dialog; Esc from the work area; Exit.
    scripted::QueueEvents({Key(27), Command(41), Key(27), Command(26), Key(27), Key(27), Command(28)});
    Dialogs().answers = {'n'};
    EXPECT_EQ(RunEditor(block), 0);
    EXPECT_GE(Dialogs().fileDialogs, 1);
    // Leaving the dialog sets no path, so the abandoned Save leaves no half-chosen library behind.
    EXPECT_TRUE(editor::Editor().userPath.empty());
    EXPECT_FALSE(scripted::CallsNamed({}).empty());
    // The unsaved work was asked about on Exit, and nothing was written anywhere.
    ASSERT_FALSE(AskedTexts().empty());
    EXPECT_EQ(AskedTexts().back(), "Do you wish to save your work?");
    EXPECT_EQ(editor::Editor().active, 0);
    // No library is made in this test, so the directory began empty, and a file here could come
    // only from the abandoned save.
    EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(EditorSessionTest, WhenNoInputCanComeTheCallReturnsAndTheWorkStays) {
    MakeLibrary();
    EditorBlock block("ORDERS", "n", {}, {}, library_);
    scripted::QueueEvents({Key(27), Command(41)});  // then nothing answers
    ASSERT_EQ(RunEditor(block), 0);
    // When the script runs out the converse can get no input. Result 0 is then -1, and the editor
    // returns without treating it as Exit: it stays active, asks nothing and keeps the insertion.
    EXPECT_EQ(block.Result(0), -1);
    EXPECT_EQ(editor::Editor().active, 1);
    EXPECT_EQ(editor::Editor().modified, 1);
    EXPECT_TRUE(AskedTexts().empty());
    EXPECT_TRUE(StaticAt(0, 0));
}

TEST_F(EditorSessionTest, UndoWorksOnTheEditedPanelWhenTheProgramHoldsOneOfThatName) {
    MakeLibrary();
    Block window = WindowBlock("APPWIN", 40, 10);
    ASSERT_EQ(Call(OPEN_WINDOW, window), 0);
    // The program's own ORDERS, 40 by 10, is in its own window when the editor opens a panel of
    // the same name. Undo has to find the panel by the edit window, or it would restore the wrong
    // one.
    Block panel = PanelBlock("ORDERS", {});
    panel.SetB(0, 40);
    panel.SetB(1, 10);
    ASSERT_EQ(Call(SET_PANEL, panel), 0);

    EditorBlock block("ORDERS", "n", {}, {1165}, library_);
    scripted::QueueEvents({Key(27), Command(41), Key(27), Command(165)});
    ASSERT_EQ(RunEditor(block), 0);
    EXPECT_FALSE(StaticAt(0, 0));
    EditorBlock resume("", "", {}, {1165}, "");
    scripted::QueueEvents({Key(27), Command(165)});
    ASSERT_EQ(RunEditor(resume), 0);
    EXPECT_TRUE(StaticAt(0, 0));  // the second Undo brings the insertion back
}

TEST_F(EditorSessionTest, ChoosingAnotherLibraryKeepsTheOldOneUntilOneIsChosen) {
    MakeLibrary();
    const std::string other = dir_.path() + "/other.pan";
    ASSERT_EQ(CreateLib(other), 0);
    Call(CLOSE_LIBRARY);
    // Open (23) is listed with 1000 added: the dialog runs first and the call then returns, so the
    // path can be read after each choice.
    EditorBlock block("ORDERS", "n", {}, {1023}, library_);
    Dialogs().files = {""};  // cancelled: the library stays
    scripted::QueueEvents({Key(27), Command(23)});
    ASSERT_EQ(RunEditor(block), 0);
    // The library in use is not given up while the dialog is open, so a cancelled choice leaves it
    // as it was.
    EXPECT_EQ(editor::Editor().userPath, library_);
    EXPECT_EQ(Dialogs().fileDialogs, 1);

    EditorBlock resume("", "", {}, {1023}, "");
    Dialogs().files = {other};
    scripted::QueueEvents({Key(27), Command(23)});
    ASSERT_EQ(RunEditor(resume), 0);
    EXPECT_EQ(editor::Editor().userPath, other);
    // The count runs over both calls, one dialog in each.
    EXPECT_EQ(Dialogs().fileDialogs, 2);
}

TEST_F(EditorSessionTest, ClosingTheMainWindowIsExitWithTheSaveQuestion) {
    MakeLibrary();
    // The first option letter is 'y' here, where the neighbouring tests pass 'n'. The script
    // inserts nothing, and closing still brings the save question.
    EditorBlock block("ORDERS", "y", {}, {}, library_);
    Dialogs().answers = {'n'};
    scripted::QueueEvents({Key(27), Key(-5)});
    EXPECT_EQ(RunEditor(block), 0);
    // Key -5, the closed window, is reported as the Exit command, so a caller need not tell the
    // two apart.
    EXPECT_EQ(block.Result(0), -6);
    EXPECT_EQ(block.Result(1), 28);
    ASSERT_FALSE(AskedTexts().empty());
    EXPECT_EQ(AskedTexts().back(), "Do you wish to save your work?");
}

TEST_F(EditorSessionTest, PointingAtNoFieldAndPastingNothingSayNothingButTakeASnapshot) {
    MakeLibrary();
    EditorBlock block("ORDERS", "n", {}, {}, library_);
    // Tab order by pointing (111) ended at once by Esc, then Esc back to the main
    // window; Paste (163) with nothing copied adds nothing.
    scripted::QueueEvents({Key(27), Command(111), Key(27), Key(27), Command(163), Key(27), Command(28)});
    Dialogs().answers = {'n'};
    ASSERT_EQ(RunEditor(block), 0);
    const std::vector<std::string> asked = AskedTexts();
    // Exactly one question: neither command has a message of its own, and both count as changes
    // although the panel is as it was.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Do you wish to save your work?");  // both took a snapshot first
    EXPECT_FALSE(LibraryHolds(library_, "ORDERS"));
}

TEST_F(EditorSessionTest, GenerateCodeRunsTheTemplateOnTheEditedPanelAndChangesNothing) {
    MakeLibrary();
    // The template is looked for along ?DIR, as the installed one beside kiv.pan is.
    config_.clear();
    SetConfig("DIR", dir_.path() + ";" + KIV_EDITOR_PANELS_DIR);
    // In the template "$000" is followed by the name of the file to write, and "$001" stands for
    // the panel's name. The second line therefore becomes "PANEL ORDERS".
    std::ofstream(dir_.path() + "/kiv.cbx", std::ios::binary) << "$000out.txt\nPANEL $001\n";
    EditorBlock block("ORDERS", "n", {}, {1025}, library_);
    scripted::QueueEvents({Key(27), Command(25)});
    ASSERT_EQ(RunEditor(block), 0);
    ASSERT_EQ(block.Result(1), 25);
    // The template gives a bare file name, so the output is looked for in the current directory.
    std::ifstream out("out.txt");
    std::string line;
    // A message box would explain a missing output file, so its text is put into the test report
    // before the file is read.
    for (const scripted::MessageBoxCall& m : scripted::MessageBoxes()) ADD_FAILURE() << m.title << ": " << m.text;
    ASSERT_TRUE(std::getline(out, line));
    EXPECT_EQ(line, "PANEL ORDERS");
    EXPECT_EQ(editor::Editor().modified, 0);  // generating is no change of the panel
}

TEST_F(EditorSessionTest, ToolbarOptionsWithoutAToolbarSaySo) {
    MakeLibrary();
    EditorBlock block("ORDERS", "n", {}, {}, library_);
    scripted::QueueEvents({Key(27), Command(85), Key(27), Command(28)});
    EXPECT_EQ(RunEditor(block), 0);
    ASSERT_FALSE(AskedTexts().empty());
    // The first message is the refusal itself: the command stops there, and the script goes on to
    // Exit.
    EXPECT_EQ(AskedTexts()[0], "No toolbar present");
    EXPECT_EQ(Dialogs().asked[0].title, "Toolbar options");
}

TEST_F(EditorSessionTest, F2OnTheKeyFieldCapturesTheNextKeyForAPushButtonOnly) {
    MakeLibrary();
    struct Case {
        int16_t insert;  // menu id: 44 push button, 42 plain field
        const char* format;
    } cases[] = {{44, "315"}, {42, "X(0"}};  // a plain field keeps its own format, X(010)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.insert);
        // Insert at the cursor; the work area takes it as the current item; in the
        // main window a click on field 29, F2, then F1 as the key to capture.
        EditorBlock block("ORDERS", "n", {}, {1026}, library_);
        scripted::QueueEvents({Key(27), Command(c.insert), Key(13), Key(27), scripted::Click(29, 300, 2), Key(316), Key(315),
                               Command(26)});
        ASSERT_EQ(RunEditor(block), 0);
        // Byte 530 is where field 29 of $mainwin keeps its data, 30 bytes long. For the push
        // button F2 stores the captured key as digits, 315 for F1; for the plain field the format
        // stays as it was.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&editor::Editor().description[530]), 3), c.format);
        EditorBlock leave("", "", {}, {}, "");
        Dialogs().answers = {'n'};
        scripted::QueueEvents({Key(27), Command(28)});
        RunEditor(leave);
        // Save has stored ORDERS in this library. It is closed, removed and made again so that the
        // second round starts without that panel; removing it while open would leave the old
        // handle in use.
        Call(CLOSE_LIBRARY);
        std::filesystem::remove(library_);
        MakeLibrary();
    }
}

TEST_F(EditorSessionTest, AListedKeyOfTheWorkAreaReturnsWithTheCellAndTheItem) {
    MakeLibrary();
    // -13 listed (not -11): the work area asks the converse for right clicks.
    EditorBlock block("ORDERS", "n", {-13, 1315}, {}, library_);
    // No Esc after the insertion: the work area is active again after the command, and the key has
    // to reach it there.
    scripted::QueueEvents({Key(27), Command(41), Key(315)});
    ASSERT_EQ(RunEditor(block), 0);
    EXPECT_EQ(editor::Editor().rightClickLetter, 'o');
    EXPECT_EQ(editor::ConverseLetter(editor::cv::pointerLetter), 'o');
    EXPECT_EQ(block.Result(0), 315);
    EXPECT_EQ(block.Result(2), 0);
    EXPECT_EQ(block.Result(3), 0);
    EXPECT_EQ(block.Result(4), -1);  // the text item inserted at (0, 0)
    EXPECT_EQ(block.Result(5), 0);
    EXPECT_EQ(block.Result(6), 0);
    EXPECT_EQ(editor::Editor().active, 1);
}

TEST_F(EditorSessionTest, MenuIdsWithoutAnOperationStillMarkThePanelModified) {
    MakeLibrary();
    // The menu test leaves these two ids out of its list. They have no operation of their own, but
    // a snapshot is taken and the mark set before the editor finds that out.
    for (int16_t id : {106, 109}) {
        SCOPED_TRACE(id);
        EditorBlock block("ORDERS", "n", {}, {static_cast<int16_t>(id + 1000)}, library_);
        scripted::QueueEvents({Key(27), Command(id)});
        ASSERT_EQ(RunEditor(block), 0);
        EXPECT_EQ(block.Result(1), id);
        EXPECT_EQ(editor::Editor().modified, 1);
        EXPECT_GT(editor::Editor().undoLength, 0u);
        // The editor stays active for the next id. With the mark cleared, the next round shows
        // that its own command sets it.
        editor::Editor().modified = 0;
    }
}

TEST_F(EditorSessionTest, ANewPanelIsNamedWhenSavedAndTheFrameShowsItsName) {
    MakeLibrary();
    EditorBlock block("", "n", {}, {1026}, library_);
    // Save on a panel without a name asks for one, so the characters and the Enter behind the
    // command answer that dialog.
    std::vector<scripted::Event> events = {Key(27), Command(41), Key(27), Command(26)};
    for (char c : std::string("NEWPAN")) events.push_back(scripted::Character(static_cast<uint8_t>(c)));
    events.push_back(Key(13));
    scripted::QueueEvents(events);
    GetMenuBarCaption();  // nothing open yet
    ASSERT_EQ(RunEditor(block), 0);
    EXPECT_EQ(block.Result(1), 26);
    // Names are held as 8 characters filled up with blanks, hence the two blanks after NEWPAN.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(editor::Editor().editPanel.data()), 8), "NEWPAN  ");
    EXPECT_EQ(GetMenuBarCaption(), "NEWPAN  ");
    EXPECT_TRUE(LibraryHolds(library_, "NEWPAN"));
    // The working name used before the panel is named must not reach the library.
    EXPECT_FALSE(LibraryHolds(library_, "$temppan"));
}

TEST_F(EditorSessionTest, TheFrameAndTheEditWindowFitWholeCellsOfTheEditedPanel) {
    MakeLibrary();
    EditorBlock block("ORDERS", "nn", {}, {}, library_);
    ASSERT_EQ(RunEditor(block), 0);
    // The large layout's 608 x 224 pixels, cells of 8 x 16 and scroll bars of
    // 16: 74 whole columns and 13 rows fit beside the bars (607 x 223 on the
    // windowed display); the edit window takes them and the bars' share.
    struct Case {
        const char* window;
        int16_t columns, rows;
    } cases[] = {{"$mscrwin", 607, 223}, {"$tempwin", 76, 14}};
    // Across, (608 - 16) / 8 = 74 columns, and the bar's 16 pixels are 2 more, which makes 76.
    // Down, (224 - 16) / 16 = 13 rows, and the bar is 1 more, which makes 14. The frame is
    // measured in pixels, the edit window in cells.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        Block w = WindowBlock(c.window, 0, 0, "", 80);
        ASSERT_EQ(Call(GET_WINDOW, w), 0);
        EXPECT_EQ(w.B(4), c.columns);
        EXPECT_EQ(w.B(5), c.rows);
    }
    EXPECT_EQ(GetMenuBarCaption(), "ORDERS  ");
}

TEST_F(EditorSessionTest, CancelToTheSaveQuestionOfANamedPanelKeepsTheWorkOpen) {
    MakeLibrary();
    // Insert a text item, and come back through the listed 1041.
    EditorBlock first("ORDERS", "n", {}, {1041}, library_);
    scripted::QueueEvents({Key(27), Command(41)});
    ASSERT_EQ(RunEditor(first), 0);
    ASSERT_EQ(editor::Editor().modified, 1);

    // The next call names another panel and asks: Cancel stays on ORDERS.
    EditorBlock other("INVOICE", "", {}, {1041}, library_);
    Dialogs().answers = {'c'};
    scripted::QueueEvents({Key(27), Command(41)});
    // After Cancel the call does not fail: it goes on with ORDERS, and the scripted insertion is
    // carried out there.
    ASSERT_EQ(RunEditor(other), 0);
    ASSERT_FALSE(AskedTexts().empty());
    EXPECT_EQ(AskedTexts()[0], "Do you wish to save your work?");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(editor::Editor().editPanel.data()), 8), "ORDERS  ");
    EXPECT_TRUE(StaticAt(0, 0));
    EXPECT_EQ(editor::Editor().modified, 1);
}

TEST_F(EditorSessionTest, AfterTheProgramEndsItsSessionTheNextCallStartsTheEditorAgain) {
    MakeLibrary();
    EditorBlock first("ORDERS", "nn", {}, {}, library_);
    ASSERT_EQ(RunEditor(first), 0);
    ASSERT_EQ(editor::Editor().active, 1);
    // The editor's active mark was set before this call. The next call must notice that its
    // windows are gone and not resume on them.
    Call(END_SESSION);  // the editor's windows are gone, and the configuration text
    // The configuration text goes with the session. Without it the next start-up could not find
    // the editor's panels along ?DIR.
    SetConfigText(config_.c_str(), static_cast<int>(config_.size()));
    const size_t before = scripted::CallsNamed({"CreatePanelWindow"}).size();
    EditorBlock next("ORDERS", "n", {}, {}, library_);
    scripted::QueueEvents({Key(27), Command(28)});
    ASSERT_EQ(RunEditor(next), 0);
    EXPECT_GT(scripted::CallsNamed({"CreatePanelWindow"}).size(), before);  // a second start-up
    EXPECT_EQ(next.Result(1), 28);
    EXPECT_EQ(editor::Editor().active, 0);
}

TEST_F(EditorSessionTest, PropertyPagesCycleThroughTheSevenPages) {
    struct Case {
        int16_t onShow, key, next;
    } cases[] = {{515, 372, 516}, {522, 372, 515}, {515, 371, 522}, {523, 14, 519}, {516, 16, 515}};
    // 372 goes forward and 371 back, and both wrap at the ends: 522 leads to 515, and 515 back to
    // 522. The page numbers are not one unbroken run: key 14 leads from 523 to 519.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.onShow) + " " + std::to_string(c.key));
        editor::Editor().pageOnShow = c.onShow;
        // One word serves both ways: it holds the key going in, and the page to open is written
        // over it, as if that page's button had been pressed.
        editor::SetConverseWord(editor::cv::eventCode, c.key);
        editor::CyclePropertyPage();
        EXPECT_EQ(editor::ConverseWord(editor::cv::eventCode), c.next);
    }
}

TEST_F(EditorSessionTest, APlainCallResumesUnsavedWorkInsteadOfReloadingIt) {
    MakeLibrary();
    EditorBlock first("ORDERS", "n", {}, {1041}, library_);
    scripted::QueueEvents({Key(27), Command(41)});
    ASSERT_EQ(RunEditor(first), 0);
    ASSERT_EQ(editor::Editor().modified, 1);
    // A block of zeros has no table, so it names no panel and no library; the call must go on with
    // the work in hand.
    std::vector<uint8_t> plain(32, 0);
    // Should the save question come up wrongly, No would drop the insertion, and the checks below
    // would then fail.
    Dialogs().answers = {'n'};
    scripted::QueueEvents({Key(27), Command(142)});
    // 142 (the about box) then nothing: the call returns with the work kept.
    ASSERT_EQ(editor::RunEditorSession(plain.data()), 0);
    EXPECT_TRUE(StaticAt(0, 0));
    EXPECT_EQ(editor::Editor().modified, 1);
    ASSERT_FALSE(AskedTexts().empty());
    // The first message is the about box, not the save question.
    EXPECT_NE(AskedTexts()[0], "Do you wish to save your work?");
}

TEST_F(EditorSessionTest, ThePlainCallEndsTheSession) {
    MakeLibrary();
    // Leaves the editor active with ORDERS on show, so that the plain call has a session to end.
    EditorBlock named("ORDERS", "nn", {}, {}, library_);
    EXPECT_EQ(RunEditor(named), 0);
    std::vector<uint8_t> plain(32, 0);
    scripted::QueueEvents({Key(27), Command(28)});
    EXPECT_EQ(editor::RunEditorSession(plain.data()), 0);
    EXPECT_EQ(editor::Editor().active, 0);
    // Byte 16 is where the result part begins in the full layout, 2 + 14. A block without a table
    // must keep its zero there.
    EXPECT_EQ(LoadI16(&plain[16]), 0);  // no result part is written
    // The end may show in the call log or in the shutdown counter; one sign in either is enough.
    EXPECT_GE(scripted::CallsNamed({"ShutdownWindowLayer"}).size() + static_cast<size_t>(scripted::ShutdownCount()), 1u);
}

}  // namespace
}  // namespace kiv::test
