// The common dialogs without a display: each answered by the next queued
// answer (a file, a font, a colour or Cancel) and written back into the
// caller's structure as the dialog writes it; the input script's steps that
// queue those answers; GetShortPathNameA.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/win32/win32_test_support.h"
#include "win32/input_script.h"

namespace {

using namespace w32test;
namespace hl = w32::headless;

class DialogsTest : public Win32Test {
protected:
    // The file dialog as the runtime fills it: a pattern filter and "All files".
    struct FileDialog {
        char file[64] = {};
        char title[32] = {};
        OPENFILENAMEA ofn{};
        // ofn points into this object's own arrays, so a FileDialog has to stay where it was
        // built; a copy would still point at the first one's buffers. Flags are 0 until a test
        // sets them.
        FileDialog() {
            ofn.lStructSize = sizeof ofn;
            ofn.lpstrFilter = "Select files (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
            ofn.lpstrFile = file;
            ofn.nMaxFile = sizeof file;
            ofn.lpstrFileTitle = title;
            ofn.nMaxFileTitle = sizeof title;
            ofn.lpstrTitle = "Save As";
        }
    };
    kiv::test::TempDir dir_;
};

TEST_F(DialogsTest, TheFileDialogWritesTheChosenFile) {
    std::string chosen = dir_.path() + "/sub/report.txt";
    std::filesystem::create_directory(dir_.path() + "/sub");
    std::ofstream(chosen) << "x";
    FileDialog d;
    // The text already in the buffer is what the dialog starts with, and the record of the dialog
    // keeps it as initialFile.
    std::strcpy(d.file, "start.txt");
    d.ofn.Flags = OFN_FILEMUSTEXIST;
    // The answer is queued before the call, because no user is there to give one while the dialog
    // is open.
    hl::QueueFileChoice(chosen);
    ASSERT_TRUE(GetOpenFileNameA(&d.ofn));
    EXPECT_STREQ(d.file, chosen.c_str());
    // nFileOffset and nFileExtension are indexes into the path: to the name after the last slash,
    // and to the text after its last dot.
    EXPECT_STREQ(d.file + d.ofn.nFileOffset, "report.txt");
    EXPECT_STREQ(d.file + d.ofn.nFileExtension, "txt");
    EXPECT_STREQ(d.title, "report.txt");
    EXPECT_EQ(std::filesystem::current_path(), dir_.path() + "/sub") << "the dialog moves to the file's directory";
    auto seen = hl::Dialogs();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, "file");
    EXPECT_EQ(seen[0].title, "Save As");
    EXPECT_EQ(seen[0].initialFile, "start.txt");
    EXPECT_EQ(seen[0].filters, (std::vector<std::string>{"Select files (*.txt)", "*.txt", "All files (*.*)", "*.*"}));
    EXPECT_TRUE(seen[0].chosen);
}

// A cancelled dialog and a failed one both return FALSE; CommDlgExtendedError tells them apart,
// with 0 for a cancel. No answer, an answer of another kind, and a missing file under
// OFN_FILEMUSTEXIST all count as a cancel.
TEST_F(DialogsTest, FileDialogEndings) {
    std::string existing = dir_.path() + "/a.dat";
    std::ofstream(existing) << "x";
    struct Case {
        const char* name;
        std::function<void()> answer;
        DWORD flags;
        BOOL result;
        DWORD error;
    };
    const std::vector<Case> cases = {
        {"cancelled", [] { hl::QueueDialogCancel(); }, 0, FALSE, 0},
        {"no answer given: cancelled", [] {}, 0, FALSE, 0},
        {"an answer for another dialog: cancelled", [] { hl::QueueColourChoice(RGB(1, 2, 3)); }, 0, FALSE, 0},
        {"a file that must exist and does not", [&] { hl::QueueFileChoice(dir_.path() + "/none"); },
         OFN_FILEMUSTEXIST, FALSE, 0},
        {"the same file, with no need to exist", [&] { hl::QueueFileChoice(dir_.path() + "/none"); }, 0, TRUE, 0},
        {"too long for the buffer", [&] { hl::QueueFileChoice(dir_.path() + "/" + std::string(80, 'n')); }, 0,
         FALSE, FNERR_BUFFERTOOSMALL},
        {"the current directory kept", [&] { hl::QueueFileChoice(existing); }, OFN_NOCHANGEDIR, TRUE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have moved the process to another directory, so each round goes back
        // first and then enters "here". create_directory accepts a directory that already exists.
        std::filesystem::current_path(dir_.path());
        std::filesystem::create_directory("here");
        std::filesystem::current_path("here");
        FileDialog d;
        std::strcpy(d.file, "keep");
        d.ofn.Flags = c.flags;
        c.answer();
        EXPECT_EQ(GetOpenFileNameA(&d.ofn), c.result);
        EXPECT_EQ(CommDlgExtendedError(), c.error);
        if (!c.result && !c.error) { EXPECT_STREQ(d.file, "keep") << "a cancelled dialog leaves the buffer"; }
        if (c.error == FNERR_BUFFERTOOSMALL) {
            WORD need;
            // With FNERR_BUFFERTOOSMALL the first two bytes of the buffer hold the size needed,
            // and memcpy reads them whatever the alignment of the char array. The size is the
            // directory, a slash, 80 letters and the null, so 82 more than the directory.
            std::memcpy(&need, d.file, 2);
            EXPECT_EQ(need, dir_.path().size() + 82) << "the size needed";
        }
        if (c.flags & OFN_NOCHANGEDIR) { EXPECT_EQ(std::filesystem::current_path(), dir_.path() + "/here"); }
    }
    std::filesystem::current_path(dir_.path());
    FileDialog bad;
    bad.ofn.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileNameA(&bad.ofn));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    FileDialog old;
    old.ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    hl::QueueFileChoice(existing);
    EXPECT_TRUE(GetSaveFileNameA(&old.ofn)) << "the 76-byte size of older callers is taken too";
}

