// Image fields and the image library of KIV: the ImageCache of 200 named
// slots, bitmap files read by the runtime itself, other formats handed to
// the outside image library, and image fields drawn plain, stretched, as
// button cells, greyed, windowed or as the hatched placeholder.
//
// The image library is "???IMAGE.DLL" with the prefix for "???" and "32" for
// "GE" (KIVIMA32.DLL), looked for as KIVIMA32.so, then libkivima32.so,
// beside this library and then along the normal search. Its entry is
//     extern "C" int _kivimage(int operation, int flag, uint8_t* block);
// operation 1 load, 2 draw, 3 free, 4 draw stretched, 5 draw on a device;
// flag 1 when error boxes are on; 0 answers success. The block is the
// 304-byte ImageDllBlock, little-endian, the same in the 64-bit build:
//     0 name[256] (NUL-ended path)  256 image  260 device context
//     264 left  268 top  272 right (load: width)  276 bottom (load: height)
//     280 0  284 0  288 visible width  292 visible height  296 palette
//     300 window
// Every handle is a 32-bit id of the window system, so each fits its 4
// bytes; the library's own image handles must fit 32 bits as well.
//
// Rules:
//  1. A slot remembers where its image came from; reuse frees it the way it
//     was made (the library's with operation 3, a bitmap's with DeleteObject,
//     a printer placeholder with nothing).
//  2. A found path that does not fit the block's 255 characters loads nothing.
//  3. A button cell's source is clipped to the image.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/bitmap_file.h"
#include "display/device_rendering.h"
#include "display/drawing_support.h"
#include "display/field_controls.h"
#include "display/window_layer.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_navigation.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/group_record.h"
#include "runtime/file_layer.h"
#include "runtime/input_checks.h"
#include "runtime/panel_object.h"
#include "runtime/view_geometry.h"
#include "runtime/window_list.h"

