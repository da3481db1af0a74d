// Image fields: bitmap files checked field by field against their real size,
// the cache shared by name and reused in turn with the old image freed, and
// images drawn plain, as button cells, greyed, recoloured and as the
// placeholder, probed on the window's surface. Files are real files in a
// directory of their own.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "display/bitmap_file.h"
#include "runtime/field_display.h"
#include "runtime/field_ops.h"
#include "runtime/panel_object.h"
#include "tests/display/control_test_support.h"
#include "tests/display/drawing_test_support.h"

namespace kiv::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Stores the low 16 bits of v, low byte first as bitmap headers have them; higher bits are
// dropped. The caller keeps at + 1 inside b, since indexing does no check.
void Put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Low byte first: 0x00001000 becomes 00 10 00 00. A negative int cast to unsigned keeps its two's
// complement pattern, which is how a test pokes in a height of -2.
void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A bitmap file: a 40-byte (or 12-byte core) header, the table, then rows of
// pixels given as colour-table indices or 0xRRGGBB values, bottom row first.
struct Bmp {
    // Build fills pixels for depths 24, 8 and 4; with another value in bits the rows keep their
    // zeros.
    int width = 2, height = 2, bits = 24;
    bool core = false;
    // Written whenever it is not empty, whatever the depth, so its length also moves the pixel
    // offset.
    std::vector<uint32_t> table{};       // 0xRRGGBB
    std::vector<uint32_t> pixels{};      // row by row, top row first
    // Lays the file out as 14 bytes of file header, the info or core header, the table and the
    // rows. Sizes and offsets come from the members, so the result agrees with itself and a test
    // breaks it by poking bytes afterwards.
    Bytes Build() const {
        const size_t header = core ? 12 : 40, entry = core ? 3 : 4;
        // Rows are rounded up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) /
        // 32 = 3 units, so 12 bytes.
        const size_t stride = (static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32 * 4;
        // A core file with 16 colours starts its pixels at 14 + 12 + 16 * 3 = 74.
        const size_t offBits = 14 + header + table.size() * entry;
        Bytes b(offBits + stride * static_cast<size_t>(height), 0);
        b[0] = 'B';
        b[1] = 'M';
        Put32(b, 2, static_cast<uint32_t>(b.size()));
        Put32(b, 10, static_cast<uint32_t>(offBits));
        Put32(b, 14, static_cast<uint32_t>(header));
        // The core header keeps width and height in 16 bits, the 40-byte one in 32, so the fields
        // after them sit at different offsets.
        if (core) {
            Put16(b, 18, static_cast<uint32_t>(width));
            Put16(b, 20, static_cast<uint32_t>(height));
            Put16(b, 22, 1);
            Put16(b, 24, static_cast<uint32_t>(bits));
        } else {
            Put32(b, 18, static_cast<uint32_t>(width));
            Put32(b, 22, static_cast<uint32_t>(height));
            Put16(b, 26, 1);
            Put16(b, 28, static_cast<uint32_t>(bits));
            // The count of colours used, which lets an 8-bit file carry fewer than 256 entries;
            // without a table it is 0.
            Put32(b, 46, static_cast<uint32_t>(table.size()));
        }
        for (size_t i = 0; i < table.size(); ++i) {
            // Blue, green, red: 0x123456 is stored as 56 34 12. In a 4-byte entry the last byte
            // stays 0 from the buffer's start value.
            b[14 + header + entry * i] = static_cast<uint8_t>(table[i]);
            b[14 + header + entry * i + 1] = static_cast<uint8_t>(table[i] >> 8);
            b[14 + header + entry * i + 2] = static_cast<uint8_t>(table[i] >> 16);
        }
        for (int y = 0; y < height; ++y) {
            // The y counted here is from the top while the file starts at the bottom, so y = 0
            // goes to the last stride of the buffer.
            uint8_t* row = b.data() + offBits + stride * static_cast<size_t>(height - 1 - y);
            for (int x = 0; x < width; ++x) {
                // The list repeats over the whole image, so one value fills it and a strip needs
                // width * height values. It wraps by running position, not by row. An empty list
                // gives 0: black, or table index 0.
                const uint32_t p = pixels.empty() ? 0 : pixels[static_cast<size_t>(y * width + x) % pixels.size()];
                if (bits == 24) {
                    row[3 * x] = static_cast<uint8_t>(p);
                    row[3 * x + 1] = static_cast<uint8_t>(p >> 8);
                    row[3 * x + 2] = static_cast<uint8_t>(p >> 16);
                } else if (bits == 8) {
                    row[x] = static_cast<uint8_t>(p);
                } else if (bits == 4) {
                    // The even column takes the high half of the byte and the odd one the low
                    // half. Or-ing the halves together relies on the buffer starting as zeros.
                    row[x / 2] = static_cast<uint8_t>(row[x / 2] | ((p & 15) << (x % 2 ? 0 : 4)));
                }
            }
        }
        return b;
    }
};

TEST(BitmapFile, EveryHeaderFieldIsCheckedAgainstTheBytes) {
    // 54 header bytes and two rows of 12 make 78 bytes, the base that the cases below alter.
    const Bytes good = Bmp{.width = 3, .height = 2, .bits = 24, .pixels = {0xFF0000}}.Build();
    BitmapFileImage image;
    ASSERT_EQ(ParseBitmapFile(good.data(), good.size(), image), 1);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.bitsSize, 2u * 12u) << "rows padded to 4 bytes";

