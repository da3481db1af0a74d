// Video and audio fields of KIV. An image field whose image kind is a media
// letter plays its clip through the media control interface: video in a
// child window at the field's place, sound without one.
//
//   letter  kind               on display
//   'v'     video, play        opened in the window and played when opened
//   'w'     video, hold        opened and shown still
//   'x'     video, play once   played when opened or already open; then 'w'
//   'a'     audio, play        played each time the field is displayed
//   'b'     audio, hold        nothing
//   'c'     audio, play once   played, then 'b'
//
// The clip is the 12 characters after the value's first 8, without trailing
// blanks, looked for along ?DIR. A window holds at most one video slot, found by its
// handle; the video's alias is the slot digit.
//
// Rules:
//  1. A clip that does not open, or a window without a free video slot,
//     shows the placeholder.
//  2. While a sound is open no other sound starts.
//  3. The end of a play is matched to its slot by the device that
//     notified, never by the window that happens to be current.
//  4. Nothing plays while mouse tracking is on for the window or the panel
//     is in the design view (its background colour id is 4).
#include "display/media_fields.h"

#include <climits>
#include <cstring>

#include "display/field_controls.h"
#include "display/window_layer.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_navigation.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/file_layer.h"
#include "runtime/view_geometry.h"
#include "runtime/window_list.h"

namespace kiv {

MediaSlotTable mediaSlots;

namespace {

constexpr size_t kClipNameLength = 12;

CurrentPointerTable& Cp() { return CurrentPointers(); }
HWND CurrentWindowHandle() { return Cp().window.b.empty() ? 0 : static_cast<HWND>(Cp().window.b.U32(wb::handle)); }
bool Tracked() {
    return Cp().TrackingMode != 0 && !Cp().window.b.empty() && Cp().TrackingWindow == Cp().window.b.I16(wb::number);
}
bool DesignView() { return !Cp().properties.c.empty() && Cp().properties.c.Byte(38) == 4; }
bool AudioLetter(uint8_t letter) { return letter == 'a' || letter == 'b' || letter == 'c'; }
bool ClipOpen() {
    const FieldView f = CurrentField();
    return (FieldRuntimeFlags(f.Id()) & 1) != 0;
}

// PATH_MAX: the search puts the whole found path into the name.
struct ClipName {
    char text[PATH_MAX] = {};
    bool Empty() const { return text[0] == 0; }
};

ClipName TrimmedClipName(ByteView value) {
    ClipName name;
    size_t n = std::min(value.size(), kClipNameLength);
    while (n > 0 && (value.Byte(n - 1) == ' ' || value.Byte(n - 1) == 0)) --n;
    std::memcpy(name.text, value.data(), n);
    return name;
}

// Found along ?DIR, else the name as given (the device then says it is missing).
void ResolveClip(ClipName& name) { FileExistsOnPath(name.text, kSearchDirListGivePath); }

void CloseDevice(MCIDEVICEID& device) {
    if (device) mciSendCommandA(device, MCI_CLOSE, 0, 0);
    device = 0;
}

void RepaintField() {
    if (!ClipOpen()) return;
    const FieldView f = CurrentField();
    const uint8_t kind = f.Letter(fc::dataClass);
    f.SetLetter(fc::dataClass, static_cast<uint8_t>(kind | 0x80));
    InvalidateFieldArea();
    CurrentField().SetLetter(fc::dataClass, kind);
}

int StartAudio(uint8_t letter, ClipName& name) {
    if (letter == 'b' && !DesignView()) return 0;
    if (DesignView()) {
        DrawEmptyImage();
    } else if (!Tracked() && !name.Empty()) {
        ResolveClip(name);
        PlayAudio(name.text);
    }
    if (letter == 'c') CurrentField().SetLetter(fc::dataClass, 'b');
    return 0;
}

int StartVideo(uint8_t letter, ClipName& name) {
    const bool mayPlay = !Tracked() && !DesignView();
    if (name.Empty()) {
        DrawEmptyImage();
    } else if (ClipOpen()) {
        if (FindVideoSlot(1) < 0) DrawEmptyImage();
        else if (mayPlay && letter == 'x') PlayVideo();
    } else {
        ResolveClip(name);
        if (OpenVideo(name.text) != 0) DrawEmptyImage();  // rule 1
        else if (letter != 'w' && mayPlay) PlayVideo();
    }
    if (letter == 'x') CurrentField().SetLetter(fc::dataClass, 'w');
    return 0;
}

}  // namespace

int StartFieldMedia(ByteView clipName) {
    const FieldView f = CurrentField();
    if (!f.Exists()) return 0;
    ClipName name = TrimmedClipName(clipName);
    const uint8_t letter = f.Letter(fc::dataClass);
    return AudioLetter(letter) ? StartAudio(letter, name) : StartVideo(letter, name);
}

int FindVideoSlot(int own) {
    const HWND window = CurrentWindowHandle();
    int free = -1;
    for (int i = 0; i < kVideoSlots; ++i) {
        if (mediaSlots.VideoSlotWindow[i] == 0) {
            if (free < 0) free = i;
        } else if (window && mediaSlots.VideoSlotWindow[i] == window) {
            return own ? i : -1;
        }
    }
    return own ? -1 : free;
}

int OpenVideo(const char* name) {
    const int slot = FindVideoSlot(0);
    const HWND window = CurrentWindowHandle();
    if (slot < 0 || !window) return -1;
    const char alias[2] = {static_cast<char>('0' + slot), 0};
    MCI_DGV_OPEN_PARMSA open{};
    open.lpstrElementName = name;
    open.lpstrAlias = alias;
    open.dwStyle = WS_CHILD;
    open.hWndParent = window;
    if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_OPEN_ALIAS | MCI_DGV_OPEN_WS | MCI_DGV_OPEN_PARENT,
                        reinterpret_cast<DWORD_PTR>(&open)) != 0)
        return -1;
    mediaSlots.VideoSlotWindow[slot] = window;
    mediaSlots.MediaDevice[slot] = open.wDeviceID;
    MCI_STATUS_PARMS status{};
    status.dwItem = MCI_DGV_STATUS_HWND;
    if (mciSendCommandA(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status)) == 0)
        PlaceVideoWindow(static_cast<HWND>(status.dwReturn), slot);
    MCI_DGV_WINDOW_PARMSA show{};
    show.nCmdShow = SW_SHOW;
    mciSendCommandA(open.wDeviceID, MCI_WINDOW, MCI_DGV_WINDOW_STATE, reinterpret_cast<DWORD_PTR>(&show));
    return 0;
}

