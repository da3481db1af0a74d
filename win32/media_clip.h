// What the media control interface needs of a decoder: a clip opened from a
// file, played, paused, moved and asked for its length, position, picture
// and end. media_gstreamer.cpp gives it over GStreamer, media_missing.cpp
// answers that nothing opens. Everything is called on the application's
// thread; the decoder's own threads stay behind this interface.
#pragma once

#include <cstdint>
#include <vector>

#include "win32/media.h"

namespace w32 {

struct MediaClip;

enum class ClipEvent { None, Ended, Failed };

struct ClipFrame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // top-down rows of 0x00RRGGBB
};

// 0 and the clip, or MCIERR_FILE_NOT_FOUND, MCIERR_EXTENSION_NOT_FOUND (no
// decoder takes it) or MCIERR_CANNOT_LOAD_DRIVER (no decoder at all).
// realTime: played at its own pace with sound; else as fast as it decodes.
MCIERROR OpenClip(const char* path, bool realTime, MediaClip** clip);
void CloseClip(MediaClip* clip);
bool PlayClip(MediaClip* clip);
void PauseClip(MediaClip* clip);
bool ClipAtEnd(MediaClip* clip);  // played to its end and not moved since
void SeekClip(MediaClip* clip, uint32_t ms);
uint32_t ClipLength(MediaClip* clip);
uint32_t ClipPosition(MediaClip* clip);
bool ClipVideoSize(MediaClip* clip, int* width, int* height);  // false: no picture
// The picture shown now; false when there is none yet.
bool TakeClipFrame(MediaClip* clip, ClipFrame* frame);
// Changes whenever the picture does; 0 while there is none.
uint64_t ClipFrameStamp(MediaClip* clip);
ClipEvent TakeClipEvent(MediaClip* clip);  // never waits
void WaitBriefly(uint32_t ms);

// The message queue's side: notifications posted for clips that ended, and
// whether a GetMessageA that finds nothing should wait for a clip.
void PollMedia();
bool MediaAwaited();
void AwaitMedia(uint32_t ms);
void ResetMedia();  // every device closed

}  // namespace w32