    // A case pokes at most one field or shortens the file, so a wrong result points to that check.
    // Height 3, for instance, asks for 36 bytes of pixels where 24 are left. Expected 1 means
    // parsed, 0 refused.
    struct Case {
        const char* what;
        size_t at;
        int width;  // 0: poke a 32-bit value, 2: a 16-bit one
        uint32_t value;
        size_t cut;  // bytes cut from the end
        int expected;
    } cases[] = {
        {"as built", 0, 0, 0, 0, 1},
        {"not BM", 0, 2, 'X' | ('M' << 8), 0, 0},
        {"stated size 0 reads to the end", 2, 0, 0, 0, 1},
        {"stated size below the headers", 2, 0, 20, 0, 0},
        {"stated size past the end is cut to it", 2, 0, 1 << 30, 0, 1},
        {"pixel offset past the end", 10, 0, 4096, 0, 0},
        {"pixel offset inside the header", 10, 0, 20, 0, 0},
        {"header size between core and info", 14, 0, 20, 0, 0},
        {"header size past the file", 14, 0, 1 << 20, 0, 0},
        {"width 0", 18, 0, 0, 0, 0},
        {"negative width", 18, 0, 0xFFFFFFFF, 0, 0},
        {"height past the limit", 22, 0, 100000, 0, 0},
        {"top-down rows", 22, 0, static_cast<uint32_t>(-2), 0, 1},
        {"two planes", 26, 2, 2, 0, 0},
        {"3 bits per pixel", 28, 2, 3, 0, 0},
        {"run-length compression", 30, 0, 1, 0, 0},
        {"rows cut short", 0, 0, 0, 1, 0},
        {"more rows than there are", 22, 0, 3, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh copy, so that no poke carries over to the next case.
        Bytes b = good;
        // Offset 0 is poked just by the 16-bit signature case; with width 0 it means nothing is
        // changed.
        if (c.width == 2) Put16(b, c.at, c.value);
        else if (c.at) Put32(b, c.at, c.value);
        if (c.at == 2 && c.value == 0) Put32(b, 2, 0);
        // Cutting comes after the pokes and leaves the stated size as it was, so the file then
        // claims more than it holds.
        b.resize(b.size() - c.cut);
        EXPECT_EQ(ParseBitmapFile(b.data(), b.size(), image), c.expected) << c.what;
        // Measured against the buffer handed in: the pixels may reach its end but not pass it,
        // also when the stated size or height was altered.
        if (image.bits) { EXPECT_LE(image.bits + image.bitsSize, b.data() + b.size()) << c.what; }
    }
}

TEST(BitmapFile, ColourTablesAreWhatIsThere) {
    // A 4-bit core bitmap: 3-byte entries become 4-byte ones.
    const Bytes core = Bmp{.width = 2, .height = 1, .bits = 4, .core = true,
                           .table = std::vector<uint32_t>(16, 0x123456), .pixels = {1}}.Build();
    BitmapFileImage image;
    // The parsed info has the 40-byte header even though the file had the 12-byte one, so entries
    // are found from byte 40 at 4 bytes apiece.
    ASSERT_EQ(ParseBitmapFile(core.data(), core.size(), image), 1);
    EXPECT_EQ(image.colours, 16);
    // Entry 5 starts at 40 + 20 = 60: blue 0x56 there and red 0x12 two bytes on.
    EXPECT_EQ(image.info[40 + 4 * 5], 0x56);
    EXPECT_EQ(image.info[40 + 4 * 5 + 2], 0x12);

    // An 8-bit file with 4 colours used: the table is 4 entries, not 256.
    const Bytes used = Bmp{.width = 4, .height = 1, .bits = 8, .table = {1, 2, 3, 4}, .pixels = {0, 1, 2, 3}}.Build();
    ASSERT_EQ(ParseBitmapFile(used.data(), used.size(), image), 1);
    EXPECT_EQ(image.colours, 4);
    EXPECT_EQ(image.info.size(), 40u + 16u);

    // A table that says 256 but has room for 4 before the pixels keeps 4.
    Bytes cut = used;
    // A count of 0 stands for the full 256 at 8 bits. The pixel offset is still 14 + 40 + 16 = 70,
    // which leaves 16 bytes, room for 4 entries.
    Put32(cut, 46, 0);
    ASSERT_EQ(ParseBitmapFile(cut.data(), cut.size(), image), 1);
    EXPECT_EQ(image.colours, 4);
}

// Gives a test an empty working directory, a shown window and a drawing context on it, and empties
// the image cache afterwards. Tests that expect slot 0 depend on that emptying.
class ImageFields : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
        // X's.
        char dir[] = "/tmp/kiv_images_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        // Kept before the move, as TearDown needs it to get back.
        home_ = here;
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        ShowWindow(window_, SW_SHOW);
        // Has any pending paint done now, so it can't later cover what a test has drawn.
        UpdateWindow(window_);
        // The drawing code takes its context from this shared field, so it is held for the whole
        // test and given back in TearDown.
        windowLayer.DrawingContext = GetDC(window_);
    }
    void TearDown() override {
        // The context goes back while window_ is still this fixture's; the base class's TearDown
        // comes last.
        ReleaseDC(window_, windowLayer.DrawingContext);
        windowLayer.DrawingContext = 0;
        FreeAllImages();
        // The process leaves the directory before it is removed, or the next test would start in
        // one that is gone.
        EXPECT_EQ(chdir(home_.c_str()), 0);
        std::system(("rm -rf " + dir_).c_str());
        ControlTest::TearDown();
    }
    // Bare names work here and in the loader because SetUp moved the process into the test's
    // directory. An existing file is replaced.
    static void Write(const std::string& name, const Bytes& b) {
        FILE* f = std::fopen(name.c_str(), "wb");
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
    // An image field of the kind at (row, column), 5 x 2 cells.
    int16_t Image(int id, uint8_t kind, int row, int column, uint8_t state = 0, uint8_t border = 0) {
        // 20 tenths of a row are 2 rows. The added field becomes the current one, which is why
        // tests draw straight after this without selecting it.
        return Add(Field(id, 'i', row, column, 5).Number(fb::heightTenths, 20).Letter(fc::dataClass, kind)
                       .Letter(fc::inputState, state).Letter(fc::borderStyle, border));
    }
    // A view of the string's own bytes, not a copy. A temporary string lasts until the call it is
    // passed to has returned, so the view must not be kept longer.
    static ByteView Name(const std::string& s) {
        return ByteView(reinterpret_cast<uint8_t*>(const_cast<char*>(s.data())), s.size());
    }
    // Client coordinates. Cells are 8 pixels wide and 16 high, so a field at row 4, column 1
    // starts at (8, 64).
    COLORREF Pixel(int x, int y) { return w32::headless::ClientPixel(window_, x, y); }
    std::string dir_, home_;
};

