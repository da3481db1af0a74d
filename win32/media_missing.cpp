// Built without GStreamer: no clip opens, so media fields show their
// placeholder.
#include <sys/stat.h>
#include <unistd.h>

#include "win32/media_clip.h"

namespace w32 {

// OpenClip checks the path and then fails in any case, leaving the clip null, so the other clip
// functions ignore the pointer and give empty answers; WaitBriefly alone still does its work.
struct MediaClip {};

MCIERROR OpenClip(const char* path, bool, MediaClip** clip) {
    *clip = nullptr;
    struct stat st {};
    // A directory or other special file counts as not found too.
    if (!path || stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return MCIERR_FILE_NOT_FOUND;
    return MCIERR_CANNOT_LOAD_DRIVER;
}
void CloseClip(MediaClip*) {}
bool PlayClip(MediaClip*) { return false; }
void PauseClip(MediaClip*) {}
bool ClipAtEnd(MediaClip*) { return false; }
void SeekClip(MediaClip*, uint32_t) {}
uint32_t ClipLength(MediaClip*) { return 0; }
uint32_t ClipPosition(MediaClip*) { return 0; }
bool ClipVideoSize(MediaClip*, int*, int*) { return false; }
bool TakeClipFrame(MediaClip*, ClipFrame*) { return false; }
uint64_t ClipFrameStamp(MediaClip*) { return 0; }
ClipEvent TakeClipEvent(MediaClip*) { return ClipEvent::None; }
void WaitBriefly(uint32_t ms) { usleep(ms * 1000); }

}  // namespace w32