TEST_F(DialogsTest, TheFontDialogFillsTheLogicalFont) {
    LOGFONTA lf;
    // Fills each byte with 0x55, so a field the dialog failed to write would be neither 0 nor 1
    // below.
    std::memset(&lf, 0x55, sizeof lf);  // the dialog starts from a clean font
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS;
    // The values are face, tenths of a point, bold, italic, underline and strike-out, in the order
    // the checks below bear out.
    hl::QueueFontChoice({"Courier New", 105, true, false, true, false});
    ASSERT_TRUE(ChooseFontA(&cf));
    EXPECT_STREQ(lf.lfFaceName, "Courier New");
    // 10.5 * 96 / 72 is 14 pixels. The minus sign asks for character height rather than cell
    // height.
    EXPECT_EQ(lf.lfHeight, -14) << "10.5 points at 96 dots an inch";
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfStrikeOut, 0);
    EXPECT_EQ(cf.iPointSize, 105);
    EXPECT_EQ(cf.nFontType, SCREEN_FONTTYPE | BOLD_FONTTYPE);
    // The font can be made and measured as the runtime does next.
    HFONT font = CreateFontIndirectA(&lf);
    ASSERT_NE(font, 0u);
    HDC hdc = GetDC(GetDesktopWindow());
    HGDIOBJ old = SelectObject(hdc, font);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(hdc, &tm));
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    // The font has to leave the device context before DeleteObject, since a selected object must
    // not be deleted.
    SelectObject(hdc, old);
    ReleaseDC(GetDesktopWindow(), hdc);
    DeleteObject(font);
    // Without CF_EFFECTS there are no underline and strike-out choices.
    cf.Flags = CF_SCREENFONTS;
    // Underline and strike-out are asked for on purpose, so the zeros below come from the missing
    // flag and not from the answer.
    hl::QueueFontChoice({"Arial", 80, false, true, true, true});
    ASSERT_TRUE(ChooseFontA(&cf));
    EXPECT_EQ(lf.lfUnderline, 0);
    EXPECT_EQ(lf.lfStrikeOut, 0);
    EXPECT_EQ(cf.nFontType, SCREEN_FONTTYPE | REGULAR_FONTTYPE | ITALIC_FONTTYPE);
    // Cancel leaves the caller's font as it was.
    LOGFONTA before = lf;
    hl::QueueDialogCancel();
    EXPECT_FALSE(ChooseFontA(&cf));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(std::memcmp(&before, &lf, sizeof lf), 0);
    cf.lpLogFont = nullptr;
    EXPECT_FALSE(ChooseFontA(&cf));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
}

TEST_F(DialogsTest, TheColourDialogAnswersTheColour) {
    COLORREF custom[16];
    for (COLORREF& c : custom) c = RGB(255, 255, 255);
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.lpCustColors = custom;
    // Unlike the other colours here, so a cancel that wrote to the structure would be seen.
    cc.rgbResult = RGB(9, 9, 9);
    hl::QueueDialogCancel();
    EXPECT_FALSE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(9, 9, 9));
    hl::QueueColourChoice(RGB(10, 20, 30));
    ASSERT_TRUE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
    // A COLORREF holds red in its lowest byte, so 10, 20, 30 reads in hex from blue to red: 1E,
    // 14, 0A.
    EXPECT_EQ(hl::Dialogs().back().result, "1E140A");
    cc.lpCustColors = nullptr;
    EXPECT_FALSE(ChooseColorA(&cc));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
}

