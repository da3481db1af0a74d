#include "runtime/field_define.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "runtime/build.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/input_checks.h"
#include "runtime/national.h"
#include "runtime/object_store.h"
#include "runtime/panel_object.h"
#include "runtime/results.h"
#include "runtime/window_list.h"

namespace kiv {
namespace {

constexpr size_t kSectionSizeWords = 4;  // definition: sizes of sections 1-8 from byte 4
constexpr int kFieldSection = 3;
constexpr int kIndexSection = 4;
constexpr int kSequenceSection = 5;
constexpr int kTabSection = 6;
constexpr size_t kMaxSectionSize = 65535;

size_t Even(size_t n) { return (n + 1) & ~size_t{1}; }

size_t SectionStart(ByteView definition, int n) {
    size_t at = kDefinitionHeadSize;
    for (int k = 1; k < n; ++k) at += definition.U16(kSectionSizeWords + 2 * static_cast<size_t>(k - 1));
    return at;
}

void Reselect(uint8_t* object) {
    SelectPanel(object);
    SelectRuntimeArea(object);
}

bool PointsIntoPanel(const ByteView& v) {
    const ByteView object = StoreObjectView(CurrentPanelObject());
    return v.data() && object.data() && v.data() >= object.data() && v.data() < object.data() + object.size();
}

// The current field across a growth (rule 5): a field of the panel is
// selected again by id, a caller's block stays current as it is.
class KeepCurrentField {
public:
    KeepCurrentField() : entries_(CurrentPointers().field), inPanel_(PointsIntoPanel(entries_.ownB)) {
        if (inPanel_) id_ = CurrentField().Id();
    }
    // After a change of section 3 the ids may not lead to their records until
    // FieldIndex is rebuilt: then a field of the panel is dropped.
    void Restore(bool recordsMoved) const {
        if (!inPanel_) CurrentPointers().field = entries_;
        else if (recordsMoved || SelectFieldById(id_) != 0) ClearCurrentField();
    }

private:
    FieldEntries entries_;
    bool inPanel_;
    int id_ = 0;
};

// Rule 1: the panel object as it was, put back unless the change is kept.
class PanelSnapshot {
public:
    PanelSnapshot() : object_(CurrentPanelObject()), field_(CurrentPointers().field) {
        const ByteView v = StoreObjectView(object_);
        bytes_.assign(v.data(), v.data() + v.size());
        inPanel_ = PointsIntoPanel(field_.ownB);
    }
    PanelSnapshot(const PanelSnapshot&) = delete;
    PanelSnapshot& operator=(const PanelSnapshot&) = delete;
    ~PanelSnapshot() {
        if (kept_ || !object_) return;
        const size_t now = StoreObjectView(object_).size();
        if (now > bytes_.size()) ShrinkObject(object_, static_cast<uint16_t>(now - bytes_.size()));
        else if (now < bytes_.size()) GrowObject(object_, static_cast<uint16_t>(bytes_.size() - now));
        StoreObjectView(object_).CopyIn(0, bytes_.data(), bytes_.size());
        Reselect(object_);
        if (inPanel_) ClearCurrentField();
        else CurrentPointers().field = field_;
    }
    void Keep() { kept_ = true; }

private:
    uint8_t* object_;
    FieldEntries field_;
    std::vector<uint8_t> bytes_;
    bool inPanel_ = false;
    bool kept_ = false;
};

// n > 0 opens n zero bytes at `at` inside the object, n < 0 removes -n
// bytes from there; the object's length follows.
bool OpenOrCloseGap(uint8_t* object, uint8_t* at, int n) {
    if (n > 0) {
        if (!GrowObject(object, static_cast<uint16_t>(n))) return false;
        return ShiftObjectBytes(object, at, n);
    }
    const uint16_t removed = static_cast<uint16_t>(-n);
    return ShiftObjectBytes(object, at + removed, n) && ShrinkObject(object, removed);
}

// (row, column) order; a field at the same place counts as before.
bool NotAfter(const FieldView& f, int row, int column) {
    const int r = f.Number(fb::row), c = f.Number(fb::column);
    return r < row || (r == row && c <= column);
}

ByteView List(int section) {
    const CurrentPointerTable& pointers = CurrentPointers();
    return section == kSequenceSection ? pointers.fieldSequence : pointers.tabOrder;
}

// Opens one entry at index (at most one past the end) and writes the id.
bool InsertListEntry(int section, int index, int id) {
    if (!ResizePanelSection(section, 2 * static_cast<size_t>(index), 2)) return false;
    List(section).SetI16(2 * static_cast<size_t>(index), static_cast<int16_t>(id));
    return true;
}

// AssignFieldIdSlot: the id of a new record at offset, its FieldIndex entry
// made and the record count raised; 0 when no id can be given.
int AssignFieldIdSlot(size_t offset, int requested) {
    int id = requested;
    const int count = FieldIndexCount();
    if (id == 0) {
        id = count + 1;
        for (int k = 1; k <= count; ++k)
            if (CurrentPointers().fieldIndex.U16(2 * static_cast<size_t>(k - 1)) == 0) {
                id = k;
                break;
            }
    }
    if (id <= 0 || id > kMaxFieldId) return 0;
    if (id > count && !ResizePanelSection(kIndexSection, 2 * static_cast<size_t>(count), 2 * (id - count)))
        return 0;
    CurrentPointers().fieldIndex.SetU16(2 * static_cast<size_t>(id - 1), static_cast<uint16_t>(offset + 1));
    SetPanelWord(4, static_cast<int16_t>(PanelWord(4) + 1));
    return id;
}

// The record at offset gets part `part` (0 A, 1 B, 2 C, 3 D) of at least
// `wanted` bytes; the gap opens at the part's end and is zero.
bool GrowRecordPart(size_t offset, int part, size_t wanted) {
    const ElementRecord r = FieldRecordAt(offset);
    const ByteView table = r.Table();
    const size_t total = r.TotalLength();
    size_t sizes[4];
    for (int k = 0; k < 4; ++k) sizes[k] = ClampSize(table.I16(2 * static_cast<size_t>(k)));
    if (wanted > static_cast<size_t>(INT16_MAX)) return false;  // part sizes are signed words
    const size_t fixed = 2 + sizes[0] + sizes[1] + sizes[2];
    size_t room = part == 3 ? (total > fixed ? total - fixed : 0) : sizes[part];
    if (wanted > room) {
        const size_t end = part == 3 ? total : 2 + sizes[0] + (part > 0 ? sizes[1] : 0) + (part > 1 ? sizes[2] : 0);
        const size_t grow = wanted - room;
        if (total + grow > kMaxObjectLength ||
            !ResizePanelSection(kFieldSection, offset + end, static_cast<int>(grow)))
            return false;
        CurrentPointers().fieldSection.SetU16(offset, static_cast<uint16_t>(total + grow));
        room = wanted;
    }
    if (wanted > sizes[part])
        CurrentPointers().fieldSection.SetI16(offset + 2 + 2 * static_cast<size_t>(part), static_cast<int16_t>(wanted));
    return true;
}

// GrowFieldTextPart: part D large enough for the pieces its header lists.
bool GrowFieldTextPart(size_t offset) {
    const ElementRecord r = FieldRecordAt(offset);
    const size_t needed = FieldView(r.Parts()).PieceOffset(kFieldPieceCount + 1);
    const size_t lengthD = ClampSize(r.Table().I16(6));
    if (needed <= lengthD) return true;
    return GrowRecordPart(offset, 3, lengthD + Even(needed - lengthD));
}

// Part D from the caller: converted while the code-page option is on; the
// pieces that are bytes (4, 8 and 9) copied again as they are.
void CopyFieldText(const FieldView& stored, const FieldView& caller) {
    const ByteView to = stored.Entries().baseD;
    const ByteView from = caller.Entries().baseD;
    const size_t n = std::min(to.size(), from.size());
    if (n) ConvertOemToAnsi(static_cast<int>(n), from.data(), to.data());
    for (int piece : {kRawPiece, kPiece8, kHelpKeyPiece}) {
        const size_t at = stored.PieceOffset(piece);
        const size_t length = static_cast<size_t>(stored.PieceLength(piece));
        if (at < n) to.CopyIn(at, from.data() + at, std::min(length, n - at));
    }
}

using ImageName = std::array<uint8_t, 20>;

struct KeptLook {
    uint8_t inputState, subKind, colourId, justify, specialFormat;
    int16_t widthTenths, heightTenths, fontId;
    ImageName imageName;
};

// An image field's first 20 bytes of value: its image (and a second one).
ImageName ImageNameOf(const FieldView& f) {
    ImageName name;
    name.fill(' ');
    if (f.Letter(fc::controlKind) != 'i') return name;
    char form = 0;
    const ByteView value = GetFieldValue(&form);
    if (!value.empty()) std::memcpy(name.data(), value.data(), std::min(value.size(), name.size()));
    return name;
}

// f is the current field.
KeptLook LookOf(const FieldView& f) {
    return {f.Letter(fc::inputState),    f.Letter(fc::subKind),       f.Letter(fc::colourId),
            f.Letter(fc::justify),       f.Letter(fc::specialFormat), f.Number(fb::widthTenths),
            f.Number(fb::heightTenths),  f.Number(fb::fontId),        ImageNameOf(f)};
}

// A shown field with a control follows its new definition.
void UpdateShownControl(const KeptLook& old) {
    const FieldView f = CurrentField();
    const uint8_t kind = f.Letter(fc::controlKind);
    // A display without native controls keeps what such a control shows
    // itself, so its shown fields of those kinds follow the change too.
    const bool drawnControl = GetDisplayKind() != 1 && kind != 0 && kind != 'i';
    if (!(FieldRuntimeFlags(f.Id()) & kFieldShown) || (f.ControlHandle() == 0 && !drawnControl)) return;
    const KeptLook now = LookOf(f);
    const bool sameLook = old.widthTenths == now.widthTenths && old.heightTenths == now.heightTenths &&
                          old.fontId == now.fontId && old.subKind == now.subKind &&
                          old.colourId == now.colourId && old.justify == now.justify;
    if (sameLook && kind != 'i') {
        if (kind == 'p' || kind == 'r' || kind == 'c') {
            const ByteView t = f.Piece(kind == 'p' ? kInitialValuePiece : kCaptionPiece);
            SetControlCaptionText(t.data(), static_cast<int>(t.size()), 0);
        } else if (kind == 'o' || kind == 'l') {
            RefillListControl();
        }
        return;
    }
    if (f.Letter(fc::displayFlags) & 4) {
        ResizeFieldControl();
        return;
    }
    DestroyFieldControl();
    f.SetControlHandle(0);
    SetFieldRuntimeFlags(f.Id(), static_cast<uint8_t>(FieldRuntimeFlags(f.Id()) & ~(kFieldShown | kFieldStateApplied)));
}

// An existing field's TabOrder place follows its tabPosition and state.
bool UpdateTabPlace(int id, uint8_t oldState) {
    const FieldView f = FieldById(id);
    const int wanted = f.Number(fb::tabPosition);
    const uint8_t state = f.Letter(fc::inputState);
    const int place = GetTabOrderPosition(id);
    if (wanted != 0 && wanted != place && state != 'y') {
        RemoveFromTabOrder(id);
        FieldById(id).SetNumber(fb::tabPosition, static_cast<int16_t>(wanted));
        return InsertFieldInTabOrder(id) == 0;
    }
    if (oldState == 'y' && state != 'y' && state != 'g') return place != 0 || InsertFieldInTabOrder(id) == 0;
    if (oldState != 'y' && state == 'y') RemoveFromTabOrder(id);
    return true;
}

}  // namespace

bool ResizePanelSection(int section, size_t offset, int n) {
    uint8_t* object = CurrentPanelObject();
    if (!object || section < 1 || section > kSectionCount) return false;
    if (n == 0) return true;
    const ByteView definition = PanelObjectView(object).Definition();
    if (definition.empty()) return false;
    const size_t sizeWord = kSectionSizeWords + 2 * static_cast<size_t>(section - 1);
    const size_t size = definition.U16(sizeWord);
    const size_t removed = n < 0 ? static_cast<size_t>(-n) : 0;
    if (offset > size || removed > size - offset) return false;
    if (n > 0 && (size + static_cast<size_t>(n) > kMaxSectionSize ||
                  definition.size() + static_cast<size_t>(n) > kMaxObjectLength))
        return false;

    const KeepCurrentField keep;
    if (!OpenOrCloseGap(object, object + kPanelHeadSize + SectionStart(definition, section) + offset, n)) return false;
    const ByteView bytes = StoreObjectView(object);
    const ByteView def = bytes.From(kPanelHeadSize);
    def.SetU16(sizeWord, static_cast<uint16_t>(size + static_cast<size_t>(n)));
    def.SetU16(0, static_cast<uint16_t>(def.U16(0) + n));
    bytes.SetU16(kPanelDefinitionLength, static_cast<uint16_t>(bytes.U16(kPanelDefinitionLength) + n));
    Reselect(object);
    keep.Restore(section == kFieldSection);
    return true;
}

bool ResizeRuntimeArea(size_t offset, int n) {
    uint8_t* object = CurrentPanelObject();
    if (!object) return false;
    if (n == 0) return true;
    const PanelObjectView view(object);
    const ByteView area = view.RuntimeArea();
    const size_t removed = n < 0 ? static_cast<size_t>(-n) : 0;
    if (area.empty() || offset > area.size() || removed > area.size() - offset) return false;
    if (!OpenOrCloseGap(object, area.data() + offset, n)) return false;
    const ByteView bytes = StoreObjectView(object);
    const uint16_t length = static_cast<uint16_t>(bytes.U16(kPanelRuntimeLength) + n);
    bytes.SetU16(kPanelRuntimeLength, length);
    PanelObjectView(object).RuntimeArea().SetU16(0, length);
    SelectRuntimeArea(object);
    return true;
}

bool ReserveFieldRuntimeByte(int id) {
    if (id <= 0 || CurrentPointers().runtimeArea.empty()) return false;
    int count = RuntimeFieldCount();
    if (count < id) {
        if (count & 1) ++count;  // the pad byte of an odd table
        if (count < id) {
            const size_t grow = Even(static_cast<size_t>(id - count));
            if (!ResizeRuntimeArea(kRuntimeFixedSize + static_cast<size_t>(count), static_cast<int>(grow)))
                return false;
            count = id;
        }
        CurrentPointers().runtimeArea.SetI16(kRuntimeFieldCount, static_cast<int16_t>(count));
        SelectRuntimeArea(CurrentPanelObject());
    }
    SetFieldRuntimeFlags(id, 0);
    return true;
}

int RebuildFieldIndex() {
    const ByteView index = CurrentPointers().fieldIndex;
    for (SectionElements::Iterator it = SectionElements(CurrentPointers().fieldSection).begin(),
                                    end = SectionElements(CurrentPointers().fieldSection).end();
         !(it == end); ++it) {
        const int id = (*it).PartB().I16(fb::fieldId);
        if (id > 0 && id <= FieldIndexCount())
            index.SetU16(2 * static_cast<size_t>(id - 1), static_cast<uint16_t>(it.Offset() + 1));
    }
    return 0;
}

int GetTabOrderPosition(int id) { return FindInTabOrder(id) + 1; }

void FindFieldSequencePosition() {
    const FieldView f = CurrentField();
    if (f.Exists()) f.SetNumber(fb::sequencePosition, static_cast<int16_t>(FindInFieldSequence(f.Id()) + 1));
}

void RemoveFromTabOrder(int id) {
    for (int i = TabOrderCount() - 1; i >= 0; --i)
        if (TabOrderEntry(i) == id) ResizePanelSection(kTabSection, 2 * static_cast<size_t>(i), -2);
    FieldById(id).SetNumber(fb::tabPosition, 0);
}

int PlaceFieldOccurrences(int previousId, int id) {
    const FieldView f = FieldById(id);
    if (!f.Exists()) return -1;
    if (IsScrollBarKind(f.Letter(fc::controlKind)) && (f.Letter(fc::layoutFlags) & kLayoutOnItsOwn)) return 0;
    const int row = f.Number(fb::row), column = f.Number(fb::column);
    const int count = FieldSequenceCount();
    int index = 0;
    if (f.IsOccurrence()) {
        const int base = f.BaseId();
        index = std::max(FindInFieldSequence(base), 0);
        if constexpr (kLocalBuild) {
            index = std::min(index + 1, count);
        } else {
            const int group = f.Number(fb::repeatGroupId);
            auto inGroup = [&](int at) {
                const FieldView e = FieldById(FieldSequenceEntry(at));
                return e.Exists() && e.Number(fb::repeatGroupId) == group;
            };
            for (int j = index + 1; j < count; ++j) {
                if (!inGroup(j)) continue;
                index = j;
                if (FieldById(FieldSequenceEntry(j)).IsOccurrence()) break;
            }
            while (index < count && inGroup(index) && NotAfter(FieldById(FieldSequenceEntry(index)), row, column))
                ++index;
        }
    } else if (previousId != 0) {
        index = std::max(FindInFieldSequence(previousId), 0);
        while (index < count) {
            const FieldView e = FieldById(FieldSequenceEntry(index));
            if (!(e.Exists() && (NotAfter(e, row, column) || e.IsOccurrence()))) break;
            ++index;
        }
    }
    if (!InsertListEntry(kSequenceSection, index, id)) return -1;
    FieldById(id).SetNumber(fb::sequencePosition, static_cast<int16_t>(index + 1));
    return 0;
}

int InsertFieldInTabOrder(int id) {
    const FieldView f = FieldById(id);
    if (!f.Exists()) return -1;
    const int asked = f.Number(fb::tabPosition);
    int index = 0;
    if (asked > 0) {
        index = std::min(asked, kMaxFieldId) - 1;
    } else if (f.Number(fb::sequencePosition) != 1) {
        int found = 0;
        for (int s = FindInFieldSequence(id) - 1; s >= 0 && found == 0; --s) {
            const int t = GetTabOrderPosition(FieldSequenceEntry(s));
            if (t > 0) {
                index = t;
                found = FieldSequenceEntry(s);
            }
        }
        const int group = FieldById(found).Number(fb::groupId);
        if (found != 0 && group != 0 && group != f.Number(fb::groupId)) {
            const long here = FieldRecordOffset(id);
            while (index < TabOrderCount()) {
                const int e = TabOrderEntry(index);
                const FieldView g = FieldById(e);
                const long at = FieldRecordOffset(e);
                if (!(g.Number(fb::groupId) == group || (at >= 0 && at < here))) break;
                ++index;
            }
        }
    }
    const int count = TabOrderCount();
    if (index >= count) {
        if (!ResizePanelSection(kTabSection, 2 * static_cast<size_t>(count), 2 * (index + 1 - count))) return -1;
        CurrentPointers().tabOrder.SetI16(2 * static_cast<size_t>(index), static_cast<int16_t>(id));
    } else if (TabOrderEntry(index) == 0) {
        CurrentPointers().tabOrder.SetI16(2 * static_cast<size_t>(index), static_cast<int16_t>(id));
    } else if (!InsertListEntry(kTabSection, index, id)) {
        return -1;
    }
    FieldById(id).SetNumber(fb::tabPosition, static_cast<int16_t>(index + 1));
    return 0;
}

namespace {
// The TabOrder walk of both directions (step +1 or -1).
// Candidates are read by id, not selected: the current field stays as it was,
// and a growth of TabOrder by a state query selects it again itself.
int WalkTabOrder(int fieldId, int step) {
    if (TabOrderCount() == 0) return 0;
    int start = std::max(FindInTabOrder(fieldId), 0);
    const int startId = TabOrderEntry(start);
    int index = start;
    // The focus came back from a tab page's tabs: the walk begins at its start again.
    if (StopAtTabControl(0)) index = start - step;
    for (int steps = 0; steps <= TabOrderCount(); ++steps) {
        const int count = TabOrderCount();
        index += step;
        if (index < 0 || index >= count) {
            // No wrap, or the tabs of a tab page take the focus between its last and first field.
            if (PanelLetter(25) == 'n' || StopAtTabControl(1)) {
                index = start;
                break;
            }
            index = index < 0 ? count - 1 : 0;
        }
        if (index == start) break;
        const int id = TabOrderEntry(index);
        const FieldView candidate = FieldById(id);
        if (!candidate.Exists()) continue;
        const bool enterable = FieldNavigationStateOf(candidate) != 'y';
        if (TabOrderCount() != count) {
            // The state query entered a display-only field: find the places again.
            index = FindInTabOrder(id);
            start = startId != 0 ? std::max(FindInTabOrder(startId), 0) : start;
        }
        if (enterable) break;
    }
    return TabOrderEntry(index);
}
}  // namespace

int NextFieldInTabOrder(int fieldId) { return WalkTabOrder(fieldId, 1); }
int PreviousFieldInTabOrder(int fieldId) { return WalkTabOrder(fieldId, -1); }

int OnFieldChanged(int) { return 0; }

namespace {

// Where a SET-FIELD block goes: the record with its id, or the place in
// (row, column) order for a new one and the field before that place.
struct FieldPlace {
    long replace = -1;
    size_t insertAt = 0;
    int previous = 0;
};

FieldPlace FindFieldPlace(const FieldView& caller) {
    const int callerId = caller.Id();
    const int row = caller.Number(fb::row), column = caller.Number(fb::column);
    FieldPlace place;
    place.insertAt = CurrentPointers().fieldSection.size();
    bool placed = false;
    for (SectionElements::Iterator it = SectionElements(CurrentPointers().fieldSection).begin(),
                                    end = SectionElements(CurrentPointers().fieldSection).end();
         !(it == end); ++it) {
        const FieldView f((*it).Parts());
        if (callerId != 0 && f.Id() == callerId) {
            place.replace = static_cast<long>(it.Offset());
            break;
        }
        if (placed) continue;
        if (!NotAfter(f, row, column)) {
            place.insertAt = it.Offset();
            placed = true;
        } else {
            place.previous = f.Id();
        }
    }
    return place;
}

// A new record at offset: its id, then a zero record with the default
// header. The id, or 0 when none can be given (*result says why).
int MakeNewRecord(size_t offset, const FieldView& caller, bool occurrence, int16_t* result) {
    *result = RC_NOT_DONE;
    const int id = AssignFieldIdSlot(offset, caller.Id());
    if (id == 0) return 0;
    const size_t size = occurrence ? kOccurrenceRecordSize : kFieldFixedSize + Even(ClampSize(caller.Entries().a.I16(6)));
    *result = RC_NO_MEMORY;
    if (size > kMaxObjectLength || !ResizePanelSection(kFieldSection, offset, static_cast<int>(size))) return 0;
    const ByteView r = CurrentPointers().fieldSection.Sub(offset, size);
    r.SetU16(0, static_cast<uint16_t>(size));
    if (occurrence) {
        r.SetI16(2, static_cast<int16_t>(kOccurrenceHeaderSize));
        r.SetI16(4, static_cast<int16_t>(kOccurrencePartBSize));
    } else {
        r.SetI16(2, static_cast<int16_t>(kFieldHeaderSize));
        r.SetI16(4, static_cast<int16_t>(kFieldPartBSize));
        r.SetI16(6, static_cast<int16_t>(kFieldPartCSize));
        r.SetI16(8, static_cast<int16_t>(size - kFieldFixedSize));
    }
    *result = RC_OK;
    return id;
}

// An existing record at offset: what the display compares and its control
// handle are kept, and its parts grow to the caller's (rule 3).
bool PrepareExistingRecord(size_t offset, const FieldView& caller, KeptLook* old, uint32_t* handle) {
    SelectFieldAtOffset(offset);
    *old = LookOf(CurrentField());
    *handle = CurrentField().ControlHandle();
    CurrentPointers().field = caller.Entries();
    if (FieldView(FieldRecordAt(offset).Parts()).IsOccurrence()) return true;
    const ByteView a = caller.Entries().a;
    const size_t wanted[4] = {std::min(a.size(), kFieldHeaderSize), std::min(caller.Entries().ownB.size(), kFieldPartBSize),
                              std::min(Even(caller.Entries().baseC.size()), kFieldPartCSize),
                              Even(ClampSize(a.I16(6)))};
    for (int part = 0; part < 4; ++part)
        if (!GrowRecordPart(offset, part, wanted[part])) return false;
    return true;
}

// The caller's numbers into the record at offset, then (not for an
// occurrence) its piece lengths, letters and pieces.
bool CopyCallerRecord(size_t offset, const FieldView& caller, int id, uint32_t handle, bool occurrence) {
    const ElementRecord r = FieldRecordAt(offset);
    const FieldView stored(r.Parts());
    CopyPart(r.PartB(), caller.Entries().ownB);
    stored.SetNumber(fb::fieldId, static_cast<int16_t>(id));
    stored.SetControlHandle(handle);  // rule 4
    if (occurrence) return true;
    const ByteView callerA = caller.Entries().a;
    const ByteView table = r.Table();
    for (size_t w = 4; 2 * w + 2 <= table.size(); ++w)
        table.SetI16(2 * w, 2 * w + 2 <= callerA.size() ? callerA.I16(2 * w) : int16_t{0});
    CopyPart(r.PartC(), caller.Entries().baseC);
    CopyFieldText(FieldView(FieldRecordAt(offset).Parts()), caller);
    return GrowFieldTextPart(offset);
}

// A new field enters FieldSequence and (unless display only) TabOrder, gets
// its runtime byte and counts in the panel's area positions.
bool EnterNewField(int previous, int id) {
    if (PlaceFieldOccurrences(previous, id) != 0) return false;
    if (FieldById(id).Letter(fc::inputState) != 'y' && InsertFieldInTabOrder(id) != 0) return false;
    if (!ReserveFieldRuntimeByte(id)) return false;
    SelectFieldById(id);
    SetPanelWord(5, static_cast<int16_t>(PanelWord(5) + 1));
    SetPanelWord(9, 0);
    return true;
}

// A field the runtime draws on a painted window leaves nothing of its old
// size behind: the larger of both areas is erased. A media field set again
// to play once with the same clip plays it again.
void EraseChangedDrawnField(const KeptLook& old) {
    const FieldView f = CurrentField();
    if (f.ControlHandle() != 0 || CurrentPointers().window.c.Byte(wc::paint2) != 2) return;
    const KeptLook now = LookOf(f);
    const bool isImage = f.Letter(fc::controlKind) == 'i';
    const bool resized = old.widthTenths != now.widthTenths || old.heightTenths != now.heightTenths;
    const bool image = isImage && (old.subKind != now.subKind || old.specialFormat != now.specialFormat ||
                                   old.imageName != now.imageName);
    if (resized || image) {
        f.SetNumber(fb::widthTenths, std::max(old.widthTenths, now.widthTenths));
        f.SetNumber(fb::heightTenths, std::max(old.heightTenths, now.heightTenths));
        EraseFieldDisplay();
        f.SetNumber(fb::widthTenths, now.widthTenths);
        f.SetNumber(fb::heightTenths, now.heightTenths);
    }
    const uint8_t letter = CurrentField().Letter(fc::dataClass);
    if (isImage && old.imageName == now.imageName && (letter == 'c' || letter == 'x')) {
        // The clip is named as on display: after the value's first 8 characters.
        char form = 0;
        StartFieldMedia(GetFieldValue(&form).From(kImageNameAt));
    }
}

// A changed field: the lists and a control on display follow the change.
bool FollowChangedField(int id, const KeptLook& old) {
    SelectFieldById(id);
    FindFieldSequencePosition();
    if (!UpdateTabPlace(id, old.inputState)) return false;
    SelectFieldById(id);
    UpdateShownControl(old);
    SelectFieldById(id);
    EraseChangedDrawnField(old);
    return true;
}

// The data record's length covers the field.
void CoverFieldInDataRecord(int id) {
    SelectFieldById(id);
    const int end = CurrentField().Number(fb::dataOffset) + CurrentField().Number(fb::dataLength);
    if (end > PanelWord(6) && end <= 32767) SetPanelWord(6, static_cast<int16_t>(end));
}

}  // namespace

int16_t SetField(uint8_t* block) {
    const CurrentPointerTable& pointers = CurrentPointers();
    if (!block || !CurrentPanelObject() || pointers.panelDefinition.empty() || pointers.runtimeArea.empty())
        return RC_NOT_DONE;
    const CompositeBlock callerBlock = FieldBlockView(block);
    const FieldView caller(callerBlock.Parts());
    if (!caller.Exists()) return RC_NOT_DONE;  // a block without numbers names no field
    const int callerId = caller.Id();
    const int tab = caller.Number(fb::tabPosition);
    if (callerId < 0 || callerId > kMaxFieldId || tab < 0 || tab > kMaxFieldId) return RC_NOT_DONE;
    const bool occurrence = caller.IsOccurrence();
    if (occurrence) {
        const FieldView base = FieldById(caller.Number(fb::baseFieldId));
        if (!base.Exists() || base.IsOccurrence()) return RC_NOT_DONE;
    }
    PanelSnapshot snapshot;
    // The caller's parts are current while the place is found.
    CurrentPointers().field = caller.Entries();
    const FieldPlace place = FindFieldPlace(caller);
    const bool isNew = place.replace < 0;
    // A block may not turn a field into an occurrence record or back (rule 3).
    if (!isNew && FieldView(FieldRecordAt(static_cast<size_t>(place.replace)).Parts()).IsOccurrence() != occurrence)
        return RC_NOT_DONE;
    const size_t offset = isNew ? place.insertAt : static_cast<size_t>(place.replace);
    int id = callerId;
    KeptLook old{};
    uint32_t handle = 0;
    if (isNew) {
        int16_t result = RC_OK;
        id = MakeNewRecord(offset, caller, occurrence, &result);
        if (id == 0) return result;
    } else if (!PrepareExistingRecord(offset, caller, &old, &handle)) {
        return RC_NO_MEMORY;
    }
    if (!CopyCallerRecord(offset, caller, id, handle, occurrence)) return RC_NO_MEMORY;
    RebuildFieldIndex();
    if (SelectFieldAtOffset(offset) == 0 || !CurrentField().Exists()) return RC_NOT_DONE;
    const FieldView f = CurrentField();
    if (!kLocalBuild && IsListKind(f.Letter(fc::controlKind)) && f.Number(fb::itemWidth) == 0)
        f.SetNumber(fb::itemWidth, 1);
    if (!(isNew ? EnterNewField(place.previous, id) : FollowChangedField(id, old))) return RC_NO_MEMORY;
    CoverFieldInDataRecord(id);
    OnFieldChanged(isNew ? 1 : 0);
    snapshot.Keep();
    return RC_OK;
}

}  // namespace kiv
