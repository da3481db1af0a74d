// One input is the field sections of a panel: three size words, then the
// bytes of sections 3 (field records), 4 (FieldIndex), 5 (FieldSequence) and
// 6 (TabOrder), then a FieldBlock. Whatever they hold, the runtime may refuse
// them, but never reads or writes outside a buffer or loops without end.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/bytes.h"
#include "runtime/current_pointers.h"
#include "runtime/field_define.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/input_checks.h"
#include "runtime/library_file.h"
#include "runtime/object_store.h"
#include "runtime/panel_object.h"
#include "runtime/window_list.h"

namespace {

using kiv::ByteView;

constexpr size_t kProperties = kiv::kPropertiesFixedSize;
const uint8_t kName[8] = {'F', 'I', 'E', 'L', 'D', 'S', ' ', ' '};

// The static initialiser runs once per process, so each input reuses the same directory and path,
// and the file itself is removed before and after use. If mkdtemp fails, the path falls back to
// /tmp itself.
std::string WorkFile() {
    static std::string path = [] {
        char pattern[] = "/tmp/fieldfuzz.XXXXXX";
        const char* dir = mkdtemp(pattern);
        return std::string(dir ? dir : "/tmp") + "/fields.pan";
    }();
    return path;
}

// A sound frame around sections 3-6 (their sizes given, bytes back to back).
std::vector<uint8_t> Definition(const uint8_t* sections, const size_t sizes[4]) {
    // Everything not set below stays zero, which leaves the size words of the other sections at 0,
    // so those sections are empty.
    std::vector<uint8_t> def(kiv::kDefinitionHeadSize + kProperties, 0);
    kiv::StoreI16(&def[2], kiv::kSectionCount);
    kiv::StoreU16(&def[4], kProperties);
    // This pointer goes into def's buffer, so it may be used only before the inserts below, which
    // can move that buffer.
    uint8_t* props = &def[kiv::kDefinitionHeadSize];
    kiv::StoreU16(props, kProperties);
    kiv::StoreI16(props + 2, 24);
    kiv::StoreI16(props + 4, 40);
    kiv::StoreI16(props + 6, 76);
    // The name follows the size word and the first two parts: 2 + 24 + 40 puts it at byte 66 of
    // the properties.
    std::memcpy(props + 2 + 24 + 40, kName, 8);
    const uint8_t* p = sections;
    for (int k = 0; k < 4; ++k) {
        // The size word of section n is at 2 + 2n: k = 0 writes section 3's at byte 8, and k = 3
        // writes section 6's at byte 14.
        kiv::StoreU16(&def[4 + 2 * static_cast<size_t>(k + 2)], static_cast<uint16_t>(sizes[k]));
        def.insert(def.end(), p, p + sizes[k]);
        p += sizes[k];
    }
    kiv::StoreU16(def.data(), static_cast<uint16_t>(def.size()));
    return def;
}

// Raw input: three size words, then sections 3-5, then at most 64 bytes of TabOrder.
const uint8_t* RawSizes(const uint8_t* data, size_t size, size_t sizes[4]) {
    size_t at = 0;
    for (int k = 0; k < 4; ++k) sizes[k] = 0;
    // An input too short for a size word leaves that size 0. The low bit of the first word is also
    // the switch that picks this reading in LLVMFuzzerTestOneInput, so the first size is even
    // until it is cut to the bytes left.
    for (int k = 0; k < 3 && at + 2 <= size; ++k, at += 2) sizes[k] = kiv::LoadU16(data + at) % 4096;
    size_t left = size - at;
    // Each section takes what it asks for from the bytes still left, so the four sizes never add
    // up to more than the input. With 10 bytes and size words 4, 9 and 5, four bytes remain after
    // the words: section 3 gets all 4, the others 0.
    for (int k = 0; k < 3; ++k) sizes[k] = std::min(sizes[k], left), left -= sizes[k];
    sizes[3] = std::min<size_t>(left, 64);
    return data + at;
}

// The other way to read an input: each 12 bytes make one sound field record
// (an occurrence record when byte 3 says so), the lists follow from them, and
// the last byte of the input flips one byte of the sections.
std::vector<uint8_t> BuiltSections(const uint8_t* data, size_t size, size_t sizes[4]) {
    static const uint8_t kKinds[] = {0, 'e', 'p', 'r', 'c', 'l', 'o', 'v', 'h', 'i'};
    static const uint8_t kClasses[] = {0, 'n', 'd', 1};
    std::vector<uint8_t> fields, index, sequence, tab;
    for (size_t at = 0; at + 12 <= size && at < 12 * 60; at += 12) {
        const uint8_t* c = data + at;
        const int id = 1 + c[0] % 40;
        // A nonzero index entry means the id is taken, and the 12 bytes are passed over. Ids run
        // from 1 to 40, so at most 40 records come out of the 60 groups read.
        if (index.size() >= 2 * static_cast<size_t>(id) && kiv::LoadU16(&index[2 * static_cast<size_t>(id - 1)]) != 0) continue;
        std::vector<uint8_t> r;
        // The first record is always a full one, because baseFieldId of an occurrence is loaded
        // from the start of fields, which must not be empty.
        const bool occurrence = c[3] % 5 == 4 && !fields.empty();
        if (occurrence) {
            r.assign(kiv::kOccurrenceRecordSize, 0);
            kiv::StoreU16(&r[0], static_cast<uint16_t>(r.size()));
            kiv::StoreI16(&r[2], 4);
            kiv::StoreI16(&r[4], 20);
            kiv::StoreI16(&r[6 + kiv::fb::occurrence], static_cast<int16_t>(2 + c[4] % 5));
            kiv::StoreI16(&r[6 + kiv::fb::baseFieldId], kiv::LoadI16(&fields[2 + 26]));
        } else {
            int pieces[9];
            size_t d = 0;
            // Nine text lengths of 0 to 12 are drawn from the seven bytes c[5] to c[11]. The last
            // two reuse c[5] and c[6] with other shifts. The sum d is at most 108.
            for (int p = 0; p < 9; ++p) d += static_cast<size_t>(pieces[p] = (c[5 + p % 7] >> (p % 3)) % 13);
            // The texts are rounded up to an even length and start as blanks: d = 7 gives 8 bytes.
            // The table's fourth word then says 8 while the nine lengths add up to 7.
            r.assign(kiv::kFieldFixedSize + ((d + 1) & ~size_t{1}), ' ');
            kiv::StoreU16(&r[0], static_cast<uint16_t>(r.size()));
            kiv::StoreI16(&r[2], 26);
            kiv::StoreI16(&r[4], 44);
            kiv::StoreI16(&r[6], 74);
            kiv::StoreI16(&r[8], static_cast<int16_t>(r.size() - kiv::kFieldFixedSize));
            for (int p = 0; p < 9; ++p) kiv::StoreI16(&r[10 + 2 * static_cast<size_t>(p)], static_cast<int16_t>(pieces[p]));
            std::memset(&r[28], 0, 44);
            // The parts follow the size word in table order: 2 + 26 = 28 starts the 44-byte part,
            // and 28 + 44 = 72 starts the 74-byte part that l points to.
            uint8_t* b = &r[28];
            kiv::StoreI16(b + kiv::fb::widthChars, static_cast<int16_t>(c[6] % 30));
            kiv::StoreI16(b + kiv::fb::dataLength, static_cast<int16_t>(c[7] % 30));
            kiv::StoreI16(b + kiv::fb::dataOffset, static_cast<int16_t>(c[8] * 3));
            kiv::StoreI16(b + kiv::fb::itemWidth, static_cast<int16_t>(c[9] % 8));
            kiv::StoreI16(b + kiv::fb::areaIndex, static_cast<int16_t>(c[10] % 50));
            kiv::StoreI16(b + kiv::fb::repeatGroupId, static_cast<int16_t>(c[11] % 3));
            uint8_t* l = &r[72];
            l[kiv::fc::controlKind] = kKinds[c[1] % sizeof kKinds];
            l[kiv::fc::dataClass] = kClasses[c[2] % sizeof kClasses];
            // The literal begins with a zero byte, so remainder 0 means no state. The divisor
            // equals the characters written, so the closing terminator is never picked; subKind
            // works the same way.
            l[kiv::fc::inputState] = "\0pygsh"[c[4] % 6];
            l[kiv::fc::subKind] = "\0msbhon"[c[9] % 7];
            l[kiv::fc::layoutFlags] = c[10];
            l[kiv::fc::required] = c[11] & 1 ? 'y' : 0;
        }
        kiv::StoreI16(&r[6 + kiv::fb::fieldId], static_cast<int16_t>(id));
        kiv::StoreI16(&r[6 + kiv::fb::row], static_cast<int16_t>(at / 12));
        if (index.size() < 2 * static_cast<size_t>(id)) index.resize(2 * static_cast<size_t>(id), 0);
        // Entries are byte offsets counted from 1, so that 0 can mean no field. The first record
        // gets 1, and after a record of 180 bytes the next gets 181.
        kiv::StoreU16(&index[2 * static_cast<size_t>(id - 1)], static_cast<uint16_t>(fields.size() + 1));
        fields.insert(fields.end(), r.begin(), r.end());
        for (auto* list : {&sequence, &tab}) {
            list->push_back(static_cast<uint8_t>(id));
            list->push_back(0);
        }
        // Puts a zero word into the tab list behind this field, so the list can hold entries that
        // name no field.
        if (c[2] & 0x80) tab.insert(tab.end(), {0, 0});
    }
    std::vector<uint8_t> all;
    sizes[0] = fields.size();
    sizes[1] = index.size();
    sizes[2] = sequence.size();
    sizes[3] = tab.size();
    for (auto* part : {&fields, &index, &sequence, &tab}) all.insert(all.end(), part->begin(), part->end());
    // The last byte chooses both the place and the change: with value 3 and 100 bytes of sections,
    // 393 % 100 = 93, and byte 93 is XORed with 3. A value whose low four bits are zero, such as
    // 0x10, changes nothing, so some inputs keep their sections as built.
    if (!all.empty() && size > 0) all[data[size - 1] * 131u % all.size()] ^= data[size - 1] & 0x0F ? data[size - 1] : 0;
    return all;
}

// Nothing here clears these two areas between inputs, so what one run writes is still there in the
// next.
uint8_t dataArea[40000];
uint8_t controlArea[40000];

// Runs the field calls on whichever panel is current, so the caller must have loaded or selected
// one. Reading comes first, then changing, then deleting, so that the walks see the records as
// they were given.
void Exercise(const std::vector<uint8_t>& callerBlock) {
    kiv::CurrentPointers().RuntimeMode = 0;
    kiv::BindPanelArea(kiv::kRuntimeDataArea, dataArea);
    // The control, state and colour areas share one buffer, so a write through one can be read
    // back through another.
    kiv::BindPanelArea(kiv::kRuntimeControlArea, controlArea);
    kiv::BindPanelArea(kiv::kRuntimeStateArea, controlArea);
    kiv::BindPanelArea(kiv::kRuntimeColourArea, controlArea);
    std::vector<uint8_t> reader(400, 0);
    // The nine text lengths from 20 on add up to 180, within the 200 bytes of the fourth part. The
    // four parts and the first word need 2 + 26 + 44 + 74 + 200 = 346 of the 400 bytes.
    const int16_t table[13] = {26, 44, 74, 200, 20, 20, 40, 10, 10, 20, 20, 20, 20};
    for (int i = 0; i < 13; ++i) kiv::StoreI16(&reader[2 + 2 * static_cast<size_t>(i)], table[i]);
    // -1 starts the enumeration at the first field; the 0 stored inside the loop makes the next
    // call go on from there. The limit of 300 ends the walk even if the records do not.
    kiv::StoreI16(reader.data(), -1);
    for (int i = 0; i < 300 && kiv::NextField(reader.data()) == 0; ++i) {
        kiv::StoreI16(reader.data(), 0);
        uint8_t value[520];
        kiv::GetControlValue(ByteView(value, sizeof value));
        char form = 0;
        kiv::GetFieldValue(&form);
        kiv::GetFieldColourId();
        kiv::IsFieldSelected(1);
        kiv::SetSelectionState(1, 2);
        kiv::SetListPosition(1, 3, 5);
        kiv::GetOccurrenceInputState(-1);
        uint8_t text[600];
        std::memset(text, 'a', sizeof text);
        int action = 'e', cursor = 0, first = 0;
        kiv::ValidateField(ByteView(text, sizeof text), &action, &cursor, &first, 0);
        kiv::CheckInputCharacter('x', 3);
    }
    // Starts below the valid ids and goes past the end of the index: with 10 entries it tries -2
    // to 11.
    for (int id = -2; id < kiv::FieldIndexCount() + 2 && id < 300; ++id) {
        kiv::StoreI16(&reader[2 + 26], static_cast<int16_t>(id));
        kiv::GetFieldDefinition(reader.data());
        kiv::NextFieldInTabOrder(id);
        kiv::PreviousFieldInTabOrder(id);
    }
    // A caller's block is as long as its table says: the sizes are kept
    // within the bytes given.
    std::vector<uint8_t> block = callerBlock;
    block.resize(std::max<size_t>(block.size(), 12), 0);
    const size_t caps[4] = {26, 60, 90, 400};
    for (size_t k = 0; k < 4; ++k) {
        const int16_t w = kiv::LoadI16(&block[2 + 2 * k]);
        // Sizes are cut to 0 up to the cap, so 300 for the first part becomes 300 % 27 = 3.
        // Negative sizes are passed on as they are, for SetField to deal with.
        kiv::StoreI16(&block[2 + 2 * k], static_cast<int16_t>(w < 0 ? w : static_cast<int16_t>(w % (caps[k] + 1))));
    }
    // Adds room for all four parts at their caps plus the first word, 578 bytes, so any sizes left
    // by the loop above stay inside the block.
    block.resize(block.size() + 26 + 60 + 90 + 400 + 2, 0);
    kiv::SetField(block.data());
    kiv::StoreI16(&block[2 + 26], 0);  // the same as a new field
    kiv::SetField(block.data());
    for (int id = 1; id <= 4; ++id) {
        std::vector<uint8_t> del(2 + 26 + 44 + 74, 0);
        kiv::StoreI16(&del[2], 26);
        kiv::StoreI16(&del[4], 44);
        kiv::StoreI16(&del[6], 74);
        kiv::StoreI16(&del[2 + 26], static_cast<int16_t>(id));
        kiv::DeleteField(del.data());
    }
}

}  // namespace