namespace kiv {

namespace {

constexpr int kImageSlots = 200;
// A name of the full 12 characters fills the array and leaves no NUL, so slot names are compared
// with strncmp under this bound and must not be treated as C strings.
constexpr size_t kImageKey = 12;
constexpr size_t kImageDllBlock = 304;
// Used for the first buffer size when fstat gives no usable length.
constexpr size_t kReadPiece = 32768;
constexpr size_t kMaxImageFile = size_t{64} << 20;  // larger files are not images we show
// Non-zero, so that DrawImageField takes the slot as holding an image. It is no real handle, and
// FreeSlot does not pass it to DeleteObject.
constexpr uint32_t kPlaceholderHandle = 1;

// Chosen at load time and read by FreeSlot to decide how the handles are released. None also
// covers a load that failed.
enum class Source : uint8_t { None, Bitmap, Library, Placeholder };

// A slot is free when name[0] is 0. A name with image 0 records a failed load: FindSlot still
// finds it, so DrawImageField draws the hatched placeholder instead of trying the file again at
// each drawing.
struct ImageSlot {
    char name[kImageKey] = {};
    uint32_t image = 0;
    // The image's own palette, or 0. The shared palette is not stored here, so freeing a slot
    // cannot delete it under the other slots.
    HPALETTE palette = 0;
    int width = 0, height = 0;
    Source source = Source::None;
};

using ImageEntry = int (*)(int, int, uint8_t*);

struct ImageCacheState {
    ImageSlot slots[kImageSlots];
    // Next slot to give up when none is free. It runs round robin, without regard to how recently
    // an image was drawn.
    int reuse = 0;
    HPALETTE shared = 0;
    // These keep a palette from being realised at each drawing. Once an image's own palette has
    // been realised, the shared one is not selected again until FreeAllImages resets the state.
    bool ownRealised = false, sharedRealised = false;
    int colourCount = 0;  // 0 until read
    uint8_t library = 0;  // 0 not tried, 'y', 'n'
    HMODULE module = 0;
    ImageEntry entry = nullptr;
};
ImageCacheState cache;

CurrentPointerTable& Cp() { return CurrentPointers(); }
ByteView WindowB() { return Cp().window.b; }

uint8_t ImageKind() { return CurrentField().Letter(fc::dataClass); }
bool MediaKind(uint8_t kind) { return kind > 10; }
bool ButtonKind(uint8_t kind) { return kind >= 2 && kind <= 4; }
bool Windowed() { return CurrentField().Letter(fc::subKind) == 'w'; }
uint8_t Border() { return CurrentField().Letter(fc::borderStyle); }
uint8_t Sizing() { return CurrentField().Letter(fc::specialFormat); }

// The cache key: the first 12 characters without trailing blanks; empty for
// a name that begins with a blank or a control character.
std::string KeyOf(ByteView name) {
    // Bytes are compared unsigned, so characters above 127 are accepted as a first character.
    if (name.empty() || name.Byte(0) <= ' ') return {};
    // "LOGO.BMP" padded to 12 gives the 8-character key "LOGO.BMP". Anything after character 12 is
    // dropped, so button names that differ only in cell number share one slot and one loaded
    // image.
    size_t n = std::min(name.size(), kImageKey);
    while (n > 0 && (name.Byte(n - 1) == ' ' || name.Byte(n - 1) == 0)) --n;
    return std::string(reinterpret_cast<const char*>(name.data()), n);
}

int FindSlot(const std::string& key) {
    // The test of name[0] keeps an empty key from matching a free slot, since two empty names
    // compare equal.
    for (int i = 0; i < kImageSlots; ++i)
        if (std::strncmp(cache.slots[i].name, key.c_str(), kImageKey) == 0 && cache.slots[i].name[0]) return i;
    return -1;
}

// The tail must be given in upper case, because only the name's characters are converted before
// the comparison.
bool EndsWith(const std::string& name, const char* tail) {
    const size_t n = std::strlen(tail);
    if (name.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(name[name.size() - n + i])) != tail[i]) return false;
    return true;
}

int DisplayColourCount() {
    if (cache.colourCount == 0) {
        const HDC dc = GetDC(0);
        cache.colourCount = GetDeviceCaps(dc, NUMCOLORS);
        ReleaseDC(0, dc);
        // Zero means "not read", so a zero answer is stored as -1 and the display is not asked
        // again. A negative count fails the "more than 16" tests, and no palette is built.
        if (cache.colourCount == 0) cache.colourCount = -1;
    }
    return cache.colourCount;
}

void PutI32(uint8_t* block, size_t at, int32_t v) { StoreU32(block + at, static_cast<uint32_t>(v)); }

// A windowed field has its own child window, so its box starts at 0,0 in that window. Other boxes
// are placed in the target window, with the window's origin column and row subtracted. Sizes are
// stored in tenths of a cell.
RECT ImageRectangle() {
    const FieldView f = CurrentField();
    RECT r{};
    if (!Windowed()) {
        r.left = ColumnsToPixels(PanelOriginColumn() + f.Number(fb::column) - WindowB().I16(wb::originColumn));
        r.top = RowsToPixels(PanelOriginRow() + f.Number(fb::row) - WindowB().I16(wb::originRow));
    }
    r.right = r.left + ColumnTenthsToPixels(f.Number(fb::widthTenths));
    r.bottom = r.top + RowTenthsToPixels(f.Number(fb::heightTenths));
    return r;
}

bool LoadImageLibrary() {
    if (cache.library == 0) {
        // Set before the attempt, so that a library that is absent or lacks the entry is looked
        // for once and not again at each image. FreeAllImages sets it back to untried.
        cache.library = 'n';
        std::string name = "???IMAGE.DLL";
        const char* prefix = GetPrefix();
        for (int i = 0; i < 3; ++i) name[static_cast<size_t>(i)] = prefix && prefix[i] ? prefix[i] : '?';
        name.replace(6, 2, "32");
        // A prefix can come from the caller: it never names another directory.
        if (name.find_first_of("/\\:") == std::string::npos) {
            cache.module = LoadLibraryA(name.c_str());
            if (cache.module) cache.entry = reinterpret_cast<ImageEntry>(reinterpret_cast<void*>(GetProcAddress(cache.module, "_kivimage")));
            if (cache.entry) cache.library = 'y';
        }
    }
    return cache.library == 'y';
}

// Needs cache.entry to be set: CallImageLibrary makes sure through LoadImageLibrary, and FreeSlot
// tests it.
int CallEntry(int operation, uint8_t* block) {
    const char* debug = LookupConfigKey("?DBG");
    return cache.entry(operation, debug && debug[0] ? 1 : 0, block);
}

// CallImageLibrary: 0 for a bitmap file (the caller reads it); 1 otherwise.
int CallImageLibrary(int operation, int slot, const std::string& name) {
    if (name.size() >= 3 && EndsWith(name, "BMP")) return 0;
    ImageSlot& s = cache.slots[slot];
    // A PRN name stands for a snapshot of the window and loads no file, so it is settled before
    // the library is needed.
    if (EndsWith(name, "PRN")) {
        if (operation == 1) {
            const FieldView f = CurrentField();
            s.image = kPlaceholderHandle;
            s.source = Source::Placeholder;
            // The placeholder takes the size of the field's box: 250 tenths at 8 pixels a cell
            // give 250 * 8 / 10 = 200 pixels. The lower bound of 1 keeps an unset cell size from
            // making it zero.
            s.width = f.Number(fb::widthTenths) * std::max<int>(1, WindowB().I16(wb::cellWidth)) / 10;
            s.height = f.Number(fb::heightTenths) * std::max<int>(1, WindowB().I16(wb::cellHeight)) / 10;
        } else if (operation == 2) {
            if (Cp().PrintingFlag) DrawWindowSnapshot(name, ImageRectangle());
            // The placeholder is made again at the next drawing.
            s.name[0] = 0;
            // With the name cleared, FindSlot misses at the next drawing and DrawImageField goes
            // through LoadFieldImage again. Callers must not use the slot's image after this
            // operation.
            s.image = 0;
            s.source = Source::None;
        }
        return 1;
    }
    // Answering 1 keeps the caller from reading the file as a bitmap. The slot's image stays 0, so
    // the field shows the hatched placeholder.
    if (!LoadImageLibrary()) return 1;
    uint8_t block[kImageDllBlock] = {};
    const HWND window = Cp().PrintingFlag ? GetDesktopWindow() : windowLayer.TargetWindow;
    if (operation == 1) {
        char path[kPathCapacity + 1] = {};
        // The path array is zero-filled and one byte longer than the capacity, so a name that
        // passes this test is still NUL-ended after the copy.
        if (name.size() >= sizeof path) return 1;
        std::memcpy(path, name.data(), name.size());
        if (FileExistsOnPath(path, kSearchDirListGivePath) != kFileFound) return 1;
        if (std::strlen(path) > 255) return 1;  // rule 2
        std::memcpy(block, path, std::strlen(path));
        StoreU32(block + 260, windowLayer.DrawingContext);
        StoreU32(block + 300, window);
        // The answers are taken over only on success. After a failure the source stays None, and
        // FreeSlot will not ask the library to free an image it did not make.
        if (CallEntry(1, block) == 0) {
            s.image = LoadU32(block + 256);
            s.palette = LoadU32(block + 296);
            s.width = static_cast<int32_t>(LoadU32(block + 272));
            s.height = static_cast<int32_t>(LoadU32(block + 276));
            s.source = Source::Library;
        }
        return 1;
    }
    StoreU32(block + 256, s.image);
    StoreU32(block + 296, s.palette);
    // Freeing needs just the image and palette handles, so the rectangle and device fields stay
    // zero.
    if (operation == 3) return CallEntry(3, block), 1;
    const RECT r = ImageRectangle();
    StoreU32(block + 260, windowLayer.DrawingContext);
    StoreU32(block + 300, window);
    PutI32(block, 264, r.left);
    PutI32(block, 268, r.top);
    PutI32(block, 272, r.right);
    PutI32(block, 276, r.bottom);
    PutI32(block, 288, ColumnsToPixels(WindowB().I16(wb::visibleColumns)));
    PutI32(block, 292, RowsToPixels(WindowB().I16(wb::visibleRows)));
    // Printing takes precedence over the field's sizing: a stretched field on a printer goes out
    // as operation 5, not 4.
    CallEntry(Cp().PrintingFlag ? 5 : (Sizing() == 'f' ? 4 : 2), block);
    return 1;
}

// Rule 1.
void FreeSlot(ImageSlot& s, int index) {
    // The entry must still be loaded here, which is why FreeAllImages frees the slots before it
    // lets go of the module.
    if (s.source == Source::Library && cache.entry) {
        uint8_t block[kImageDllBlock] = {};
        StoreU32(block + 256, s.image);
        StoreU32(block + 296, s.palette);
        CallEntry(3, block);
    } else if (s.source == Source::Bitmap) {
        if (s.image) DeleteObject(s.image);
        if (s.palette) DeleteObject(s.palette);
    }
    (void)index;
    // Clearing the whole slot also empties its name, which is what marks it free for
    // LoadFieldImage.
    s = ImageSlot{};
}

// Bitmap files are read into a buffer kept between loads (up to kKeptBuffer),
// so that loading image after image does not map new memory.
constexpr size_t kKeptBuffer = size_t{8} << 20;
// One buffer serves all bitmap loads, so two loads must not overlap. Bytes of an earlier file can
// remain behind the count of the current one.
std::vector<uint8_t> readBuffer;

// The file's bytes into `data` (its size only ever grows, so a buffer kept
// between loads is not filled again); the count read into `size`. The file
// is read to its end in as few calls as it allows: its size from the
// descriptor sizes the buffer, and a file that grew meanwhile is read on.
bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& data, size_t& size) {
    char path[kPathCapacity + 1] = {};
    if (name.size() >= sizeof path) return false;
    std::memcpy(path, name.data(), name.size());
    if (FileExistsOnPath(path, kSearchDirListGivePath) != kFileFound) return false;
    const int slot = OpenDataFile(path, 0);
    if (slot < 0) return false;
    const int fd = SlotDescriptor(slot);
    struct stat st {};
    // This size serves pipes, devices and files whose length is reported as 0. The loop below
    // enlarges the buffer if more arrives.
    size_t expected = kBitmapFileHead + kReadPiece;
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        expected = std::min<size_t>(static_cast<size_t>(st.st_size), kMaxImageFile);
    // One byte more than expected, so that reading the end needs no extra call.
    if (data.size() < expected + 1) data.resize(expected + 1);
    size = 0;
    bool ok = fd >= 0;
    while (ok) {
        // read with no room left would return 0 and look like the end of the file, so a full
        // buffer is enlarged first. Doubling stops at one byte over the limit, and a file that
        // fills even that is refused.
        if (size == data.size()) {
            if (size >= kMaxImageFile) {
                ok = false;
                break;
            }
            data.resize(std::min(data.size() * 2, kMaxImageFile + 1));
        }
        const ssize_t got = read(fd, data.data() + size, data.size() - size);
        // A signal interrupted the call before it delivered data; the read is simply repeated.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        size += static_cast<size_t>(got);
    }
    CloseDataFile(slot);
    // The size is tested before the letters because the buffer may hold an earlier file's bytes. A
    // file of exactly 64 MiB is refused as well, since the comparison is strict.
    return ok && size >= kBitmapFileHead && size < kMaxImageFile && data[0] == 'B' && data[1] == 'M';
}

