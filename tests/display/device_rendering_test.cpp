// DRAW-PANEL onto memory device contexts: at the screen's resolution the
// device copy matches the window's capture at probe points; at 300 dpi the
// cells scale by integer division, the device font is fitted to the screen
// font's width (?FNT narrows it), check marks come from the drawing library
// (tests/support) or, for hollow radio buttons, from the runtime; afterwards
// the window on screen is what it was.
#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "display/device_rendering.h"
#include "runtime/field_record.h"
#include "runtime/view_geometry.h"
#include "tests/display/display_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/runtime/field_test_support.h"

namespace kiv::test {
namespace {

namespace hl = w32::headless;

// A memory context over a white bitmap, standing in for a printer.
struct Device {
    Device(int width, int height, int dpi) : width(width), height(height) {
        HDC screen = GetDC(0);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(0, screen);
        old = SelectObject(dc, bitmap);
        RECT all{0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        hl::SetDeviceResolution(dc, dpi, dpi);
    }
    ~Device() {
        SelectObject(dc, old);
        ::DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Pixels in the rectangle that are not white.
    int Ink(int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = std::max(0, top); y < std::min(bottom, height); ++y)
            for (int x = std::max(0, left); x < std::min(right, width); ++x) n += GetPixel(dc, x, y) != RGB(255, 255, 255);
        return n;
    }
    // The leftmost and rightmost inked columns in the rows, -1 when none.
    std::pair<int, int> InkSpan(int top, int bottom) const {
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x)
            for (int y = std::max(0, top); y < std::min(bottom, height); ++y)
                if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }
    int width, height;
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ old = 0;
};

std::array<uint8_t, 20> DrawBlock(HDC target, HDC reference = 0, HDC alternative = 0, int16_t flag = 0,
                                  int16_t row = 0, int16_t column = 0) {
    std::array<uint8_t, 20> b{};
    StoreU32(b.data(), target);
    StoreU32(b.data() + 4, reference);
    StoreU32(b.data() + 8, alternative);
    StoreI16(b.data() + 14, flag);
    StoreI16(b.data() + 16, row);
    StoreI16(b.data() + 18, column);
    return b;
}

class DeviceRendering : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        Open("PRINT", 40, 10);
        window_ = Handle();
        Block panel = PanelBlock("PRINT", {0, 0});
        ASSERT_EQ(Call(SET_PANEL, panel), 0);
    }
    void AddField(int id, int row, int column, const std::string& value, uint8_t kind = 0, uint8_t colour = 0,
                  const std::string& caption = "") {
        const int n = static_cast<int>(value.size());
        Bytes f = FieldBytes().Id(id).At(row, column).Name("F" + std::to_string(id)).Number(fb::widthChars, n)
                      .Number(fb::widthTenths, n * 10).Number(fb::dataLength, n).Letter(fc::controlKind, kind)
                      .Letter(fc::colourId, colour).Piece(1, "X(" + std::to_string(n) + ")").Piece(2, caption)
                      .Piece(3, value).Block();
        ASSERT_EQ(Call(SET_FIELD, f), 0);
    }
    void Show() {
        ASSERT_EQ(Call(SHOW_WINDOW), 0);
        DrainMessages();
    }
    int Render(const std::array<uint8_t, 20>& block) {
        auto copy = block;
        return RenderPanelToDevice(copy.data());
    }
    HWND window_ = 0;
};

TEST_F(DeviceRendering, AtScreenResolutionTheCopyMatchesTheWindow) {
    AddField(1, 2, 10, "HELLO");
    AddField(2, 4, 3, "WORLD WIDE");
    Show();
    const hl::Image screen = hl::CaptureClient(window_);
    Device device(screen.width, screen.height, 96);
    EXPECT_EQ(Render(DrawBlock(device.dc)), 0);
    // Probe points: every pixel of the two fields' cells, ink against ink.
    struct Box {
        int row, column, count;
    } boxes[] = {{2, 10, 5}, {4, 3, 10}};
    for (const Box& b : boxes) {
        int same = 0, total = 0, inkScreen = 0, inkDevice = 0;
        for (int y = b.row * 16; y < (b.row + 1) * 16; ++y)
            for (int x = b.column * 8; x < (b.column + b.count) * 8; ++x) {
                const bool s = screen.At(x, y) != 0xFFFFFF, d = GetPixel(device.dc, x, y) != RGB(255, 255, 255);
                inkScreen += s;
                inkDevice += d;
                same += s == d;
                ++total;
            }
        EXPECT_GT(inkScreen, 20) << b.row;
        EXPECT_GT(inkDevice, 20) << b.row;
        EXPECT_GE(same * 100, total * 95) << "row " << b.row << ": " << same << " of " << total;
    }
    EXPECT_EQ(device.Ink(0, 0, screen.width, 2 * 16), 0) << "rows above the fields stay white";
}

