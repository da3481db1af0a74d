// The headless back end: input scripts (what is accepted and what is
// refused), images saved as PNG, the window tree, message box answers.
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "tests/win32/win32_test_support.h"
#include "win32/input_script.h"

namespace w32test {
namespace {

namespace hl = w32::headless;

// Empty fixture for the tests that need windows, which they create with Make and steer with
// Handlers. The parser test below is a plain TEST because ParseInputScript turns text into steps
// and needs no window.
class Headless : public Win32Test {};

TEST(InputScript, AcceptsItsStepsAndRefusesAnythingElse) {
    struct Case {
        const char* text;
        bool ok;
        const char* summary;  // kind:detail per step, or the error's start
    };
    // Flattens the steps into one string so that a single comparison covers each field. A step
    // "click 10 20" has kind 4, no keys and no text, so it becomes "4:@10,20/0/0;". A new field in
    // ScriptStep has to be added here, or these cases will not notice it.
    auto summarize = [](const std::vector<w32::ScriptStep>& steps) {
        std::string s;
        for (const auto& st : steps) {
            s += std::to_string(static_cast<int>(st.kind)) + ":";
            for (int k : st.keys) s += std::to_string(k) + ",";
            s += st.text + "@" + std::to_string(st.x) + "," + std::to_string(st.y) + "/" +
                 std::to_string(st.ms) + "/" + std::to_string(st.answer) + ";";
        }
        return s;
    };
    const Case cases[] = {
        {"key Enter\n", true, "0:13,@0,0/0/0;"},
        {"  # a comment\n\nkey ctrl+shift+f1  # trailing words are an error\n", false, "line 3: unknown key"},
        {"key Ctrl+Shift+F1\n", true, "0:17,16,112,@0,0/0/0;"},
        {"key Alt+a\r\n", true, "0:18,65,@0,0/0/0;"},
        {"key F24\nkey F25\n", false, "line 2: unknown key"},
        {"key Ctrl+\n", false, "line 1: unknown key"},
        {"key ,\n", true, "0:188,@0,0/0/0;"},
        {"down Shift\nup Shift\n", true, "1:16,@0,0/0/0;2:16,@0,0/0/0;"},
        {"down Ctrl+A\n", false, "line 1: one key only"},
        {"type Hello, World!\n", true, "3:Hello, World!@0,0/0/0;"},
        {"type caf\xe9\n", false, "line 1: a character without a key"},
        {"click 10 20\nrclick 1 2\ndclick 3 4\n", true, "4:@10,20/0/0;5:@1,2/0/0;6:@3,4/0/0;"},
        {"press 1 2\nmove -5 6\nrelease 7 8\n", true, "7:@1,2/0/0;9:@-5,6/0/0;8:@7,8/0/0;"},
        {"click 10\n", false, "line 1: two numbers expected"},
        {"click 10 20 30\n", false, "line 1: two numbers expected"},
        {"click 1234567890 1\n", false, "line 1: two numbers expected"},
        {"wait 1500\n", true, "10:@0,0/1500/0;"},
        {"wait -1\n", false, "line 1: milliseconds expected"},
        {"answer yes\nanswer 2\n", true, "11:@0,0/0/6;11:@0,0/0/2;"},
        {"answer maybe\n", false, "line 1: unknown answer"},
        {"answer 9\n", false, "line 1: unknown answer"},
        {"capture out/panel.png\ncapture-screen s.png\n", true, "12:out/panel.png@0,0/0/0;13:s.png@0,0/0/0;"},
        {"capture\n", false, "line 1: file name expected"},
        {"jump 1 2\n", false, "line 1: unknown step"},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so steps or an error from an earlier script cannot leak into the
        // next check.
        std::vector<w32::ScriptStep> steps;
        std::string error;
        bool ok = w32::ParseInputScript(c.text, steps, error);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (ok) {
            EXPECT_EQ(summarize(steps), c.summary) << c.text;
        } else {
            // rfind with position 0 can match only at the start, so this is a "starts with" test.
            // The message may go on after the expected part.
            EXPECT_EQ(error.rfind(c.summary, 0), 0u) << c.text << " gave " << error;
        }
    }
}

TEST_F(Headless, ScriptClicksLandInTheActiveWindowsClientArea) {
    HWND w = Make("W", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    LPARAM at = 0;
    Handlers()[WM_LBUTTONDOWN] = [&](HWND, UINT, WPARAM, LPARAM lp) -> LRESULT {
        at = lp;
        // The quit message makes GetMessageA return 0, which ends the loop below.
        PostQuitMessage(0);
        return 0;
    };
    ASSERT_TRUE(hl::LoadInputScript("wait 10\nclick 15 25\n", nullptr));
    hl::RunUntilIdle();
    MSG m;
    while (GetMessageA(&m, 0, 0, 0)) DispatchMessageA(&m);
    // Script clicks are given in client coordinates. The window has a frame and stands at
    // (100,100), so a mix-up with screen or window coordinates would give another value here.
    EXPECT_EQ(at, MAKELPARAM(15, 25));
    (void)w;
}

// Reads a file back through libpng's simplified API, so that SavePng is checked by an independent
// reader. Returns false if the header or the pixels cannot be read; when the header fails, the
// output arguments are left untouched.
bool ReadPng(const std::string& path, std::vector<uint8_t>& rgb, int& w, int& h) {
    png_image image;
    // libpng expects the structure zeroed and the version filled in before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Asks for three bytes per pixel whatever the file holds. It must come before PNG_IMAGE_SIZE,
    // which works out the buffer size from the format.
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    // A row stride of 0 means tightly packed rows, which the index arithmetic in the test relies
    // on. This call also releases what libpng allocated for the image.
    return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

TEST_F(Headless, ImagesAreSavedAsPng) {
    HWND w = Make("W", WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 30, 20);
    // Lets pending painting finish first, so that it cannot cover the pixel set next.
    hl::RunUntilIdle();
    HDC dc = GetDC(w);
    SetPixel(dc, 0, 0, RGB(200, 100, 50));
    ReleaseDC(w, dc);
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char dir[] = "/tmp/w32pngXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/w.png";
    ASSERT_TRUE(hl::SavePng(hl::CaptureWindow(w), path));
    std::vector<uint8_t> rgb;
    int iw = 0, ih = 0;
    ASSERT_TRUE(ReadPng(path, rgb, iw, ih));
    EXPECT_EQ(iw, 30);
    EXPECT_EQ(ih, 20);
    EXPECT_EQ(rgb[0], 0);  // the border
    // Client point (0,0) lies inside the one-pixel border, at window point (1,1). One row of 30
    // pixels plus one pixel, times 3 bytes, is offset 93.
    size_t inner = (1 * 30 + 1) * 3;
    EXPECT_EQ(rgb[inner], 200);
    EXPECT_EQ(rgb[inner + 1], 100);
    EXPECT_EQ(rgb[inner + 2], 50);
    // The directory does not exist, so the save must report failure and, as the next check shows,
    // leave no ".part" file behind.
    EXPECT_FALSE(hl::SavePng(hl::CaptureWindow(w), std::string(dir) + "/missing/x.png"));
    EXPECT_NE(access((std::string(dir) + "/missing/x.png.part").c_str(), F_OK), 0);
    // From a script, when the queue runs dry.
    std::string script = "capture " + std::string(dir) + "/s.png\ncapture-screen " + dir + "/screen.png\n";
    ASSERT_TRUE(hl::LoadInputScript(script, nullptr));
    // The exit has to happen in a child process, which gtest starts for this. Its memory is lost,
    // but the captures it writes stay on disk, so the parent can read them afterwards.
    EXPECT_EXIT(
        {
            MSG m;
            GetMessageA(&m, 0, 0, 0);
        },
        ::testing::ExitedWithCode(hl::kStalledExitStatus), "used up");
    ASSERT_TRUE(ReadPng(std::string(dir) + "/screen.png", rgb, iw, ih));
    EXPECT_EQ(iw, 1024);
    EXPECT_EQ(ih, 768);
    // The window is at the screen's origin, so the same pixel is again at (1,1), now in rows of
    // 1024 pixels: offset 3075.
    EXPECT_EQ(rgb[(1 * 1024 + 1) * 3], 200);
    ASSERT_TRUE(ReadPng(std::string(dir) + "/s.png", rgb, iw, ih));
    EXPECT_EQ(iw, 30);
    // rmdir removes only an empty directory, so the files have to go first.
    for (const char* f : {"/w.png", "/s.png", "/screen.png"}) std::remove((std::string(dir) + f).c_str());
    rmdir(dir);
}

TEST_F(Headless, TheWindowTreeListsWindowsInZOrder) {
    HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND b = Make("B", WS_POPUP, 10, 10, 50, 50);
    HWND c = Make("C", WS_CHILD | WS_VISIBLE, 1, 2, 3, 4, a, 1);
    // B was created after A and is therefore above it, so it comes first even though it is hidden.
    // C follows its parent A at depth 1.
    auto tree = hl::WindowTree();
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_EQ(tree[0].hwnd, b);
    EXPECT_FALSE(tree[0].visible);
    EXPECT_EQ(tree[1].hwnd, a);
    EXPECT_EQ(tree[2].hwnd, c);
    EXPECT_EQ(tree[2].depth, 1);
    EXPECT_EQ(tree[2].parent, a);
    // A stands at (0,0), so this value is the same in screen and in parent coordinates and does
    // not tell the two apart.
    EXPECT_EQ(tree[2].window.left, 1);
    EXPECT_EQ(tree[2].className, kClass);
    std::string text = hl::WindowTreeText();
    // The rectangle is left, top, right, bottom: 10 + 50 gives 60. The style is printed in hex,
    // here WS_POPUP alone.
    EXPECT_NE(text.find("TestWindow \"B\" (10,10)-(60,60) style 80000000 hidden"), std::string::npos) << text;
    // The two leading spaces are the indent of a window at depth 1.
    EXPECT_NE(text.find("  TestWindow \"C\""), std::string::npos) << text;
}

TEST_F(Headless, MessageBoxesAnswerAtOnce) {
    struct Case {
        UINT type;
        int answer;  // closing the box
    };
    // With no answer queued and no policy set, a box is answered as if closed: Cancel where it is
    // offered, otherwise No, Abort or OK. The last case shows that icon, default button and
    // modality flags do not change the answer.
    const Case cases[] = {{MB_OK, IDOK},       {MB_OKCANCEL, IDCANCEL},   {MB_YESNO, IDNO},
                          {MB_YESNOCANCEL, IDCANCEL}, {MB_RETRYCANCEL, IDCANCEL}, {MB_ABORTRETRYIGNORE, IDABORT},
                          {MB_YESNO | MB_DEFBUTTON1 | MB_ICONHAND | MB_TASKMODAL, IDNO}};
    for (const Case& c : cases) EXPECT_EQ(MessageBoxA(0, "text", "title", c.type), c.answer) << c.type;
    // Queued answers come first, then the policy; an answer the box does not
    // offer is taken as closing it.
    hl::QueueMessageBoxAnswer(IDYES);
    hl::QueueMessageBoxAnswer(IDRETRY);
    EXPECT_EQ(MessageBoxA(0, "a", "b", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxA(0, "a", "b", MB_YESNO), IDNO);
    // The queue is empty by now, so the policy is asked for each box and can decide by its text.
    hl::SetMessageBoxPolicy([](const hl::MessageBoxSeen& box) { return box.text == "go?" ? IDYES : IDNO; });
    EXPECT_EQ(MessageBoxA(0, "go?", "b", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxA(0, "stop?", "b", MB_YESNO), IDNO);
    auto log = hl::MessageBoxes();
    // The log keeps one entry per box in order of appearance: the 7 cases, two queued answers and
    // two policy answers make 11.
    ASSERT_EQ(log.size(), std::size(cases) + 4);
    EXPECT_EQ(log.back().text, "stop?");
    EXPECT_EQ(log.back().caption, "b");
    EXPECT_EQ(log.back().answer, IDNO);
    // Showing boxes, even the one with MB_ICONHAND, adds no beep; a call of MessageBeep adds one.
    EXPECT_EQ(hl::Beeps(), 0);
    MessageBeep(0);
    EXPECT_EQ(hl::Beeps(), 1);
}

}  // namespace
}  // namespace w32test
