// The editor dialog block and the field option dialogs (field_options.cpp).
//
// EditorDialog: the DISPLAY-AND-CONVERSE block every editor dialog is built
// on, sized to what it holds (no fixed area that a long data record or a
// nested dialog could pass):
//   offset size  meaning
//        0    2  result word
//        2   20  LengthsTable: 20, 40, 106, 6, 2, data length, 0, state length
//       22   40  numeric part (word 0 the exit key, 5 the last field, 7 its tab position)
//       62  106  character part: the dialog panel's name in bytes 0-7
//      168    6  window part (zero)
//      174    2  display letters: 'y' for the first display, then 0
//      176    n  the dialog's data record, then its state area (one byte per
//                area index: 'o' greys the field, 0 enables it)
//
// A dialog's data record is laid out by one table of OptionSlots: a slot says
// where its characters stand (0-based) and which byte or word of the item it
// shows, and EncodeOptions / DecodeOptions both walk that table. Letters show
// 'B' for 0; answers are 'y'/'n'; numbers are right-aligned digits with
// leading zeros, and a number left as shown is not read back (so a value
// wider than its digits is never cut); a signed number carries its sign
// overpunched in its last digit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kiv::editor {

class EditorDialog {
public:
    EditorDialog(const char* panel, size_t dataLength, size_t stateLength = 0);
    uint8_t* Data();
    uint8_t* State();  // null without a state area
    uint8_t& At(size_t character) { return Data()[character - 1]; }  // 1-based, as the panels count
    size_t DataLength() const { return data_; }
    int16_t Key() const;
    int16_t LastTab() const;
    int16_t LastField() const;
    int16_t LastFieldNumber() const;
    void StartAt(int16_t fieldId);
    // The exit key; 27 when the dialog cannot be shown. A timeout is no
    // answer: the dialog is shown again, and cancelled after 50 in a row.
    int16_t Show();
    void Close();    // the dialog's window
    std::vector<uint8_t>& Bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    size_t data_, state_;
};

enum class OptionForm : uint8_t {
    Letter,     // the letter, 'B' for 0
    Flag,       // 'y' when not 0; 'y' stores value, 'n' 0
    NotFlag,    // 'y' when 0; 'y' stores 0, 'n' value
    Bit,        // 'y' when the bits of value are set; sets or clears them
    Number,     // width digits
    Signed,     // width digits, a negative value's sign overpunched
    BitNumber,  // width digits shown and stored only while the bits of value are set in the C byte value2
    Pad,        // the pad character; 0 is shown as its default ('0' when the C byte value2 is set, else blank)
    Text,       // width characters as they stand
};

struct OptionSlot {
    size_t at, width;
    OptionForm form;
    char part;      // 'B' a 16-bit word, 'C' a byte (Text: bytes) of the item's part
    size_t offset;  // byte offset inside that part
    int value = 0;
    size_t value2 = 0;
    size_t stateField = 0;  // BitNumber: the area index greyed while its bit is off
};

// Where parts B and C of an item block start.
struct ItemParts {
    size_t b, c;
};

void EncodeOptions(std::span<const OptionSlot> slots, uint8_t* block, const ItemParts& parts, uint8_t* data,
                   uint8_t* state);
void DecodeOptions(std::span<const OptionSlot> slots, uint8_t* block, const ItemParts& parts, const uint8_t* data);
// The table of a dialog by its panel name ("$flddisp static" for a static item).
std::span<const OptionSlot> OptionTable(const char* dialog);
ItemParts OptionParts(const char* dialog);

// Menu ids 61-65 on the current item; 1 when the item was written.
int RunFieldOptions(int16_t menuId);
int16_t RunDisplayOptions();
int16_t RunInputOptions();
int16_t RunDataOptions();
int16_t RunSupportOptions();
// On the given blocks; they write the item themselves. 317 and 316 also
// accept them: the caller then moves the group.
int16_t RunGroupOptions(std::vector<uint8_t>& groupBlock);
int16_t RunRepeatGroupOptions(std::vector<uint8_t>& repeatGroupBlock);

}  // namespace kiv::editor