TEST_F(DeviceRendering, At300DotsCellsScaleByIntegerDivisionAndTheWindowIsLeftAsItWas) {
    AddField(1, 2, 3, "MMMMMMMMMM");
    Show();
    const uint32_t handle = CurrentPointers().window.b.U32(wb::handle);
    const int16_t fine = CurrentPointers().window.b.I16(wb::fineWidth);
    const COLORREF onScreen = hl::ClientPixel(window_, 3 * 8 + 2, 2 * 16 + 8);
    Device device(1100, 600, 300);
    Render(DrawBlock(device.dc));
    // 8 x 16 pixels at 96 dpi become 25 x 50: the field's cells are 75..325 by 100..150.
    EXPECT_GT(device.Ink(75, 100, 325, 150), 200);
    EXPECT_EQ(device.Ink(0, 0, 1100, 100), 0);
    EXPECT_EQ(device.Ink(0, 150, 1100, 600), 0);
    const auto [first, last] = device.InkSpan(100, 150);
    EXPECT_GE(first, 75);
    EXPECT_LE(last, 325);
    EXPECT_GT(last - first, 150) << "device pixels, not screen pixels";
    // Rule: the window on screen is untouched.
    EXPECT_EQ(CurrentPointers().window.b.U32(wb::handle), handle);
    EXPECT_EQ(CurrentPointers().window.b.I16(wb::fineWidth), fine);
    EXPECT_EQ(ColumnsToPixels(1), 8);
    EXPECT_EQ(CurrentPointers().PrintingFlag, 0);
    EXPECT_EQ(windowLayer.DrawingContext, 0u);
    InvalidateRect(window_, nullptr, TRUE);
    UpdateWindow(window_);
    EXPECT_EQ(hl::ClientPixel(window_, 3 * 8 + 2, 2 * 16 + 8), onScreen);
    EXPECT_EQ(Call(CLOSE_WINDOW), 0);
    EXPECT_FALSE(IsWindow(window_)) << "closing still finds the real window";
}

TEST_F(DeviceRendering, TheDeviceFontIsFittedToTheScreenWidthAndNarrowedByTheSetting) {
    AddField(1, 1, 1, "WWWWWWWWWW" + std::string(20, ' '));  // room beyond the run
    Show();
    // Ten W in the field's screen font, converted to 300 dpi.
    HDC screenDc = GetDC(window_);
    HGDIOBJ before = SelectObject(screenDc, static_cast<HFONT>(CurrentPointers().font.b.U32(6)));
    SIZE ten{};
    GetTextExtentPoint32A(screenDc, "WWWWWWWWWW", 10, &ten);
    SelectObject(screenDc, before);
    ReleaseDC(window_, screenDc);
    const int full = 300 * ten.cx / 96;
    struct Case {
        const char* setting;
        int percent;
    } cases[] = {{"", 100}, {"W-5", 95}, {"W-9", 91}};
    for (const Case& c : cases) {
        SetConfigText("", 0);
        if (c.setting[0]) SetConfig("FNT", c.setting);
        Device device(1400, 300, 300);
        Render(DrawBlock(device.dc));
        const auto [first, last] = device.InkSpan(50, 100);
        ASSERT_GE(first, 0) << c.setting;
        const int span = last - first + 1;
        EXPECT_LE(span, full * c.percent / 100 + full / 50) << c.setting << ": ink may overhang the advance a little";
        EXPECT_GE(span, full * c.percent / 100 - full / 5) << c.setting << ": fitted, not merely small";
    }
}

