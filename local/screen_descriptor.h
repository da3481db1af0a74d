// The ScreenCommandDescriptor that a host passes with HOST-SCREEN-COMMAND: a
// table of 8-byte addresses of the host's own areas (a COBOL POINTER each);
// a zero address means the area is absent. The copybook KIVSCRN.cpy declares
// the same table; the layout test checks the two against each other.
//
//   offset size  slot             area (its size as the interpreter uses it)
//        0    8  command          3 characters; a failure text is written over them
//        8    8  screenName       4 characters
//       16    8  data             the panel's data record (bound, never read here)
//       24    8  attributes       one colour id byte per area position of the panel
//       32    8  types            one input-state letter per area position (panel word 5)
//       40    8  cursorField      i16
//       48    8  cursorPosition   i16
//       56    8  windowPosition   i16 row, i16 column
//       64    8  exitKeys         host key list: i16 keys, a 0 word ends it
//       72    8  exitKey          i16 (out)
//       96    8  tabIndex         i16
//      112    8  libraryName      file name, zero-terminated within 80 bytes
//      128    8  windowInfo       106 bytes (out)
//      144    8  cursorInfo       10 i16 words (out)
//      160    8  cursorFlag       never read: only present or not
//      176    8  fieldData        the cursor field's data length
//      184    8  message          i16, i16, then 80 characters from byte 7 (87 bytes)
//      192    8  repeatGroups     20-byte entries, one per repeat group
//      200    8  repeatGroupCount i16: how many entries repeatGroups holds
//      280    8  valueText        1 byte, then 13 characters
//      288    8  secondKeys       host key list
//      304    8  inputMode        1 character
//      328    8  virtualSize      i16 rows, i16 columns
//      336    8  controlArea      the control-value area (bound, never read here)
//      344    8  scrollRecord     ExtendedScrollRecord, 48 bytes (host_keys.cpp)
//      352    8  outName          6 bytes (out)
// The table is 360 bytes. Every slot sits at twice the offset it had when an
// address took 4 bytes; slots not listed are never read.
//
// Rules:
//  1. An area is read and written only within the size listed. Host key lists
//     are read up to their 0 word and never past kMaxHostKeys words.
//  2. The repeat-group entries read and written stop at repeatGroupCount;
//     without that slot at 20. Entries are read only up to the first group
//     whose id is above 20.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/bytes.h"

namespace kiv {

inline constexpr size_t kDescriptorSlotSize = 8;
inline constexpr size_t kDescriptorSize = 360;

namespace sd {
inline constexpr size_t command = 0, screenName = 8, data = 16, attributes = 24, types = 32;
inline constexpr size_t cursorField = 40, cursorPosition = 48, windowPosition = 56, exitKeys = 64;
inline constexpr size_t exitKey = 72, tabIndex = 96, libraryName = 112, windowInfo = 128;
inline constexpr size_t cursorInfo = 144, cursorFlag = 160, fieldData = 176, message = 184;
inline constexpr size_t repeatGroups = 192, repeatGroupCount = 200, valueText = 280, secondKeys = 288;
inline constexpr size_t inputMode = 304, virtualSize = 328, controlArea = 336, scrollRecord = 344;
inline constexpr size_t outName = 352;
}  // namespace sd

inline constexpr size_t kLibraryNameArea = 80;
inline constexpr size_t kWindowInfoSize = 106;
inline constexpr size_t kCursorInfoSize = 20;
inline constexpr size_t kMessageReferenceSize = 87;
inline constexpr size_t kRepeatGroupEntrySize = 20;
inline constexpr size_t kValueTextSize = 14;
inline constexpr size_t kOutNameSize = 6;
inline constexpr size_t kScrollRecordSize = 48;
inline constexpr size_t kMaxHostKeys = 256;

// The address in a slot, null when absent.
inline uint8_t* DescriptorArea(const uint8_t* descriptor, size_t slot) {
    uint8_t* p = nullptr;
    std::memcpy(&p, descriptor + slot, sizeof p);
    return p;
}

// The area of a slot at the size the host was told to give it.
inline ByteView DescriptorView(const uint8_t* descriptor, size_t slot, size_t size) {
    return ByteView(DescriptorArea(descriptor, slot), size);
}

}  // namespace kiv