int PlaceVideoWindow(HWND video, int slot) {
    const FieldView f = CurrentField();
    MCI_DGV_RECT_PARMS where{};
    mciSendCommandA(mediaSlots.MediaDevice[slot], MCI_WHERE, MCI_DGV_WHERE_SOURCE, reinterpret_cast<DWORD_PTR>(&where));
    if (!f.Exists()) return 0;
    const int cellW = std::max(1, CellWidthPixels()), cellH = std::max(1, CellHeightPixels());
    const int x = ColumnsToPixels(PanelOriginColumn() + f.Number(fb::column) - Cp().window.b.I16(wb::originColumn));
    const int y = RowsToPixels(PanelOriginRow() + f.Number(fb::row) - Cp().window.b.I16(wb::originRow));
    int width = where.rc.right, height = where.rc.bottom;
    if (f.Letter(fc::specialFormat) == 'f') {
        width = f.Number(fb::widthTenths) * cellW / 10;
        height = f.Number(fb::heightTenths) * cellH / 10;
    } else {
        f.SetNumber(fb::widthTenths, static_cast<int16_t>(width * 10 / cellW));
        f.SetNumber(fb::heightTenths, static_cast<int16_t>(height * 10 / cellH));
    }
    MoveWindow(video, x, y, width, height, TRUE);
    return 0;
}

int PlayVideo() {
    const int slot = FindVideoSlot(1);
    if (slot < 0) return 0;
    MCI_PLAY_PARMS play{};
    play.dwCallback = CurrentWindowHandle();
    mciSendCommandA(mediaSlots.MediaDevice[slot], MCI_PLAY, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&play));
    return 0;
}

int PlayAudio(const char* name) {
    if (mediaSlots.MediaDevice[kAudioEntry]) return -1;  // rule 2
    MCI_OPEN_PARMSA open{};
    open.lpstrElementName = name;
    if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)) != 0) return -1;
    mediaSlots.MediaDevice[kAudioEntry] = open.wDeviceID;
    mediaSlots.AudioOwnerWindow = CurrentWindowHandle();
    MCI_PLAY_PARMS play{};
    play.dwCallback = CurrentWindowHandle();
    mciSendCommandA(open.wDeviceID, MCI_PLAY, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&play));
    return 0;
}

int CloseWindowMedia(int kind) {
    const HWND window = CurrentWindowHandle();
    bool repaint = false;
    if (kind == 0 || kind == 'v' || kind == 'w' || kind == 'x') {
        const int slot = FindVideoSlot(1);
        if (slot >= 0) {
            CloseDevice(mediaSlots.MediaDevice[slot]);
            mediaSlots.VideoSlotWindow[slot] = 0;
        } else if (kind != 0) {
            repaint = true;
        }
    }
    if (kind == 0 || AudioLetter(static_cast<uint8_t>(kind))) {
        if (window && mediaSlots.AudioOwnerWindow == window) {
            CloseDevice(mediaSlots.MediaDevice[kAudioEntry]);
            mediaSlots.AudioOwnerWindow = 0;
        } else if (kind != 0 && DesignView()) {
            repaint = true;
        }
    }
    if (repaint && CurrentField().Exists()) RepaintField();
    return 0;
}

int OnMediaNotify(WPARAM code, LPARAM device) {
    if (code != MCI_NOTIFY_SUCCESSFUL) return 0;
    const auto id = static_cast<MCIDEVICEID>(device);
    if (id && id == mediaSlots.MediaDevice[kAudioEntry]) {
        CloseDevice(mediaSlots.MediaDevice[kAudioEntry]);
        mediaSlots.AudioOwnerWindow = 0;
        return 1;
    }
    // Rule 3: a video at its end is rewound and stays open.
    for (int i = 0; i < kVideoSlots; ++i) {
        if (!id || mediaSlots.MediaDevice[i] != id) continue;
        MCI_SEEK_PARMS seek{};
        mciSendCommandA(id, MCI_SEEK, MCI_SEEK_TO_START, reinterpret_cast<DWORD_PTR>(&seek));
    }
    return 1;
}

int ShutdownMedia() {
    // Devices the windows' ends left open would play on after the session.
    for (int i = 0; i < kVideoSlots; ++i) {
        CloseDevice(mediaSlots.MediaDevice[i]);
        mediaSlots.VideoSlotWindow[i] = 0;
    }
    CloseDevice(mediaSlots.MediaDevice[kAudioEntry]);
    mediaSlots.AudioOwnerWindow = 0;
    return 0;
}

}  // namespace kiv