TEST_F(DialogsTest, ShortPathsAreTheLongOnes) {
    std::string path = dir_.path() + "/a long name.txt";
    std::ofstream(path) << "x";
    char buffer[256];
    EXPECT_EQ(GetShortPathNameA(path.c_str(), buffer, sizeof buffer), path.size());
    EXPECT_STREQ(buffer, path.c_str());
    // On success the length comes back without the null. With a buffer of 5 the answer is the size
    // including the null, one more.
    EXPECT_EQ(GetShortPathNameA(path.c_str(), buffer, 5), path.size() + 1) << "the size needed";
    EXPECT_EQ(GetShortPathNameA((dir_.path() + "/missing").c_str(), buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(DialogScriptSteps, AreParsedOrRefused) {
    struct Case {
        const char* text;
        bool ok;
        w32::ScriptStep::Kind kind;
        std::string value;  // text, or tenths/style, or colour
    };
    // Brings what a step holds into one string, so the table needs a single column for it. The
    // font style is a sum of bits: bold gives 1, bold italic 3, underline and strikeout together
    // 12.
    auto value = [](const w32::ScriptStep& s) {
        switch (s.kind) {
        case w32::ScriptStep::ChooseFont: return std::to_string(s.tenthsOfPoint) + "/" + std::to_string(s.fontStyle) + "/" + s.text;
        case w32::ScriptStep::ChooseColour: return std::to_string(s.colour);
        case w32::ScriptStep::ShowDialogs: return std::string(s.on ? "on" : "off");
        default: return s.text;
        }
    };
    // Sizes go down to tenths of a point, so 10.5 becomes 105 while 10.55 is refused, as is 0. The
    // face name of 34 characters is too long for a LOGFONTA, which holds 31 and a null. A colour
    // needs exactly three numbers, and 256 is out of range.
    const std::vector<Case> cases = {
        {"choose-file /tmp/a b.txt\n", true, w32::ScriptStep::ChooseFile, "/tmp/a b.txt"},
        {"choose-file\n", false, w32::ScriptStep::ChooseFile, ""},
        {"choose-font 10.5 bold italic Courier New\n", true, w32::ScriptStep::ChooseFont, "105/3/Courier New"},
        {"choose-font 12 underline strikeout Arial\n", true, w32::ScriptStep::ChooseFont, "120/12/Arial"},
        {"choose-font 12 Bold Arial\n", true, w32::ScriptStep::ChooseFont, "120/1/Arial"},
        {"choose-font 12 bold\n", false, w32::ScriptStep::ChooseFont, ""},
        {"choose-font 10.55 Arial\n", false, w32::ScriptStep::ChooseFont, ""},
        {"choose-font 0 Arial\n", false, w32::ScriptStep::ChooseFont, ""},
        {"choose-font 12 A234567890123456789012345678901234\n", false, w32::ScriptStep::ChooseFont, ""},
        {"choose-colour 255 0 16\n", true, w32::ScriptStep::ChooseColour, std::to_string(RGB(255, 0, 16))},
        {"choose-colour 256 0 0\n", false, w32::ScriptStep::ChooseColour, ""},
        {"choose-colour 1 2\n", false, w32::ScriptStep::ChooseColour, ""},
        {"choose-colour 1 2 3 4\n", false, w32::ScriptStep::ChooseColour, ""},
        {"cancel-dialog\n", true, w32::ScriptStep::CancelDialog, ""},
        {"show-dialogs on\n", true, w32::ScriptStep::ShowDialogs, "on"},
        {"show-dialogs OFF\n", true, w32::ScriptStep::ShowDialogs, "off"},
        {"show-dialogs\n", false, w32::ScriptStep::ShowDialogs, ""},
        {"show-dialogs maybe\n", false, w32::ScriptStep::ShowDialogs, ""},
        {"cancel-dialog now\n", false, w32::ScriptStep::CancelDialog, ""},
    };
    for (const Case& c : cases) {
        std::vector<w32::ScriptStep> steps;
        std::string error;
        bool ok = w32::ParseInputScript(c.text, steps, error);
        EXPECT_EQ(ok, c.ok) << c.text << error;
        if (!ok) {
            // A refused script must name its line, and rfind at position 0 tests for just that
            // prefix. The steps are not looked at after a failure.
            EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
            continue;
        }
        ASSERT_EQ(steps.size(), 1u) << c.text;
        EXPECT_EQ(steps[0].kind, c.kind) << c.text;
        EXPECT_EQ(value(steps[0]), c.value) << c.text;
    }
}

}  // namespace
