/*
 * Supplies the pixel memory of surfaces and resizes them. The segment list ties allocation to
 * release: allocate records each shared block there, deallocate looks it up to choose between
 * shmdt and operator delete, and SharedSegmentOf reads its id.
 */
#include "win32/surface.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <new>

namespace w32 {
namespace {

struct Segment {
    const uint32_t* pixels;
    int shmid;
};

bool sharing = false;

std::vector<Segment>& Segments() {
    static std::vector<Segment> segments;
    return segments;
}

}  // namespace

// Blocks already handed out stay as they are; deallocate goes by the list, not by this flag.
void ShareWindowPixels(bool on) { sharing = on; }

bool SharedSegmentOf(const uint32_t* pixels, int& shmid) {
    for (const Segment& s : Segments())
        if (s.pixels == pixels) {
            shmid = s.shmid;
            return true;
        }
    return false;
}

uint32_t* PixelAllocator::allocate(size_t n) {
    if (shown && sharing && n) {
        int id = shmget(IPC_PRIVATE, n * sizeof(uint32_t), IPC_CREAT | 0600);
        void* at = id >= 0 ? shmat(id, nullptr, 0) : reinterpret_cast<void*>(-1);
        if (id >= 0) shmctl(id, IPC_RMID, nullptr);  // gone once every side has let go
        if (at != reinterpret_cast<void*>(-1)) {
            Segments().push_back(Segment{static_cast<uint32_t*>(at), id});
            return static_cast<uint32_t*>(at);
        }
    }
    // Also reached when shmget or shmat fails: the surface then works unshared.
    return static_cast<uint32_t*>(::operator new(n * sizeof(uint32_t)));
}

void PixelAllocator::deallocate(uint32_t* p, size_t) {
    std::vector<Segment>& segments = Segments();
    for (auto it = segments.begin(); it != segments.end(); ++it)
        if (it->pixels == p) {
            segments.erase(it);
            shmdt(p);
            return;
        }
    ::operator delete(p);
}

void Surface::Resize(int w, int h, uint32_t fill) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    if (w == width && h == height) return;
    // Passing the allocator on keeps shown set, so a resized window surface can be shared again.
    PixelVector next(static_cast<size_t>(w) * static_cast<size_t>(h), fill, pixels.get_allocator());
    int cw = std::min(w, width), ch = std::min(h, height);
    // Row by row, since the stride changes: from width 4 to 6, row 1 moves from index 4 to 6.
    for (int y = 0; y < ch; ++y)
        std::copy_n(pixels.data() + static_cast<size_t>(y) * width, cw,
                    next.data() + static_cast<size_t>(y) * w);
    pixels.swap(next);
    width = w;
    height = h;
    changed = RECT{0, 0, w, h};
}

}  // namespace w32