TEST_F(ImageFields, ImagesAreDrawnFromTheirFileAndSharedByName) {
    Write("RED.BMP", Bmp{.width = 8, .height = 4, .pixels = {0xFF0000}}.Build());
    Image(1, 0, 1, 1);
    DrawImageField(Name("RED.BMP"), 0);
    EXPECT_EQ(Pixel(8 + 3, 16 + 2), RGB(255, 0, 0));
    // The box is 40 pixels wide but the image 8, covering x 8 to 15; x 17 is inside the box and
    // past the image.
    EXPECT_NE(Pixel(8 + 9, 16 + 2), RGB(255, 0, 0)) << "unstretched: cut to the image's width";
    const int slot = FindImageSlot(Name("RED.BMP"));
    ASSERT_GE(slot, 0);
    Image(2, 0, 4, 1);
    // RED.BMP and five blanks fill the 12 characters of the key, so the text after them doesn't
    // count and the short name finds the same slot.
    LoadFieldImage(Name("RED.BMP     and more"));
    EXPECT_EQ(FindImageSlot(Name("RED.BMP     xyz")), slot) << "one slot, by the first 12 characters";
    DrawImageField(Name("RED.BMP"), 0);
    EXPECT_EQ(Pixel(8 + 3, 64 + 2), RGB(255, 0, 0));
}