// Builds one definition and uses it twice with the same caller block: once written to a library
// and loaded, once copied into a panel object. The second pass runs even when the load refuses the
// definition.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kiv::SetLibrarySync(false);
    kiv::EnsureDefaultWindow(kName, 0);
    const uint8_t* rest = nullptr;
    size_t restSize = 0;
    std::vector<uint8_t> def;
    size_t sizes[4];
    if (size > 0 && (data[0] & 1)) {
        // Sound records (one byte flipped); the input's last bytes make the block.
        const std::vector<uint8_t> sections = BuiltSections(data + 1, size - 1, sizes);
        def = Definition(sections.data(), sizes);
        // These bytes overlap those the records were built from, and an input of up to 200 bytes
        // is used whole.
        const size_t tail = std::min<size_t>(size, 200);
        rest = data + size - tail;
        restSize = tail;
    } else {
        const uint8_t* sections = RawSizes(data, size, sizes);
        def = Definition(sections, sizes);
        rest = sections + sizes[0] + sizes[1] + sizes[2] + sizes[3];
        restSize = static_cast<size_t>(data + size - rest);
    }
    std::vector<uint8_t> callerBlock(rest, rest + std::min<size_t>(restSize, 1200));
    if (callerBlock.size() < 4) callerBlock.resize(4, 0);

    // Through the library: an unsound field section reads as absent.
    const std::string path = WorkFile();
    unlink(path.c_str());
    // The first word and five table words take 12 bytes, then come two parts of 2 bytes and an
    // empty one, so the path starts at byte 16.
    std::vector<uint8_t> lib(16 + path.size(), 0);
    const int16_t table[5] = {10, 2, 2, 0, static_cast<int16_t>(path.size())};
    for (int i = 0; i < 5; ++i) kiv::StoreI16(&lib[2 + 2 * static_cast<size_t>(i)], table[i]);
    lib[14] = 'w';
    lib[15] = ' ';
    std::memcpy(&lib[16], path.data(), path.size());
    if (kiv::CreateLibrary(lib.data()) == 0 &&
        kiv::WriteMember(kName, def.data(), static_cast<uint16_t>(def.size())) == 0 && kiv::LoadPanel(kName) == 0) {
        Exercise(callerBlock);
    }
    kiv::CloseAllLibraries();
    // The loaded panel has to go first, since the object built below carries the same name.
    kiv::DropPanelObject(kName);

    // Straight into a panel object: the operations meet the records unchecked.
    const size_t runtime = kiv::RuntimeAreaSize(kiv::LoadU16(&def[4 + 6]) / 2);
    const size_t total = kiv::kPanelHeadSize + def.size() + runtime;
    // The limit is tested before the total is narrowed to 16 bits. A definition too large for an
    // object, or a failed allocation, skips the second pass.
    if (uint8_t* object = total <= kiv::kMaxObjectLength ? kiv::AllocateObject(static_cast<uint16_t>(total)) : nullptr) {
        std::memcpy(object + kiv::kPanelName, kName, 8);
        kiv::StoreU16(object + kiv::kPanelDefinitionLength, static_cast<uint16_t>(def.size()));
        kiv::StoreU16(object + kiv::kPanelRuntimeLength, static_cast<uint16_t>(runtime));
        std::memcpy(object + kiv::kPanelHeadSize, def.data(), def.size());
        uint8_t* area = object + kiv::kPanelHeadSize + def.size();
        kiv::StoreU16(area, static_cast<uint16_t>(runtime));
        kiv::StoreU16(area + kiv::kRuntimeFieldCount, static_cast<uint16_t>(kiv::LoadU16(&def[4 + 6]) / 2));
        kiv::SelectPanel(object);
        Exercise(callerBlock);
    }
    // Windows, objects, current pointers and saved input outlive a call, so they are all cleared
    // to keep one input from affecting the next.
    kiv::CloseAllWindows();
    kiv::FreeObjectStore();
    kiv::ResetCurrentPointerTable();
    kiv::ClearSavedInput();
    unlink(path.c_str());
    return 0;
}