// Byte 38 is the panel's colour number, read as 0 when the properties are too short. Colour 0
// qualifies by itself, colour 4 only on a window whose background is 0.
bool DefaultColouredPanel() {
    const uint8_t panel = Cp().properties.c.size() > 38 ? Cp().properties.c.Byte(38) : 0;
    const uint8_t window = Cp().window.c.size() > wc::background ? Cp().window.c.Byte(wc::background) : 0;
    return panel == 0 || (panel == 4 && window == 0);
}

// ReplaceImageBackground: table entries of the first pixel's colour become the button face.
void ReplaceImageBackground(BitmapFileImage& image) {
    // Only 4-bit and 8-bit images are handled, because there the first data byte can be read as an
    // index into the colour table.
    if ((image.bitCount != 4 && image.bitCount != 8) || image.bitsSize == 0) return;
    int index = image.bits[0];
    if (image.bitCount == 4) index >>= 4;  // the first pixel is the high half
    // A damaged file can hold a pixel index beyond its colour table; the image is then left as it
    // is.
    if (index >= image.colours) return;
    // The table follows the 40-byte header, four bytes an entry in the order blue, green, red,
    // reserved.
    uint8_t* table = image.info.data() + 40;
    uint8_t background[4];
    // A copy is needed because the loop overwrites this very entry. A pointer into the table would
    // compare the later entries with the new colour.
    std::memcpy(background, table + 4 * index, 4);
    const COLORREF face = GetColourValue(8, 'b');
    for (int i = 0; i < image.colours; ++i) {
        uint8_t* e = table + 4 * i;
        // The reserved byte is left out of the comparison. Duplicate entries of the same colour
        // change too, and so does each pixel of that colour, including those inside the picture.
        if (std::memcmp(e, background, 3) != 0) continue;
        e[0] = GetBValue(face);
        e[1] = GetGValue(face);
        e[2] = GetRValue(face);
    }
}

