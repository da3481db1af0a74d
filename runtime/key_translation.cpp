/*
 * Turns a raw key or event into an action code in steps that each see what the step before left in
 * the key, which may be rewritten several times on the way. TranslateKey drives them: mapping
 * pairs, default button, mnemonics, push buttons, then one switch that picks the action, then the
 * exit, menu and help rules that add flags or fill in an action still missing. The helpers read
 * the current panel, window and field through CurrentPointers and leave results such as CommandId
 * and PendingField there for the caller. A small cache keeps the views of the panel's key lists
 * between keys.
 */
#include "runtime/key_translation.h"

#include "runtime/build.h"
#include "runtime/companion_window.h"
#include "runtime/converse.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_navigation.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/menu_object.h"
#include "runtime/national.h"
#include "runtime/panel_object.h"
#include "runtime/screen_command_hooks.h"
#include "runtime/window_list.h"

#include <cstring>

namespace kiv {

namespace {

// PanelProperties part B words and part C letters read here.
constexpr size_t kHelpKeyWord = 7, kNoCheckKeyWord = 8, kDefaultButtonWord = 11;
constexpr size_t kDoubleClickLetter = 30, kMnemonicLetter = 66;
constexpr uint8_t kDoubleClickFlag = 0x40, kMnemonicFlag = 0x40;
// WindowRecord part C byte 28.
constexpr uint8_t kWindowButtonFlag = 0x80;
constexpr uint8_t kDefaultButtonClass = 1;

// Loops over a piece read its words unchecked: the count comes from the
// piece's own size.
int16_t PieceWord(ByteView piece, int i) { return LoadI16(piece.data() + 2 * static_cast<size_t>(i)); }
int PieceWords(ByteView piece) { return static_cast<int>(piece.size() / 2); }

// Pieces 3, 4 and 5 of the panel's properties. Every key goes through all
// three, so the last answer is kept: it depends only on where part D is and
// on the piece sizes in part A, which are compared on each key.
struct KeyLists {
    ByteView cursor, exits, pairs;
};
// Words 4 to 8 of part A hold the lengths of pieces 1 to 5, so bytes 8 to 17 decide where the
// three lists lie.
constexpr size_t kPieceSizesAt = 8, kPieceSizesLength = 2 * kKeyPairPiece;
struct KeyListCache {
    const uint8_t* d = nullptr;
    size_t dSize = 0;
    // A copy rather than a pointer, so that lengths changed in place in part A are noticed.
    uint8_t sizes[kPieceSizesLength] = {};
    bool valid = false;
    KeyLists lists;
};
KeyListCache keyListCache;

// The pieces lie end to end in part D, so each start is the sum of the lengths before it: with
// lengths 4, 6 and 50, piece 3 starts at byte 10 and piece 4 at byte 60. Lengths 1 and 2 must be
// walked too, though those pieces are not returned.
KeyLists BuildKeyLists(ByteView a, ByteView d) {
    size_t offset = 0;
    ByteView pieces[kKeyPairPiece + 1];
    for (int k = 1; k <= kKeyPairPiece; ++k) {
        const size_t length = ClampSize(a.I16(2 * static_cast<size_t>(3 + k)));
        pieces[k] = d.Sub(offset, length);
        offset += length;
    }
    // Slots past the last one carry no key.
    return {pieces[kCursorKeyPiece].Sub(0, 2 * kCursorKeySlots), pieces[kExitKeyPiece], pieces[kKeyPairPiece]};
}

const KeyLists& PanelKeyLists() {
    const CurrentPointerTable& t = CurrentPointers();
    const ByteView a = t.properties.a, d = t.properties.d;
    KeyListCache& c = keyListCache;
    // Part A is too short for the comparison below to read the lengths, so the views are built
    // anew and the cache is marked invalid, since its lists no longer belong to the stored
    // lengths.
    if (a.size() < kPieceSizesAt + kPieceSizesLength) {
        c.valid = false;
        c.lists = BuildKeyLists(a, d);
        return c.lists;
    }
    const uint8_t* sizes = a.data() + kPieceSizesAt;
    // The cached views point into part D, so list words edited in place are seen without a
    // rebuild; a new address, size or set of lengths forces one.
    if (c.valid && c.d == d.data() && c.dSize == d.size() && std::memcmp(c.sizes, sizes, kPieceSizesLength) == 0)
        return c.lists;
    c.lists = BuildKeyLists(a, d);
    c.d = d.data();
    c.dSize = d.size();
    std::memcpy(c.sizes, sizes, kPieceSizesLength);
    c.valid = true;
    return c.lists;
}

// The first matching entry decides. With the list 27, -13, key 27 gives ACT_EXIT, and key 13
// matches the negated second entry and gives ACT_EXIT with ACT_NO_CHECK. A negative event code is
// compared as it stands first, so entry -5 answers event -5 with a plain exit and key 5 without
// the check.
int ExitKeyFlags(ByteView list, int16_t key) {
    for (int i = 0; i < PieceWords(list); ++i) {
        const int16_t entry = PieceWord(list, i);
        if (entry == 0) continue;
        if (entry == key) return ACT_EXIT;
        if (entry < 0 && -entry == key) return ACT_EXIT | ACT_NO_CHECK;
    }
    return 0;
}

// Whether any word of the piece equals the key, eight words compared at once
// (the last block overlapping the one before): most keys are in no list.
bool PieceHolds(ByteView piece, int16_t key) {
    using Words = int16_t __attribute__((vector_size(16)));
    constexpr size_t kBlock = sizeof(Words) / 2;
    const size_t count = piece.size() / 2;
    // Below eight words there is no full block to load, and the overlapping last block would start
    // before the piece.
    if (count < kBlock) {
        for (size_t i = 0; i < count; ++i)
            if (PieceWord(piece, static_cast<int>(i)) == key) return true;
        return false;
    }
    const Words wanted = Words{} + key;
    Words equal{};
    auto compare = [&](size_t i) {
        Words block;
        std::memcpy(&block, piece.data() + 2 * i, sizeof block);
        equal |= block == wanted;
    };
    for (size_t i = 0; i + kBlock <= count; i += kBlock) compare(i);
    // With 25 slots the loop covers words 0 to 23, and this block starts at 17 to reach word 24.
    // Reading some words twice does no harm because the results are only ORed.
    if (count % kBlock != 0) compare(count - kBlock);
    uint64_t halves[2];
    std::memcpy(halves, &equal, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

uint8_t PointerLetter() { return CurrentPointers().converse.character.Byte(cc::pointerLetter); }
bool PointerEndsConverse() { return PointerLetter() == 'y' || PointerLetter() == 'o'; }
uint8_t WindowFlags() { return CurrentPointers().window.c.Byte(wc::flags); }
bool IsButtonOrImage(uint8_t kind) { return kind == 'p' || kind == 'i'; }

// The key-mapping pairs: a printable key never becomes a control code.
void MapKey(int16_t* key, ByteView pairs) {
    // The first usable pair wins and its result is not mapped again. An odd word at the end is no
    // pair and is left out.
    for (int i = 0; i + 1 < PieceWords(pairs); i += 2) {
        const int16_t to = PieceWord(pairs, i), from = PieceWord(pairs, i + 1);
        if (from != *key) continue;
        // The search goes on after a refused pair: for key 65, the pair (13, 65) is passed over
        // and a later (300, 65) still applies.
        if (*key >= 33 && *key <= 254 && to <= 26) continue;
        *key = to;
        return;
    }
}

// Enter on a panel with a default push button becomes that button's key.
void ApplyDefaultButton(int16_t* key) {
    // Runs after MapKey, so a key mapped to Enter counts as well. The Enter that TranslateKey
    // makes out of a double click comes later and does not pass here.
    if (*key != kKeyEnter) return;
    const int16_t id = PanelWord(kDefaultButtonWord);
    if (id == 0) return;
    // The later steps of TranslateKey work on the current field, so the selection made below must
    // not outlast this call.
    KeepCurrentField keep;
    if (SelectFieldById(id) != 0) return;
    const FieldView f = CurrentField();
    if (f.Letter(fc::controlKind) == 'p' && f.Letter(fc::dataClass) == kDefaultButtonClass &&
        f.Number(fb::buttonKey) != 0)
        *key = f.Number(fb::buttonKey);
}

// The cursor-key slot the key sits in, as an action; 0 when none.
int CursorKeyAction(int16_t key, ByteView slots) {
    if (key == FIELD_END_EVENT) return 14 | ACT_IN_FIELD;
    // Key 0 would match a slot that holds 0, so it is turned away first.
    if (key == 0 || !PieceHolds(slots, key)) return 0;
    // The break for slots 18-22 leaves the switch but not the loop, so the same key in slot 23 or
    // 24 still gets its action.
    for (int slot = 0; slot < PieceWords(slots); ++slot) {
        if (PieceWord(slots, slot) != key) continue;
        switch (slot) {
        case 0: return 1 | ACT_IN_FIELD;
        case 1: return 2 | ACT_IN_FIELD;
        case 2:
        // The same key moves inside the field while the cell cursor is on, and between fields
        // otherwise.
        case 3: return (slot + 1) | (CellCursorFlag() ? ACT_IN_FIELD : ACT_FIELD_MOVE);
        case 4:
        case 6: return 5 | ACT_FIELD_MOVE;
        case 5:
        case 7: return 6 | ACT_FIELD_MOVE;
        // The toggle flips as a side effect of the lookup, so this function must run once per key
        // press.
        case 11: CurrentPointers().InsertToggle = CurrentPointers().InsertToggle ? 0 : 1; return 12 | ACT_IN_FIELD;
        case 8: case 9: case 10: case 12: case 13: return (slot + 1) | ACT_IN_FIELD;
        case 14: case 15: case 16: case 17: return (slot + 1) | ACT_SCROLL | ACT_FIELD_MOVE;
        case 23: case 24: return (slot + 1) | ACT_FIELD_MOVE;
        default: break;  // slots 18-22 carry no action
        }
    }
    return 0;
}

// Replaces the low byte and keeps the flags: 0x400 with 'p' (0x70) gives 0x470.
int WithLetter(int action, int letter) { return (action & ~0xFF) | letter; }

// A menu accelerator of the window's menu: the key becomes MENU-EVENT.
int MenuAccelerator(int16_t* key, int action) {
    // A window with a companion has its menu there.
    if constexpr (!kLocalBuild) UseOwnerWindow(1);
    const int id = (WindowFlags() & kWindowHasMenu) ? FindMenuItemByKey(*key) : 0;
    if constexpr (!kLocalBuild) UseOwnerWindow(0);
    if (id == 0) return action;
    // Set before MenuCommandFlags is called below, which answers for the item in CommandId.
    CurrentPointers().CommandId = static_cast<int16_t>(id);
    *key = MENU_EVENT;
    return WithLetter(action, 'l') | ACT_EXIT | MenuCommandFlags();
}

// On a button or image the same number is the key that it stands for, so it does not ask for help
// there.
bool FieldHelpKey(const FieldView& f, int16_t key) {
    return f.Exists() && key != 0 && f.Number(fb::buttonKey) == key && !IsButtonOrImage(f.Letter(fc::controlKind));
}

// Field help, then panel help, for a key that did nothing else.
int HelpKeys(int16_t key, int action) {
    // Both field-help rules need the current field's key to be this one:
    // asked first, so that most keys never copy the field's view.
    if (ActionLetter(action) == 0 && key != 0 && CurrentField().Number(fb::buttonKey) == key && !CellCursorFlag()) {
        const FieldView current = CurrentField();
        bool help = FieldHelpKey(current, key);
        if (!help && current.Exists() && IsButtonOrImage(current.Letter(fc::controlKind)) &&
            current.Number(fb::buttonKey) == key) {
            // The current field is a button with this key. The field recorded as last may carry
            // the same key as its help key, and then the help is meant for that one.
            const int16_t last = CurrentPointers().converse.numeric.I16(2 * cv::lastFieldId);
            help = last != 0 && last != current.Id() && FieldHelpKey(FieldById(last), key);
        }
        if (help) return WithLetter(action, 'p') | ACT_EXIT | ACT_NO_CHECK;
    }
    // Reached when field help did not claim the key, so a field's own help goes before the
    // panel's.
    if (ActionLetter(action) == 0 && key != 0 && key == PanelWord(kHelpKeyWord))
        return WithLetter(action, 'o') | ACT_EXIT | ACT_NO_CHECK;
    return action;
}

}  // namespace

// Walks the lengths on each call, without the cache that TranslateKey uses. A piece number outside
// the range gives an empty view.
ByteView PanelPropertiesPiece(int k) {
    const CurrentPointerTable& t = CurrentPointers();
    if (k < 1 || k > kPropertiesPieceCount) return ByteView();
    size_t offset = 0;
    for (int i = 1; i < k; ++i) offset += ClampSize(t.properties.a.I16(2 * static_cast<size_t>(3 + i)));
    return t.properties.d.Sub(offset, ClampSize(t.properties.a.I16(2 * static_cast<size_t>(3 + k))));
}

bool MouseTrackingOnHere() {
    const CurrentPointerTable& t = CurrentPointers();
    return t.TrackingMode != 0 && t.TrackingWindow == CurrentWindowNumber();
}

bool CellCursorFlag() { return CurrentPointers().window.c.Byte(wc::cellCursorFlag) != 0; }
void SetCellCursorFlag(bool on) { CurrentPointers().window.c.SetByte(wc::cellCursorFlag, on ? 1 : 0); }

int MenuCommandFlags() {
    // The menu lives on the companion when the window has one; the build
    // without a display asks the current window's menu.
    if constexpr (!kLocalBuild) UseOwnerWindow(1);
    const int checked = IsMenuCommandChecked();
    if constexpr (!kLocalBuild) UseOwnerWindow(0);
    return checked ? ACT_NO_CHECK : 0;
}

// Works in three ways. A negative key asks whether its positive value belongs to greyed buttons: 1
// means that each one found was greyed, 0 that none was found or one was not. Escape looks for a
// button whose key is Escape, whatever its state. Other keys are matched by letter, and the key is
// replaced by the button's own.
int FindPushButtonForKey(int16_t* key) {
    const int16_t mode = CurrentPointers().TrackingMode;
    if (mode == 1 || mode == 3) return 0;
    const uint8_t letter = *key < kFirstAltKey ? static_cast<uint8_t>(*key & 0xFF) : AltKeyToLetter(*key);
    const bool imagesByKey = !GetNationalOptions().keyLettersForImages;
    KeepCurrentField keep;
    int answer = 0;
    WalkFields([&](const FieldView& f) {
        const uint8_t kind = f.Letter(fc::controlKind);
        if (*key < 0) {
            if ((kind == 'p' || (kind == 'i' && imagesByKey)) && f.Number(fb::buttonKey) == -*key) {
                // One button that is not greyed is enough to keep the key alive, so it overrides
                // greyed ones found earlier and ends the walk.
                if (GetFieldInputState() != 'g') {
                    answer = 0;
                    return false;
                }
                answer = 1;
            }
            return true;
        }
        if (kind != 'p') return true;
        if (*key == kKeyEscape) {
            if (f.Number(fb::buttonKey) != kKeyEscape) return true;
            answer = 1;
            return false;
        }
        // Letter 0 means the key stands for no letter; without this test it would match buttons
        // that have none.
        if (letter == 0 || f.Letter(fc::keyLetter) != letter) return true;
        *key = f.Number(fb::buttonKey);
        CurrentPointers().CommandId = f.Id();
        answer = GetFieldInputState() == 'g' ? 2 : 1;
        return false;
    });
    return answer;
}

int FindFieldByMnemonic(int16_t* key) {
    const int16_t mode = CurrentPointers().TrackingMode;
    if (mode == 1 || mode == 3) return 0;
    auto upper = [](uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; };
    // Taken before the walk because a hit overwrites the key, and the fields after it must still
    // be compared with the letter typed.
    const uint8_t letter = upper(static_cast<uint8_t>(*key & 0xFF));
    KeepCurrentField keep;
    WalkFields([&](const FieldView& f) {
        if (f.Letter(fc::controlKind) != 0 || GetFieldNavigationState() == 'y') return true;
        const ByteView text = GetFieldInitialText();
        // The bound i + 1 keeps a tilde at the very end from reading past the text, and an empty
        // text gives no steps.
        for (size_t i = 0; i + 1 < text.size(); ++i)
            if (text.Byte(i) == '~' && upper(text.Byte(i + 1)) == letter) {
                // The walk goes on, so a later match replaces this one. With the key now
                // POINTER_EVENT, the display build's switch in TranslateKey finds PendingField set
                // and answers with a move to that field.
                CurrentPointers().PendingField = f.Id();
                CurrentPointers().PendingEvent = kKeyEnter;
                *key = POINTER_EVENT;
                break;
            }
        return true;
    });
    return 0;
}

int ConvertClickToFieldEvent(int16_t* key, int action) {
    const FieldView f = CurrentField();
    if (CellCursorFlag() || !f.Exists()) return action;
    // Only a pointer event has a position to test; a space or a control change concerns the
    // current field by itself. Pixels become panel cells: y 40 with cells 16 high and origin row 1
    // gives row 1.
    if (*key == POINTER_EVENT) {
        const CurrentPointerTable& t = CurrentPointers();
        const int row = t.PointerY / CellHeightPixels() - PanelOriginRow();
        const int column = t.PointerX / CellWidthPixels() - PanelOriginColumn();
        if (!IsCellInField(row, column, 1)) return action;
    }
    const uint8_t kind = f.Letter(fc::controlKind), control = f.Letter(fc::programControl);
    // Both rules may apply: a radio button that returns when selected
    // changes and ends the converse.
    if (kind == 'r' || kind == 'c') {
        *key = CONTROL_CHANGE_EVENT;
        action = WithLetter(action, 'g') | ACT_IN_FIELD;
    }
    // For a radio button or check box the letter 'g' set above stays and ACT_EXIT is added; for
    // other kinds the caller's letter is kept.
    if (control == 's' || control == 'o') {
        *key = CONTROL_CHANGE_EVENT;
        return action | ACT_EXIT;
    }
    return action;
}

namespace {

// A key the exit list names, unless a greyed push button holds it. Kept out
// of line: the test of every key then needs no registers saved.
[[gnu::noinline]] int ListedExitFlags(int flags, int16_t key, int noButtonCheck) {
    if ((WindowFlags() & kWindowButtonFlag) && noButtonCheck == 0) {
        // The negated key selects the greyed-button question of FindPushButtonForKey, and a local
        // copy is passed because that function may write to its argument.
        int16_t negated = static_cast<int16_t>(-key);
        if (FindPushButtonForKey(&negated) == 1) return 0;
    }
    if (flags & ACT_EXIT) flags |= ClassifyKeyByHostLists(key, 1);
    return flags;
}

[[gnu::always_inline]] inline int ExitKeyWith(ByteView list, int16_t key, int noButtonCheck) {
    const int16_t host = ClassifyKeyByHostLists(key, 0);
    // A host answer other than 0 settles the matter: without ACT_EXIT in it the key does not exit,
    // even if the panel's own list names it.
    if (host != 0) return (host & ACT_EXIT) ? host : 0;
    const int flags = ExitKeyFlags(list, key);
    return flags == 0 ? 0 : ListedExitFlags(flags, key, noButtonCheck);
}

}  // namespace

int IsPanelExitKey(int16_t key, int noButtonCheck) {
    return ExitKeyWith(PanelPropertiesPiece(kExitKeyPiece), key, noButtonCheck);
}

int TranslateKey(int16_t* key) {
    CurrentPointerTable& t = CurrentPointers();
    const KeyLists& lists = PanelKeyLists();
    MapKey(key, lists.pairs);
    ApplyDefaultButton(key);
    if (*key >= 'A' && *key <= 'z' && (PanelLetter(kMnemonicLetter) & kMnemonicFlag)) FindFieldByMnemonic(key);

    bool buttonUsed = false, greyed = false;
    int action = 0;
    // Events and Alt keys only: typing skips these tests.
    if (*key < 0 || *key >= kFirstAltKey) {
        // Comes before the tests below because the button's key may itself be an Alt key or an
        // event that they handle.
        if (*key == DISPLAY_ONLY_BUTTON_EVENT) {
            *key = t.ButtonKey;
            buttonUsed = true;
        }
        if (*key == DOUBLE_CLICK_EVENT) {
            if (PanelLetter(kDoubleClickLetter) & kDoubleClickFlag) action = ACT_EXIT;
            else *key = kKeyEnter;
        }
        if (*key >= kFirstAltKey && *key <= kLastAltKey) {
            const int found = FindPushButtonForKey(key);
            buttonUsed = buttonUsed || found == 1;
            greyed = found == 2;
        }
        if (*key == CLOSE_EVENT) {
            *key = kKeyEscape;
            int16_t escape = kKeyEscape;
            // Closing acts as Escape when a push button has that key, so the button's handling
            // applies. Without one, the event itself ends the converse and skips the check.
            if (FindPushButtonForKey(&escape) == 0) {
                *key = CLOSE_EVENT;
                action |= ACT_EXIT | ACT_NO_CHECK;
            }
        }
    }

    // The build without a display has no rows for clicks and focus requests:
    // they go to the cursor-key slots like any other key.
    const bool pointerRow = !kLocalBuild || (*key != POINTER_EVENT && *key != FOCUS_REQUEST_EVENT);
    switch (pointerRow ? *key : 0) {
    case CONTROL_NOTIFY_EVENT: action = 's' | ACT_EXIT; break;
    case RIGHT_CLICK_EVENT:
    case RIGHT_DOUBLE_CLICK_EVENT: action = 'q' | ACT_EXIT; break;
    case REGION_CLICK_EVENT:
        if (PointerEndsConverse()) action |= ACT_EXIT;
        break;
    case POINTER_EVENT:
    case FOCUS_REQUEST_EVENT:
        // A negative PendingField asks for the move without the field check: -7 becomes field 7
        // with ACT_NO_CHECK.
        if (t.PendingField != 0) {
            action = 'e' | ACT_FIELD_MOVE;
            if (t.PendingField < 0) {
                t.PendingField = static_cast<int16_t>(-t.PendingField);
                action |= ACT_NO_CHECK;
            }
        } else if (*key == FOCUS_REQUEST_EVENT) {
            action = 'f' | ACT_IN_FIELD;
        } else {
            action = ConvertClickToFieldEvent(key, 'f' | ACT_IN_FIELD);
            if (PointerEndsConverse()) action |= ACT_EXIT;
        }
        break;
    case WINDOW_SIZE_EVENT: action = 'j' | ACT_EXIT; break;
    case ROW_REQUEST_EVENT: action = 'n' | ACT_EXIT; break;
    case MENU_EVENT: action = 'l' | ACT_EXIT | MenuCommandFlags(); break;
    case WINDOW_SWITCH_EVENT:
        action = 'k' | ACT_EXIT;
        if (t.window.b.I16(wb::companion) != 0 && t.PendingEvent == MENU_EVENT) action |= MenuCommandFlags();
        break;
    case CONTROL_CHANGE_EVENT: action = ConvertClickToFieldEvent(key, 'g' | ACT_IN_FIELD); break;
    case TIMEOUT_EVENT: action = ACT_EXIT; break;
    case ' ': action = ConvertClickToFieldEvent(key, action); break;
    default: {
        const int slot = CursorKeyAction(*key, lists.cursor);
        if (slot != 0) action = slot;
    }
    }

    // With this letter set, whatever comes in ends the converse, except that the build with a
    // display lets the insert toggle (action 12) through to the normal exit test.
    if (t.converse.character.Byte(cc::acceptLetter) == '1' && (kLocalBuild || ActionLetter(action) != 12)) {
        action |= ACT_EXIT;
    } else if (!(action & ACT_EXIT)) {
        const int exit = ExitKeyWith(lists.exits, *key, 0);
        action |= exit;
        // An exit key goes before a menu accelerator, and codes 32 to 255 are not looked up in the
        // menu, so typed text cannot trigger it.
        if (exit == 0 && (*key < 32 || *key > 255)) action = MenuAccelerator(key, action);
    }
    if (*key != 0 && *key == PanelWord(kNoCheckKeyWord)) action |= ACT_NO_CHECK;
    if (!MouseTrackingOnHere()) action = HelpKeys(*key, action);
    // Tested last, so the key may already have been rewritten and CommandId set although the
    // answer is 0.
    if (greyed) return 0;
    // The letter 'r' reports the button only if nothing else gave an action: a button key that is
    // also a cursor key keeps its cursor action.
    if (buttonUsed && ActionLetter(action) == 0) action = WithLetter(action, 'r');
    return action;
}

}  // namespace kiv
