// The panel window procedure and the window context stack of KIV. Messages
// become the CurrentPointerTable's state words; a message for another window
// than the current one is handled inside a pushed context.
//
// The stack keeps identities, not pointers: the window's number and handle,
// the panel's name and the field's id, selected again on the pop. A store
// that moved (or a panel loaded by a nested handler) leaves nothing stale to
// follow, so RelocateContextStack has nothing to adjust. At most 10 entries:
// an 11th push is refused as a window without a record would be.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "display/field_controls.h"
#include "display/custom_controls.h"
#include "display/item_dragging.h"
#include "display/drawing_support.h"
#include "display/media_fields.h"
#include "display/window_layer.h"
#include "runtime/companion_window.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_display.h"
#include "runtime/field_edit_input.h"
#include "runtime/field_record.h"
#include "runtime/input_checks.h"
#include "runtime/key_translation.h"
#include "runtime/menu_object.h"
#include "runtime/panel_object.h"
#include "runtime/window_list.h"

namespace kiv {

namespace {

constexpr int kContextDepth = 10;

// Declared ahead because HandleCommand runs it for an edit control's update notification (0x400),
// while its body needs EditUpdate, which is defined further down.
void HandleEditUpdate();

// One saved context, filled by PushWindowContext and read back by PopWindowContext. A zero window,
// handle or field means that nothing was current when the push was made, and the pop then leaves
// that part cleared.
struct WindowContext {
    int16_t mode = 0;
    int16_t window = 0;  // number, 0 none
    HWND handle = 0;
    bool panel = false;
    // The eight bytes as the window's part C holds them, without a terminating NUL, so this is not
    // a C string.
    uint8_t panelName[8] = {};
    int16_t field = 0;  // id, 0 none
    // Just the low byte of DrawKind; the pop merges it back and leaves the upper byte as it finds
    // it.
    uint8_t drawKind = 0;
    bool menu = false;
};

// depth is both the number of saved contexts and the index of the next free entry. Entries at or
// above it hold old values until a push resets them.
struct WindowContextStack {
    std::array<WindowContext, kContextDepth> entries;
    int depth = 0;
};
WindowContextStack contextStack;

CurrentPointerTable& Cp() { return CurrentPointers(); }

// Part B of a window record starts after two leading bytes and the window table, so this reads a
// record that need not be the current one.
int16_t RecordNumber(const uint8_t* record) { return LoadI16(record + 2 + kWindowTableSize + wb::number); }
HWND RecordHandleOf(const uint8_t* record) { return LoadU32(record + 2 + kWindowTableSize + wb::handle); }

// Walks the whole window list, starting from null and ending at null. A zero handle is answered at
// once, so that it can't match a record whose handle word is 0.
uint8_t* RecordOfHandle(HWND window) {
    if (!window) return nullptr;
    for (uint8_t* r = NextWindowRecord(nullptr); r; r = NextWindowRecord(r))
        if (RecordHandleOf(r) == window) return r;
    return nullptr;
}

// A converse counts as running when its character part is longer than 102 bytes. ConverseLetter
// answers 0 for a byte beyond the part, so callers may ask for a letter without testing the size
// first.
bool ConverseRunning() { return Cp().converse.character.size() > 102; }
uint8_t ConverseLetter(size_t n) { return Cp().converse.character.size() > n ? Cp().converse.character.Byte(n) : 0; }

int16_t CurrentNumberOrZero() {
    return Cp().window.b.size() >= 2 ? Cp().window.b.I16(wb::number) : 0;
}

// Media and record are released for whichever window is current, so a different window is first
// made current by a push. If the push is refused, nothing is released, because the current number
// would belong to the wrong window.
void OnWindowDestroyed(HWND window) {
    const bool other = window != windowLayer.TargetWindow;
    bool pushed = false;
    if (other) pushed = PushWindowContext(window) == 0;
    if (!other || pushed) {
        CloseWindowMedia(0);
        DiscardWindowRecord(CurrentNumberOrZero());
        windowLayer.TargetWindow = 0;
    }
    // The pop looks the saved window up by number in the list as it stands now, so the record
    // discarded just before does not disturb it. It also replaces the zero TargetWindow with the
    // saved window's handle.
    if (pushed) PopWindowContext();
    if (window == windowLayer.AcceptTimerWindow) {
        KillTimer(window, kTimerId);
        windowLayer.AcceptTimerWindow = 0;
    }
}

// Closing is only reported as an event; the window itself stays, since the message is answered
// without the default handling. A different window must first be admitted by CheckWindowInput,
// otherwise the request is dropped.
void OnWindowClose(HWND window) {
    if (window != windowLayer.TargetWindow) {
        if (!CheckWindowInput(window)) return;
        // Read before the pop, while the admitted window is still the current one. After the pop
        // the number would be that of the window being left.
        Cp().SwitchWindow = CurrentNumberOrZero();
        PopWindowContext();
    }
    Cp().PendingEvent = -5;  // CLOSE-EVENT
}

void OnWindowActivate(WPARAM state, HWND window) {
    if (LOWORD(state) != 0) {
        if (window != windowLayer.TargetWindow && CheckWindowInput(window)) {
            // CheckWindowInput answered 1 and so left the window pushed. The pop has to come
            // before the next test, which compares with the TargetWindow that was current before.
            PopWindowContext();
            // Activating a child of the current window is no switch, and a switch already
            // requested in SwitchWindow is not replaced.
            if (!IsChild(windowLayer.TargetWindow, window) && Cp().SwitchWindow == 0) RequestWindowSwitch();
        }
    } else if (windowLayer.CaptionChainWindow) {
        SetCaptionActivation(0);
    }
}

// 1 activate, 0 default, -1 eat the click.
int OnMouseActivate(HWND window, int hitTest) {
    const auto parentOf = [] { return Cp().window.b.size() > 2 ? Cp().window.b.I16(wb::parent) : 0; };
    if (window == windowLayer.TargetWindow) return parentOf() != 0 ? 1 : 0;
    // CheckWindowInput overwrites SwitchCandidate even when it refuses. A click by itself is no
    // request to switch, so the earlier candidate is put back; a press on the caption sets it
    // again below.
    const HWND candidate = windowLayer.SwitchCandidate;
    const int admitted = CheckWindowInput(window);
    windowLayer.SwitchCandidate = candidate;
    // A refusal has pushed nothing, so this way out must not pop.
    if (!admitted) {
        MessageBeep(0);
        return -1;
    }
    int answer = 0;
    if (parentOf() != 0) {
        answer = 1;
        // A press on the caption of a window that has a parent requests the switch here, unless
        // one is already waiting. The parent and the number are both read before the pop, while
        // the clicked window is current.
        if (hitTest == HTCAPTION && Cp().SwitchWindow == 0) {
            Cp().SwitchWindow = CurrentNumberOrZero();
            windowLayer.SwitchCandidate = window;
        }
    }
    PopWindowContext();
    return answer;
}

void RaiseControlNotifyEvent(HWND window, LPARAM lParam) {
    if (window != windowLayer.TargetWindow) {
        if (!CheckWindowInput(window)) return;
        Cp().SwitchWindow = CurrentNumberOrZero();
        PopWindowContext();
    }
    int16_t word = 0;
    // The control's routine is handed four bytes of lParam as a small area. An answer of -1 from
    // it means that no event is raised for the converse.
    uint8_t area[4] = {};
    std::memcpy(area, &lParam, sizeof area);
    if (SendCustomControlEvent(&word, -16, ByteView(area, sizeof area)) == -1) return;
    Cp().PendingEvent = -16;  // CONTROL-NOTIFY-EVENT
    // The low word becomes the command and the high word the key: lParam 0x00050012 gives
    // CommandId 18 and ButtonKey 5.
    Cp().CommandId = static_cast<int16_t>(LOWORD(lParam));
    Cp().ButtonKey = static_cast<int16_t>(HIWORD(lParam));
}

bool CellCursor() { return Cp().window.c.size() > wc::cellCursorFlag && Cp().window.c.Byte(wc::cellCursorFlag) != 0; }

// Turns a menu choice or a control's notification into PendingEvent, and for a field also into
// PendingField. Fields are selected here just to read them: at the end the earlier field or window
// is put back, and the move itself is left to whoever reads PendingField and SwitchWindow.
void HandleCommand(HWND window, WPARAM wParam) {
    const UINT code = HIWORD(wParam);
    switch (code) {
        // The meaning of a code depends on the control: 1 is a changed selection for lists and
        // combo boxes, 3 the focus for a combo box but 4 for a list, 0x100 and 0x200 the focus
        // gained and lost by an edit control, 0x400 its update. The rest, such as the edit
        // control's change code 0x300, are dropped.
        case 0: case 1: case 2: case 3: case 4: case 7: case 8: case 0x100: case 0x200: case 0x400: break;
        default: return;
    }
    bool other = false;
    if (window != windowLayer.TargetWindow) {
        if (!CheckWindowInput(window)) return;
        uint8_t panel[8];
        // The field can be found only in the panel of the window that sent the command, so that
        // panel is loaded by name. An empty name means there is none to load. The earlier panel
        // comes back with the pop.
        Cp().window.c.CopyOut(wc::panel, panel, 8);
        if (panel[0]) LoadPanel(panel);
        other = true;
    }
    const int id = LOWORD(wParam);
    // previous is the field to return to: an id when a different field was current, -1 when none
    // was, and 0 when it is the same field or the command came from a different window, where the
    // pop restores everything.
    int16_t previous = 0, previousKey = 0, field = 0;
    bool taken = false;
    if (id >= 1 && id <= 1000) {
        // taken means that the command is accepted for its menu item or field; for a field it may
        // then lead to a move through PendingField.
        taken = true;
        Cp().PendingEvent = -6;  // MENU-EVENT
        Cp().CommandId = static_cast<int16_t>(id);
    } else if ((field = FieldOfControlId(id)) != 0) {
        if (!other) {
            FieldView current = CurrentField();
            if (current.Exists() && current.Id() != field) {
                previous = current.Id();
                if (current.Letter(fc::controlKind) != 'p' && !CellCursor()) previousKey = current.Number(fb::buttonKey);
            } else if (!current.Exists()) {
                previous = -1;
            }
        }
        if (SelectFieldById(field) == 0) {
            FieldView f = CurrentField();
            const uint8_t state = GetFieldInputState();
            // States 'y' and 'g' both keep a field from being entered. They differ for push
            // buttons: one with a key still reports in state 'y', but not in state 'g'.
            const bool active = state != 'y' && state != 'g';
            const int16_t key = f.Number(fb::buttonKey);
            switch (f.Letter(fc::controlKind)) {
                case 'p':
                    // An active button first raises 13, and a key of its own then replaces that:
                    // key 3 leaves 3 pending, key 0 leaves 13. In state 'y' the same button raises
                    // -8 and passes its key in ButtonKey and its field id in CommandId.
                    if (active) {
                        taken = true;
                        Cp().PendingEvent = 13;  // ENTER-KEY-EVENT
                    }
                    if (key && state != 'g') {
                        if (state == 'y') {
                            taken = true;
                            Cp().PendingEvent = -8;  // DISPLAY-ONLY-BUTTON-EVENT
                            Cp().ButtonKey = key;
                            Cp().CommandId = field;
                        } else {
                            Cp().PendingEvent = key;
                        }
                    }
                    break;
                case 'r':
                case 'c':
                    if (!active) break;
                    taken = true;
                    // The mark is used up by one click. The field still counts as taken, so the
                    // move to it happens without a change event.
                    if (windowLayer.IgnoreNextButtonClick) windowLayer.IgnoreNextButtonClick = 0;
                    else Cp().PendingEvent = -2;  // CONTROL-CHANGE-EVENT
                    break;
                case 'l':
                    if (!active) break;
                    // The focus notification is what takes the field. Selection and double click
                    // raise their events alone, without asking for a move.
                    if (code == 4) taken = true;
                    if (code == 1) Cp().PendingEvent = -2;
                    if (code == 2) Cp().PendingEvent = -12;  // DOUBLE-CLICK-EVENT
                    break;
                case 'o':
                    if (active) {
                        if (code == 3) taken = true;
                        if (code == 1) Cp().PendingEvent = -2;
                    } else if (code == 7) {
                        // A combo box announces its list just before opening it. Closing at that
                        // moment would come too early, so the message is posted and acts once the
                        // list is open.
                        PostMessageA(f.ControlHandle(), CB_SHOWDROPDOWN, FALSE, 0);
                    }
                    break;
                case 'e':
                    if (!active) break;
                    if (code == 0x100) taken = true;
                    if (code == 0x400) HandleEditUpdate();
                    if (code == 0x200) SendMessageA(f.ControlHandle(), WM_LBUTTONUP, 0, 0);
                    break;
                case 'i':
                    if (active && code == 0 && f.Letter(fc::dataClass) == 5) taken = true;
                    break;
                default: break;
            }
            // A move is needed only when the field is not already the current one, or when the
            // cell cursor is in use. A menu event still pending is left alone, so no field is
            // attached to it.
            if (taken && (other || previous != 0 || CellCursor()) && Cp().PendingEvent != -6) {
                Cp().PendingField = field;
                // A negative id marks a push button whose key equals one of two keys in the panel
                // properties or the key of the field being left. Button field 12 then gives -12
                // instead of 12. The key in word 14 is also the one HandleHelpRequest raises.
                if (!other && f.Letter(fc::controlKind) == 'p' && key &&
                    (key == Cp().properties.b.I16(14) || key == Cp().properties.b.I16(16) || key == previousKey))
                    Cp().PendingField = static_cast<int16_t>(-field);
                if (other) {
                    Cp().SwitchWindow = CurrentNumberOrZero();
                    windowLayer.SwitchCandidate = window;
                }
            }
            // The field was not accepted although the focus went to it, so the focus has to go
            // back. With an earlier field, that field becomes the pending one; without one, the
            // window is noted as the switch candidate.
            if (!taken && previous != field) {
                const uint8_t kind = f.Letter(fc::controlKind);
                const bool focusing = (kind == 'l' && code == 4) || (kind == 'o' && code == 3) ||
                                      (kind == 'e' && code == 0x100) || kind == 'r' || kind == 'c';
                if (focusing) {
                    // The click has also marked a line in a list that may not be used. The message
                    // is posted, so the mark goes after the list has finished with this
                    // notification.
                    if (kind == 'l') PostMessageA(f.ControlHandle(), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
                    if (previous > 0) Cp().PendingField = previous;
                    else windowLayer.SwitchCandidate = window;
                }
            }
        }
    }
    // Undoes the temporary selection. A different window is left by the pop; in the same window
    // the earlier field is selected again, along with TargetControl, or the field is cleared when
    // none was current.
    if (other) {
        PopWindowContext();
    } else if (previous == -1) {
        ClearCurrentField();
    } else if (previous > 0) {
        SelectFieldById(previous);
        windowLayer.TargetControl = CurrentField().Exists() ? CurrentField().ControlHandle() : 0;
    }
}

bool IsTabPage() {
    return Cp().window.c.size() > wc::type && Cp().window.c.Byte(wc::type) == 't' && Cp().window.b.size() > 2 &&
           Cp().window.b.I16(wb::parent) != 0;
}

// The window is pushed even when it is already the current one, because the push also saves the
// current field and the redisplay is free to select others. Without a record nothing is
// redisplayed, but BeginPaint and EndPaint still run, or the system would go on sending paint
// messages.
void PaintPanelWindow(HWND window) {
    const bool pushed = PushWindowContext(window) == 0;
    // A paint can arrive while a different drawing context is in use, so that one is kept and put
    // back at the end.
    const HDC saved = windowLayer.DrawingContext;
    PAINTSTRUCT ps{};
    windowLayer.DrawingContext = BeginPaint(window, &ps);
    // A tab page is redisplayed even when the area to paint is empty; other windows are skipped
    // then.
    if (pushed && Cp().window.c.size() > wc::paint2 && (!IsRectEmpty(&ps.rcPaint) || IsTabPage())) {
        ByteView c = Cp().window.c;
        if (c.Byte(wc::paint2) == 2) {
            // A value of 2 is kept; any other becomes 1 before the redisplay.
            if (c.Byte(wc::paint) != 2) c.SetByte(wc::paint, 1);
            RedisplayWindow(Cp().window.b.I16(wb::number));
            PaintItemFrame(window, windowLayer.DrawingContext);
        } else {
            c.SetByte(wc::paint, 1);  // a paint before the first show is only noted
        }
    }
    // The pop comes before the edit field and the focus frame are painted, since both belong to
    // the field that was current when the message came.
    if (pushed) PopWindowContext();
    if (window == windowLayer.TargetWindow && !CellCursorFlag() && CurrentField().Exists()) RepaintActiveEditField();
    if (window == windowLayer.TargetWindow) RedrawFocusFrame();
    RestoreSelectionFrame(window, 2);
    // EndPaint gives up the drawing context, so everything that draws with it has to stand above
    // this line.
    EndPaint(window, &ps);
    windowLayer.DrawingContext = saved;
}

// The caret would be painted over while tracking: it is taken down and
// comes back through USER-CARET-RESTORE when the wait finds nothing to do.
void OnPaint(HWND window) {
    if (Cp().TrackingMode != 0 && windowLayer.CaretState == 2 && window == windowLayer.caretWindow) {
        DestroyCaret();
        // CaretState is 0 without a caret, 1 when it exists but is hidden, 2 when it is shown, and
        // 3 when painting took it down. The restore message acts on 3 alone.
        windowLayer.CaretState = 3;
    }
    PaintPanelWindow(window);
}

LRESULT OnControlColour(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (HBRUSH brush = GetControlColourBrush(static_cast<HDC>(wParam), static_cast<HWND>(lParam)))
        return static_cast<LRESULT>(brush);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The edit control of the current field, as the ?EDT modes want it after a
// keystroke changed it: no typing past the field, picture literals kept in
// place, overtype where the control only inserts. Every read goes into a
// buffer of the control's capacity.
class EditUpdate {
public:
    // The buffer has one byte more than the capacity for the closing NUL, so index capacity_ is
    // valid and always within the vector.
    EditUpdate(HWND edit, int capacity) : edit_(edit), text_(static_cast<size_t>(capacity) + 1, 0), capacity_(capacity) {}
    int Read() {
        length_ = GetWindowTextA(edit_, text_.data(), capacity_ + 1);
        length_ = std::clamp(length_, 0, capacity_);
        text_[static_cast<size_t>(length_)] = 0;
        return length_;
    }
    // Setting the text makes the control send its update notification again, which leads back to
    // HandleEditUpdate; UpdateGuard makes that inner call return at once. The modified flag is set
    // by hand because a new text clears it. The caret goes to the start, so callers place it
    // afterwards.
    void Write(int length) {
        length_ = std::clamp(length, 0, capacity_);
        text_[static_cast<size_t>(length_)] = 0;
        UpdateGuard = 1;
        SetWindowTextA(edit_, text_.data());
        SendMessageA(edit_, EM_SETMODIFY, TRUE, 0);
        UpdateGuard = 0;
    }
    void Caret(int at) { SendMessageA(edit_, EM_SETSEL, static_cast<WPARAM>(at), static_cast<LPARAM>(at)); }
    // Puts the control back to its text before the keystroke, but not the buffer. Callers must
    // read again before they change characters.
    void Undo() {
        UpdateGuard = 1;
        SendMessageA(edit_, EM_UNDO, 0, 0);
        UpdateGuard = 0;
    }
    // The index is clamped: -1 gives the first character, and one that is too large gives the slot
    // kept for the NUL.
    char& At(int i) { return text_[static_cast<size_t>(std::clamp(i, 0, capacity_))]; }
    int Length() const { return length_; }
    // The character at start goes, so that the one typed before it replaces it.
    void OvertypeNextCharacter(int start, int end) {
        // With "abcd" and X typed after a, the control holds "aXbcd" and start is 2. The b at 2 is
        // taken out, which leaves "aXcd". The move includes the closing NUL. At the end of the
        // text there is nothing to replace.
        if (length_ > start) {
            std::memmove(&At(start), &At(start + 1), static_cast<size_t>(length_ - start));
            Write(length_ - 1);
        }
        SendMessageA(edit_, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
    }

private:
    HWND edit_;
    std::vector<char> text_;
    int capacity_;
    int length_ = 0;
};

void CheckAutoSkip(int position, int maximum) {
    const uint8_t sub = CurrentField().Letter(fc::subKind);
    // The field's own letter decides first: 'y' allows the skip and 'n' forbids it. Any other
    // value follows the panel's letter 18. With a maximum of 5, the event comes once the caret
    // stands at 5, after the fifth character.
    const bool may = sub == 'y' || (sub != 'n' && PanelLetter(18) != 'n');
    if (may && position >= maximum) Cp().PendingEvent = 90;  // AUTO-SKIP-EVENT
}

void HandleEditUpdate() {
    const FieldView f = CurrentField();
    const HWND control = f.Exists() ? static_cast<HWND>(f.ControlHandle()) : 0;
    // The first test stops the call caused by EditUpdate's own writes. Without an edit mode or a
    // control there is nothing to correct.
    if (UpdateGuard || windowLayer.EditMode == 0 || !control) return;
    const uint8_t sub = f.Letter(fc::subKind);
    const bool multiLine = sub == 'm' || sub == 's' || sub == 'h';
    const int dataLength = std::max<int>(f.Number(fb::dataLength), 1);
    // Multi-line text has its own buffer here, never the caller's data.
    const int capacity = multiLine ? dataLength : 501;
    // The maximum stays below the capacity by at least one, so that the one character typed too
    // many can still be read before it is cut off. The multi-line case keeps the same margin: a
    // data length of 80 gives a capacity of 80 and a maximum of 79.
    const int maximum = multiLine ? dataLength - 1 : std::clamp<int>(f.Number(fb::widthChars), 0, 500);
    EditUpdate text(control, capacity);
    DWORD from = 0, to = 0;
    SendMessageA(control, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    // The control has already put the character in, so the caret stands behind it and the typed
    // character is at start - 1.
    int start = static_cast<int>(from);
    const int end = static_cast<int>(to);
    const bool deleting = windowLayer.DeletePending != 0;
    const bool masked = f.Letter(fc::dataClass) == 'd' || f.Letter(fc::specialFormat) == 'y';
    if (start > maximum) {
        // Typed beyond the field: cut back to it.
        text.Read();
        text.Write(std::min(text.Length(), maximum));
        // With a maximum of 5 and a sixth character typed at the end, start is 6: the text is cut
        // to 5 characters and the caret goes to 5.
        text.Caret(start - 1);
    } else if (masked) {
        if (deleting || (start > 0 && IsPictureLiteral(start - 1))) {
            text.Read();
            char typed = 0;
            if (!deleting) {
                // Saved before the undo, which takes the character out of the control again. It is
                // then placed behind the literals: with the picture 99/99 and 3 typed over the
                // slash, start goes from 3 to 4 and the 3 lands at index 3.
                typed = text.At(start - 1);
                while (start < maximum && IsPictureLiteral(start - 1)) ++start;
                // Nothing but literals is left up to the end of the field, so the character has no
                // place and is dropped.
                if (start >= maximum && IsPictureLiteral(start - 1)) typed = 0;
                text.Undo();
            }
            text.Read();
            if (deleting) {
                const int limit = text.Length() == 0 ? maximum : std::min(start + 1, maximum);
                for (int p = start; p < limit; ++p)
                    if (!IsPictureLiteral(p)) text.At(p) = ' ';
                text.Write(std::max(text.Length(), limit));
            } else if (typed) {
                int length = text.Length();
                // A text that ends before the target position is filled with blanks, so no NUL is
                // left in the middle to cut it short.
                for (; length < start - 1; ++length) text.At(length) = ' ';
                text.At(start - 1) = typed;
                text.Write(std::max(length, start));
            }
            text.Caret(start);
        } else {
            text.Read();
            if (text.Length() < maximum && start > 0) {
                const char typed = text.At(start - 1);
                // The insertion has pushed the later characters, literals included, one place to
                // the right. Undoing it and writing the character over its position keeps them in
                // place: X typed before "12" gives "X2", not "X12".
                text.Undo();
                text.Read();
                text.At(start - 1) = typed;
                text.Write(std::max(text.Length(), start));
                text.Caret(start);
            } else if (text.Length() >= maximum) {
                // Here the insertion filled the field, so taking out the next character is enough
                // to bring the rest back into position.
                text.OvertypeNextCharacter(start, end);
                if (IsPictureLiteral(start)) text.Caret(start + 1);
            }
        }
        CheckAutoSkip(start, maximum);
    } else if (!deleting && ((Cp().InsertToggle && (windowLayer.EditMode & 1)) ||
                             (!Cp().InsertToggle && (windowLayer.EditMode & 2)))) {
        text.Read();
        // A line break in multi-line text leaves a control character before the caret. It must not
        // swallow the character that follows, so only blanks and above overtype.
        if (start > 0 && static_cast<uint8_t>(text.At(start - 1)) >= ' ') {
            text.OvertypeNextCharacter(start, end);
            CheckAutoSkip(start, maximum);
        }
    }
    // The mark covers a single update; left set, it would make the next typed character look like
    // a deletion.
    windowLayer.DeletePending = 0;
}

void CreateWindowCaret(HWND window) {
    const uint8_t* record = RecordOfHandle(window);
    // Tracking is set again only when the tracked window itself gains the focus with bit 1 of the
    // mode off. State 3 is excluded, because there the caret is merely returning after a paint.
    if (Cp().TrackingMode != 0 && !(Cp().TrackingMode & 1) && windowLayer.CaretState != 3 && record &&
        RecordNumber(record) == Cp().TrackingWindow)
        SetMouseTracking(1, 1);
    RestoreSelectionFrame(window, 1);
    CreateCaret(window, 0, windowLayer.caretWidth, windowLayer.caretHeight);
    windowLayer.CaretState = 1;
    // A new caret starts hidden. It is shown only when a position is known, which -1 denies, and
    // when that position belongs to this window.
    if (windowLayer.caretY != -1 && window == windowLayer.caretWindow) {
        SetCaretPos(windowLayer.caretX, windowLayer.caretY);
        ShowCaret(window);
        windowLayer.CaretState = 2;
    }
}

void DestroyWindowCaret(HWND window, HWND newFocus) {
    RestoreSelectionFrame(window, 0);
    if (windowLayer.CaretState != 0) {
        DestroyCaret();
        windowLayer.CaretState = 0;
    }
    // A switch to this window is waiting and the focus goes on to a control. If that control
    // belongs to a field, the field becomes the target; for other controls the id gives 0 and
    // PendingField stays as it is.
    if (Cp().SwitchWindow != 0 && window == windowLayer.SwitchCandidate && newFocus)
        if (const int16_t field = FieldOfControlId(GetDlgCtrlID(newFocus))) Cp().PendingField = field;
}

LRESULT OnUserMessage(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    switch (wParam) {
        case USER_CARET_RESTORE:
            if (windowLayer.CaretState == 3) CreateWindowCaret(hwnd);
            return 0;
        case USER_TIMEOUT: Cp().PendingEvent = -1; return 0;
        case USER_CONTROL_NOTIFY: RaiseControlNotifyEvent(hwnd, lParam); return 0;
        // Only the low word is passed on, so the notification code is 0 and the command acts like
        // a menu choice or a button click.
        case USER_POST_COMMAND: HandleCommand(hwnd, LOWORD(lParam)); return 0;
        case USER_SET_EVENT: Cp().PendingEvent = static_cast<int16_t>(LOWORD(lParam)); return 0;
        default: return DefWindowProcA(hwnd, WM_USER, wParam, lParam);
    }
}

LRESULT OnSystemKey(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CloseComboDropDown();
    if (Cp().TrackingMode == 1) SetMouseTracking(0, 2);
    else EndHint(0);
    // Only the release of the key is mapped to an event; the other system messages pass through
    // without touching PendingEvent.
    if (message == WM_SYSKEYUP) Cp().PendingEvent = MapAltKey(wParam, Cp().PendingEvent);
    // The system uses the low four bits of the command itself, so they are masked out before
    // comparing. A window with a parent hands the menu key on to it and does not handle it a
    // second time.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU)
        if (HWND parent = GetParent(hwnd)) {
            SendMessageA(parent, message, wParam, lParam);
            return 0;
        }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT OnMenuChar(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) & MF_POPUP) return DefWindowProcA(hwnd, WM_MENUCHAR, wParam, lParam);
    WPARAM c = LOWORD(wParam);
    // Letters are raised to upper case first, so that Alt with a small letter maps like the
    // capital: 'a' (97) becomes 'A' (65).
    if (c >= 'a' && c <= 'z') c -= 32;
    int16_t code = MapAltKey(c, 0);
    // When one push button answers to the key, the menu is told to close; that action belongs in
    // the high word of the answer. Otherwise the default handling decides.
    if (code >= 272 && code <= 306 && FindPushButtonForKey(&code) == 1) return static_cast<LRESULT>(MNC_CLOSE) << 16;
    return DefWindowProcA(hwnd, WM_MENUCHAR, wParam, lParam);
}

LRESULT HandleHelpRequest(HWND hwnd, LPARAM lParam) {
    if (!windowLayer.HelpFromControl && hwnd == windowLayer.TargetWindow && Cp().properties.b.size() > 14) {
        // The panel's key from word 14 is the starting value. When the request names a control
        // with a field, that field becomes pending unless it is current already, and a key of its
        // own replaces the panel's.
        Cp().PendingEvent = Cp().properties.b.I16(14);
        const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
        if (info && info->iContextType == HELPINFO_WINDOW) {
            const int16_t field = FieldOfControlId(info->iCtrlId);
            FieldView f = field ? FieldById(field) : FieldView();
            if (f.Exists()) {
                if (!CurrentField().Exists() || CurrentField().Id() != field) Cp().PendingField = field;
                if (f.Number(fb::buttonKey)) Cp().PendingEvent = f.Number(fb::buttonKey);
            }
        }
    }
    return DefWindowProcA(hwnd, WM_HELP, 0, lParam);
}

}  // namespace

int16_t FieldOfControlId(int id) {
    // A field owns two control ids 500 apart: 1007 and 1507 both give field 7, and 1500 gives 500
    // while 1501 gives 1. Ids outside 1001 to 2000 give 0, which stands for no field.
    if (id < 1001 || id > 2000) return 0;
    const int field = id - 1000;
    return static_cast<int16_t>(field > 500 ? field - 500 : field);
}

int ContextDepth() { return contextStack.depth; }

int PushWindowContext(HWND window) {
    uint8_t* record = RecordOfHandle(window);
    // A refusal comes before anything is changed, so a caller that gets 1 must not pop, or it
    // would take off an outer context.
    if (!record || contextStack.depth >= kContextDepth) return 1;
    WindowContext& e = contextStack.entries[static_cast<size_t>(contextStack.depth)];
    e = WindowContext{};
    e.mode = Cp().RuntimeMode;
    e.window = CurrentNumberOrZero();
    e.handle = windowLayer.TargetWindow;
    if (CurrentPanelObject() && !Cp().properties.b.empty()) {
        e.panel = true;
        Cp().window.c.CopyOut(wc::panel, e.panelName, 8);
        if (CurrentField().Exists()) {
            e.field = CurrentField().Id();
            e.drawKind = static_cast<uint8_t>(Cp().DrawKind);
        }
    }
    // Only the fact that a menu was selected is kept; the pop selects it again from the window.
    e.menu = !Cp().menu.b.empty();
    ++contextStack.depth;
    // Bit 1 is added for a different window when bit 4 is set. The pop removes it by putting the
    // whole saved mode back.
    if ((Cp().RuntimeMode & 4) && window != windowLayer.TargetWindow) Cp().RuntimeMode |= 1;
    if (window != windowLayer.TargetWindow) {
        Cp().menu = {};
        SelectWindowRecord(record);
        windowLayer.TargetWindow = window;
    }
    // The field is cleared even when the window stays the same, so code running inside the context
    // must select the field it needs.
    ClearCurrentField();
    return 0;
}

int PopWindowContext() {
    if (contextStack.depth == 0) return 0;
    const WindowContext e = contextStack.entries[static_cast<size_t>(--contextStack.depth)];
    // The saved window by its number, and only while it still has its handle.
    uint8_t* record = nullptr;
    for (uint8_t* r = NextWindowRecord(nullptr); r && e.window; r = NextWindowRecord(r))
        if (RecordNumber(r) == e.window) record = r;
    // The number may meanwhile belong to a new window, so a handle that differs counts as the
    // window being gone. If no handle was saved, the number alone decides.
    if (record && RecordHandleOf(record) != e.handle && e.handle != 0) record = nullptr;
    if (record) {
        SelectWindowRecord(record);
        windowLayer.TargetWindow = RecordHandleOf(record);
    } else {
        ClearCurrentWindow();
        windowLayer.TargetWindow = 0;
    }
    ClearCurrentField();
    // The order matters: the panel needs its window and the field needs its panel. If the panel or
    // field can't be selected again, the context is restored without a current field.
    if (record && e.panel && SelectPanelByName(e.panelName) == 0) {
        if (e.field && SelectFieldById(e.field) == 0) {
            Cp().DrawKind = static_cast<int16_t>((Cp().DrawKind & ~0xFF) | e.drawKind);
            windowLayer.TargetControl = CurrentField().ControlHandle();
        } else {
            ClearCurrentField();
        }
    }
    if (e.menu && record) SelectWindowMenu();
    else Cp().menu = {};
    Cp().RuntimeMode = e.mode;
    return 0;
}

// Identities are selected again on the pop, so there is nothing to move.
int RelocateContextStack(int32_t) { return 0; }

// An answer of 1 leaves the window pushed, and the caller must pop once it has read what it needs.
// An answer of 0 leaves no context behind, but SwitchCandidate has been set in both cases.
int CheckWindowInput(HWND window) {
    windowLayer.SwitchCandidate = window;
    if (!ConverseRunning() || ConverseLetter(98) == 0) return 0;
    // The owner is asked for before the push, while the earlier window is still current;
    // afterwards the same call speaks of the other window.
    const int16_t before = CurrentNumberOrZero(), beforeOwner = before ? CompanionOwnerNumber() : 0;
    if (PushWindowContext(window) != 0) return 0;
    if (GetConverseSwitchOption() != 0) return 1;
    // Without window switches input still goes between a window and its
    // companion, whichever of the two was current.
    const int16_t here = CurrentNumberOrZero();
    // If window 7 is the companion of window 3, input to 3 while 7 is current passes here, as the
    // saved owner is 3. Input to 7 while 3 is current passes on the next line.
    if (here != 0 && beforeOwner == here) return 1;
    if (before != 0 && CompanionOwnerNumber() == before) return 1;
    PopWindowContext();
    return 0;
}

LRESULT CALLBACK PanelWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A key is only mapped and left for the converse; anything else may run
    // the runtime.
    if (message != WM_KEYDOWN && message != WM_KEYUP && message != WM_CHAR) NoteStateChange();
    switch (message) {
        case WM_CREATE: return 0;
        case WM_DESTROY: OnWindowDestroyed(hwnd); break;
        // The coordinates are cast to signed words, because a window can lie left of or above the
        // origin: 0xFFF6 means -10, not 65526.
        case WM_MOVE: OnWindowMoved(hwnd, static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))); return 0;
        case WM_SIZE: OnWindowSized(hwnd, wParam, LOWORD(lParam), HIWORD(lParam)); return 0;
        case WM_ACTIVATE: OnWindowActivate(wParam, hwnd); break;
        case WM_SETFOCUS: CreateWindowCaret(hwnd); break;
        case WM_KILLFOCUS: DestroyWindowCaret(hwnd, static_cast<HWND>(wParam)); break;
        case WM_PAINT: OnPaint(hwnd); return 0;
        case WM_GETMINMAXINFO:
            if (AnswerMinMaxInfo(hwnd, reinterpret_cast<MINMAXINFO*>(lParam))) return 0;
            break;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: return OnControlColour(hwnd, message, wParam, lParam);
        case WM_CLOSE: OnWindowClose(hwnd); return 0;
        case WM_ACTIVATEAPP: FocusFrameOnAppActivate(wParam != 0); break;
        // The end of the system session is not refused here: Linux has no such hook to hold.
        case WM_MOUSEACTIVATE: {
            // The answer 0 falls through to the default handling, so the system decides about the
            // activation.
            const int a = OnMouseActivate(hwnd, static_cast<int16_t>(LOWORD(lParam)));
            if (a == 1) return MA_ACTIVATE;
            if (a == -1) return MA_NOACTIVATEANDEAT;
            break;
        }
        case WM_NOTIFY: HandleTabSelChange(reinterpret_cast<const NMHDR*>(lParam)); break;
        case WM_HELP: return HandleHelpRequest(hwnd, lParam);
        case WM_KEYDOWN:
            Cp().PendingEvent = MapKeyDown(wParam, lParam, Cp().PendingEvent);
            // Called after the mapping, so the queue sees the event that this key has just
            // produced.
            QueueTypeAheadKey();
            return 0;
        case WM_CHAR:
            Cp().PendingEvent = MapCharKey(wParam, lParam, Cp().PendingEvent);
            QueueTypeAheadKey();
            return 0;
        case WM_SYSKEYDOWN:
            // F10 comes as a system key; without Alt it is the key of its code.
            if (wParam == VK_F10 && !(GetKeyState(VK_MENU) & 0x8000)) {
                Cp().PendingEvent = MapKeyDown(wParam, lParam, Cp().PendingEvent);
                QueueTypeAheadKey();
                return 0;
            }
            return OnSystemKey(hwnd, message, wParam, lParam);
        case WM_SYSKEYUP:
        case WM_SYSCHAR:
        case WM_SYSCOMMAND: return OnSystemKey(hwnd, message, wParam, lParam);
        case WM_COMMAND: HandleCommand(hwnd, wParam); return 0;
        case WM_VSCROLL:
        case WM_HSCROLL:
            HandleScrollMessage(hwnd, wParam, static_cast<HWND>(lParam), message == WM_VSCROLL ? 'v' : 'h');
            return 0;
        case WM_MOUSEMOVE:
            if (OnMouseMove(hwnd, wParam, static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))))
                return 0;
            break;
        case WM_LBUTTONDOWN: OnLeftButtonDown(hwnd, static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))); break;
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
            // The last argument tells a single click, reported on release, from a double click: 1
            // or 2.
            HandleLeftClick(hwnd, static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)),
                            message == WM_LBUTTONUP ? 1 : 2);
            break;
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
            HandleRightClick(hwnd, static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)),
                             message == WM_RBUTTONUP ? 1 : 2);
            break;
        case WM_TIMER:
            // Both the window and the timer's id must match; other timers go to the default
            // handling. The event is the same -1 that USER_TIMEOUT raises.
            if (hwnd == windowLayer.AcceptTimerWindow && wParam == kTimerId) Cp().PendingEvent = -1;
            break;
        case WM_MENUCHAR: return OnMenuChar(hwnd, wParam, lParam);
        case WM_PALETTECHANGED: OnPaletteChanged(static_cast<HWND>(wParam)); break;
        case WM_USER: return OnUserMessage(hwnd, wParam, lParam);
        case WM_CONTROL_DATA: return ForwardControlData(hwnd, lParam);
        case MM_MCINOTIFY:
            if (OnMediaNotify(wParam, lParam)) return 0;
            break;
        default: break;
    }
    // Cases that end with break also get the system's own handling, after the runtime has done its
    // part; cases that return have answered the message completely.
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace kiv
