// Panel objects: the PanelObject in the ObjectStore, the frame of its
// PanelDefinition, the PanelProperties (section 1) and the RuntimeArea; loading
// a panel from the libraries or from another window, copying, setting and
// getting the properties, dropping, writing into parts of the current window,
// panel or field, writing the panel to the library, and moving a definition
// out to the scratch file and back. Owns the record of the one definition
// moved out; calls the stores, the current pointers (it reads the current
// window through the window entries), the library files, the field records
// and the code-page conversion.
//
// PanelObject. All integers little-endian.
//   offset size  meaning
//        0    2  object length (head, definition and RuntimeArea)
//        2    2  owner: number of the window the panel belongs to
//        4    8  panel name, blank-padded
//       12    2  kind: 0 panel, -1 a menu object
//       14    2  definition length D (0 while the definition is in the scratch file)
//       16    2  RuntimeArea length R (0 before it is made)
//       18    D  PanelDefinition, the same bytes as the library member
//   18 + D    R  RuntimeArea
// PanelDefinition:
//        0    2  total length, this word included
//        2    2  section count 8 (-1: the member is a menu)
//        4   16  sizes of sections 1-8
//       20       the sections: 1 PanelProperties (one ElementRecord), 2 static
//                items, 3 field records, 4 FieldIndex, 5 FieldSequence,
//                6 TabOrder, 7 repeat groups, 8 groups
// PanelProperties: part A 24 bytes (its size, B size 40, C size 76, D size,
// the lengths of the eight pieces of D), part B 20 words, part C 76 bytes
// (0-7 the panel name, 75 the FullPaintFlag), part D the pieces.
//
// RuntimeArea (memory only; addresses in 8-byte slots):
//   offset size  meaning
//        0    2  length
//        2    1  list flags (bit 0: list positions to be set after the display)
//        3    1  spare
//        4    8  DataArea address         (BIND-DATA-AREA)
//       12    8  ColourArea address       (BIND-COLOUR-AREA)
//       20    8  StateArea address        (BIND-STATE-AREA)
//       28    8  ControlValueArea address (BIND-CONTROL-AREA)
//       36   32  repeat-group buffer slot 1: data, colour and state references
//                (8 bytes each), rows held, first held row, first member's data
//                offset, area index or group id (2 bytes each)
//       68   32  buffer slot 2
//      100    2  field count n (FieldIndex entries)
//      102    2  total length of the OccurrenceRecords
//      104    n  one byte per field id: id k at 103 + k (bit 0 native control,
//                1 occurrence value held, 2 own colour, 3 selected, 7 hidden)
// 104+even(n)    OccurrenceRecords
// Example: a panel with 7 field ids gets a RuntimeArea of 112 bytes, and its
// first OccurrenceRecord starts at byte 112.
//
// Rules:
//  1. A definition read from a library or a caller is used only when its
//     frame is sound: count 8, the section sizes add up to its total length,
//     and section 1 is one PanelProperties element; else it reads as absent.
//  2. One definition at a time is in the scratch file, and only the object it
//     came from gets it back: a second move-out is refused (no memory), and a
//     restore checks name, owner, length and contents.
//  3. A copy of a definition (to another object or to the library) carries no
//     field's control handle: handles belong to the window that made them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/blocks.h"
#include "runtime/bytes.h"
#include "runtime/current_pointers.h"