// Answers 1 when there is a palette to realise. An 8-bit image in a field of kind 1 to 4 gets its
// own through `own`; the rest share cache.shared, and `own` is left untouched.
int BuildImagePalette(uint8_t kind, const BitmapFileImage& image, HPALETTE* own) {
    if (DisplayColourCount() <= 16) return 0;
    // LOGPALETTE declares a single entry, so the memory for 256 is laid out by hand: a 4-byte head
    // and 4 bytes for each entry. Entries the image does not fill stay black.
    std::vector<uint8_t> bytes(4 + 4 * 256, 0);
    auto* log = reinterpret_cast<LOGPALETTE*>(bytes.data());
    log->palVersion = 0x300;
    log->palNumEntries = 256;
    if (image.bitCount == 8 && kind >= 1 && kind <= 4) {
        for (int i = 0; i < image.colours; ++i) {
            const uint8_t* e = image.info.data() + 40 + 4 * i;
            // The file stores blue first and the palette red first, hence the reversed indexes.
            log->palPalEntry[i] = PALETTEENTRY{e[2], e[1], e[0], 0};
        }
        *own = CreatePalette(log);
        return *own ? 1 : 0;
    }
    if (!cache.shared) {
        const HDC dc = GetDC(0);
        GetSystemPaletteEntries(dc, 0, 40, log->palPalEntry);
        ReleaseDC(0, dc);
        // The 40 system entries and a 6 x 6 x 6 colour cube fill the palette exactly: 40 + 216 =
        // 256. Steps r=1, g=2, b=3 land at 40 + 3*36 + 2*6 + 1 = 161 with the colour 51, 102, 153.
        int i = 40;
        for (int b = 0; b < 6; ++b)
            for (int g = 0; g < 6; ++g)
                for (int r = 0; r < 6; ++r, ++i)
                    log->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(51 * r), static_cast<BYTE>(51 * g),
                                                       static_cast<BYTE>(51 * b), 0};
        cache.shared = CreatePalette(log);
    }
    return cache.shared ? 1 : 0;
}

void RealisePalette(const ImageSlot& s, uint8_t kind) {
    const HDC dc = windowLayer.DrawingContext;
    if (!dc) return;
    // Only a field of kind 1 brings in the image's own palette. The other kinds are drawn with the
    // shared one, if it exists.
    if (kind == 1 && s.palette) {
        SelectPalette(dc, s.palette, FALSE);
        RealizePalette(dc);
        cache.ownRealised = true;
        cache.sharedRealised = false;
    } else if (cache.shared && !cache.ownRealised && !cache.sharedRealised) {
        SelectPalette(dc, cache.shared, FALSE);
        RealizePalette(dc);
        cache.sharedRealised = true;
    }
}

// Expects a slot without handles, as nothing is released here. On a file that cannot be read or
// parsed the image stays 0 and the slot keeps its name.
void LoadBitmapFile(ImageSlot& s, const std::string& name) {
    std::vector<uint8_t>& file = readBuffer;
    // Runs on each way out, the early return included, and gives back the memory after an
    // unusually large file.
    struct Trim {
        std::vector<uint8_t>& buffer;
        ~Trim() {
            if (buffer.capacity() > kKeptBuffer) std::vector<uint8_t>().swap(buffer);
        }
    } trim{file};
    BitmapFileImage image;
    size_t size = 0;
    if (!ReadWholeFile(name, file, size) || !ParseBitmapFile(file.data(), size, image)) return;
    const uint8_t kind = ImageKind();
    s.width = image.width;
    // A negative height in a bitmap header means that the rows are stored from the top down; the
    // slot keeps the plain size.
    s.height = image.height < 0 ? -image.height : image.height;
    // This changes the colour table, so it must come before the palette and the bitmap are made
    // from it.
    if (Border() == 'd' && DefaultColouredPanel()) ReplaceImageBackground(image);
    // The palette is realised in the drawing context before CreateDIBitmap, which converts the
    // pixels for that context.
    if (image.bitCount > 4 && BuildImagePalette(kind, image, &s.palette)) RealisePalette(s, kind);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(image.info.data());
    // Without a drawing context the screen's is borrowed. The release below repeats the same test,
    // so a context set by the caller is not released here.
    const HDC dc = windowLayer.DrawingContext ? windowLayer.DrawingContext : GetDC(0);
    s.image = CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, image.bits, info, DIB_RGB_COLORS);
    if (!windowLayer.DrawingContext) ReleaseDC(0, dc);
    s.source = s.image ? Source::Bitmap : Source::None;
}