// A field's first show loads the image its value names, and the paint that
// draws it looks it up by the same key: the file is read once and shown. The
// values are laid out as the panel editor stores them: 8 characters, the
// file name in the next 12, the rest from 20.
TEST_F(ImageFields, AFieldsImageIsReadOnceUnderTheKeyItIsDrawnBy) {
    struct Case {
        const char* typed;  // in the editor, parts split at ','
        const char* file;
        const char* value;
    } cases[] = {{"A,PICTURES.BMP,x", "PICTURES.BMP", "A       PICTURES.BMPx"},
                 {",SKY.BMP", "SKY.BMP", "        SKY.BMP     "}};
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ++id;
        const std::string file = c.file, value = c.value;
        Write(file, Bmp{.width = 8, .height = 4, .pixels = {0xFF0000}}.Build());
        // Rows 3 and 6 keep the two fields, each 2 rows high, apart. The value is 21 characters in
        // the first case: 8, then 12 of name, then the x.
        Add(Field(id, 'i', 3 * id, 1, static_cast<int>(value.size())).Number(fb::heightTenths, 20).Piece(3, value));
        ShowFieldValue();
        // With the file gone, the repaint below can show red just from the cached image.
        ASSERT_EQ(std::remove(file.c_str()), 0) << "later reads find nothing";
        EXPECT_GE(FindImageSlot(Name(file)), 0);
        // In the first case the value's start would be "A       PICT", the key a lookup would use
        // if it forgot to skip the 8 characters.
        EXPECT_EQ(FindImageSlot(Name(value)), -1) << "no slot under the value's start";
        RepaintField();
        EXPECT_EQ(Pixel(8 + 3, 3 * id * 16 + 2), RGB(255, 0, 0));
    }
}

// A button's cell number follows its name, 20 characters into the value; a
// plain image's pressed image is named there, and a click shows it.
TEST_F(ImageFields, ButtonCellsAndPressedImagesAreReadAfterTheName) {
    std::vector<uint32_t> strip;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) strip.push_back(x < 16 ? 0xFF0000 : 0x00FF00);
    Write("CELLS.BMP", Bmp{.width = 32, .height = 16, .pixels = strip}.Build());
    Add(Field(1, 'i', 1, 1, 5).Number(fb::heightTenths, 20).Letter(fc::dataClass, 2).Letter(fc::borderStyle, 's')
            .Piece(3, "B       CELLS.BMP   2,16"));
    ShowFieldValue();
    RepaintField();
    // The centre of the 40 x 32 face. Cell 2 of width 16 is columns 16 to 31 of the strip, the
    // green half.
    EXPECT_EQ(Pixel(8 + 20, 16 + 16), RGB(0, 255, 0)) << "cell 2";

    Write("UP.BMP", Bmp{.width = 8, .height = 4, .pixels = {0x0000FF}}.Build());
    Write("DOWN.BMP", Bmp{.width = 8, .height = 4, .pixels = {0xFFFF00}}.Build());
    // 8 blanks, UP.BMP padded to 12, then DOWN.BMP at 20: 28 characters, the length given to the
    // field.
    Add(Field(2, 'i', 4, 1, 28).Number(fb::heightTenths, 20).Piece(3, "        UP.BMP      DOWN.BMP"));
    ShowFieldValue();
    RepaintField();
    EXPECT_EQ(Pixel(8 + 3, 64 + 2), RGB(0, 0, 255));
    ClickImageField(1);
    EXPECT_EQ(Pixel(8 + 3, 64 + 2), RGB(255, 255, 0)) << "pressed";
    ClickImageField(0);
    EXPECT_EQ(Pixel(8 + 3, 64 + 2), RGB(0, 0, 255)) << "released";
}