namespace kiv {

inline constexpr size_t kPanelHeadSize = 18;
inline constexpr size_t kPanelOwner = 2;
inline constexpr size_t kPanelName = 4;
inline constexpr size_t kPanelKind = 12;
inline constexpr size_t kPanelDefinitionLength = 14;
inline constexpr size_t kPanelRuntimeLength = 16;
inline constexpr int16_t kMenuObjectKind = -1;

inline constexpr size_t kDefinitionHeadSize = 20;
inline constexpr int kSectionCount = 8;
inline constexpr int16_t kMenuSectionCount = -1;

inline constexpr size_t kPropertiesTableSize = 24;
inline constexpr size_t kPropertiesPartBSize = 40;
inline constexpr size_t kPropertiesPartCSize = 76;
inline constexpr size_t kPropertiesFixedSize = 2 + 24 + 40 + 76;  // 142
inline constexpr int kPropertiesPieceCount = 8;
inline constexpr size_t kFullPaintFlag = 75;  // part C byte

// RuntimeArea
inline constexpr size_t kRuntimeListFlags = 2;
inline constexpr size_t kRuntimeDataArea = 4;
inline constexpr size_t kRuntimeColourArea = 12;
inline constexpr size_t kRuntimeStateArea = 20;
inline constexpr size_t kRuntimeControlArea = 28;
inline constexpr size_t kRuntimeBufferSlot1 = 36;
inline constexpr size_t kRuntimeBufferSlotSize = 32;
inline constexpr size_t kRuntimeFieldCount = 100;
inline constexpr size_t kRuntimeOccurrenceLength = 102;
inline constexpr size_t kRuntimeFixedSize = 104;
inline size_t RuntimeAreaSize(size_t fieldIds) { return kRuntimeFixedSize + ((fieldIds + 1) & ~size_t{1}); }

// The parts of one PanelObject, cut to the object.
struct PanelObjectView {
    explicit PanelObjectView(uint8_t* object);
    uint8_t* object = nullptr;
    ByteView bytes;
    int16_t Owner() const { return bytes.I16(kPanelOwner); }
    ByteView Name() const { return bytes.Sub(kPanelName, 8); }
    int16_t Kind() const { return bytes.I16(kPanelKind); }
    uint16_t DefinitionLength() const { return bytes.U16(kPanelDefinitionLength); }
    uint16_t RuntimeLength() const { return bytes.U16(kPanelRuntimeLength); }
    ByteView Definition() const { return bytes.Sub(kPanelHeadSize, DefinitionLength()); }
    ByteView RuntimeArea() const {
        return bytes.Sub(kPanelHeadSize + DefinitionLength(), RuntimeLength());
    }
};

// Section n (1-8) of a definition, cut to it.
ByteView DefinitionSection(ByteView definition, int n);
// Rule 1.
bool DefinitionIsSound(ByteView definition);

// Look-ups. FindPanelObject: the object of that name (panel or menu) whose
// owner is the current window, any owner when no window is current; first the
// ObjectStore, then the GlobalStore. The others as their names say.
uint8_t* FindPanelObject(const uint8_t* name);
uint8_t* FindPanelObjectOfWindow(const uint8_t* name, int16_t owner);  // owner 0: any
int16_t CurrentWindowNumber();  // 0 when no window is current
int GetNextPanelName(ByteView nameBuffer);  // 1 and the next panel's name, 0 at the end

// Selection (CurrentPointerTable).
int SelectPanel(uint8_t* object);
int SelectPanelProperties(ByteView element);
int SelectRuntimeArea(uint8_t* object);
int SelectPanelByName(const uint8_t* name);  // the current window's panel: 0, or 1 absent
inline uint8_t* CurrentPanelObject() { return CurrentPointers().panelObject.data(); }  // null when none is current
void ClearCurrentPanel();

int16_t LoadPanel(const uint8_t* name);                    // 0, 1, 3, 4
int16_t SetPanelProperties(uint8_t* block, uint8_t* object);  // 0, 3
int16_t GetPanelDefinition(uint8_t* block);                // 0; 1 no panel
int16_t CopyPanel(const uint8_t* newName);                 // 0, 4; 1 no panel; 3
int DropPanelObject(const uint8_t* name);                  // 0; 1 absent
void DropObject(uint8_t* object);                           // any panel or menu object
int16_t DestroyPanelControls(const uint8_t* name);         // 0; 4 no definition
int16_t WriteObjectPart(uint8_t* block);                   // 0; 1
int WritePanel();  // the window's current panel to the current library: a WriteMember answer
void SetPanelOrigin(const uint8_t* moveBlock);  // words: mode (1 set, 2 move), row, column

// Moving a definition out to the scratch file and back (rule 2).
int EvictPanelDefinition(uint8_t* object);  // 0, -1
int RestorePanelDefinition(const uint8_t* name);  // 0 restored, 1 nothing to restore

// The caller areas bound to the current panel (null: none bound).
void BindPanelArea(size_t slot, const void* address);
inline const void* BoundPanelArea(size_t slot) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(CurrentPointers().runtimeArea.U64(slot)));
}

}  // namespace kiv