// The caller must pass a free or freed slot. The name is entered before the load, so that a failed
// load is remembered too.
void LoadIntoSlot(int index, const std::string& key) {
    ImageSlot& s = cache.slots[index];
    std::memset(s.name, 0, sizeof s.name);
    std::memcpy(s.name, key.data(), std::min(key.size(), kImageKey));
    if (CallImageLibrary(1, index, key) == 0) LoadBitmapFile(s, key);
}

// The cell number and width after the 12-character name of a button image.
void ButtonCell(ByteView name, int* cell, int* width) {
    *cell = 0;
    *width = 0;
    // "ARROWS.BMP  3,24" has its 12-character name first, then cell 3, one separator of whatever
    // kind, and width 24. A name without these parts gives cell 1 and width 16.
    size_t i = kImageKey;
    while (i < name.size() && name.Byte(i) >= '0' && name.Byte(i) <= '9') *cell = *cell * 10 + (name.Byte(i++) - '0');
    ++i;  // the separator
    for (int n = 0; n < 3 && i < name.size() && name.Byte(i) >= '0' && name.Byte(i) <= '9'; ++n)
        *width = *width * 10 + (name.Byte(i++) - '0');
    if (*width == 0) *width = 16;
    if (*cell < 1) *cell = 1;
}

// LineTo leaves out the end point, so callers go one pixel past the last one they want drawn. The
// old pen is selected back before the new one is deleted, as a selected pen must not be deleted.
void Line(HDC dc, COLORREF colour, int x0, int y0, int x1, int y1) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ before = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, before);
    DeleteObject(pen);
}

// DrawButtonImageCell: the face and its edges; the cell's place and source.
void DrawButtonImageCell(const ImageSlot& s, RECT& face, ByteView name, int* sourceX, int* cellWidth, bool pressed) {
    const HDC dc = windowLayer.DrawingContext;
    const uint8_t border = Border();
    // The frame is drawn one pixel outside the face. Borders p and q shrink the face first, so
    // their frame stays within the field's box; other framed borders reach one pixel beyond it.
    if (border == 'p' || border == 'q') InflateRect(&face, -1, -1);
    FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
    if (border != 0 && border != 'd') {
        RECT frame = face;
        InflateRect(&frame, 1, 1);
        FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // Painting the four corner pixels in the panel's colour makes the frame look rounded.
        if (border == 'r' || border == 'p') {
            const COLORREF panel = GetColourValue(Cp().properties.c.size() > 38 ? Cp().properties.c.Byte(38) : 0, 'b');
            SetPixel(dc, frame.left, frame.top, panel);
            SetPixel(dc, frame.right - 1, frame.top, panel);
            SetPixel(dc, frame.left, frame.bottom - 1, panel);
            SetPixel(dc, frame.right - 1, frame.bottom - 1, panel);
        }
    }
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const int l = face.left, t = face.top, r = face.right - 1, b = face.bottom - 1;
    // A windowed button with border d is flat: its edges appear only while its own control holds
    // the mouse capture.
    const bool edges = !(Windowed() && border == 'd' && GetCapture() != CurrentField().ControlHandle());
    // Pressed puts the double shadow at the top left and the light at the bottom right; raised is
    // the other way round.
    if (edges && pressed) {
        Line(dc, shadow, l, b, l, t);
        Line(dc, shadow, l, t, r + 1, t);
        Line(dc, shadow, l + 1, b - 1, l + 1, t + 1);
        Line(dc, shadow, l + 1, t + 1, r, t + 1);
        Line(dc, light, l, b, r, b);
        Line(dc, light, r, b, r, t - 1);
    } else if (edges) {
        Line(dc, light, l, b, l, t);
        Line(dc, light, l, t, r + 1, t);
        Line(dc, shadow, l, b, r + 1, b);
        Line(dc, shadow, r, b, r, t);
        Line(dc, shadow, l + 1, b - 1, r, b - 1);
        Line(dc, shadow, r - 1, b - 1, r - 1, t);
    }
    int cell = 1, width = 16;
    // Cell 3 of width 24 starts at 48. If the image is 60 wide, the cell is cut to 12 pixels; cell
    // 5 would start at 96 and is pulled back to the last column, 59, with width 1.
    ButtonCell(name, &cell, &width);
    // Rule 3.
    *sourceX = std::clamp((cell - 1) * width, 0, std::max(0, s.width - 1));
    *cellWidth = std::min(width, s.width - *sourceX);
    const int faceW = face.right - face.left, faceH = face.bottom - face.top;
    // Two pixels on each side are kept for the edges. A cell larger than the rest is cropped, not
    // scaled.
    const int drawW = std::min(*cellWidth, std::max(0, faceW - 4));
    const int drawH = std::min(s.height, std::max(0, faceH - 4));
    // On return `face` is the cell's target box and no longer the button. In a face 40 wide, a
    // 24-pixel cell starts 8 pixels in, or 9 when pressed, which makes the picture move with the
    // button.
    face.left += (faceW - drawW) / 2 + (pressed ? 1 : 0);
    face.top += (faceH - drawH) / 2 + (pressed ? 1 : 0);
    face.right = face.left + drawW;
    face.bottom = face.top + drawH;
}

