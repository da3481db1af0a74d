// Palette displays: the images' shared palette realised where an image is
// drawn, and a palette change by another program's window redrawing every
// panel window, while a change by one of ours redraws nothing. A process of
// its own: the image cache reads the display's colour count once.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/display/control_test_support.h"
#include "tests/support/temp_dir.h"

namespace kiv::test {
namespace {

// A 2 x 2 24-bit bitmap file, all one colour.
std::vector<uint8_t> SkyBitmap() {
    // 14 bytes of file header, 40 of info header and two rows of 8. A row holds 2 pixels of 3
    // bytes, 6 in all, and is padded to a multiple of 4; the fill leaves the padding at zero.
    std::vector<uint8_t> b(14 + 40 + 2 * 8, 0);
    // Stores the low n bytes of v, lowest first: put(10, 54, 4) leaves 36 00 00 00, the offset of
    // the pixels.
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, static_cast<uint32_t>(b.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 2, 4);
    put(22, 2, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (size_t row = 0; row < 2; ++row)
        for (size_t x = 0; x < 2; ++x) put(54 + 8 * row + 3 * x, 0x87CEEB, 3);
    return b;
}

LRESULT CALLBACK OutsideProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class PaletteDisplay : public ControlTest {
protected:
    // The palette display is set before the first image is loaded, as a colour count already read
    // would stay in force. SKY.BMP is written under a bare name, the one DrawSky asks for, so both
    // depend on the same current directory.
    void SetUp() override {
        ControlTest::SetUp();
        w32::headless::SetPaletteDisplay(256);
        dir_ = std::make_unique<TempDir>();
        FILE* f = std::fopen("SKY.BMP", "wb");
        const std::vector<uint8_t> bitmap = SkyBitmap();
        std::fwrite(bitmap.data(), 1, bitmap.size(), f);
        std::fclose(f);
        WNDCLASSA c{};
        c.lpfnWndProc = OutsideProc;
        c.lpszClassName = "OUTSIDE";
        RegisterClassA(&c);
        outside_ = CreateWindowExA(0, "OUTSIDE", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 300, 100, 100, 0, 0, 0,
                                   nullptr);
        ASSERT_NE(outside_, 0u);
    }
    void TearDown() override {
        FreeAllImages();
        dir_.reset();
        ControlTest::TearDown();
    }
    // An image field drawn from SKY.BMP in the first window.
    void DrawSky() {
        Add(Field(1, 'i', 1, 1, 5).Number(fb::heightTenths, 20).Letter(fc::dataClass, 0));
        // The context is handed over through windowLayer and not as an argument. It is reset after
        // the release so that later drawing cannot pick up a released context.
        windowLayer.DrawingContext = GetDC(window_);
        const std::string name = "SKY.BMP";
        DrawImageField(ByteView(reinterpret_cast<uint8_t*>(const_cast<char*>(name.data())), name.size()), 0);
        ReleaseDC(window_, windowLayer.DrawingContext);
        windowLayer.DrawingContext = 0;
    }
    // FALSE leaves the background alone, so asking does not change the update region and can be
    // repeated.
    static bool Invalid(HWND w) {
        RECT r{};
        return GetUpdateRect(w, &r, FALSE) != 0;
    }
    static void ValidateAll(const std::vector<HWND>& windows) {
        for (HWND w : windows) ValidateRect(w, nullptr);
    }
    std::unique_ptr<TempDir> dir_;
    HWND outside_ = 0;
};

TEST_F(PaletteDisplay, ImagesRealiseTheSharedPaletteWhereTheyAreDrawn) {
    DrawSky();
    const HPALETTE shared = SharedImagePalette();
    ASSERT_NE(shared, 0u) << "a 24-bit image on a palette display uses the shared palette";
    bool seen = false;
    // Other windows and palettes may be realised too, so entries are picked by window and palette
    // together; seen catches the case of no match, where the checks in the loop would not run.
    for (const auto& r : w32::headless::PaletteRealisations())
        if (r.window == window_ && r.palette == shared) {
            seen = true;
            EXPECT_EQ(r.entries, 256u);
            EXPECT_FALSE(r.background);
        }
    EXPECT_TRUE(seen);
    FreeAllImages();
    EXPECT_EQ(SharedImagePalette(), 0u) << "freed with the images";
}

TEST_F(PaletteDisplay, AnotherProgramsPaletteRedrawsEveryPanelWindow) {
    DrawSky();
    ASSERT_NE(SharedImagePalette(), 0u);
    Add(Field(2, 'e', 4, 1, 5));
    CreateEditControl();
    const HWND control = Control();
    ASSERT_NE(control, 0u);
    ASSERT_EQ(GetParent(control), window_);
    Open("SECOND", 20, 5);
    const HWND second = Handle();
    ASSERT_NE(second, 0u);
    struct Case {
        const char* what;
        HWND realiser;
        bool redrawn;
    };
    const Case cases[] = {
        {"a window of another program", outside_, true},
        {"one of our panel windows", window_, false},
        {"the control of one of ours", control, false},
        {"the other panel window", second, false},
    };
    const int16_t current = Number();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ValidateAll({window_, second});
        // Sent to the second window alone, with the realising window in wParam. For outside_ the
        // first window must turn invalid too, so one receiver has to redraw its siblings as well.
        SendMessageA(second, WM_PALETTECHANGED, static_cast<WPARAM>(c.realiser), 0);
        EXPECT_EQ(Invalid(window_), c.redrawn);
        EXPECT_EQ(Invalid(second), c.redrawn);
        EXPECT_EQ(Number(), current) << "the current window is kept";
    }

    // The other program realising its own palette tells every window.
    std::vector<uint8_t> bytes(4 + 4 * 16, 0);
    // The buffer holds the 4-byte header and 16 entries of 4 bytes, 68 in all, as LOGPALETTE
    // itself declares one entry only.
    auto* log = reinterpret_cast<LOGPALETTE*>(bytes.data());
    log->palVersion = 0x300;
    log->palNumEntries = 16;
    const HPALETTE theirs = CreatePalette(log);
    const HDC dc = GetDC(outside_);
    // Background comes first: once the foreground pass has put the colours into the system
    // palette, realising them again changes nothing, as the step after the loop shows.
    for (BOOL background : {TRUE, FALSE}) {
        ValidateAll({window_, second});
        SelectPalette(dc, theirs, background);
        EXPECT_EQ(RealizePalette(dc), 16u);
        EXPECT_EQ(Invalid(window_), !background) << "a background palette changes nothing";
        EXPECT_EQ(Invalid(second), !background);
    }
    ValidateAll({window_, second});
    EXPECT_EQ(RealizePalette(dc), 16u);
    EXPECT_FALSE(Invalid(window_)) << "the system palette is already theirs";
    // A palette must not be deleted while a context holds it, so the stock one is selected before
    // the release.
    SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    ReleaseDC(outside_, dc);
    ::DeleteObject(theirs);

    // Without the images' palette there is nothing to redraw.
    FreeAllImages();
    ValidateAll({window_, second});
    SendMessageA(window_, WM_PALETTECHANGED, static_cast<WPARAM>(outside_), 0);
    EXPECT_FALSE(Invalid(window_));
    EXPECT_FALSE(Invalid(second));
}

}  // namespace
}  // namespace kiv::test
