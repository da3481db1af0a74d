#include "runtime/word_wrap.h"

#include <algorithm>
#include <vector>

#include "runtime/current_pointers.h"
#include "runtime/field_edit_input.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/picture.h"
#include "runtime/repeat_group.h"
#include "runtime/repeat_group_rows.h"

namespace kiv {

namespace {

using Word = std::vector<uint8_t>;

bool IsBlank(uint8_t c) { return c == ' ' || c == 0; }

// Reading another row selects the group again; the caller's selection stays.
class KeepGroup {
public:
    KeepGroup() : saved_(CurrentPointers().repeatGroup) {}
    ~KeepGroup() { CurrentPointers().repeatGroup = saved_; }
    KeepGroup(const KeepGroup&) = delete;
    KeepGroup& operator=(const KeepGroup&) = delete;

private:
    ElementParts saved_;
};

// The current field's rows.
struct Rows {
    size_t width = 0;
    int current = -1, count = 0;

    ByteView Row(int k) const {
        if (k < 0 || k >= count) return ByteView();
        const ByteView r = GetOccurrenceRowData(k);
        return r.size() >= width ? r.Sub(0, width) : ByteView();
    }
    // One past the last row of the run of held rows from the current one.
    int End() const {
        int k = current;
        while (k < count && !Row(k).empty()) ++k;
        return k;
    }
};

bool Applies(Rows* rows) {
    const CurrentPointerTable& t = CurrentPointers();
    const FieldView f = CurrentField();
    // Asked as every field is entered: most are in no group, and are answered first.
    const int group = f.Number(fb::repeatGroupId);
    if (group == 0 || (t.RuntimeMode & 1) || BoundDataArea().empty()) return false;
    const uint8_t kind = f.Letter(fc::controlKind), cls = f.Letter(fc::dataClass);
    if ((kind != 0 && kind != 'e') || cls == 'n' || cls == 'd' || f.Letter(fc::subKind) == 'm') return false;
    KeepGroup keep;
    if (SelectRepeatGroup(group) != 0) return false;
    const ByteView b = t.repeatGroup.b, c = t.repeatGroup.c;
    if (c.size() <= rc::tabbing || c.Byte(rc::tabbing) != 'w' || b.size() < kRepeatGroupPartBSize) return false;
    const int width = std::min({GetFieldWidth(MakePictureField(f)), static_cast<int>(f.Number(fb::dataLength)),
                                kEditBufferSize});
    if (width <= 0) return false;
    rows->width = static_cast<size_t>(width);
    rows->count = b.I16(rb::rowCount);
    rows->current = std::max<int>(f.Number(fb::occurrence), 1) - 1 + b.I16(rb::firstOccurrence);
    return rows->current >= 0 && !rows->Row(rows->current).empty();
}

// A row never written is blanked before text goes into it.
void Touch(const ByteView& row) {
    if (row.Byte(0) == 0) row.Fill(' ');
}

size_t Trimmed(const ByteView& row) {
    size_t n = row.size();
    while (n > 0 && IsBlank(row.Byte(n - 1))) --n;
    return n;
}

size_t LeadingBlanks(const ByteView& row) {
    size_t n = 0;
    while (n < row.size() && IsBlank(row.Byte(n))) ++n;
    return n;
}

// The position of the last blank, or -1.
long LastBlank(const ByteView& row) {
    for (size_t i = row.size(); i > 0; --i)
        if (IsBlank(row.Byte(i - 1))) return static_cast<long>(i - 1);
    return -1;
}

// The last word cut out of the row (copied and blanked); the whole row when
// it holds no blank.
Word CutLastWord(const ByteView& row) {
    const size_t from = static_cast<size_t>(LastBlank(row) + 1);
    Word w(row.data() + from, row.data() + row.size());
    row.Sub(from, row.size()).Fill(' ');
    return w;
}

void Copy(const ByteView& to, const ByteView& from) { to.CopyIn(0, from.data(), std::min(to.size(), from.size())); }

// Rows k .. end - 2 move down one row; row k becomes blank and the text of
// row end - 1 falls off.
void OpenBlankRow(const Rows& w, int k, int end) {
    for (int r = end - 1; r > k; --r) Copy(w.Row(r), w.Row(r - 1));
    if (k < end) w.Row(k).Fill(' ');
}

// Rows k + 1 .. end - 1 move up one row; the last one becomes blank.
void CloseRow(const Rows& w, int k, int end) {
    for (int r = k; r + 1 < end; ++r) Copy(w.Row(r), w.Row(r + 1));
    if (k < end) w.Row(end - 1).Fill(' ');
}

// The word and one blank fit at the start (a blank row takes the word alone).
bool Fits(const ByteView& row, size_t length) {
    const size_t lead = LeadingBlanks(row);
    return lead == row.size() ? length <= row.size() : lead >= length + 1;
}

void ShiftRight(const ByteView& row) {
    for (size_t i = row.size() - 1; i > 0; --i) row.SetByte(i, row.Byte(i - 1));
    row.SetByte(0, ' ');
}

// The carried word goes to the start of row k; the words that make room for
// it go on down.
void CarryDown(const Rows& w, int k, Word carry) {
    const int end = w.End();
    for (; !carry.empty() && k < end; ++k) {
        ByteView row = w.Row(k);
        Touch(row);
        if (carry.back() == kHardLineEnd) {
            OpenBlankRow(w, k, end);
            row.CopyIn(0, carry.data(), carry.size());
            return;
        }
        Word next;
        while (!Fits(row, carry.size())) {
            if (IsBlank(row.Byte(row.size() - 1))) {
                ShiftRight(row);
                continue;
            }
            Word cut = CutLastWord(row);
            if (!next.empty()) cut.push_back(' ');
            next.insert(next.begin(), cut.begin(), cut.end());
        }
        row.CopyIn(0, carry.data(), carry.size());
        carry = std::move(next);
    }
}

void Redraw() { ShowRepeatGroupRows(); }

}  // namespace

bool WordWrapOn() {
    Rows w;
    return Applies(&w);
}

bool HasRowBelow() {
    Rows w;
    KeepGroup keep;
    return Applies(&w) && w.current + 1 < w.End();
}

bool HasRowAbove() {
    Rows w;
    KeepGroup keep;
    return Applies(&w) && w.current > 0 && !w.Row(w.current - 1).empty();
}

int WrapRowWidth() {
    Rows w;
    return Applies(&w) ? static_cast<int>(w.width) : 0;
}

int CurrentWrapRow() {
    Rows w;
    return Applies(&w) ? w.current : -1;
}

int MeasureFirstWord(ByteView row, int* leading) {
    const size_t lead = LeadingBlanks(row);
    size_t n = lead;
    while (n < row.size() && !IsBlank(row.Byte(n))) ++n;
    if (leading) *leading = static_cast<int>(lead);
    return static_cast<int>(n - lead);
}

int WrapLastWord(int* moved) {
    Rows w;
    KeepGroup keep;
    if (!Applies(&w)) return 0;
    if (w.current + 1 >= w.End()) {
        *moved = -1;
        return 0;
    }
    const ByteView row = w.Row(w.current);
    Touch(row);
    if (IsBlank(row.Byte(w.width - 1))) {
        *moved = 0;
        return 0;
    }
    *moved = 0;
    if (LastBlank(row) < 0) return 1;
    Word carry = CutLastWord(row);
    *moved = static_cast<int>(carry.size());
    CarryDown(w, w.current + 1, std::move(carry));
    Redraw();
    return 1;
}

bool SplitRowAtCursor(int* cursor) {
    Rows w;
    KeepGroup keep;
    if (!Applies(&w)) return false;
    const int end = w.End();
    if (w.current + 1 >= end) return false;
    OpenBlankRow(w, w.current + 1, end);
    const ByteView row = w.Row(w.current), below = w.Row(w.current + 1);
    Touch(row);
    const size_t at = std::min(static_cast<size_t>(std::max(*cursor, 0)), w.width);
    below.CopyIn(0, row.data() + at, w.width - at);
    row.Sub(at, w.width).Fill(' ');
    *cursor = 0;
    Redraw();
    return true;
}

void PullWordsUp() {
    Rows w;
    KeepGroup keep;
    if (!Applies(&w)) return;
    const int end = w.End();
    for (int k = w.current; k + 1 < end; ++k) {
        bool received = false;
        for (;;) {
            const ByteView row = w.Row(k), next = w.Row(k + 1);
            if (next.Byte(0) == 0) break;
            const size_t length = Trimmed(row);
            if (length > 0 && row.Byte(length - 1) == kHardLineEnd) break;
            int lead = 0;
            const size_t word = static_cast<size_t>(MeasureFirstWord(next, &lead));
            const size_t at = length == 0 ? 0 : length + 1;
            if (word == 0 || at + word > w.width) break;
            Touch(row);
            row.CopyIn(at, next.data() + lead, word);
            // The next row starts with its next word.
            size_t from = static_cast<size_t>(lead) + word;
            while (from < w.width && IsBlank(next.Byte(from))) ++from;
            Word rest(next.data() + from, next.data() + w.width);
            next.Fill(' ');
            next.CopyIn(0, rest.data(), rest.size());
            received = true;
            if (Trimmed(next) == 0) CloseRow(w, k + 1, end);
        }
        if (!received) break;
    }
    Redraw();
}

}  // namespace kiv