// The image field a press went to, until its release.
struct PressedImage {
    int16_t window = 0, field = 0;
};
PressedImage pressedImage;

}  // namespace

// Sees to it that the name has a slot, loading the file if needed. The answer is 0 whether or not
// the load worked; callers learn the outcome from FindSlot and the slot's image.
int LoadFieldImage(ByteView name) {
    FieldView f = CurrentField();
    if (!f.Exists()) return 0;
    const uint8_t kind = ImageKind();
    if (MediaKind(kind)) return 0;  // media fields have their own file
    if (kind == 5) {
        if (FieldRuntimeFlags(f.Id()) & 1) return 0;
        // A live control is never made twice: the field would own two windows.
        if (f.ControlHandle() && IsWindow(f.ControlHandle())) InvalidateRect(f.ControlHandle(), nullptr, FALSE);
        else CallCustomControl(0, nullptr);
        return 0;
    }
    // A field drawn straight into the window owns no control, so a handle left in its record is
    // cleared.
    if (!Windowed()) f.SetControlHandle(0);
    const std::string key = KeyOf(name);
    if (key.empty()) return 0;
    int free = -1;
    for (int i = 0; i < kImageSlots; ++i) {
        ImageSlot& s = cache.slots[i];
        // The first free slot is only noted: the search must go on, because the name may sit in a
        // later slot and would otherwise be loaded twice.
        if (!s.name[0]) {
            if (free < 0) free = i;
            continue;
        }
        if (std::strncmp(s.name, key.c_str(), kImageKey) != 0) continue;
        // What is loaded depends on the kind of the field current at the time. An image cached
        // without a palette is loaded again for kind 1 on a display of more than 16 colours, and
        // one cached with a palette is loaded again for kind 0.
        const bool reload = (kind == 1 && !s.palette && DisplayColourCount() > 16) || (kind == 0 && s.palette);
        if (reload) {
            FreeSlot(s, i);
            LoadIntoSlot(i, key);
        }
        return 0;
    }
    if (free < 0) {
        // The image given up may still be in use by a field; it is loaded again when that field is
        // next drawn.
        free = cache.reuse;
        cache.reuse = (cache.reuse + 1) % kImageSlots;
        FreeSlot(cache.slots[free], free);
    }
    LoadIntoSlot(free, key);
    return 0;
}

int DrawEmptyImage() {
    const HDC dc = windowLayer.DrawingContext;
    if (!dc) return 0;
    const RECT r = ImageRectangle();
    const HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 0));
    // Opaque mode fills the gaps between the hatch lines with the window's background; both
    // settings are put back afterwards for the caller's context.
    const int mode = SetBkMode(dc, OPAQUE);
    const COLORREF back = SetBkColor(dc, GetColourValue(Cp().window.c.Byte(wc::background), 'b'));
    FillRect(dc, &r, hatch);
    SetBkColor(dc, back);
    SetBkMode(dc, mode);
    DeleteObject(hatch);
    return 0;
}

// Mixes the image with grey through a checkerboard. The mask keeps the image's pixels where the
// brush is white and turns the others black; the target box is filled with the same brush in grey
// and black, and the mask is then ORed over it. Answers 1 when drawn.
int DrawGreyedImage(HDC target, HDC source, int x, int y, int width, int height, int sourceX, int sourceWidth,
                    int sourceHeight, bool stretch) {
    static const WORD rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    const HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
    const HBRUSH brush = pattern ? CreatePatternBrush(pattern) : 0;
    const HDC mask = CreateCompatibleDC(target);
    const HBITMAP maskBits = CreateCompatibleBitmap(target, width, height);
    int done = 0;
    // If one of the four objects could not be made, nothing is drawn and 0 is returned; the
    // clean-up below copes with a partial set.
    if (pattern && brush && mask && maskBits) {
        HGDIOBJ oldBits = SelectObject(mask, maskBits);
        RECT all{0, 0, width, height};
        const COLORREF text = SetTextColor(target, GetSysColor(COLOR_GRAYTEXT));
        const COLORREF back = SetBkColor(target, RGB(0, 0, 0));
        const int mode = SetBkMode(target, OPAQUE);
        SetTextColor(mask, RGB(255, 255, 255));
        SetBkColor(mask, RGB(0, 0, 0));
        FillRect(mask, &all, brush);
        if (stretch) StretchBlt(mask, 0, 0, width, height, source, sourceX, 0, sourceWidth, sourceHeight, SRCAND);
        else BitBlt(mask, 0, 0, width, height, source, sourceX, 0, SRCAND);
        RECT box{x, y, x + width, y + height};
        FillRect(target, &box, brush);
        BitBlt(target, x, y, width, height, mask, 0, 0, SRCPAINT);
        SetTextColor(target, text);
        SetBkColor(target, back);
        SetBkMode(target, mode);
        // The mask bitmap has to leave its context before it is deleted.
        SelectObject(mask, oldBits);
        done = 1;
    }
    if (maskBits) DeleteObject(maskBits);
    if (mask) DeleteDC(mask);
    if (brush) DeleteObject(brush);
    if (pattern) DeleteObject(pattern);
    return done;
}