TEST_F(DeviceRendering, CheckMarksAreDrawnByTheLibraryOrForHollowRadioButtonsByHand) {
    // A check box and a radio button on the hollow colour, both selected by their initial value.
    for (auto [id, kind, colour, row] : {std::tuple{1, 'c', 0, 1}, std::tuple{2, 'r', 10, 3}}) {
        Bytes f = FieldBytes().Id(id).At(row, 2).Name("C" + std::to_string(id)).Number(fb::widthChars, 8)
                      .Number(fb::widthTenths, 80).Number(fb::dataLength, 1)
                      .Letter(fc::controlKind, static_cast<uint8_t>(kind)).Letter(fc::colourId, static_cast<uint8_t>(colour))
                      .Piece(1, "X").Piece(2, "Agree").Piece(3, "Y").Piece(6, "Y").Block();
        ASSERT_EQ(Call(SET_FIELD, f), 0);
    }
    Show();
    Device device(1100, 400, 300);
    Render(DrawBlock(device.dc));
    void* lib = dlopen("libxeb.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr) << "the drawing library is loaded on first need";
    const std::string log = reinterpret_cast<const char* (*)()>(dlsym(lib, "kivxeb_log"))();
    dlclose(lib);
    // The box: a square of the device font's ascent at column 2, row 1 (50, 50).
    EXPECT_EQ(log.rfind("check 50,50,", 0), 0u) << log;
    EXPECT_NE(log.find(" 1;"), std::string::npos) << log;
    EXPECT_EQ(log.find("radio"), std::string::npos) << "the hollow radio button is the runtime's: " << log;
    EXPECT_GT(device.Ink(50, 50, 75, 75), 300) << "the filled check box";
    EXPECT_GT(device.Ink(50, 150, 90, 200), 200) << "the radio button's ellipse and dot";
    EXPECT_GT(device.Ink(90, 50, 300, 100), 50) << "the caption right of the box";
}

// The box compared with the source it stands for, point by point: where
// the source is even all around the point, the share (percent) of points
// showing its colour; and the device's ink where the source has some near
// the point and where it has none.
struct Copy {
    int evenShare = 0, inkOnInk = 0, inkOnWhite = 0;
};
Copy CompareCopy(const Device& d, RECT box, const hl::Image& source) {
    const int bw = box.right - box.left, bh = box.bottom - box.top;
    const int rx = source.width / bw + 2, ry = source.height / bh + 2;
    int probes = 0, same = 0;
    Copy copy;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const int sx = (x - box.left) * source.width / bw, sy = (y - box.top) * source.height / bh;
            const uint32_t want = source.At(sx, sy) & 0xFFFFFF;
            bool even = true, ink = false;
            for (int v = std::max(0, sy - ry); v <= std::min(source.height - 1, sy + ry); ++v)
                for (int u = std::max(0, sx - rx); u <= std::min(source.width - 1, sx + rx); ++u) {
                    even = even && (source.At(u, v) & 0xFFFFFF) == want;
                    ink = ink || (source.At(u, v) & 0xFFFFFF) != 0xFFFFFF;
                }
            const COLORREF c = GetPixel(d.dc, x, y);
            const uint32_t got = (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
            if (even) {
                ++probes;
                same += got == want;
            }
            if (got != 0xFFFFFF) ++(ink ? copy.inkOnInk : copy.inkOnWhite);
        }
    copy.evenShare = probes ? same * 100 / probes : 0;
    return copy;
}

// Image fields named "...PRN" print a copy of the window they name (the one
// being rendered too, whose record holds the placeholder handle meanwhile)
// or of the screen; a name no window has prints nothing.
TEST_F(DeviceRendering, PrnImagesPrintAWindowOrTheScreenIntoTheirBox) {
    AddField(1, 1, 10, "HELLO");
    struct Case {
        const char* name;
        bool screen;
        bool prints;
    } cases[] = {{"PRINT.PRN", false, true}, {"DESKTOP.PRN", true, true}, {"NOWIN.PRN", false, false},
                 {".PRN", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 20 x 4 cells at row 4, column 2: the box 16..176 by 64..128.
        Bytes f = FieldBytes().Id(2).At(4, 2).Name("IMAGE").Number(fb::widthChars, 20)
                      .Number(fb::widthTenths, 200).Number(fb::heightTenths, 40).Letter(fc::controlKind, 'i')
                      .Piece(3, "        " + std::string(c.name)).Block();
        ASSERT_EQ(Call(SET_FIELD, f), 0);
        Show();
        const hl::Image source = c.screen ? hl::CaptureScreen() : hl::CaptureWindow(window_);
        Device device(400, 200, 96);
        Render(DrawBlock(device.dc));
        const RECT box{16, 64, 176, 128};
        if (c.prints) {
            const Copy copy = CompareCopy(device, box, source);
            EXPECT_GE(copy.evenShare, 95);
            EXPECT_GT(copy.inkOnInk, 20) << "the copy is more than white";
            EXPECT_EQ(copy.inkOnWhite, 0) << "and has ink only where its source has";
        } else {
            EXPECT_EQ(device.Ink(box.left, box.top, box.right, box.bottom), 0);
        }
        EXPECT_GT(device.Ink(80, 16, 120, 32), 20) << "the rest of the panel prints as before";
        EXPECT_EQ(CurrentPointers().window.b.U32(wb::handle), static_cast<uint32_t>(window_));
    }
}

// A bitmap file prints through the drawing library (tests/support) into the
// field's box in device pixels; at 300 dpi 4 x 2 cells at row 2, column 3
// are 100 x 100 at 75, 100.
TEST_F(DeviceRendering, BitmapImagesPrintThroughTheDrawingLibrary) {
    const TempDir dir;
    // A 4 x 4, 24-bit bitmap file: 14 + 40 header bytes and 4 rows of 12.
    std::vector<uint8_t> bmp(102, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    StoreU32(bmp.data() + 2, 102);
    StoreU32(bmp.data() + 10, 54);
    StoreU32(bmp.data() + 14, 40);
    StoreU32(bmp.data() + 18, 4);
    StoreU32(bmp.data() + 22, 4);
    StoreI16(bmp.data() + 26, 1);
    StoreI16(bmp.data() + 28, 24);
    std::FILE* out = std::fopen("LOGO.BMP", "wb");
    ASSERT_TRUE(out);
    std::fwrite(bmp.data(), 1, bmp.size(), out);
    std::fclose(out);
    Bytes f = FieldBytes().Id(1).At(2, 3).Name("LOGO").Number(fb::widthChars, 4).Number(fb::widthTenths, 40)
                  .Number(fb::heightTenths, 20).Letter(fc::controlKind, 'i').Piece(3, "        LOGO.BMP").Block();
    ASSERT_EQ(Call(SET_FIELD, f), 0);
    Show();
    Device device(600, 400, 300);
    Render(DrawBlock(device.dc));
    void* lib = dlopen("libxeb.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    const std::string log = reinterpret_cast<const char* (*)()>(dlsym(lib, "kivxeb_log"))();
    dlclose(lib);
    EXPECT_NE(log.find("bitmap 121 75,100,100,100 102;"), std::string::npos) << log;
    EXPECT_EQ(device.Ink(75, 100, 175, 200), 100 * 100);
    EXPECT_EQ(device.Ink(0, 0, 600, 100) + device.Ink(0, 200, 600, 400), 0) << "nothing outside the box";
}

TEST_F(DeviceRendering, AContextThatIsNoDeviceDrawsNothing) {
    AddField(1, 2, 10, "HELLO");
    Show();
    const uint32_t handle = CurrentPointers().window.b.U32(wb::handle);
    for (HDC bad : {HDC(0), HDC(12345), static_cast<HDC>(CreateSolidBrush(RGB(1, 2, 3)))}) {
        EXPECT_EQ(Render(DrawBlock(bad)), 0);
        EXPECT_EQ(CurrentPointers().window.b.U32(wb::handle), handle);
    }
}

TEST_F(DeviceRendering, TheAlternativeContextTakesTheBlocksOffsets) {
    AddField(1, 0, 0, "HELLO");
    Show();
    Device device(400, 200, 96);
    Render(DrawBlock(0, 0, device.dc, 1, 3, 10));
    EXPECT_EQ(device.Ink(0, 0, 80, 48), 0) << "not at the panel's own place";
    EXPECT_GT(device.Ink(80, 48, 120, 64), 20) << "3 rows and 10 columns further";
}

}  // namespace
}  // namespace kiv::test
