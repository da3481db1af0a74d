// Video and audio fields: the media slots (five video slots, one window
// each, and one sound for the process) over the media control interface of
// win32/media.h. StartFieldMedia and CloseWindowMedia are the runtime's
// display operations (runtime/display_ops.h); the rest serve the panel
// window procedure, the window layer's end and the tests.
#pragma once

#include <cstdint>

#include "win32/win32.h"

namespace kiv {

inline constexpr int kVideoSlots = 5;
inline constexpr int kAudioEntry = 5;  // MediaDevice's entry of the sound

struct MediaSlotTable {
    HWND VideoSlotWindow[kVideoSlots] = {};
    MCIDEVICEID MediaDevice[kVideoSlots + 1] = {};
    HWND AudioOwnerWindow = 0;
};
extern MediaSlotTable mediaSlots;

// own 1: the current window's slot or -1; own 0: the first free slot, or -1
// when the window already has one or none is free.
int FindVideoSlot(int own);
int OpenVideo(const char* name);  // 0, or -1: no free slot or the clip does not open
int PlaceVideoWindow(HWND video, int slot);
int PlayVideo();
int PlayAudio(const char* name);  // 0, or -1: a sound is open or the clip does not open
int OnMediaNotify(WPARAM code, LPARAM device);  // 1 when handled (MM_MCINOTIFY)
int ShutdownMedia();  // the window layer's end: every device left open is closed

}  // namespace kiv
