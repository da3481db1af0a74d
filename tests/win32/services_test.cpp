// The small services: cursor and icon files (good ones drawn, bad headers
// refused), the class icon in the caption, WinExec without a shell, WinHelpA
// with no help viewer, the fatal exit, and the empty registry.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/win32/win32_test_support.h"

namespace {

using namespace w32test;
using Bytes = std::vector<uint8_t>;

// Builds icon, cursor and animated cursor files byte by byte and feeds them to the win32 calls
// through a temporary directory. Put16 and Put32 store little-endian numbers over bytes that must
// already exist, so the builders size their buffer first and fill it in afterwards. The fixture's
// Write turns such a buffer into a file and returns its path, and Drawn paints a loaded icon and
// reads pixels back. The bad-header cases damage a good file, so they depend on the builders'
// exact layout. The later tests check what program start, help, fatal exit and registry calls
// return.
void Put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}
void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}

// Offsets in the one-image files made below.
constexpr size_t kEntry = 6, kImage = 22;

// A 16x16, 4-bit icon (type 1) or cursor (type 2) with a two-colour palette:
// the top half red, the bottom half blue, the left column transparent.
Bytes IconFile(uint32_t type = 1, int hotX = 0, int hotY = 0) {
    const int w = 16, h = 16, stride = 8, maskStride = 4;
    // Header 40, palette 64, colour rows 128 and mask rows 64 make 296 bytes, so the whole file
    // has 22 + 296 = 318. The spoiled and shortened files below are derived from these sizes.
    size_t image = 40 + 16 * 4 + stride * h + maskStride * h;
    Bytes b(kImage + image, 0);
    Put16(b, 2, type);
    Put16(b, 4, 1);
    b[kEntry] = w;
    b[kEntry + 1] = h;
    b[kEntry + 2] = 16;
    // These two directory words change meaning with the type: a cursor keeps its hot spot here, an
    // icon its planes and bits a pixel. The hot spot arguments are ignored for type 1.
    Put16(b, kEntry + 4, type == 2 ? hotX : 1);
    Put16(b, kEntry + 6, type == 2 ? hotY : 4);
    Put32(b, kEntry + 8, static_cast<uint32_t>(image));
    Put32(b, kEntry + 12, kImage);
    size_t p = kImage;
    Put32(b, p, 40);
    Put32(b, p + 4, w);
    // The stored height counts colour rows and mask rows together, 32 for a 16-row image.
    Put32(b, p + 8, 2 * h);
    Put16(b, p + 12, 1);
    Put16(b, p + 14, 4);
    size_t palette = p + 40;
    b[palette + 2] = 0xFF;          // colour 0: red (blue, green, red order)
    b[palette + 4 + 0] = 0xFF;      // colour 1: blue
    size_t rows = palette + 16 * 4;
    for (int y = 0; y < h; ++y) {   // bottom-up: the first rows stored are the bottom
        // A byte holds two pixels, one palette index in each half, so 0x11 is two blue pixels and
        // 0x00 two red ones.
        uint8_t v = y < h / 2 ? 0x11 : 0x00;
        std::memset(&b[rows + y * stride], v, stride);
    }
    size_t mask = rows + stride * h;
    for (int y = 0; y < h; ++y) b[mask + y * maskStride] = 0x80;  // x = 0 transparent
    return b;
}

// The cursor file wrapped as the only frame of an animated cursor.
Bytes AnimatedFile(const Bytes& cursor) {
    // RIFF chunks start on even offsets, so an odd-sized frame is followed by a zero byte that its
    // own size field leaves out.
    size_t padded = cursor.size() + (cursor.size() & 1);
    // The RIFF header and form type, the LIST header and list type, and the chunk header put the
    // frame at offset 32; a 318-byte cursor gives 350 bytes.
    Bytes b(12 + 12 + 8 + padded, 0);
    std::memcpy(&b[0], "RIFF", 4);
    Put32(b, 4, static_cast<uint32_t>(b.size() - 8));
    std::memcpy(&b[8], "ACON", 4);
    std::memcpy(&b[12], "LIST", 4);
    Put32(b, 16, static_cast<uint32_t>(4 + 8 + padded));
    std::memcpy(&b[20], "fram", 4);
    std::memcpy(&b[24], "icon", 4);
    Put32(b, 28, static_cast<uint32_t>(cursor.size()));
    std::memcpy(&b[32], cursor.data(), cursor.size());
    return b;
}