// Radio (3) and check-box (4) images change their selection when a press on
// them is released, and are drawn in their new state: pressed while
// selected. A radio image takes the selection from the others of its group.
TEST_F(ImageFields, RadioAndCheckBoxImagesChangeTheirSelectionOnTheirRelease) {
    Write("FACE.BMP", Bmp{.width = 8, .height = 8, .pixels = {0xFF0000}}.Build());
    const std::string value = "        FACE.BMP";
    auto image = [&](int id, uint8_t kind, int row, int group) {
        // The area index equals the id and counts from 1, so field 1 writes controls[0].
        Add(Field(id, 'i', row, 1, 16).Number(fb::heightTenths, 20).Number(fb::groupId, static_cast<int16_t>(group))
                .Number(fb::areaIndex, static_cast<int16_t>(id)).Letter(fc::dataClass, kind)
                .Letter(fc::borderStyle, 's').Piece(3, value));
    };
    // Fields 1 and 2 are radio images sharing group 1; field 3 is the check box, outside that
    // group. Their rows 1, 4 and 7 are the ones pressedLook works from.
    image(1, 3, 1, 1);
    image(2, 3, 4, 1);
    image(3, 4, 7, 0);
    // The first show writes each one's state: 'n', none selected.
    uint8_t controls[3] = {' ', ' ', ' '};
    // Bound before the first show, which writes into it. The blanks it starts with prove that the
    // "nnn" below was written by the show.
    BindPanelArea(kRuntimeControlArea, controls);
    for (int16_t id = 1; id <= 3; ++id) {
        ASSERT_EQ(SelectFieldById(id), 0);
        ShowFieldValue();
        RepaintField();
    }
    ASSERT_EQ(std::string(reinterpret_cast<char*>(controls), 3), "nnn");
    // The left edge of the face: light while raised, shadow while pressed.
    auto pressedLook = [&](int id) {
        const COLORREF edge = Pixel(8, 16 * (id == 1 ? 1 : id == 2 ? 4 : 7) + 5);
        // A third colour would mean that no button edge was drawn there; without this check it
        // would pass for raised.
        EXPECT_TRUE(edge == GetSysColor(COLOR_BTNSHADOW) || edge == GetSysColor(COLOR_BTNHIGHLIGHT));
        return edge == GetSysColor(COLOR_BTNSHADOW);
    };
    auto selected = [](int id) {
        // The question is about the current field, so asking it moves the selection. That is why
        // each step selects its own field again before clicking.
        EXPECT_EQ(SelectFieldById(static_cast<int16_t>(id)), 0);
        return IsFieldSelected(1) != 0;
    };
    enum Act { kClick, kPressAndLeave, kReleaseOnly };
    // The steps build on one another: the state one leaves is the next one's start, so their order
    // matters. After the second step radio image 2 stays selected to the end.
    struct Step {
        const char* what;
        int field;
        Act act;
        bool one, two, three;  // selected (and drawn pressed) afterwards
        const char* controls;  // the ControlArea bytes
    } steps[] = {
        {"a radio image clicked", 1, kClick, true, false, false, "ynn"},
        {"the other radio image of its group", 2, kClick, false, true, false, "nyn"},
        {"the check-box image", 3, kClick, false, true, true, "nyy"},
        {"the check-box image again", 3, kClick, false, true, false, "nyn"},
        {"a press the pointer took off the image", 3, kPressAndLeave, false, true, false, "nyn"},
        {"a release without its press", 1, kReleaseOnly, false, true, false, "nyn"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_EQ(SelectFieldById(static_cast<int16_t>(s.field)), 0);
        // 1 is the press, -1 the pointer leaving with the button down and 0 the release. A release
        // alone must find no press to complete.
        if (s.act != kReleaseOnly) {
            ClickImageField(1);
            EXPECT_TRUE(pressedLook(s.field)) << "drawn pressed while the button is down";
        }
        if (s.act == kPressAndLeave) ClickImageField(-1);
        ClickImageField(0);
        const bool want[3] = {s.one, s.two, s.three};
        // All three are checked after every step, so a change to a field that wasn't clicked shows
        // up too.
        for (int id = 1; id <= 3; ++id) {
            EXPECT_EQ(selected(id), want[id - 1]) << id;
            EXPECT_EQ(pressedLook(id), want[id - 1]) << id;
        }
        EXPECT_EQ(std::string(reinterpret_cast<char*>(controls), 3), s.controls);
    }
}

TEST_F(ImageFields, StatedSizeZeroIsReadWhole) {
    // 5833 rows of 12 bytes and 54 of headers make 70050 bytes, so the read takes three pieces.
    Bytes b = Bmp{.width = 4, .height = 70000 / 12, .pixels = {0x00FF00}}.Build();  // larger than one 32 KB piece
    Put32(b, 2, 0);
    Write("BIG.BMP", b);
    Image(1, 0, 1, 1);
    LoadFieldImage(Name("BIG.BMP"));
    EXPECT_NE(ImageSlotHandle(FindImageSlot(Name("BIG.BMP"))), 0u);
}

// A pipe has no size to size the read by: it is read on to its end, the
// buffer growing as it fills.
TEST_F(ImageFields, ABitmapFromAPipeIsReadToItsEnd) {
    const Bytes b = Bmp{.width = 4, .height = 70000 / 12, .pixels = {0x0000FF}}.Build();
    ASSERT_EQ(mkfifo("PIPE.BMP", 0600), 0);
    // Opening a pipe to write waits for a reader, so writing on the test's own thread would hang
    // before the load began.
    std::thread writer([&] { Write("PIPE.BMP", b); });
    Image(1, 0, 1, 1);
    LoadFieldImage(Name("PIPE.BMP"));
    // Joined before b and the thread object go out of scope; destroying a thread that is still
    // joinable ends the process.
    writer.join();
    EXPECT_NE(ImageSlotHandle(FindImageSlot(Name("PIPE.BMP"))), 0u);
}

TEST_F(ImageFields, MissingOrBrokenFilesShowThePlaceholder) {
    Bytes broken = Bmp{.width = 8, .height = 4}.Build();
    // The header still states 150 bytes while 145 are left, so the last row is incomplete.
    broken.resize(broken.size() - 5);
    Write("CUT.BMP", broken);
    Image(1, 0, 1, 1);
    // CUT.BMP is there but incomplete; the other two names have no file at all.
    for (const char* name : {"NONE.BMP", "CUT.BMP", "PIC.GIF"}) {
        RECT all{0, 0, 400, 200};
        // Whitened for each name, so the black pixels counted are from this draw and not from the
        // one before.
        FillRect(windowLayer.DrawingContext, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DrawImageField(Name(name), 0);
        int black = 0;
        // Counts over the 40 x 32 box. More than 20 of its 1280 pixels and fewer than 640 means
        // lines, neither an empty box nor a filled one.
        for (int x = 8; x < 48; ++x)
            for (int y = 16; y < 48; ++y) black += Pixel(x, y) == RGB(0, 0, 0);
        EXPECT_GT(black, 20) << name << ": the hatch";
        EXPECT_LT(black, 40 * 32 / 2) << name;
        EXPECT_EQ(Pixel(60, 20), RGB(255, 255, 255)) << name << ": only the field's box";
    }
}

TEST_F(ImageFields, TheCacheReusesSlotsInTurnAndFreesTheirImages) {
    Image(1, 0, 1, 1);
    for (int i = 0; i < 201; ++i) Write("I" + std::to_string(i) + ".BMP", Bmp{.width = 1, .height = 1}.Build());
    // Fills slots 0 to 199 in order; file 200 is kept back as the one that forces a reuse.
    for (int i = 0; i < 200; ++i) LoadFieldImage(Name("I" + std::to_string(i) + ".BMP"));
    const size_t full = LiveGdiObjects();
    EXPECT_EQ(FindImageSlot(Name("I0.BMP")), 0);
    LoadFieldImage(Name("I200.BMP"));
    EXPECT_EQ(FindImageSlot(Name("I200.BMP")), 0) << "the slot at the reuse counter";
    EXPECT_EQ(FindImageSlot(Name("I0.BMP")), -1);
    // One bitmap made and one deleted leave the count level; a leak would raise it by one.
    EXPECT_EQ(LiveGdiObjects(), full) << "the old bitmap was deleted";
    // I0 lost its slot, so it is read again and takes slot 1, pushing out I1.
    LoadFieldImage(Name("I0.BMP"));
    EXPECT_EQ(FindImageSlot(Name("I0.BMP")), 1) << "the counter moved on";
    FreeAllImages();
    // About 200 bitmaps go; the margin of 50 keeps the test from depending on an exact count.
    EXPECT_LT(LiveGdiObjects(), full - 150) << "freeing the cache frees the bitmaps";
}

TEST_F(ImageFields, ButtonImagesShowTheirCellOnTheFace) {
    // A strip of two 16-pixel cells: red, then green.
    std::vector<uint32_t> strip;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) strip.push_back(x < 16 ? 0xFF0000 : 0x00FF00);
    Write("CELLS.BMP", Bmp{.width = 32, .height = 16, .pixels = strip}.Build());
    Image(1, 2, 1, 1, 0, 's');
    DrawImageField(Name("CELLS.BMP   2,16"), 0);
    const int cx = 8 + 20, cy = 16 + 16;  // the face's centre
    EXPECT_EQ(Pixel(cx, cy), RGB(0, 255, 0)) << "cell 2";
    EXPECT_EQ(Pixel(8, 16 + 5), GetSysColor(COLOR_BTNHIGHLIGHT)) << "raised edge";
    // The face starts at (8, 16), so this is one pixel up and left of its corner.
    EXPECT_EQ(Pixel(7, 15), RGB(0, 0, 0)) << "the square frame outside the face";
    // The second argument 1 draws the face pressed, 0 raised.
    DrawImageField(Name("CELLS.BMP   1,16"), 1);
    EXPECT_EQ(Pixel(cx, cy), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(8, 16 + 2), GetSysColor(COLOR_BTNSHADOW)) << "pressed edge";
    // A cell past the strip is clipped to it, not read outside.
    DrawImageField(Name("CELLS.BMP   9,16"), 0);
    // Cell 9 would start at column 128 of a 32-pixel strip, cell 0 lies before the first, and 999
    // is wider than the strip. No pixel is checked: the calls just have to return.
    DrawImageField(Name("CELLS.BMP   0,999"), 0);
}

TEST_F(ImageFields, GreyedImagesAreCheckeredUnlessAskedNotTo) {
    Write("BLUE.BMP", Bmp{.width = 8, .height = 8, .pixels = {0x0000FF}}.Build());
    Image(1, 0, 1, 1, 'g');
    DrawImageField(Name("BLUE.BMP"), 0);
    // Every other pixel is the image over grey text, the rest black.
    EXPECT_EQ(Pixel(8 + 2, 16 + 2), GetSysColor(COLOR_GRAYTEXT) | RGB(0, 0, 255));
    // The pattern goes by the sum of x and y: (2,2) and (3,3) are even and show the image, (3,2)
    // is odd and black.
    EXPECT_EQ(Pixel(8 + 3, 16 + 2), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(8 + 3, 16 + 3), GetSysColor(COLOR_GRAYTEXT) | RGB(0, 0, 255));
    // Field and image stay as they were, so the difference in the second draw comes from the
    // setting.
    SetConfig("GRI", "1");
    DrawImageField(Name("BLUE.BMP"), 0);
    EXPECT_EQ(Pixel(8 + 2, 16 + 2), RGB(0, 0, 255));
    EXPECT_EQ(Pixel(8 + 3, 16 + 2), RGB(0, 0, 255));
}

TEST_F(ImageFields, BorderDOnADefaultPanelTakesTheButtonFace) {
    std::vector<uint32_t> table(16, 0);
    table[0] = 0xFF00FF;  // the background
    table[1] = 0x0000FF;
    table[2] = 0xFF00FF;  // the same colour again
    // The four pixels use entries 0, 1, 2 and 1. Entries 0 and 2 hold the same colour, so
    // replacing by index alone would leave the third pixel magenta.
    Write("FACE.BMP", Bmp{.width = 4, .height = 1, .bits = 4, .table = table, .pixels = {0, 1, 2, 1}}.Build());
    Image(1, 0, 1, 1, 0, 'd');
    DrawImageField(Name("FACE.BMP"), 0);
    const COLORREF face = GetColourValue(8, 'b');
    EXPECT_EQ(Pixel(8, 16), face);
    EXPECT_EQ(Pixel(9, 16), RGB(0, 0, 255));
    EXPECT_EQ(Pixel(10, 16), face) << "every entry of that colour";
}

TEST_F(ImageFields, WindowedImagesGetAHotSpotThatPaintsThem) {
    Write("RED.BMP", Bmp{.width = 8, .height = 4, .pixels = {0xFF0000}}.Build());
    Add(Field(1, 'i', 2, 3, 5).Number(fb::heightTenths, 20).Letter(fc::subKind, 'w').Header(26).Piece(3, "RED.BMP"));
    DrawImageField(Name("RED.BMP"), 0);
    const HWND spot = CurrentField().ControlHandle();
    ASSERT_NE(spot, 0u);
    EXPECT_EQ(ClassOf(spot), windowLayer.IconClass);
    EXPECT_EQ(GetDlgCtrlID(spot), 1001);
    EXPECT_EQ(GetParent(spot), window_);
}

// The outside image library's stand-in (tests/support) along the library path.
class ImageLibrary : public ImageFields {
protected:
    static std::string Log() {
        // RTLD_NOLOAD finds the library just if the runtime has loaded it already, so reading the
        // log can't hide that the load didn't happen.
        void* lib = dlopen("libkivima32.so", RTLD_NOW | RTLD_NOLOAD);
        if (!lib) return "(not loaded)";
        auto log = reinterpret_cast<const char* (*)()>(dlsym(lib, "kivimage_log"));
        auto clear = reinterpret_cast<void (*)()>(dlsym(lib, "kivimage_clear"));
        // Copied before the clear, which may change the text the pointer leads to. Clearing makes
        // each log cover the calls since the last one read.
        std::string text = log ? log() : "";
        if (clear) clear();
        // Gives back the reference taken by dlopen above; the runtime's own keeps the library
        // loaded.
        dlclose(lib);
        return text;
    }
};

TEST_F(ImageLibrary, OtherFormatsAreLoadedDrawnAndFreedByTheLibrary) {
    Write("LOGO.GIF", Bytes{'G', 'I', 'F'});
    Image(1, 0, 2, 3);
    DrawImageField(Name("LOGO.GIF"), 0);
    const std::string first = Log();
    EXPECT_EQ(first.rfind("load ", 0), 0u) << first;
    EXPECT_NE(first.find("LOGO.GIF flag 0;"), std::string::npos) << first;
    const uint32_t handle = ImageSlotHandle(FindImageSlot(Name("LOGO.GIF")));
    EXPECT_NE(handle, 0u);
    // The block carries the field's box: columns 3.., rows 2.., 5 x 2 cells.
    EXPECT_NE(first.find("draw2 " + std::to_string(handle) + " 24,32,64,64;"), std::string::npos) << first;
    // A point inside the box, which runs from (24, 32) to (64, 64).
    EXPECT_EQ(Pixel(30, 40), RGB(10, 200, 30)) << "the library drew on the window";

    FreeAllImages();
    // Compared whole: the earlier log was cleared when read, so the free must be the one call
    // since then.
    EXPECT_EQ(Log(), "free " + std::to_string(handle) + ";") << "the library frees its own images";
    EXPECT_EQ(FindImageSlot(Name("LOGO.GIF")), -1);
}

TEST_F(ImageLibrary, AReusedSlotIsFreedTheWayItsImageWasMade) {
    Image(1, 0, 1, 1);
    for (int i = 0; i < 200; ++i) {
        const std::string name = "P" + std::to_string(i) + ".GIF";
        Write(name, Bytes{'G'});
        LoadFieldImage(Name(name));
    }
    // With 200 images loaded the cache is full and slot 0 is the next to be reused, so its handle
    // is the one that must be freed.
    const uint32_t first = ImageSlotHandle(0);
    const size_t objects = LiveGdiObjects();
    // Throws away the 200 loads, so that the next log starts with what the reuse does.
    Log();
    Write("NEW.GIF", Bytes{'G'});
    LoadFieldImage(Name("NEW.GIF"));
    const std::string log = Log();
    // The free has to be the first entry: the old image goes before the new one is loaded.
    EXPECT_EQ(log.rfind("free " + std::to_string(first) + ";", 0), 0u) << log;
    EXPECT_EQ(LiveGdiObjects(), objects) << "no window-system object was deleted for it";
    FreeAllImages();
}

}  // namespace
}  // namespace kiv::test
