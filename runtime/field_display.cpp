#include "runtime/field_display.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "runtime/blocks.h"
#include "runtime/build.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_edit_input.h"
#include "runtime/field_kind_input.h"
#include "runtime/field_navigation.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/font_colour_tables.h"
#include "runtime/group_record.h"
#include "runtime/help_popup.h"
#include "runtime/input_checks.h"
#include "runtime/key_translation.h"
#include "runtime/national.h"
#include "runtime/object_store.h"
#include "runtime/panel_object.h"
#include "runtime/picture.h"
#include "runtime/repeat_group.h"
#include "runtime/repeat_group_rows.h"
#include "runtime/scratch_bytes.h"
#include "runtime/results.h"
#include "runtime/static_items.h"
#include "runtime/view_geometry.h"
#include "runtime/window_list.h"

namespace kiv {

namespace {

constexpr size_t kTextSize = static_cast<size_t>(kDisplayTextSize);
// Panel letters read here (properties part C).
constexpr size_t kImagesFirstLetter = 30;   // 0x80 image fields painted first; 32 bordered colour 7
constexpr size_t kMnemonicLetter = 66;      // 64: '~' marks the key letter
constexpr size_t kPaintOptionsLetter = 67;  // 2: no values, frames, statics shown
constexpr size_t kRedrawFramesLetter = 75;  // nonzero: frames on every paint (the FullPaintFlag)
constexpr size_t kDefaultButtonWord = 11;
constexpr uint8_t kWindowButtonState = 0x80;  // window part C byte 28: a button has a state

uint8_t Kind(const FieldView& f) { return f.Letter(fc::controlKind); }
bool NativeControls() { return GetDisplayKind() == 1; }
bool FramesEveryPaint() { return PanelLetter(kRedrawFramesLetter) != 0; }
// What was shown and applied is each field's own: every row of a repeat
// group has its own control or drawing.
uint8_t Flags(const FieldView& f) { return FieldRuntimeFlags(f.Id()); }
void SetFlags(const FieldView& f, uint8_t v) { SetFieldRuntimeFlags(f.Id(), v); }
bool Shown(const FieldView& f) { return (Flags(f) & kFieldShown) != 0; }

void MarkWindowButtonState() {
    ByteView c = CurrentPointers().window.c;
    c.SetByte(wc::flags, static_cast<uint8_t>(c.Byte(wc::flags) | kWindowButtonState));
}

// What one paint of a field works with.
struct FieldPaint {
    FieldView field;
    std::array<uint8_t, kTextSize> text;  // each paint fills it before use
    int length = 0;
    int first = 0;
    uint8_t colour = 0;
    bool firstShown = false;  // not yet shown before this paint
};

void ApplyState(int16_t code) {
    if (code != kStateNone) SetControlState(code);
}

void DrawFrameOf(const FieldView& f, uint8_t letter) {
    DrawFieldFrame(static_cast<int16_t>(PanelWord(2) + f.Number(fb::row)),
                   static_cast<int16_t>(PanelWord(3) + f.Number(fb::column)), f.Number(fb::widthTenths),
                   f.Number(fb::heightTenths), letter, 0, 0);
}

// The frame of a control field: '3' and 't' become 'S' and 'T' around it.
void DrawControlFrame(const FieldPaint& p) {
    const uint8_t border = p.field.Letter(fc::borderStyle);
    if (border != '3' && border != 't') return;
    if (FramesEveryPaint() || p.firstShown) DrawFrameOf(p.field, border == '3' ? 'S' : 'T');
}

int16_t ControlStateAndLetter(uint8_t* letter, bool* flagsChanged = nullptr);

// What a text field's paint draws, its lookups made: the text aside, a paint
// of the field again finds the same while nothing has changed the runtime's
// state, so the per-key paint of the field being typed into keeps it.
struct TextPaintPlan {
    bool hidden = false;
    bool frame = false;
    bool secure = false;     // input state 's': '*' for every character shown
    bool greyed = false;     // input state 'g': drawn again in colour 10
    bool mnemonics = false;  // '~' marks the key letter
    bool steady = false;     // the lookups changed nothing: a paint again finds the same
    uint8_t border = 0;
    uint8_t colour = 0;
    int style = 0;
    int row = 0, column = 0, widthTenths = 0, heightTenths = 0;
};

TextPaintPlan PlanTextPaint(const FieldPaint& p) {
    const FieldView& f = p.field;
    TextPaintPlan plan;
    // The input state letter once: asking again after the state is applied
    // gives the same letter, as a hidden field has returned by then.
    uint8_t letter = 0;
    bool changed = false;
    const int16_t state = ControlStateAndLetter(&letter, &changed);
    plan.steady = !changed;
    if (state == kStateHidden || (Flags(f) & kFieldHidden)) {
        plan.hidden = true;
        return plan;
    }
    plan.border = f.Letter(fc::borderStyle);
    // A paint after the window was cleared draws the frames again too.
    const bool fullPaint = CurrentPointers().properties.c.Byte(kFullPaintFlag) != 0;
    plan.frame = plan.border != 0 && (FramesEveryPaint() || p.firstShown || fullPaint || state != kStateNone);
    plan.secure = letter == 's';
    plan.greyed = letter == 'g';
    plan.mnemonics = (PanelLetter(kMnemonicLetter) & 64) != 0;
    plan.colour = p.colour;
    if (plan.border != 0 && (plan.colour == 0 || plan.colour == 4) && (PanelLetter(kImagesFirstLetter) & 32))
        plan.colour = 7;
    plan.style = f.Letter(fc::subKind) == 'm' ? 0x80 | plan.border : plan.border;
    plan.row = PanelWord(2) + f.Number(fb::row);
    plan.column = PanelWord(3) + f.Number(fb::column);
    plan.widthTenths = f.Number(fb::widthTenths);
    plan.heightTenths = f.Number(fb::heightTenths);
    return plan;
}

// The text into the field's box; a disabled field again in colour 10.
void DrawPaintBoxes(const TextPaintPlan& plan, const uint8_t* text, int count) {
    DrawBoxCharacters(plan.row, plan.column, plan.widthTenths, plan.heightTenths, text, plan.colour, count, plan.style);
    if (plan.greyed)
        DrawBoxCharacters(plan.row, plan.column, plan.widthTenths, plan.heightTenths, text, 10, count, plan.style);
}

// A secure field's or a key letter's text is a changed copy; kept out of the
// paint on every key, which draws the text as it is.
[[gnu::noinline]] void DrawChangedText(const TextPaintPlan& plan, const uint8_t* text, int limit, int first) {
    std::array<uint8_t, kTextSize> shown;
    std::memcpy(shown.data(), text, static_cast<size_t>(limit));
    int mnemonic = -1;
    if (plan.secure)
        for (int i = 0; i < limit; ++i)
            if (shown[i] != ' ') shown[i] = '*';
    if (plan.mnemonics) {
        const uint8_t* tilde = static_cast<const uint8_t*>(std::memchr(shown.data(), '~', static_cast<size_t>(limit)));
        if (tilde) {
            mnemonic = static_cast<int>(tilde - shown.data());
            std::memmove(shown.data() + mnemonic, shown.data() + mnemonic + 1, static_cast<size_t>(limit - mnemonic - 1));
            shown[limit - 1] = ' ';
        }
    }
    const int count = limit - first;
    DrawPaintBoxes(plan, shown.data() + first, count);
    if (mnemonic >= first)
        UnderlineMnemonic(static_cast<int16_t>(plan.row), static_cast<int16_t>(plan.column),
                          static_cast<int16_t>(mnemonic - first),
                          ByteView(shown.data() + first, static_cast<size_t>(count)), plan.colour);
}

void DrawTextPaint(const TextPaintPlan& plan, const uint8_t* text, int length, int firstShown) {
    if (plan.frame)
        DrawFieldFrame(static_cast<int16_t>(plan.row), static_cast<int16_t>(plan.column), plan.widthTenths,
                       plan.heightTenths, plan.border, 0, 0);
    const int limit = std::clamp(length, 0, static_cast<int>(kTextSize));
    const int first = std::clamp(firstShown, 0, limit);
    if (plan.secure || plan.mnemonics) DrawChangedText(plan, text, limit, first);
    else DrawPaintBoxes(plan, text + first, limit - first);
}

void PaintTextField(FieldPaint& p) {
    const TextPaintPlan plan = PlanTextPaint(p);
    if (plan.hidden) {
        EraseFieldDisplay();
        return;
    }
    DrawTextPaint(plan, p.text.data(), p.length, p.first);
}

void PaintEditControl(FieldPaint& p) {
    DrawControlFrame(p);
    SetControlText(p.field.Number(fb::occurrence), p.text.data(), p.length);
    ApplyState(ComputeControlState());
    if (p.firstShown) UpdateCurrentWindow();
}

void PaintPushButton(FieldPaint& p) {
    const int16_t state = ComputeControlState();
    ApplyState(state);
    if (state != kStateNone && state != kStateNormal) MarkWindowButtonState();
    if (p.field.Letter(fc::dataClass) == 1) SetPanelWord(kDefaultButtonWord, p.field.Id());
}

void PaintCheckOrRadio(FieldPaint& p) {
    const FieldView& f = p.field;
    const int occurrence = f.Number(fb::occurrence);
    if (p.firstShown) {
        const ByteView initial = f.Piece(kInitialValuePiece), values = f.Piece(kValueListPiece);
        const size_t n = ClampSize(f.Number(fb::dataLength));
        if (n > 0 && initial.size() >= n && values.size() >= n && std::memcmp(initial.data(), values.data(), n) == 0)
            SetSelectionState(3, occurrence);
    }
    const int current = IsFieldSelected(occurrence);
    const int read = ReadSelectionState(1, current);
    const bool changed = (read != 0) != (current != 0);
    if (changed) SetSelectionState(read != 0 ? 1 : 0, occurrence);
    if (p.firstShown || changed || CurrentPointers().RowsShownFlag || f.Number(fb::repeatGroupId) != 0)
        SetControlCheck(static_cast<int16_t>(read != 0), BoundDataArea());
    ApplyState(ComputeControlState());
    if (p.firstShown) UpdateCurrentWindow();
}

// The font and control lists are filled by the window layer; the item that
// begins with the data's choice is selected.
void SelectSpecialListChoice(ByteView data) {
    if (data.empty() || data.Byte(0) == 0 || data.Byte(0) == ' ') return;
    const std::string choice = Trimmed(data);
    SelectListString(ByteView(reinterpret_cast<uint8_t*>(const_cast<char*>(choice.data())), choice.size()));
}

size_t DirectoryPart(const std::string& path) {
    const size_t slash = path.rfind('\\');
    return slash == std::string::npos ? 0 : slash + 1;
}

// The path a file or directory list shows, from the caller's data (a copy:
// the caller's storage is never extended). Empty data takes the current
// directory, which is also written back when it fits.
std::string ListedPath(int type, ByteView data) {
    std::string value = Trimmed(data);
    if (value.empty()) {
        char cwd[kTextSize];
        std::string dir = getcwd(cwd, sizeof cwd) ? cwd : "";
        if (dir.empty() || dir.back() != '/') dir += '/';
        if (dir.size() <= data.size()) {
            data.Fill(' ');
            data.CopyIn(0, reinterpret_cast<const uint8_t*>(dir.data()), dir.size());
            ConvertAnsiToOem(static_cast<int>(dir.size()), data.data(), data.data());
        }
        value = dir;
    } else {
        ConvertOemToAnsi(static_cast<int>(value.size()), reinterpret_cast<const uint8_t*>(value.data()),
                         reinterpret_cast<uint8_t*>(value.data()));
    }
    std::replace(value.begin(), value.end(), '/', '\\');
    if (type == 2) {
        if (value.size() >= 2 && value.compare(value.size() - 2, 2, "\\\\") == 0) {
            value.pop_back();
            if (value.size() < data.size()) data.SetByte(value.size(), ' ');
        } else if (value.empty() || value.back() != '\\') {
            value += '\\';
        }
        return value;
    }
    const size_t dir = DirectoryPart(value);
    if (value.find_first_of("*?", dir) != std::string::npos) return value;
    return value.substr(0, dir);
}

// A list filled for a filter keeps it while the path names only its directory
// (a file chosen from it); a changed filter refills.
bool SameListedPath(ByteView remembered, const std::string& path) {
    size_t n = 0;
    while (n < remembered.size() && remembered.Byte(n) != 0) ++n;
    const std::string old(reinterpret_cast<const char*>(remembered.data()), n);
    if (old == path) return true;
    const size_t dir = DirectoryPart(path);
    return dir == path.size() && old.size() > dir && old.compare(0, dir, path) == 0 &&
           (old[dir] == '*' || old[dir] == '?');
}

}  // namespace

void FillSpecialList(int type, bool shown) {
    const FieldView f = CurrentField();
    const ByteView data = DataItem(f);
    if (type == 3 || type == 4) {
        SelectSpecialListChoice(data);
        return;
    }
    // A list has one record: -1 finds it without moving its item number.
    ByteView remembered = FindOccurrenceRecord(kValueRecord, -1);
    const bool keep = shown && (!FramesEveryPaint() || NativeControls());
    if (data.empty() && keep && !remembered.empty()) return;
    const std::string path = data.empty() ? std::string() : ListedPath(type, data);
    if (keep && !remembered.empty() && SameListedPath(remembered, path)) return;
    std::vector<uint8_t> copy(path.begin(), path.end());
    copy.push_back(0);
    FillDirectoryList(copy.data(), static_cast<int>(path.size()), type);
    if (remembered.empty()) remembered = AddOccurrenceRecord(kValueRecord, 0);
    if (remembered.empty()) return;
    remembered.Fill(0);
    // One byte stays 0: the record ends the remembered path.
    remembered.CopyIn(0, reinterpret_cast<const uint8_t*>(path.data()), std::min(path.size(), remembered.size() - 1));
}

namespace {

void PaintListBox(FieldPaint& p) {
    const FieldView& f = p.field;
    DrawControlFrame(p);
    const ByteView initial = f.Piece(kInitialValuePiece);
    if (const int type = GetSpecialListType(initial.data(), static_cast<int>(initial.size())); type != 0) {
        FillSpecialList(type, !p.firstShown);
        ApplyState(ComputeControlState());
        if (p.firstShown) UpdateCurrentWindow();
        return;
    }
    const int occurrence = f.Number(fb::occurrence);
    const int item = std::max<int>(f.Number(fb::itemWidth), 1);
    const int current = IsFieldSelected(occurrence);
    const int read = ReadSelectionState(std::max(f.Number(fb::widthChars) / item, 1), current);
    if (read != current) {
        if (current) SetSelectionState(0, current);
        if (read) SetSelectionState(1, read);
    }
    if (read != current || p.firstShown) SelectListValue(f.Piece(kInitialValuePiece), static_cast<int16_t>(read));
    ApplyState(ComputeControlState());
    if (p.firstShown) UpdateCurrentWindow();
}

void PaintComboBox(FieldPaint& p) {
    DrawControlFrame(p);
    SelectComboValue(p.text.data(), p.length);
    ApplyState(ComputeControlState());
}

// The remembered position of a scroll bar: its value record's first word.
int16_t RememberedPosition(const FieldView& f) {
    return FindOccurrenceRecord(kValueRecord, f.Number(fb::occurrence)).I16(0);
}

void PaintScrollBar(FieldPaint& p) {
    const FieldView& f = p.field;
    if (f.Number(fb::repeatGroupId) != 0) return;  // the group moves its own bar
    int position = RememberedPosition(f);
    if (const uint8_t* area = (CurrentPointers().RuntimeMode & 1)
                                  ? nullptr
                                  : BoundAreaByte(kRuntimeControlArea, f.Number(fb::areaIndex), 1)) {
        position = *area > 100 ? 0 : *area;
    } else if (const ByteView data = BoundDataArea().Sub(ClampSize(f.Number(fb::dataOffset)),
                                                         ClampSize(f.Number(fb::dataLength)));
               !data.empty() && data.size() == ClampSize(f.Number(fb::dataLength))) {
        if (data.Byte(0) == 0 || data.Byte(0) == ' ') {
            int v = position;
            for (size_t i = data.size(); i-- > 0; v /= 10) data.SetByte(i, static_cast<uint8_t>('0' + v % 10));
        } else {
            int v = 0;
            for (size_t i = 0; i < data.size(); ++i)
                if (data.Byte(i) >= '0' && data.Byte(i) <= '9') v = std::min(v * 10 + (data.Byte(i) - '0'), 32767);
            position = v;
        }
    }
    if (position != RememberedPosition(f) || p.firstShown) {
        ByteView record = FindOccurrenceRecord(kValueRecord, f.Number(fb::occurrence));
        if (record.empty()) record = AddOccurrenceRecord(kValueRecord, f.Number(fb::occurrence));
        record.SetI16(0, static_cast<int16_t>(position));
        SetScrollBarPosition(static_cast<int16_t>(position), 0);
    }
    ApplyState(ComputeControlState());
    if (p.firstShown) UpdateCurrentWindow();
}

// The image named in a value: what follows its first `skip` characters.
ByteView ImageName(const FieldPaint& p, int skip) {
    if (p.length <= skip) return ByteView();
    return ByteView(const_cast<uint8_t*>(p.text.data()) + skip, static_cast<size_t>(p.length - skip));
}

void PaintImageField(FieldPaint& p) {
    const FieldView& f = p.field;
    const uint8_t imageKind = f.Letter(fc::dataClass);
    bool selectionChanged = false;
    if (imageKind == 3 || imageKind == 4) {
        const int occurrence = f.Number(fb::occurrence);
        const int current = IsFieldSelected(occurrence);
        const int read = ReadSelectionState(1, current);
        if ((read != 0) != (current != 0)) {
            SetSelectionState(read != 0 ? 3 : 2, occurrence);
            selectionChanged = true;
        }
    }
    if (!p.firstShown) {
        const int16_t state = ComputeControlState();
        if (state != kStateNone && state != kStateNormal) MarkWindowButtonState();
        if (state == kStateNone && !selectionChanged) {
            if (FramesEveryPaint()) CurrentPointers().ImageShownFlag = 1;
            return;
        }
        if (f.ControlHandle() != 0) {
            ApplyState(state);
            RepaintFieldControl();
            return;
        }
        if (imageKind > 10 && imageKind != 0) return;
        SetFlags(f, static_cast<uint8_t>(Flags(f) & ~kFieldShown));
        CurrentPointers().ImageShownFlag = 1;
        return;
    }
    // The name after the value's first 8 characters, as the drawing looks it
    // up: one cache slot under one key. Kinds 0 and 1 name a pressed image
    // after 20 characters.
    if (const ByteView name = ImageName(p, kImageNameAt); !name.empty()) LoadFieldImage(name);
    if ((imageKind == 0 || imageKind == 1) && p.length > static_cast<int>(kPressedImageAt))
        LoadFieldImage(ImageName(p, kPressedImageAt));
    CurrentPointers().ImageShownFlag = 1;
}

// The control of a field shown for the first time.
void CreateFieldControl(FieldPaint& p) {
    switch (Kind(p.field)) {
    case 'e': CreateEditControl(); break;
    case 'p': CreatePushButton(ByteView(p.text.data(), static_cast<size_t>(p.length))); break;
    case 'r':
    case 'c': CreateCheckOrRadioButton(ByteView(p.text.data(), static_cast<size_t>(p.length))); break;
    case 'l': CreateListBox(p.text.data(), p.length); break;
    case 'o': CreateComboBox(p.text.data(), p.length); break;
    case 'v':
    case 'h': CreateScrollBarControl(); break;
    default: break;
    }
}

void PaintField(FieldPaint& p) {
    switch (Kind(p.field)) {
    case 0: PaintTextField(p); break;
    case 'e': NativeControls() ? PaintEditControl(p) : PaintTextField(p); break;
    case 'p': PaintPushButton(p); break;
    case 'r':
    case 'c': PaintCheckOrRadio(p); break;
    case 'l': PaintListBox(p); break;
    case 'o': PaintComboBox(p); break;
    case 'i': PaintImageField(p); break;
    case 'v':
    case 'h': PaintScrollBar(p); break;
    default: PaintTextField(p); break;
    }
}

// The display text of the current field into p.text.
void FillDisplayText(FieldPaint& p) {
    const FieldView& f = p.field;  // taken again after GetFieldValue
    p.text.fill(' ');
    const uint8_t kind = Kind(f);
    auto copy = [&](ByteView from) {
        p.length = static_cast<int>(std::min(from.size(), kTextSize));
        if (p.length > 0) std::memcpy(p.text.data(), from.data(), static_cast<size_t>(p.length));
    };
    if (kind == 'p') return copy(f.Piece(kInitialValuePiece));
    if (kind == 'r' || kind == 'c') return copy(f.Piece(kCaptionPiece));
    char form = 0;
    const ByteView value = GetFieldValue(&form);
    p.field = CurrentField();
    if (kind == 'i') return copy(value);  // an image's value names it
    if (kind == 'l' || kind == 'o') {
        const bool items = form == 'p' && f.Number(fb::itemWidth) >= static_cast<int>(value.size());
        copy(items ? f.Piece(kInitialValuePiece) : value);
        if (items) ConvertOemToAnsi(p.length, p.text.data(), p.text.data());
        return;
    }
    const PictureField picture = MakePictureField(f);
    if (IsFreeTextField(picture)) {
        copy(value);
        if (form == 'p') ConvertOemToAnsi(p.length, p.text.data(), p.text.data());
        return;
    }
    if (kind == 0 && form == 'p' && value.Byte(0) == 0xFF) {
        p.length = 0;
        return;
    }
    // Edited from a copy: the caller's data is never rewritten by a paint.
    std::vector<uint8_t> source(value.data(), value.data() + value.size());
    const int width = kind == 'e' ? f.Number(fb::widthChars) : GetFieldWidth(picture);
    p.length = std::clamp(width, 0, static_cast<int>(kTextSize));
    EditValueForDisplay(picture, source.data(), static_cast<int>(source.size()), form,
                        ByteView(p.text.data(), static_cast<size_t>(p.length)));
    if (kind == 0 && f.Number(fb::repeatGroupId) != 0) {
        const ElementParts group = CurrentPointers().repeatGroup;
        if (SelectRepeatGroup(f.Number(fb::repeatGroupId)) == 0)
            p.first = CurrentPointers().repeatGroup.b.I16(rb::textOffset);
        CurrentPointers().repeatGroup = group;
    }
}

// Selects every id of the current panel in section order, calling each(view).
template <typename Each>
void ForEachField(Each each) {
    std::vector<int> ids;
    for (size_t at = 0, step; (step = SelectFieldAtOffset(at)) != 0; at += step) {
        const FieldView f = CurrentField();
        if (f.Exists()) ids.push_back(at);  // the offset, as occurrences share ids
    }
    for (int at : ids)
        if (SelectFieldAtOffset(static_cast<size_t>(at)) != 0) each(CurrentField());
}

void PaintImageFields(bool onlyUnshown) {
    ForEachField([&](const FieldView& f) {
        if (Kind(f) == 'i' && (!onlyUnshown || !Shown(f))) RepaintField();
    });
}

// Frames of the repeat groups: frame style 'l' (lined) or the others.
void DrawRepeatGroupFrames(bool lined) {
    for (size_t at = 0, step; (step = SelectNextRepeatGroup(at)) != 0; at += step) {
        const bool isLined = CurrentPointers().repeatGroup.c.Byte(rc::frame) == 'l';
        if (isLined == lined) DrawRepeatGroupFrame();
    }
}

void DrawGroupFrames(bool raised) {
    for (size_t at = 0, step; (step = SelectNextGroup(at)) != 0; at += step) {
        const uint8_t frame = CurrentPointers().group.c.Byte(gc::frame);
        if ((frame == '3' || frame == 't') == raised) DrawGroupFrame();
    }
}

void DrawStaticItems() {
    for (size_t at = 0, step; (step = SelectNextStaticItem(at)) != 0; at += step) DrawStaticItem();
}

// Repeat groups whose rows wait for the caller (a row request was raised).
std::vector<int> GroupsWaitingForRows() {
    std::vector<int> waiting;
    std::vector<int> ids;
    for (size_t at = 0, step; (step = SelectNextRepeatGroup(at)) != 0; at += step)
        ids.push_back(CurrentPointers().repeatGroup.b.I16(rb::id));
    for (int id : ids)
        if (SelectRepeatGroup(id) == 0 && RepeatGroupSlot() != 0 && PrepareRepeatGroupRows() != 0) waiting.push_back(id);
    return waiting;
}

// Colour-hold groups in repeat groups: the group's current occurrence keeps
// its highlight when the panel is shown.
void ShowHeldGroupOccurrences() {
    std::vector<int> held;
    for (size_t at = 0, step; (step = SelectNextGroup(at)) != 0; at += step) {
        const ElementParts& g = CurrentPointers().group;
        if (g.c.Byte(gc::kind) != 'h') continue;
        const std::vector<int> members = GroupMembers(GroupElement(g.b.I16(gb::id)));
        if (!members.empty() && FieldById(members.front()).Number(fb::repeatGroupId) != 0) held.push_back(g.b.I16(gb::id));
    }
    for (int id : held) {
        const ByteView r = RepeatGroupElement(FieldById(GroupMembers(GroupElement(id)).front()).Number(fb::repeatGroupId)).PartB();
        const int occurrence = r.size() > rb::currentOccurrence ? std::max<int>(r.I16(rb::currentOccurrence), 1) : 1;
        if (SelectGroup(id) == 0) ShowGroupFields(kGroupHighlighted, occurrence);
    }
}

ActiveEdit activeEdit;

// Copies n bytes over `to`; true when any of them differed. Edit texts are
// short and compared on every key: eight bytes at a time, the last eight
// overlapping the ones before.
bool CopyNotingChange(uint8_t* to, const uint8_t* from, size_t n) {
    uint64_t diff = 0;
    auto copy = [&](size_t at) {
        const uint64_t word = LoadU64(from + at);
        diff |= word ^ LoadU64(to + at);
        StoreU64(to + at, word);
    };
    if (n < 8) {
        for (size_t i = 0; i < n; ++i) {
            diff |= to[i] ^ from[i];
            to[i] = from[i];
        }
        return diff != 0;
    }
    for (size_t at = 0; at + 8 < n; at += 8) copy(at);
    copy(n - 8);
    return diff != 0;
}

// The published buffer as it was drawn last, with its first shown character.
struct LastPaint {
    std::array<uint8_t, kTextSize> text;
    size_t width = 0;
    int first = 0;
    bool valid = false;
} lastPainted;

// The paint of the field being typed into, as PaintEditText found it: the
// loop's paint on the next key draws with it while the state epoch stands and
// its lookups changed nothing.
struct EditPaint {
    TextPaintPlan plan;
    int16_t fieldId = 0;
    int16_t fontId = 0;
    int16_t drawKind = 0;
    uint64_t epoch = 0;
    bool valid = false;
} editPaint;

}  // namespace

void PublishActiveEdit(const ActiveEdit& edit) {
    activeEdit = edit;
    lastPainted.valid = false;
    editPaint.valid = false;
}

const ActiveEdit* GetActiveEditBuffer() { return activeEdit.fieldId != 0 && activeEdit.text ? &activeEdit : nullptr; }

int CommitActiveEdit() {
    const ActiveEdit edit = activeEdit;
    const bool control = !edit.text && edit.controlText && edit.modified;
    if (edit.fieldId == 0 || (!edit.text && !control) || (edit.text && edit.modified && !*edit.modified)) return 1;
    const KeepCurrentField keep;
    const ElementParts group = CurrentPointers().repeatGroup;
    int result = 1;
    if (SelectFieldById(edit.fieldId) == 0 && GetFieldInputState() != 'p') {
        const FieldView f = CurrentField();
        const size_t width = static_cast<size_t>(std::clamp(edit.width, 0, static_cast<int>(kTextSize)));
        if (!control) {
            std::array<uint8_t, kTextSize> text{};
            std::memcpy(text.data(), edit.text, width);
            StoreFieldInput(ByteView(text.data(), width));
            // Display-form data keeps the text as it is shown once left.
            if (MakePictureField(f).displayForm) FormatFieldValue(ByteView(text.data(), width), 0);
        } else if (ReadControlText(ByteView(edit.controlText, width)) != 0) {
            StoreFieldInput(ByteView(edit.controlText, width));
            *edit.modified = true;
        }
        result = 0;
    }
    CurrentPointers().repeatGroup = group;
    return result;
}

int PaintEditText(bool onlyChanged) {
    const ActiveEdit* edit = GetActiveEditBuffer();
    // The current field read in place: a view copy costs more than the three words.
    const FieldEntries& f = CurrentPointers().field;
    if (!edit || f.ownB.empty() || f.ownB.I16(fb::fieldId) != edit->fieldId || (f.baseC.Byte(fc::dataClass) & 128))
        return 0;
    const size_t width = static_cast<size_t>(std::clamp(edit->width, 0, static_cast<int>(kTextSize)));
    const bool changed = CopyNotingChange(lastPainted.text.data(), edit->text, width);
    if (onlyChanged && lastPainted.valid && lastPainted.width == width && lastPainted.first == edit->first && !changed)
        return 0;
    lastPainted.width = width;
    lastPainted.first = edit->first;
    lastPainted.valid = true;
    EditPaint& kept = editPaint;
    const bool reuse = onlyChanged && kept.valid && kept.epoch == StateEpoch() && kept.fieldId == edit->fieldId;
    if (!reuse) {
        FieldPaint p;
        const auto active = static_cast<uint8_t>(GetActiveInputColour());
        p.colour = active != 0 ? active : GetFieldColour(static_cast<uint8_t>(GetFieldColourId()));
        // Read again: the colour lookup may add a record, which moves the objects.
        p.field = CurrentField();
        kept.fontId = p.field.Number(fb::fontId);
        const uint8_t justify = p.field.Letter(fc::justify);
        kept.drawKind = static_cast<int16_t>(justify == 'r' || justify == 'c' ? justify : 0);
        p.length = static_cast<int>(width);
        kept.plan = PlanTextPaint(p);
        kept.fieldId = edit->fieldId;
        kept.epoch = StateEpoch();
        kept.valid = kept.plan.steady;
    }
    SelectFontById(kept.fontId);
    const int16_t drawKind = CurrentPointers().DrawKind;
    CurrentPointers().DrawKind = kept.drawKind;
    const int16_t release = BeginWindowDrawing();
    // Only the text field paint follows: it draws the copy just kept.
    if (kept.plan.hidden) EraseFieldDisplay();
    else DrawTextPaint(kept.plan, lastPainted.text.data(), static_cast<int>(width), edit->first);
    EndWindowDrawing(release);
    CurrentPointers().DrawKind = drawKind;
    return 0;
}

int RepaintActiveEditField() {
    const FieldView f = CurrentField();
    if (!f.Exists() || !GetActiveEditBuffer() || (Kind(f) != 0 && NativeControls())) return 0;
    // The paint wiped the group's highlight the typing stands on.
    if (GetGroupCheckStyle() != 0 && SelectGroup(f.Number(fb::groupId)) == 0) {
        const int id = f.Id();
        ShowGroupFields(kGroupHighlighted, std::max<int>(f.Number(fb::occurrence), 1));
        if (SelectFieldById(id) != 0) return 0;
    }
    return PaintEditText();
}

int FormatFieldValue(ByteView text, int action) {
    const FieldView f = CurrentField();
    if (!f.Exists() || text.empty()) return 0;
    char form = 0;
    const ByteView value = GetFieldValue(&form);
    PictureField picture = MakePictureField(CurrentField());
    const bool rewrite = form == 'p' && picture.displayForm && !(action & ACT_NO_CHECK);
    if (rewrite) picture.displayForm = false;  // edited as if the data were kept as stored
    ScratchBytes<kTextSize> copy(value.data(), value.size());
    uint8_t* source = copy.data();
    size_t sourceSize = copy.size();
    std::vector<uint8_t> stored;
    if (rewrite) {
        // The display text kept as data goes to its stored form first.
        stored.assign(std::max(kTextSize, sourceSize), ' ');
        const int n = DeEditFieldInput(picture, source, static_cast<int>(sourceSize), form,
                                       ByteView(stored.data(), stored.size()));
        if (n >= 0) {
            source = stored.data();
            sourceSize = std::min(static_cast<size_t>(n), stored.size());
        }
    }
    EditValueForDisplay(picture, source, static_cast<int>(sourceSize), form, text);
    if (rewrite) {
        const size_t n = std::min(value.size(), text.size());
        if (n) ConvertAnsiToOem(static_cast<int>(n), text.data(), value.data());
    }
    return 0;
}

int16_t ComputeControlState() {
    uint8_t letter = 0;
    return ControlStateAndLetter(&letter);
}

namespace {
// ComputeControlState, handing out the input state letter it read.
int16_t ControlStateAndLetter(uint8_t* letterOut, bool* flagsChanged) {
    // The current field read in place: every paint of a field asks.
    const FieldEntries& f = CurrentPointers().field;
    if (f.ownB.empty()) return kStateNone;
    const int id = f.ownB.I16(fb::fieldId);
    // The state as the areas or the field give it, not as the hidden flag
    // this routine keeps.
    const uint8_t kept = FieldRuntimeFlags(id);
    if (kept & kFieldHidden) SetFieldRuntimeFlags(id, static_cast<uint8_t>(kept & ~kFieldHidden));
    const uint8_t letter = GetOccurrenceInputState(-1);
    *letterOut = letter;
    if (kept & kFieldHidden) SetFieldRuntimeFlags(id, kept);
    int16_t code = kStateNone;
    if (letter == 'g') code = kStateDisabled;
    else if (letter == 'h') code = kStateHidden;
    // Without a display only 'y' makes an edit control read-only.
    else if ((letter == 'y' || (!kLocalBuild && letter == 'p')) && f.baseC.Byte(fc::controlKind) == 'e')
        code = kStateReadOnly;
    uint8_t flags = kept;  // as just written back
    if (CurrentPointers().RuntimeMode & 1) {
        // The runtime byte decides; nothing is applied.
        return kStateNone;
    }
    int16_t apply = kStateNone;
    if (!(flags & kFieldStateApplied)) {
        if (code != kStateNone) {
            flags |= kFieldStateApplied;
            if (code == kStateHidden) flags |= kFieldHidden;
            apply = code;
        }
    } else if (code == kStateNone) {
        flags &= static_cast<uint8_t>(~(kFieldStateApplied | kFieldHidden));
        apply = kStateNormal;
    } else if (flags & kFieldHidden) {
        if (code != kStateHidden) {
            flags &= static_cast<uint8_t>(~kFieldHidden);
            apply = kStateNormal;
        }
    } else if (code == kStateHidden) {
        flags |= kFieldHidden;
        apply = kStateHidden;
    }
    if (flags != kept) SetFieldRuntimeFlags(id, flags);
    if (flagsChanged) *flagsChanged = flags != kept;
    return apply;
}
}  // namespace

int ReadSelectionState(int count, int current) {
    const FieldView f = CurrentField();
    int result = 0;
    // The ControlValueArea: a 'y' selects its number, an 'n' at current cancels it.
    const bool areasOn = !(CurrentPointers().RuntimeMode & 1);
    const int areaIndex = f.Number(fb::areaIndex);
    const int occurrence = std::max<int>(f.Number(fb::occurrence), 1);
    if (areasOn && areaIndex > 0) {
        for (int k = 1; k <= count; ++k) {
            uint8_t* b = BoundAreaByte(kRuntimeControlArea, areaIndex + k - 1, occurrence);
            if (!b) break;  // never past the area's slots
            if (*b == 'y') result = k;
            else if (*b == 'n') {
                if (k == current) current = 0;
            } else {
                *b = 'n';
            }
        }
    }
    const ByteView values = f.Piece(kValueListPiece);
    const size_t length = ClampSize(f.Number(fb::dataLength));
    const ByteView data = BoundDataArea();
    if (Kind(f) != 'l' && length > 0 && values.size() >= length && !data.empty()) {
        const ByteView item = GetOccurrenceData();
        if (item.size() == length) {
            if (result != 0) {
                ConvertAnsiToOem(static_cast<int>(length), values.data(), item.data());
            } else if (item.Byte(0) != 0) {
                std::vector<uint8_t> first(length);
                ConvertAnsiToOem(static_cast<int>(length), values.data(), first.data());
                if (std::memcmp(first.data(), item.data(), length) == 0) result = 1;
                else current = 0;
            } else if (current) {
                ConvertAnsiToOem(static_cast<int>(length), values.data(), item.data());
            } else if (values.size() >= 2 * length) {
                ConvertAnsiToOem(static_cast<int>(length), values.data() + length, item.data());
            } else {
                item.Fill(' ');
            }
        }
    }
    if (result == 0 && current != 0) {
        result = current;
        if (areasOn && areaIndex > 0)
            if (uint8_t* b = BoundAreaByte(kRuntimeControlArea, areaIndex + current - 1, occurrence)) *b = 'y';
    }
    return result;
}

int ShowFieldValue() {
    const FieldView f = CurrentField();
    if (!f.Exists() || (f.Letter(fc::dataClass) & 128)) return 0;
    FieldPaint p;
    // Both may add an OccurrenceRecord, which moves the panel: views are taken again after.
    p.colour = GetFieldColour(static_cast<uint8_t>(GetFieldColourId()));
    p.field = CurrentField();
    SelectFontById(p.field.Number(fb::fontId));
    FillDisplayText(p);
    p.field = CurrentField();
    if (PanelLetter(kPaintOptionsLetter) & 2) return 0;
    p.firstShown = !Shown(p.field);
    const uint8_t justify = p.field.Letter(fc::justify), kind = Kind(p.field);
    const int16_t drawKind = CurrentPointers().DrawKind;
    CurrentPointers().DrawKind = static_cast<int16_t>(justify == 'r' || justify == 'c' ? justify : 0);
    if (p.firstShown && NativeControls() && kind != 0 && kind != 'i') CreateFieldControl(p);
    const int16_t release = BeginWindowDrawing();
    PaintField(p);
    EndWindowDrawing(release);
    CurrentPointers().DrawKind = drawKind;
    const FieldView after = CurrentField();
    if (kind != 'i') SetFlags(after, static_cast<uint8_t>(Flags(after) | kFieldShown));
    return 0;
}

int RepaintField() {
    const FieldView f = CurrentField();
    if (!f.Exists() || Kind(f) != 'i') return 0;
    const uint8_t imageKind = f.Letter(fc::dataClass);
    int16_t state = kStateNone;
    if (!Shown(f)) {
        state = ComputeControlState();
        if (state != kStateNone && state != kStateNormal) MarkWindowButtonState();
    }
    if ((Flags(f) & kFieldHidden) && (imageKind <= 10 || imageKind == 0) && f.ControlHandle() == 0) {
        if (Shown(f)) return 0;
        SetFlags(f, static_cast<uint8_t>(Flags(f) | kFieldShown));
        EraseFieldDisplay();
        return 0;
    }
    if (Shown(f) && !FramesEveryPaint()) return 0;
    std::array<uint8_t, kTextSize> name;
    name.fill(' ');
    char form = 0;
    const ByteView value = GetFieldValue(&form).From(kImageNameAt);
    const size_t n = std::min(value.size(), kTextSize);
    if (n) std::memcpy(name.data(), value.data(), n);
    const bool pressed = (imageKind == 3 || imageKind == 4) && IsFieldSelected(f.Number(fb::occurrence));
    DrawImageField(ByteView(name.data(), n), static_cast<int16_t>(pressed));
    if (f.ControlHandle() != 0 && !Shown(f)) ApplyState(state);
    SetFlags(f, static_cast<uint8_t>(Flags(f) | kFieldShown));
    return 0;
}

int ShowPanelFields(const uint8_t* name, int keep) {
    LoadPanel(name);
    uint8_t* object = CurrentPanelObject();
    if (!object || PanelObjectView(object).Definition().empty()) return 0;
    CurrentPointerTable& t = CurrentPointers();
    ByteView c = t.properties.c;
    const bool oldFlag = c.Byte(kFullPaintFlag) != 0;
    const uint8_t windowPaint = t.window.c.Byte(wc::paint);
    if (windowPaint != 0) c.SetByte(kFullPaintFlag, 1);
    SetPanelWord(kDefaultButtonWord, 0);
    const bool full = c.Byte(kFullPaintFlag) != 0;
    const bool plain = (c.Byte(kPaintOptionsLetter) & 2) != 0;
    const bool imagesDone = full && !plain && (c.Byte(kImagesFirstLetter) & 0x80);
    const int16_t release = BeginWindowDrawing();
    if (full && !plain) {
        PaintPanelBackground();
        if (imagesDone) PaintImageFields(false);
        DrawRepeatGroupFrames(true);
        DrawGroupFrames(false);
        DrawStaticItems();
        DrawRepeatGroupFrames(false);
        DrawGroupFrames(true);
    }
    // The status line: with a full paint the field it showed last, else the panel's text.
    if constexpr (kLocalBuild) {
        if (PanelWord(16) == -1) ShowStatusLineText(1, -1);
    } else if (PanelWord(16) < 0 && !plain) {
        ShowStatusLineText(1, full && PanelWord(9) >= 1 ? PanelWord(9) : -1);
    }
    const std::vector<int> waiting = GroupsWaitingForRows();
    t.ImageShownFlag = 0;
    ForEachField([&](const FieldView& f) {
        if (imagesDone && Kind(f) == 'i') return;
        const int group = f.Number(fb::repeatGroupId);
        if (group != 0) {
            if (RepeatGroupElement(group).Bytes().empty()) {
                f.SetNumber(fb::repeatGroupId, 0);
            } else if (std::find(waiting.begin(), waiting.end(), group) != waiting.end()) {
                return;
            }
        }
        ShowFieldValue();
        if (Kind(f) == 'i') RepaintField();
    });
    ShowHeldGroupOccurrences();
    if (t.ImageShownFlag) PaintImageFields(true);
    if (CurrentPointers().runtimeArea.Byte(kRuntimeListFlags) & 1) SetListPosition(-1, 0, 0);
    EndWindowDrawing(release);
    // Rule: the flag survives only a kept paint of a freshly cleared window.
    const ByteView after = CurrentPointers().properties.c;
    if (!(keep && oldFlag && windowPaint == 1)) after.SetByte(kFullPaintFlag, 0);
    ClearCurrentField();
    return 0;
}

int16_t RedisplayWindow(int16_t number) {
    if (SelectWindowByNumber(number) != 0) return RC_NOT_DONE;
    ByteView c = CurrentPointers().window.c;
    const uint8_t paint = c.Byte(wc::paint);
    if (paint == 1) FillWindowBackground();
    AttachWindowMenu();
    c.SetByte(wc::flags, static_cast<uint8_t>(c.Byte(wc::flags) & ~kWindowButtonState));
    std::array<uint8_t, kNameLength> current{};
    std::memcpy(current.data(), c.data() + wc::panel, kNameLength);
    if (paint == 1) {
        std::vector<std::array<uint8_t, kNameLength>> names;
        for (uint8_t* o = NextStoreObject(nullptr); o; o = NextStoreObject(o)) {
            PanelObjectView v(o);
            if (v.bytes.size() < kPanelHeadSize || v.Owner() != number || v.Kind() == kMenuObjectKind) continue;
            names.emplace_back();
            std::memcpy(names.back().data(), v.Name().data(), kNameLength);
        }
        for (const auto& name : names) {
            SelectWindowByNumber(number);
            ShowPanelFields(name.data(), 0);
        }
        SelectWindowByNumber(number);
        CurrentPointers().window.c.SetByte(wc::paint, 0);
    } else if (current[0] > ' ') {
        ShowPanelFields(current.data(), 0);
    }
    SelectWindowByNumber(number);
    if (current[0] > ' ') SelectPanelByName(current.data());
    return RC_OK;
}

int16_t ShowNewestWindow() {
    uint8_t* newest = NextWindowRecord(nullptr);
    if (!newest) return RC_OK;
    SelectWindowRecord(newest);
    CurrentPointerTable& t = CurrentPointers();
    // Without a display a menu-only window is shown as any other.
    if (!kLocalBuild && t.window.c.Byte(wc::type) == 'm') {
        ShowWindowMenu();
        return RC_OK;
    }
    ShowCurrentWindow();
    ClearCurrentField();
    NotifyDisplayUpdated();
    return RC_OK;
}

int16_t RefreshField(uint8_t* block) {
    if (SelectFieldOccurrence(block) != 0) return RC_NOT_DONE;
    CurrentPointerTable& t = CurrentPointers();
    const FieldView f = CurrentField();
    const CompositeBlock caller = FieldBlockView(block);
    const FieldView in(caller.Parts());
    const ByteView value = in.Piece(kInitialValuePiece);
    const bool listFlag = t.runtimeArea.Byte(kRuntimeListFlags) & 1;
    if (static_cast<int>(value.size()) < f.Number(fb::dataLength) || (!(t.RuntimeMode & 1) && listFlag)) {
        ShowFieldValue();
    } else {
        // Shown from the block: its value, colour and state stand in for the areas.
        const int16_t offset = f.Number(fb::dataOffset), index = f.Number(fb::areaIndex);
        const int16_t group = f.Number(fb::repeatGroupId);
        const bool bar = IsScrollBarKind(Kind(f));
        const int16_t mode = t.RuntimeMode;
        const int16_t panelSlots = PanelWord(5);
        std::array<uint64_t, 3> saved{};
        const size_t slots[3] = {kRuntimeDataArea, kRuntimeColourArea, kRuntimeStateArea};
        for (int k = 0; k < 3; ++k) saved[k] = t.runtimeArea.U64(slots[k]);
        ByteView partC = caller.PartC();
        f.SetNumber(fb::dataOffset, 0);
        if (!bar) f.SetNumber(fb::repeatGroupId, 0);
        // The block's one colour and state byte are area index 1 of one slot.
        f.SetNumber(fb::areaIndex, 1);
        SetPanelWord(5, 1);
        BindPanelArea(kRuntimeDataArea, value.data());
        BindPanelArea(kRuntimeColourArea, partC.size() > fc::colourId ? partC.data() + fc::colourId : nullptr);
        BindPanelArea(kRuntimeStateArea, partC.size() > fc::inputState ? partC.data() + fc::inputState : nullptr);
        t.RuntimeMode = static_cast<int16_t>((mode & 1) ? mode - 1 : mode + 2);
        ShowFieldValue();
        t.RuntimeMode = mode;
        const ByteView area = CurrentPointers().runtimeArea;
        for (int k = 0; k < 3; ++k) area.SetU64(slots[k], saved[k]);
        SetPanelWord(5, panelSlots);
        const FieldView again = CurrentField();
        again.SetNumber(fb::dataOffset, offset);
        again.SetNumber(fb::areaIndex, index);
        again.SetNumber(fb::repeatGroupId, group);
    }
    if (Kind(CurrentField()) == 'i') {
        const FieldView g = CurrentField();
        SetFlags(g, static_cast<uint8_t>(Flags(g) & ~kFieldShown));
        RepaintField();
    }
    return RC_OK;
}

}  // namespace kiv