class ServicesTest : public Win32Test {
protected:
    std::string Write(const std::string& name, const Bytes& bytes) {
        std::string path = dir_.path() + "/" + name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before a loader gets its path. Writing a name again replaces the earlier file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // Draws the icon at (0,0) of a white window and reads back a pixel.
    std::vector<COLORREF> Drawn(HICON icon, std::vector<POINT> probes, int size = 0) {
        HWND w = Make("canvas", WS_POPUP | WS_VISIBLE, 0, 0, 64, 64);
        // Pending painting is finished first; done after the drawing, it could cover the icon with
        // the background.
        w32::headless::RunUntilIdle();
        HDC hdc = GetDC(w);
        // Size 0 without DI_DEFAULTSIZE keeps the icon's own size. A fatal ASSERT cannot be used
        // here, because the function returns a value.
        EXPECT_TRUE(DrawIconEx(hdc, 0, 0, icon, size, size, 0, 0, DI_NORMAL));
        ReleaseDC(w, hdc);
        std::vector<COLORREF> out;
        for (POINT p : probes) out.push_back(w32::headless::ClientPixel(w, p.x, p.y));
        DestroyWindow(w);
        return out;
    }
    kiv::test::TempDir dir_;
};

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

TEST_F(ServicesTest, IconAndCursorFilesAreDrawnWithTheirMask) {
    const std::vector<POINT> probes = {{5, 2}, {5, 12}, {0, 2}};
    const std::vector<COLORREF> expected = {kRed, kBlue, kWhite};
    HICON icon = ExtractIconA(0, Write("a.ico", IconFile()).c_str(), 0);
    // ExtractIconA answers 0 for no icon and 1 for a file of another kind, so a real handle is
    // above 1.
    ASSERT_GT(icon, 1u);
    EXPECT_EQ(Drawn(icon, probes), expected);
    HCURSOR cursor = LoadCursorFromFileA(Write("a.cur", IconFile(2, 3, 5)).c_str());
    ASSERT_NE(cursor, 0u);
    EXPECT_EQ(Drawn(cursor, probes), expected);
    HCURSOR animated = LoadCursorFromFileA(Write("a.ani", AnimatedFile(IconFile(2, 3, 5))).c_str());
    ASSERT_NE(animated, 0u);
    EXPECT_EQ(Drawn(animated, probes), expected);
    // Scaled to twice its size.
    EXPECT_EQ(Drawn(icon, {{10, 4}, {10, 24}, {1, 4}}, 32), expected);
    EXPECT_EQ(SetCursor(cursor), 0u);
    EXPECT_EQ(GetCursor(), cursor);
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_FALSE(DrawIconEx(GetDC(0), 0, 0, cursor, 0, 0, 0, 0, DI_NORMAL)) << "gone";
}

TEST_F(ServicesTest, ExtractIconCountsAndTellsOtherFilesApart) {
    std::string ico = Write("a.ico", IconFile());
    // The index 0xFFFFFFFF asks how many icons there are, so this 1 is a count and not the answer
    // for a file of another kind.
    EXPECT_EQ(ExtractIconA(0, ico.c_str(), 0xFFFFFFFF), 1u) << "one icon";
    EXPECT_EQ(ExtractIconA(0, ico.c_str(), 1), 0u);
    EXPECT_EQ(ExtractIconA(0, Write("text.ico", Bytes{'h', 'e', 'l', 'l', 'o'}).c_str(), 0), 1u);
    EXPECT_EQ(ExtractIconA(0, (dir_.path() + "/missing.ico").c_str(), 0), 0u);
    EXPECT_EQ(LoadCursorFromFileA((dir_.path() + "/missing.cur").c_str()), 0u);
    EXPECT_EQ(LoadCursorFromFileA(nullptr), 0u);
}

TEST_F(ServicesTest, BadHeadersAreRefused) {
    const size_t bmp = kImage;
    struct Case {
        const char* name;
        std::function<void(Bytes&)> spoil;
        bool cursor;
    };
    // Each entry aims at one check and leaves the rest of the file as it was. For example, 400
    // directory entries of 16 bytes would need 6406 bytes, an image of 164 bytes cannot hold the
    // 296 its header calls for, and a hot spot at x = 16 is just outside columns 0 to 15. The case
    // without a mask also lowers the stored image size, so that it is not refused merely for
    // running past the file's end.
    const std::vector<Case> cases = {
        {"reserved word set", [](Bytes& b) { Put16(b, 0, 1); }, false},
        {"type 3", [](Bytes& b) { Put16(b, 2, 3); }, false},
        {"no images", [](Bytes& b) { Put16(b, 4, 0); }, false},
        {"more entries than the file holds", [](Bytes& b) { Put16(b, 4, 400); }, false},
        {"image beyond the end", [](Bytes& b) { Put32(b, kEntry + 12, static_cast<uint32_t>(b.size())); }, false},
        {"image longer than the file", [](Bytes& b) { Put32(b, kEntry + 8, static_cast<uint32_t>(b.size())); }, false},
        {"image inside the directory", [](Bytes& b) { Put32(b, kEntry + 12, 2); }, false},
        {"image too short for its rows", [](Bytes& b) { Put32(b, kEntry + 8, 40 + 64 + 60); }, false},
        {"bitmap header larger than the image", [bmp](Bytes& b) { Put32(b, bmp, 100000); }, false},
        {"bitmap header too small", [bmp](Bytes& b) { Put32(b, bmp, 12); }, false},
        {"width 0", [bmp](Bytes& b) { Put32(b, bmp + 4, 0); }, false},
        {"width beyond 256", [bmp](Bytes& b) { Put32(b, bmp + 4, 300); }, false},
        {"negative width", [bmp](Bytes& b) { Put32(b, bmp + 4, 0xFFFFFFF0u); }, false},
        {"odd doubled height", [bmp](Bytes& b) { Put32(b, bmp + 8, 31); }, false},
        {"huge height", [bmp](Bytes& b) { Put32(b, bmp + 8, 0x7FFFFFFE); }, false},
        {"two planes", [bmp](Bytes& b) { Put16(b, bmp + 12, 2); }, false},
        {"7 bits a pixel", [bmp](Bytes& b) { Put16(b, bmp + 14, 7); }, false},
        {"compressed", [bmp](Bytes& b) { Put32(b, bmp + 16, 1); }, false},
        {"more colours than 4 bits give", [bmp](Bytes& b) { Put32(b, bmp + 32, 17); }, false},
        {"a pixel beyond the colours used", [bmp](Bytes& b) { Put32(b, bmp + 32, 1); }, false},
        {"a PNG image", [bmp](Bytes& b) { b[bmp] = 0x89; b[bmp + 1] = 'P'; b[bmp + 2] = 'N'; b[bmp + 3] = 'G'; }, false},
        {"no mask", [](Bytes& b) { b.resize(b.size() - 64); Put32(b, kEntry + 8, static_cast<uint32_t>(b.size() - kImage)); }, false},
        {"hot spot outside the cursor", [](Bytes& b) { Put16(b, kEntry + 4, 16); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b = IconFile(c.cursor ? 2 : 1);
        c.spoil(b);
        std::string path = Write("bad", b);
        EXPECT_EQ(LoadCursorFromFileA(path.c_str()), 0u);
        EXPECT_EQ(ExtractIconA(0, path.c_str(), 0), 1u);
    }
    // Cut short anywhere, the good file is refused too.
    Bytes good = IconFile();
    // The lengths run 0, 7, 14 and so on to 315, from an empty file to one lacking the last 3
    // bytes of its mask.
    for (size_t n = 0; n < good.size(); n += 7) {
        SCOPED_TRACE(n);
        Bytes cut = good;
        cut.resize(n);
        EXPECT_EQ(LoadCursorFromFileA(Write("short", cut).c_str()), 0u);
    }
    // Animated cursors: sizes that reach past their container.
    Bytes ani = AnimatedFile(IconFile(2));
    // Each copy gets one size of 350, the length of the file, where 342, 330 and 318 are right, so
    // each level of nesting is tested by itself.
    Bytes a1 = ani;
    Put32(a1, 4, static_cast<uint32_t>(ani.size()));  // RIFF longer than the file
    Bytes a2 = ani;
    Put32(a2, 16, static_cast<uint32_t>(ani.size()));  // LIST longer than the RIFF
    Bytes a3 = ani;
    Put32(a3, 28, static_cast<uint32_t>(ani.size()));  // icon chunk longer than the LIST
    for (const Bytes& b : {a1, a2, a3}) EXPECT_EQ(LoadCursorFromFileA(Write("bad.ani", b).c_str()), 0u);
}

TEST_F(ServicesTest, TheCaptionShowsTheClassIcon) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = TestProc;
    wc.lpszClassName = "WithIcon";
    wc.hIcon = ExtractIconA(0, Write("a.ico", IconFile()).c_str(), 0);
    ASSERT_TRUE(RegisterClassA(&wc));
    HWND with = Make("with", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, 0, 0, 0, "WithIcon");
    HWND without = Make("without", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 200, 200, 100);
    w32::headless::RunUntilIdle();
    int f = GetSystemMetrics(SM_CXFRAME);
    auto colours = [&](HWND w) {
        w32::headless::Image img = w32::headless::CaptureWindow(w);
        std::vector<uint32_t> seen;
        // Scans the 16x16 square just inside the frame at the caption's left end, in coordinates
        // of the whole window.
        for (int y = f + 1; y < f + 17; ++y)
            for (int x = f + 2; x < f + 18; ++x) seen.push_back(img.At(x, y));
        return seen;
    };
    auto has = [](const std::vector<uint32_t>& seen, uint32_t rgb) {
        return std::find(seen.begin(), seen.end(), rgb) != seen.end();
    };
    std::vector<uint32_t> a = colours(with), b = colours(without);
    EXPECT_TRUE(has(a, 0xFF0000) && has(a, 0x0000FF)) << "the icon's own colours";
    EXPECT_FALSE(has(b, 0xFF0000));
    EXPECT_TRUE(has(b, 0xFFFFFF)) << "the standard icon's face";
}

TEST_F(ServicesTest, WinExecRunsTheProgramWithoutAShell) {
    std::string d = dir_.path();
    // Quotes group words; $( ) and ; reach the program as they are.
    EXPECT_GT(WinExec(("touch \"" + d + "/two words\" " + d + "/$(id);x").c_str(), SW_SHOWNORMAL), 31u);
    // A result above 31 means that the program started, whatever it exits with later, so running
    // false succeeds here.
    EXPECT_GT(WinExec("false", SW_SHOWNORMAL), 31u);
    // The wait also makes sure that touch has finished before its files are looked for. The exit
    // codes are 0 from touch and 1 from false, in starting order.
    EXPECT_EQ(w32::headless::WaitForStartedPrograms(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(std::filesystem::exists(d + "/two words"));
    EXPECT_TRUE(std::filesystem::exists(d + "/$(id);x"));
    EXPECT_EQ(WinExec("no-such-program-here", SW_SHOWNORMAL), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(WinExec("", SW_SHOWNORMAL), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(WinExec(nullptr, SW_SHOWNORMAL), ERROR_FILE_NOT_FOUND);
    // The file is there but has no execute permission, which must be told apart from a missing
    // program.
    Write("not-runnable", Bytes{'x'});
    EXPECT_EQ(WinExec((d + "/not-runnable").c_str(), SW_SHOWNORMAL), ERROR_BAD_FORMAT);
}

TEST_F(ServicesTest, WinHelpHasNoViewer) {
    HWND w = Make("w", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
    std::string file = Write("app.hlp", Bytes{'x'});
    for (UINT command : {HELP_CONTENTS, HELP_KEY, HELP_CONTEXT, HELP_FINDER})
        EXPECT_FALSE(WinHelpA(w, file.c_str(), command, reinterpret_cast<ULONG_PTR>("topic"))) << command;
    EXPECT_TRUE(WinHelpA(w, file.c_str(), HELP_QUIT, 0)) << "nothing to close";
}

TEST_F(ServicesTest, FatalAppExitWritesTheTextAndEnds) {
    // The call runs in a child process, so the test runner survives it. The child must exit with 1
    // and write the text to its error stream.
    EXPECT_EXIT(FatalAppExitA(0, "Your application will now be closed"), ::testing::ExitedWithCode(1),
                "Your application will now be closed");
}

TEST_F(ServicesTest, TheRegistryIsEmpty) {
    // Starts at a value other than 0, so that the check below proves the failed open cleared it.
    HKEY key = 1;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &key), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(key, 0u);
    ASSERT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, "", &key), static_cast<LONG>(ERROR_SUCCESS));
    char name[200];
    DWORD size = sizeof name;
    EXPECT_EQ(RegEnumKeyA(key, 0, name, sizeof name), static_cast<LONG>(ERROR_NO_MORE_ITEMS));
    EXPECT_EQ(RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr),
              static_cast<LONG>(ERROR_NO_MORE_ITEMS));
    LONG length = sizeof name;
    EXPECT_EQ(RegQueryValueA(key, "ProgID", name, &length), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(RegCloseKey(key), static_cast<LONG>(ERROR_SUCCESS));
    // A handle that was not opened gives a different error from an open key without subkeys.
    EXPECT_EQ(RegEnumKeyA(0x1234, 0, name, sizeof name), static_cast<LONG>(ERROR_INVALID_HANDLE));
}

}  // namespace