// Button kinds use `pressed` for their look; plain images ignore it. A missing image is loaded on
// the way, and only bitmap files reach the drawing at the end, as CallImageLibrary deals with the
// other formats itself.
int DrawImageField(ByteView name, int16_t pressed) {
    FieldView f = CurrentField();
    if (!f.Exists()) return 0;
    const uint8_t kind = ImageKind();
    if (MediaKind(kind)) return StartFieldMedia(name);
    if (kind == 5) {
        const HWND control = f.ControlHandle();
        if (!control || !IsWindow(control)) return DrawEmptyImage();
        if (!(FieldRuntimeFlags(f.Id()) & 1)) {
            if (f.Letter(fc::controlFlags) & 2) CallCustomControl(4, nullptr);
            if (!IsWindowVisible(control)) ShowWindow(control, SW_SHOWNA);
            UpdateWindow(control);
            RECT r;
            GetWindowRect(control, &r);
            // GetWindowRect answers in screen coordinates. They are mapped to the target window so
            // that the area under the control can be marked as painted there.
            MapWindowPoints(0, windowLayer.TargetWindow, reinterpret_cast<POINT*>(&r), 2);
            ValidateRect(windowLayer.TargetWindow, &r);
        }
        const FieldView now = CurrentField();
        now.SetLetter(fc::controlFlags, static_cast<uint8_t>(now.Letter(fc::controlFlags) & ~3));
        return 0;
    }
    const std::string key = KeyOf(name);
    int slot = key.empty() ? -1 : FindSlot(key);
    if (!key.empty() && slot < 0) {
        LoadFieldImage(name);
        slot = FindSlot(key);
    }
    // A slot whose load failed counts as no image and leads to the hatched placeholder.
    const ImageSlot* s = slot >= 0 && cache.slots[slot].image ? &cache.slots[slot] : nullptr;
    RECT box = ImageRectangle();
    const bool stretch = kind <= 1 && Sizing() == 'f';
    // With sizing i the field takes the image's size, rounded up to tenths of a cell so that
    // nothing is cut off. Width 100 at 8 pixels gives 8063 / 64 = 125 tenths; height 50 at 16
    // gives 8255 / 256 = 32. The box is then computed anew.
    if (kind <= 1 && Sizing() == 'i' && s) {
        const int cellW = std::max(1, CellWidthPixels()), cellH = std::max(1, CellHeightPixels());
        f.SetNumber(fb::widthTenths, static_cast<int16_t>((s->width * 80 + cellW * 8 - 1) / (cellW * 8)));
        f.SetNumber(fb::heightTenths, static_cast<int16_t>((s->height * 160 + cellH * 16 - 1) / (cellH * 16)));
        box = ImageRectangle();
    }
    const bool framed = ButtonKind(kind) && Border() != 0 && Border() != 'd';
    if (Windowed()) {
        HWND control = f.ControlHandle();
        if (!control || !IsWindow(control)) {
            RECT w = ImageRectangle();
            const FieldView fv = CurrentField();
            // ImageRectangle answers 0,0 for a windowed field, so the control's place in the
            // parent window is worked out here.
            w.left = ColumnsToPixels(PanelOriginColumn() + fv.Number(fb::column) - WindowB().I16(wb::originColumn));
            w.top = RowsToPixels(PanelOriginRow() + fv.Number(fb::row) - WindowB().I16(wb::originRow));
            w.right = w.left + (box.right - box.left);
            w.bottom = w.top + (box.bottom - box.top);
            // The frame lies one pixel outside the box, so the control is made one pixel larger on
            // each side. When it paints, the box is shifted by 1,1 to match.
            if (framed) InflateRect(&w, 1, 1);
            control = CreateWindowExA(0, windowLayer.IconClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, w.left,
                                      w.top, w.right - w.left, w.bottom - w.top, windowLayer.TargetWindow,
                                      static_cast<HMENU>(kFieldControlBase + f.Id()), GetModuleHandleA(nullptr), nullptr);
            f.SetControlHandle(control);
            SetFieldRuntimeFlags(f.Id(), FieldRuntimeFlags(f.Id()) | 1);
            return 0;  // it paints itself
        }
        // The drawing context belongs to another window. The control is asked to repaint, and the
        // image is drawn when this method runs with the control's own context.
        if (WindowFromDC(windowLayer.DrawingContext) != control) {
            InvalidateRect(control, nullptr, FALSE);
            return 0;
        }
        if (framed) OffsetRect(&box, 1, 1);
    }
    const HDC dc = windowLayer.DrawingContext;
    if (!dc) return 0;
    if (!s) return DrawEmptyImage();
    // For a PRN name this call has emptied the slot, so `s` must not be used after an answer other
    // than 0.
    if (CallImageLibrary(2, slot, key) != 0) return 0;
    if (Cp().PrintingFlag) {
        // A bitmap file prints through the drawing library, into the field's box.
        const int32_t r[4] = {box.left, box.top, box.right - box.left, box.bottom - box.top};
        return DrawBitmapOnDevice(key.c_str(), dc, r);
    }
    int sourceX = 0, sourceW = s->width, sourceH = s->height;
    int width = box.right - box.left, height = box.bottom - box.top;
    if (ButtonKind(kind)) {
        RECT face = box;
        DrawButtonImageCell(*s, face, name, &sourceX, &sourceW, pressed != 0);
        box = face;
        width = box.right - box.left;
        height = box.bottom - box.top;
    } else if (!stretch) {
        // An unstretched image is drawn at its own size from the top left, cropped to the box; a
        // smaller image leaves the rest of the box untouched.
        width = std::min(width, s->width);
        height = std::min(height, s->height);
    }
    RealisePalette(*s, kind);
    const HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ before = SelectObject(memory, s->image);
    const char* gri = LookupConfigKey("?GRI");
    // A ?GRI value that begins with 1 turns greying off, and the field is drawn normally.
    const bool greyed = GetFieldInputState() == 'g' && !(gri && gri[0] == '1');
    if (greyed) {
        DrawGreyedImage(dc, memory, box.left, box.top, width, height, sourceX, sourceW, sourceH, stretch);
    } else if (stretch) {
        StretchBlt(dc, box.left, box.top, width, height, memory, 0, 0, s->width, s->height, SRCCOPY);
    } else {
        BitBlt(dc, box.left, box.top, width, height, memory, sourceX, 0, SRCCOPY);
    }
    // The cached bitmap must not stay selected, since it is selected again at the next drawing and
    // deleted when its slot is freed.
    SelectObject(memory, before);
    DeleteDC(memory);
    return 0;
}

