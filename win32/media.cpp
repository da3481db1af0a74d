// The media control interface's devices: a table of open clips by device id,
// each with its alias, its video window and the window its play notifies.
// The message queue polls the clips for their end (PollMedia) and, while a
// play with MCI_NOTIFY runs, waits for it before it waits for input.
//
// Rules:
//  1. A play notifies exactly once: MCI_NOTIFY_SUCCESSFUL at the end,
//     MCI_NOTIFY_FAILURE when decoding fails, MCI_NOTIFY_SUPERSEDED when a
//     later play asks again, MCI_NOTIFY_ABORTED when stop, pause, seek or a
//     new play from elsewhere cuts it short; a close notifies nothing.
//  2. Every other command with MCI_NOTIFY notifies success at once.
//  3. A play of a clip at its end ends at once.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>

#include "win32/clock.h"
#include "win32/gdi.h"
#include "win32/media_clip.h"
#include "win32/messages.h"
#include "win32/user.h"

namespace w32 {
namespace {

// Shared by the registration, the lookup and the creation of video windows.
constexpr char kVideoClass[] = "MediaClipWindow";
// Without a real display a clip runs as fast as it decodes; one that never
// ends must not hang the program.
constexpr uint32_t kHeadlessWaitLimitMs = 30000;

// One open clip. The clip pointer is owned by the table but has no destructor to free it, so
// CloseClip must be called before the entry is erased. notify is nonzero only while playing is
// true.
struct Device {
    MediaClip* clip = nullptr;
    std::string alias;
    HWND window = 0;
    HWND notify = 0;  // the window a running play notifies; 0 none
    bool playing = false;
    // Stamp of the last picture a repaint was asked for; PollMedia compares it with the clip's
    // current one.
    uint64_t shownStamp = 0;
};

struct MediaState {
    std::map<MCIDEVICEID, Device> devices;
    // Ids start at 1 because 0 means "no device" in mciGetDeviceIDA. They are not reused until
    // ResetMedia.
    MCIDEVICEID next = 1;
    // Waiting time added up by AwaitMedia since a clip last ended or failed, compared with
    // kHeadlessWaitLimitMs.
    uint32_t waitedMs = 0;
};
MediaState media;

// The pointer stays good while other devices are added or removed, as map entries do not move, but
// not after this device is closed.
Device* Find(MCIDEVICEID id) {
    auto it = media.devices.find(id);
    return it == media.devices.end() ? nullptr : &it->second;
}

// Needs a real window: devices without one hold 0 and would match 0.
Device* DeviceOfWindow(HWND window) {
    for (auto& [id, d] : media.devices)
        if (d.window == window) return &d;
    return nullptr;
}

void Notify(HWND window, WPARAM code, MCIDEVICEID id) {
    // Posted, not sent: the receiver runs later from its own message loop, so it cannot close a
    // device while the code here is still working on it. No window, or one already destroyed, gets
    // nothing.
    if (window && IsWindow(window)) PostMessageA(window, MM_MCINOTIFY, code, static_cast<LPARAM>(id));
}

HWND CallbackWindow(DWORD_PTR parameters) {
    // Works for any command's parameters because each of the structures begins with dwCallback.
    // Null parameters give no window.
    return parameters ? static_cast<HWND>(reinterpret_cast<const MCI_GENERIC_PARMS*>(parameters)->dwCallback) : 0;
}

// Rule 1: the running play's notification, if any, with this code.
void EndPlay(MCIDEVICEID id, Device& d, WPARAM code) {
    // The window is taken out before the post, so the same play cannot notify a second time. With
    // no window waiting this just marks the device as not playing.
    const HWND to = d.notify;
    d.notify = 0;
    d.playing = false;
    Notify(to, code, id);
}

bool SameAlias(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    // The casts matter: tolower is undefined for negative char values, which bytes above 127 can
    // be.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

LRESULT OnPaintVideo(HWND hwnd) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    ClipFrame frame;
    Device* d = DeviceOfWindow(hwnd);
    // Until the first picture is there, or when the window belongs to no device in the table, the
    // client area is painted black. BeginPaint and EndPaint stay paired on both paths.
    if (d && TakeClipFrame(d->clip, &frame)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = frame.width;
        info.bmiHeader.biHeight = -frame.height;  // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // Stretches the whole picture over the whole client area, without keeping its proportions.
        StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, frame.width, frame.height, frame.pixels.data(),
                      &info, DIB_RGB_COLORS, SRCCOPY);
    } else {
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT CALLBACK VideoWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: return OnPaintVideo(hwnd);
        // Claims the background as erased: WM_PAINT covers the entire client area, and erasing
        // first would only make the video flicker.
        case WM_ERASEBKGND: return 1;
        default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

HWND MakeVideoWindow(const MCI_DGV_OPEN_PARMSA* p, DWORD flags, int width, int height) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = VideoWindowProc;
    wc.lpszClassName = kVideoClass;
    WNDCLASSA known{};
    // The class is registered with the first video window and found again by later ones.
    if (!GetClassInfoA(0, kVideoClass, &known)) RegisterClassA(&wc);
    const HWND parent = (flags & MCI_DGV_OPEN_PARENT) ? p->hWndParent : 0;
    // The caller's style wins; without one, a window with a parent becomes a child and one without
    // becomes an ordinary top-level window.
    DWORD style = (flags & MCI_DGV_OPEN_WS) ? p->dwStyle : (parent ? WS_CHILD : WS_OVERLAPPEDWINDOW);
    style &= ~WS_VISIBLE;  // shown by MCI_WINDOW, as the platform does
    return CreateWindowExA(0, kVideoClass, "", style, 0, 0, width, height, parent, 0, 0, nullptr);
}

MCIERROR Open(DWORD flags, DWORD_PTR parameters) {
    // A plain MCI_OPEN_PARMSA may be passed too: its fields come first in the same order, and
    // dwStyle and hWndParent are read only when their flags are set.
    auto* p = reinterpret_cast<MCI_DGV_OPEN_PARMSA*>(parameters);
    if (!p) return MCIERR_MISSING_PARAMETER;
    if (!(flags & MCI_OPEN_ELEMENT) || !p->lpstrElementName) return MCIERR_MISSING_PARAMETER;
    // Alias and parent are checked before the clip is opened, so these refusals leave no clip to
    // close.
    if ((flags & MCI_OPEN_ALIAS) && p->lpstrAlias && mciGetDeviceIDA(p->lpstrAlias)) return MCIERR_DUPLICATE_ALIAS;
    if ((flags & MCI_DGV_OPEN_PARENT) && !IsWindow(p->hWndParent)) return MCIERR_MISSING_PARAMETER;
    // A path in the platform's form: '\' separates directories here too.
    std::string path = p->lpstrElementName;
    std::replace(path.begin(), path.end(), '\\', '/');
    MediaClip* clip = nullptr;
    if (MCIERROR e = OpenClip(path.c_str(), RealTime(), &clip)) return e;
    Device d;
    d.clip = clip;
    if ((flags & MCI_OPEN_ALIAS) && p->lpstrAlias) d.alias = p->lpstrAlias;
    int w = 0, h = 0;
    // Only an open that asks for a window gets one; a sound has none.
    if ((flags & (MCI_DGV_OPEN_PARENT | MCI_DGV_OPEN_WS)) && ClipVideoSize(clip, &w, &h))
        d.window = MakeVideoWindow(p, flags, w, h);
    // The id is taken after everything that can return an error, so a failed open uses none up.
    // Until the next line the video window has no device in the table.
    const MCIDEVICEID id = media.next++;
    media.devices[id] = std::move(d);
    p->wDeviceID = id;
    return 0;
}

void Close(MCIDEVICEID id) {
    Device* d = Find(id);
    if (!d) return;
    // The window goes before the clip, since its paint procedure reaches the clip through the
    // table. It may already be gone, for example destroyed along with its parent.
    if (d->window && IsWindow(d->window)) DestroyWindow(d->window);
    CloseClip(d->clip);
    // Pointers and references to this device end here; a running play is dropped without EndPlay,
    // as rule 1 asks.
    media.devices.erase(id);
}

MCIERROR Play(MCIDEVICEID id, Device& d, DWORD flags, DWORD_PTR parameters) {
    const auto* p = reinterpret_cast<const MCI_PLAY_PARMS*>(parameters);
    if ((flags & (MCI_FROM | MCI_TO | MCI_NOTIFY)) && !p) return MCIERR_MISSING_PARAMETER;
    if (flags & MCI_TO) return MCIERR_UNSUPPORTED_FUNCTION;
    if (flags & MCI_FROM) {
        // A start exactly at the length is accepted; one millisecond more is out of range.
        if (p->dwFrom > ClipLength(d.clip)) return MCIERR_OUTOFRANGE;
        SeekClip(d.clip, p->dwFrom);
    }
    const HWND to = (flags & MCI_NOTIFY) ? CallbackWindow(parameters) : 0;
    // Settles the earlier play before the new one is stored. If window 5 was waiting and asks
    // again it gets SUPERSEDED; if the new play names window 6, or none, window 5 gets ABORTED.
    if (d.notify) EndPlay(id, d, d.notify == to ? MCI_NOTIFY_SUPERSEDED : MCI_NOTIFY_ABORTED);
    if (ClipAtEnd(d.clip)) {  // rule 3
        Notify(to, MCI_NOTIFY_SUCCESSFUL, id);
        return 0;
    }
    // notify is set after this succeeds, so a play that cannot start returns its error and posts
    // nothing.
    if (!PlayClip(d.clip)) return MCIERR_UNSUPPORTED_FUNCTION;
    d.playing = true;
    d.notify = to;
    if (flags & MCI_WAIT) {
        // Blocks the caller, looking for the end about every 2 ms; this loop dispatches no
        // messages. Clearing playing afterwards keeps PollMedia from asking for the same end
        // again.
        ClipEvent e = ClipEvent::None;
        while ((e = TakeClipEvent(d.clip)) == ClipEvent::None) WaitBriefly(2);
        const HWND waiting = d.notify;
        d.notify = 0;
        d.playing = false;
        Notify(waiting, e == ClipEvent::Ended ? MCI_NOTIFY_SUCCESSFUL : MCI_NOTIFY_FAILURE, id);
    }
    return 0;
}

MCIERROR Status(Device& d, DWORD flags, DWORD_PTR parameters) {
    auto* p = reinterpret_cast<MCI_STATUS_PARMS*>(parameters);
    if (!p || !(flags & MCI_STATUS_ITEM)) return MCIERR_MISSING_PARAMETER;
    switch (p->dwItem) {
        case MCI_STATUS_LENGTH: p->dwReturn = ClipLength(d.clip); return 0;
        case MCI_STATUS_POSITION: p->dwReturn = ClipPosition(d.clip); return 0;
        // A paused clip also reports MCI_MODE_STOP, since only playing is tracked.
        case MCI_STATUS_MODE: p->dwReturn = d.playing ? MCI_MODE_PLAY : MCI_MODE_STOP; return 0;
        case MCI_STATUS_READY: p->dwReturn = TRUE; return 0;
        case MCI_DGV_STATUS_HWND:
            // A sound, or a clip opened without asking for a window, has no handle to report.
            if (!d.window) return MCIERR_UNSUPPORTED_FUNCTION;
            p->dwReturn = d.window;
            return 0;
        default: return MCIERR_BAD_CONSTANT;
    }
}

MCIERROR Where(Device& d, DWORD flags, DWORD_PTR parameters) {
    auto* p = reinterpret_cast<MCI_DGV_RECT_PARMS*>(parameters);
    if (!p) return MCIERR_MISSING_PARAMETER;
    int w = 0, h = 0;
    if (!d.window || !ClipVideoSize(d.clip, &w, &h)) return MCIERR_UNSUPPORTED_FUNCTION;
    if (flags & MCI_DGV_WHERE_DESTINATION) GetClientRect(d.window, &p->rc);
    else p->rc = RECT{0, 0, w, h};  // the clip's own size, also without a flag
    return 0;
}

MCIERROR Window(Device& d, DWORD flags, DWORD_PTR parameters) {
    const auto* p = reinterpret_cast<const MCI_DGV_WINDOW_PARMSA*>(parameters);
    if (!p) return MCIERR_MISSING_PARAMETER;
    if (!d.window) return MCIERR_UNSUPPORTED_FUNCTION;
    if (flags & MCI_DGV_WINDOW_HWND) return MCIERR_UNSUPPORTED_FUNCTION;
    // Without the state flag the command succeeds and does nothing; a window text is ignored.
    if (flags & MCI_DGV_WINDOW_STATE) ShowWindow(d.window, static_cast<int>(p->nCmdShow));
    return 0;
}

MCIERROR Seek(MCIDEVICEID id, Device& d, DWORD flags, DWORD_PTR parameters) {
    const auto* p = reinterpret_cast<const MCI_SEEK_PARMS*>(parameters);
    const DWORD where = flags & (MCI_SEEK_TO_START | MCI_SEEK_TO_END | MCI_TO);
    // Exactly one target must be given: MCI_SEEK_TO_START with MCI_TO makes 0x108, which equals
    // none of the three and is refused.
    if (where != MCI_SEEK_TO_START && where != MCI_SEEK_TO_END && where != MCI_TO) return MCIERR_MISSING_PARAMETER;
    if ((flags & MCI_TO) && !p) return MCIERR_MISSING_PARAMETER;
    const uint32_t length = ClipLength(d.clip);
    const uint32_t to = where == MCI_SEEK_TO_START ? 0 : where == MCI_SEEK_TO_END ? length : p->dwTo;
    // Tested before anything is touched, so a seek out of range leaves a running play and its
    // notification alone.
    if (to > length) return MCIERR_OUTOFRANGE;
    if (d.playing) EndPlay(id, d, MCI_NOTIFY_ABORTED);
    // A seek leaves the clip paused at the new position; it takes another play to go on.
    PauseClip(d.clip);
    SeekClip(d.clip, to);
    if (d.window) InvalidateRect(d.window, nullptr, FALSE);
    return 0;
}

MCIERROR Command(MCIDEVICEID id, UINT message, DWORD flags, DWORD_PTR parameters) {
    // Open comes before the lookup because there is no device yet, and closing all devices because
    // its id is not in the table.
    if (message == MCI_OPEN) return Open(flags, parameters);
    if (message == MCI_CLOSE && id == MCI_ALL_DEVICE_ID) {
        while (!media.devices.empty()) Close(media.devices.begin()->first);
        return 0;
    }
    Device* d = Find(id);
    if (!d) return MCIERR_INVALID_DEVICE_ID;
    switch (message) {
        case MCI_CLOSE: Close(id); return 0;
        case MCI_PLAY:
        // Resume is a play from the current position. Just MCI_NOTIFY is kept, so a start position
        // or MCI_WAIT has no effect and smaller parameters than MCI_PLAY_PARMS are enough.
        case MCI_RESUME: return Play(id, *d, message == MCI_PLAY ? flags : flags & MCI_NOTIFY, parameters);
        case MCI_STOP:
        case MCI_PAUSE:
            // Stop and pause do the same: both keep the position. A clip that is not playing has
            // nothing to abort.
            if (d->playing) EndPlay(id, *d, MCI_NOTIFY_ABORTED);
            PauseClip(d->clip);
            return 0;
        case MCI_SEEK: return Seek(id, *d, flags, parameters);
        case MCI_STATUS: return Status(*d, flags, parameters);
        case MCI_WHERE: return Where(*d, flags, parameters);
        case MCI_WINDOW: return Window(*d, flags, parameters);
        default: return MCIERR_UNRECOGNIZED_COMMAND;
    }
}

}  // namespace

// Walks the table directly, which works because posting a notification and invalidating a window
// run no application code that could remove an entry.
void PollMedia() {
    for (auto& [id, d] : media.devices) {
        if (d.playing) {
            const ClipEvent e = TakeClipEvent(d.clip);
            if (e != ClipEvent::None) {
                // Any clip that ends or fails, with or without a notification, starts the headless
                // time limit afresh.
                media.waitedMs = 0;
                EndPlay(id, d, e == ClipEvent::Ended ? MCI_NOTIFY_SUCCESSFUL : MCI_NOTIFY_FAILURE);
            }
        }
        if (d.window) {
            const uint64_t stamp = ClipFrameStamp(d.clip);
            // Several pictures between two polls cost one repaint: a stamp going from 5 to 8
            // invalidates the window once.
            if (stamp != d.shownStamp) {
                d.shownStamp = stamp;
                InvalidateRect(d.window, nullptr, FALSE);
            }
        }
    }
}

bool MediaAwaited() {
    // Past the limit the queue stops waiting for clips, which lets a headless program go on. On a
    // real display there is no such limit.
    if (!RealTime() && media.waitedMs >= kHeadlessWaitLimitMs) return false;
    // A play nobody asked to hear about does not hold up the queue.
    return std::any_of(media.devices.begin(), media.devices.end(),
                       [](const auto& e) { return e.second.playing && e.second.notify; });
}

void AwaitMedia(uint32_t ms) {
    WaitBriefly(ms);
    // Counts the time asked for, not time measured; in steps of 10 ms the limit is reached after
    // 3000 calls. It is added before PollMedia so that a clip ending now sets the total back to 0.
    media.waitedMs += ms;
    PollMedia();
}

// Closes the clips without notifying anyone and, unlike Close, without destroying video windows.
void ResetMedia() {
    while (!media.devices.empty()) {
        CloseClip(media.devices.begin()->second.clip);
        media.devices.erase(media.devices.begin());
    }
    media.next = 1;
    media.waitedMs = 0;
}

}  // namespace w32

using namespace w32;

extern "C" {

MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters) {
    const MCIERROR e = Command(device, message, static_cast<DWORD>(flags), parameters);
    // Rule 2; a play notifies when it ends.
    if (e == 0 && (flags & MCI_NOTIFY) && message != MCI_PLAY && message != MCI_RESUME) {
        // An open was sent without a device id, so the new one is read from where Open stored it.
        const MCIDEVICEID id =
            message == MCI_OPEN ? reinterpret_cast<const MCI_OPEN_PARMSA*>(parameters)->wDeviceID : device;
        // A seek with MCI_NOTIFY during a play thus posts two messages: ABORTED for the play, then
        // SUCCESSFUL for the seek.
        Notify(CallbackWindow(parameters), MCI_NOTIFY_SUCCESSFUL, id);
    }
    return e;
}

MCIDEVICEID mciGetDeviceIDA(LPCSTR alias) {
    if (!alias) return 0;
    for (const auto& [id, d] : media.devices)
        if (!d.alias.empty() && SameAlias(d.alias, alias)) return id;
    return 0;
}

}  // extern "C"
