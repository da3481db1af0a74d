// Message boxes and common dialogs shown as windows: the box's controls, its
// keys (Enter for the default button, mnemonics, Esc, Tab), clicks, the owner
// kept waiting, the closing answer when the input runs out, and the file,
// font and colour dialogs filled in from the keyboard.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/temp_dir.h"

#include "tests/win32/win32_test_support.h"

namespace {

using namespace w32test;
namespace hl = w32::headless;

// Runs modal dialogs and answers them from inside, since the call that shows one does not return
// until it is closed. A test hands Script a list of steps, then makes the blocking call; the idle
// handler runs one step each time the input is used up, and the step sends keys or clicks or
// inspects the windows. The steps share steps_ and next_ with the fixture, so next_ tells
// afterwards how many ran. Script must come before each dialog call, and what a step captures by
// reference must outlive that call.
class ShownDialogsTest : public Win32Test {
protected:
    void SetUp() override {
        Win32Test::SetUp();
        // Without this the tests would have no box to act on; it comes after the base set-up,
        // which prepares the environment.
        hl::ShowDialogs(true);
        owner_ = Make("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 300);
        hl::RunUntilIdle();
    }
    void Script(std::vector<std::function<void()>> steps) {
        steps_ = std::move(steps);
        next_ = 0;
        // Returning true says that a step ran and may have produced input; returning false says
        // that nothing more will come, and a box still up is then closed with its closing answer.
        // An empty script therefore tests exactly that case.
        hl::SetIdleHandler([this] {
            if (next_ >= steps_.size()) return false;
            // The index moves on before the step runs, so a step that leads to another idle call
            // does not start itself again.
            steps_[next_++]();
            return true;
        });
    }
    // The box and its controls while it is up.
    static HWND Box() {
        // Finds the first visible window of the standard dialog class, or 0 when none is up, which
        // the tests also use to prove that a box has gone.
        for (const auto& i : hl::WindowTree())
            if (i.className == "#32770" && i.visible) return i.hwnd;
        return 0;
    }
    static HWND ButtonOf(const char* text) {
        // The text is compared as stored, mnemonic mark included, so Retry has to be asked for as
        // "&Retry".
        for (const auto& i : hl::WindowTree())
            if (i.className == "BUTTON" && i.text == text) return i.hwnd;
        return 0;
    }
    // The file dialog as the runtime asks it, over the caller's buffer.
    OPENFILENAMEA FileRequest(char* file, DWORD size, DWORD flags) const {
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = owner_;
        // Pairs of label and pattern; the written \0 and the literal's own terminator form the
        // double null that ends the list.
        ofn.lpstrFilter = "Select files (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
        ofn.lpstrFile = file;
        ofn.nMaxFile = size;
        ofn.Flags = flags;
        return ofn;
    }
    std::vector<std::function<void()>> steps_;
    size_t next_ = 0;
    HWND owner_ = 0;
};

TEST_F(ShownDialogsTest, KeysAndClicksAnswerTheBox) {
    using hl::PressKey;
    struct Case {
        const char* name;
        UINT type;
        std::vector<std::function<void()>> steps;
        int answer;
    };
    // Both helpers only build a step. Their arguments are captured by value because the step runs
    // later, inside the message box call.
    auto key = [](int vk, unsigned mods = 0) { return [vk, mods] { PressKey(vk, mods); }; };
    auto click = [](const char* text) {
        return [text] {
            // The button exists only while the box is up, so it is looked up when the step runs,
            // and its centre is clicked.
            RECT r;
            GetWindowRect(ButtonOf(text), &r);
            hl::Click(hl::Button::Left, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        };
    };
    // The default button decides where the keyboard starts: with MB_DEFBUTTON2 on Yes, No, Cancel
    // it is No, so one Tab reaches Cancel. A box with Yes and No has no cancelling answer, so Esc
    // must leave it up for the N that follows.
    const std::vector<Case> cases = {
        {"Enter takes the default, the second button", MB_YESNOCANCEL | MB_DEFBUTTON2, {key(VK_RETURN)}, IDNO},
        {"a mnemonic letter", MB_YESNOCANCEL, {key('Y')}, IDYES},
        {"Alt and the mnemonic", MB_ABORTRETRYIGNORE, {key('I', hl::kAlt)}, IDIGNORE},
        {"Esc is Cancel", MB_YESNOCANCEL, {key(VK_ESCAPE)}, IDCANCEL},
        {"Tab moves to Cancel, Enter presses it", MB_YESNOCANCEL | MB_DEFBUTTON2, {key(VK_TAB), key(VK_RETURN)},
         IDCANCEL},
        {"Right arrow, then Space on the button", MB_OKCANCEL, {key(VK_RIGHT), key(VK_SPACE)}, IDCANCEL},
        {"a click on Retry", MB_RETRYCANCEL, {click("&Retry")}, IDRETRY},
        {"Yes/No cannot be closed by Esc", MB_YESNO, {key(VK_ESCAPE), key('N')}, IDNO},
        {"Esc closes a lone OK", MB_OK, {key(VK_ESCAPE)}, IDOK},
        {"input runs out: closed", MB_YESNOCANCEL, {}, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script(c.steps);
        EXPECT_EQ(MessageBoxA(owner_, "Save the changes?", "Editor", c.type), c.answer);
        // Shows that no step was left over. Had Esc closed the Yes/No box, next_ would be 1
        // instead of 2.
        EXPECT_EQ(next_, c.steps.size());
        EXPECT_EQ(Box(), 0u) << "the box is gone";
    }
    auto log = hl::MessageBoxes();
    ASSERT_EQ(log.size(), cases.size());
    EXPECT_EQ(log[0].answer, IDNO);
}

TEST_F(ShownDialogsTest, TheBoxShowsItsTextAndButtonsAndTheOwnerWaits) {
    std::string tree;
    bool ownerEnabled = true;
    COLORREF iconPixel = 0;
    Script({[&] {
        tree.clear();
        // Only direct children of the box are listed, in tree order, which leaves out the owner
        // and the box itself.
        for (const auto& i : hl::WindowTree())
            if (i.depth > 0 && GetParent(i.hwnd) == Box()) tree += i.className + " " + i.text + "\n";
        ownerEnabled = IsWindowEnabled(owner_);
        iconPixel = hl::ClientPixel(Box(), 12 + 5, 12 + 16);  // on the disc, left of the cross
        // Everything is recorded before this key, because Enter presses Retry, the default, and
        // the box is destroyed.
        hl::PressKey(VK_RETURN);
    }});
    EXPECT_EQ(MessageBoxA(owner_, "Disk full.\rTry again?", "Copy", MB_RETRYCANCEL | MB_ICONHAND), IDRETRY);
    EXPECT_EQ(tree, "STATIC Disk full.\rTry again?\nBUTTON &Retry\nBUTTON Cancel\n");
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner_)) << "enabled again afterwards";
    EXPECT_EQ(iconPixel, RGB(255, 0, 0)) << "the stop icon";
    EXPECT_EQ(hl::WindowTree().size(), 1u) << "only the owner is left";
}

TEST_F(ShownDialogsTest, ATaskModalBoxWithoutOwnerKeepsEveryWindowWaiting) {
    HWND other = Make("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 300, 200, 100);
    hl::RunUntilIdle();
    std::vector<bool> enabled;
    Script({[&] {
        // Comparing with 0 turns the BOOL results into bool, which the braces need to avoid a
        // narrowing conversion.
        enabled = {IsWindowEnabled(owner_) != 0, IsWindowEnabled(other) != 0};
        hl::PressKey(VK_RETURN);
    }});
    EXPECT_EQ(MessageBoxA(0, "Your application will now be closed", "Error", MB_OK | MB_TASKMODAL), IDOK);
    EXPECT_EQ(enabled, (std::vector<bool>{false, false}));
    EXPECT_TRUE(IsWindowEnabled(owner_) && IsWindowEnabled(other));
    // An application-modal box without an owner keeps nothing waiting.
    Script({[&] {
        enabled = {IsWindowEnabled(owner_) != 0, IsWindowEnabled(other) != 0};
        hl::PressKey(VK_RETURN);
    }});
    EXPECT_EQ(MessageBoxA(0, "Note", "App", MB_OK), IDOK);
    EXPECT_EQ(enabled, (std::vector<bool>{true, true}));
}

TEST_F(ShownDialogsTest, QueuedAnswersStillAnswerAtOnce) {
    hl::QueueMessageBoxAnswer(IDYES);
    bool shown = false;
    // This step is here to be left unused: a queued answer must be taken before any window
    // appears, so shown stays false and next_ stays 0.
    Script({[&] {
        shown = Box() != 0;
        hl::PressKey(VK_ESCAPE);
    }});
    EXPECT_EQ(MessageBoxA(owner_, "Quit?", "App", MB_YESNO), IDYES);
    EXPECT_FALSE(shown);
    EXPECT_EQ(next_, 0u);
}

TEST_F(ShownDialogsTest, TheFileDialogTakesATypedName) {
    kiv::test::TempDir dir;
    char file[128] = "*.txt";
    OPENFILENAMEA ofn = FileRequest(file, sizeof file, OFN_NOCHANGEDIR);
    // The name need not exist, as the flags do not ask for it. No initial directory is given
    // either, so it is completed from the current directory.
    Script({[] { hl::TypeText("march.txt"); hl::PressKey(VK_RETURN); }});
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(std::string(file), dir.path() + "/march.txt") << "the typed name replaced the pattern";
    // A file that must exist and does not: a message box says so, the dialog stays.
    std::strcpy(file, "");
    ofn.Flags = OFN_FILEMUSTEXIST;
    // The second step runs inside the message box, nested in the file dialog's own call; the third
    // finds the dialog still open and cancels it.
    Script({[] { hl::TypeText("none.txt"); hl::PressKey(VK_RETURN); },
            [] { hl::PressKey(VK_RETURN); },  // OK on the message box
            [] { hl::PressKey(VK_ESCAPE); }});
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(next_, 3u) << "the dialog stayed for Esc";
    ASSERT_EQ(hl::MessageBoxes().size(), 1u);
    EXPECT_NE(hl::MessageBoxes().back().text.find("File not found."), std::string::npos);
}

TEST_F(ShownDialogsTest, TheFileDialogListsTheDirectory) {
    kiv::test::TempDir dir;
    for (const char* f : {"a.txt", "b.txt", "c.dat"}) std::ofstream(dir.path() + "/" + f) << "x";
    std::filesystem::create_directory(dir.path() + "/sub");
    std::ofstream(dir.path() + "/sub/d.txt") << "x";
    // Moves away from the test's directory, so that the right listing can only come from
    // lpstrInitialDir.
    std::filesystem::current_path("/");
    char file[256] = "";
    OPENFILENAMEA ofn = FileRequest(file, sizeof file, OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR);
    ofn.lpstrInitialDir = dir.path().c_str();
    auto items = [] {
        std::vector<std::string> out;
        for (const auto& i : hl::WindowTree())
            if (i.className == "LISTBOX") {
                LRESULT n = SendMessageA(i.hwnd, LB_GETCOUNT, 0, 0);
                for (LRESULT k = 0; k < n; ++k) {
                    // LB_GETTEXT is given no buffer length, so the buffer has to hold the longest
                    // entry and its terminator.
                    char text[256] = {};
                    SendMessageA(i.hwnd, LB_GETTEXT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(text));
                    out.push_back(text);
                }
            }
        return out;
    };
    std::vector<std::string> first, inSub;
    Script({[&] {
        first = items();
        hl::PressKey(VK_TAB);  // to the list
        // Nothing is selected at first: the first Down lands on a.txt and the second on b.txt.
        hl::PressKey(VK_DOWN);
        hl::PressKey(VK_DOWN);  // b.txt, copied into the name
        hl::PressKey(VK_RETURN);
    }});
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(first, (std::vector<std::string>{"a.txt", "b.txt", "[..]", "[sub]"})) << "files of the pattern, then directories";
    EXPECT_EQ(std::string(file), dir.path() + "/b.txt");
    // A directory's name typed goes into it.
    Script({[&] {
        hl::TypeText("sub");
        hl::PressKey(VK_RETURN);
    }, [&] {
        // A separate step, because the list is filled anew only after the dialog has handled Enter
        // on the directory's name.
        inSub = items();
        hl::TypeText("d.txt");
        hl::PressKey(VK_RETURN);
    }});
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(inSub, (std::vector<std::string>{"d.txt", "[..]"}));
    EXPECT_EQ(std::string(file), dir.path() + "/sub/d.txt");
    std::filesystem::current_path(dir.path());
}

TEST_F(ShownDialogsTest, TheFontDialogTakesFaceSizeAndStyle) {
    LOGFONTA lf{};
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = owner_;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS;
    // The face field has the focus at the start and Tab leads to the size. Alt with B and U
    // switches on bold and underline; italic is left alone to show that it stays off.
    Script({[] {
        hl::TypeText("Arial");
        hl::PressKey(VK_TAB);
        hl::TypeText("12");
        hl::PressKey('B', hl::kAlt);
        hl::PressKey('U', hl::kAlt);
        hl::PressKey(VK_RETURN);
    }});
    ASSERT_TRUE(ChooseFontA(&cf));
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    // The size is reported in tenths of a point, so 12 gives 120.
    EXPECT_EQ(cf.iPointSize, 120);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfItalic, 0);
}

TEST_F(ShownDialogsTest, TheFontDialogListsTheFacesAndAChoiceInItIsTheFace) {
    LOGFONTA lf{};
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = owner_;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS;
    std::vector<std::string> faces;
    Script({[&] {
        for (const auto& i : hl::WindowTree())
            if (i.className == "LISTBOX") {
                for (LRESULT k = 0; k < SendMessageA(i.hwnd, LB_GETCOUNT, 0, 0); ++k) {
                    char text[64] = {};
                    SendMessageA(i.hwnd, LB_GETTEXT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(text));
                    faces.push_back(text);
                }
                // The click is sent before Enter, so the first face is already chosen when the
                // dialog is accepted.
                hl::Click(hl::Button::Left, POINT{i.client.left + 5, i.client.top + 5});  // the first face
            }
        hl::PressKey(VK_RETURN);
    }});
    ASSERT_TRUE(ChooseFontA(&cf));
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end()));
    EXPECT_NE(std::find(faces.begin(), faces.end(), "Courier New"), faces.end());
    EXPECT_EQ(std::string(lf.lfFaceName), faces[0]);
    EXPECT_EQ(cf.iPointSize, 100) << "the size it offers";
}

TEST_F(ShownDialogsTest, TheColourDialogTakesItsPartsAndRefusesBadOnes) {
    COLORREF custom[16] = {};
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = owner_;
    cc.lpCustColors = custom;
    Script({[] {
        hl::TypeText("10");
        hl::PressKey(VK_TAB);
        hl::TypeText("20");
        hl::PressKey(VK_TAB);
        hl::TypeText("30");
        hl::PressKey(VK_RETURN);
    }});
    ASSERT_TRUE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
    // The counter may already have counted earlier beeps, so only the difference is checked.
    int beeps = hl::Beeps();
    // A colour part goes up to 255, so 300 is refused with a beep; the second step then cancels,
    // and the earlier result must survive.
    Script({[] { hl::TypeText("300"); hl::PressKey(VK_RETURN); }, [] { hl::PressKey(VK_ESCAPE); }});
    EXPECT_FALSE(ChooseColorA(&cc));
    EXPECT_EQ(hl::Beeps(), beeps + 1) << "300 is refused and the dialog stays";
    EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
}

}  // namespace