// 1 is a press and 0 a release; another value redraws the field and forgets the press without
// changing a selection.
int ClickImageField(int16_t pressed) {
    const FieldView f = CurrentField();
    if (!f.Exists()) return 0;
    char form = 0;
    const ByteView value = GetFieldValue(&form);
    const uint8_t kind = ImageKind();
    const bool twoImages = kind == 0 || kind == 1;
    // A release counts only on the field this window's press went to: a
    // pointer that left it, or a press elsewhere, changes no selection.
    const PressedImage here{CurrentWindowNumber(), f.Id()};
    // Worked out before pressedImage is overwritten on the next line, which clears the record on a
    // release.
    const bool armed = pressedImage.window == here.window && pressedImage.field == here.field;
    pressedImage = pressed == 1 ? here : PressedImage{};
    // A plain image without a pressed one does not change on a click.
    if (twoImages && value.size() <= kPressedImageAt) return 0;
    const ByteView name = value.From(twoImages && pressed == 1 ? kPressedImageAt : kImageNameAt);
    if (kind != 3 && kind != 4) return DrawImageField(name, pressed == 1);
    // For kinds 3 and 4 a press changes just the look; the selection waits for the release.
    if (pressed == 1) return DrawImageField(name, 1);
    const int occurrence = std::max<int>(f.Number(fb::occurrence), 1);
    if (pressed == 0 && armed) {
        bool select = true;
        if (kind == 4) {
            // Kind 4 toggles. Kind 3 selects, so a second click leaves it selected, and in a group
            // it first clears the group's selection.
            select = IsFieldSelected(occurrence) == 0;
        } else if (f.Number(fb::groupId) != 0) {
            const int previous = ClearGroupSelection();
            // The image that lost the selection is drawn raised again.
            if (previous != 0 && previous != f.Id() && SelectFieldById(static_cast<int16_t>(previous)) == 0) {
                // DrawImageField works on the current field, so the other one is made current for
                // its drawing. This field must be current again before its selection is set and it
                // is drawn.
                const FieldView other = CurrentField();
                if (other.Letter(fc::controlKind) == 'i' && other.Letter(fc::dataClass) == 3) {
                    char otherForm = 0;
                    DrawImageField(GetFieldValue(&otherForm).From(kImageNameAt), 0);
                }
                SelectFieldById(f.Id());
            }
        }
        SetSelectionState(select ? 1 : 0, occurrence);
    }
    // The final look follows the stored selection, so a release that did not count puts the button
    // back as it was.
    return DrawImageField(name, IsFieldSelected(occurrence) != 0);
}

int FindImageSlot(ByteView name) {
    const std::string key = KeyOf(name);
    return key.empty() ? -1 : FindSlot(key);
}

// Stays 0 until BuildImagePalette first needs the shared palette.
HPALETTE SharedImagePalette() { return cache.shared; }

// Takes the -1 of FindImageSlot as well and answers 0 for it, the same as for a slot without an
// image.
uint32_t ImageSlotHandle(int slot) { return slot >= 0 && slot < kImageSlots ? cache.slots[slot].image : 0; }

int FreeAllImages() {
    // The slots go first: images of the library can be freed only while its entry is loaded. The
    // reset afterwards also lets the library be looked for again at the next image that needs it.
    for (int i = 0; i < kImageSlots; ++i) FreeSlot(cache.slots[i], i);
    if (cache.shared) DeleteObject(cache.shared);
    if (cache.module) FreeLibrary(cache.module);
    const int colours = cache.colourCount;  // the display's, read once
    cache = ImageCacheState{};
    cache.colourCount = colours;
    return 0;
}

}  // namespace kiv
