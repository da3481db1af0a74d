// Top-level windows as X windows: each visible top-level window of the core is
// one X window of its size at its place, kept in step when the core changes
// it, and shown by copying the changed rows of its surface to the server.
#include <unistd.h>

#include <X11/Xatom.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "win32/caret.h"
#include "win32/focus.h"
#include "win32/window.h"
#include "win32/x11_display.h"

namespace w32::x11 {
namespace {

// _MOTIF_WM_HINTS: the core draws its own frame, so the window manager adds none.
struct MotifHints {
    // Xlib takes format 32 property data as an array of longs, even where a long has 64 bits, so
    // every field is a long and Create passes a count of 5 items, not a size in bytes.
    unsigned long flags, functions, decorations;
    long inputMode;
    unsigned long status;
};

// True for windows the window manager must leave alone; Create turns this into override_redirect.
// WS_CAPTION is two bits, one of them WS_BORDER, so the test compares against the whole mask: a
// popup with only a border counts as having no caption. Such a popup still needs an owner or a
// tool or topmost style to be unmanaged.
bool Unmanaged(const Window& w) {
    const std::string& cls = w.cls->name;
    if (cls == "#32768" || cls == "ComboLBox") return true;
    bool caption = (w.style & WS_CAPTION) == WS_CAPTION;
    return !caption && (w.style & WS_POPUP) && (w.owner || (w.exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST)));
}

// The class tests come first because both classes are unmanaged too, and would otherwise be typed
// as tooltips.
Atom WindowType(const Window& w, bool unmanaged) {
    const Atoms& a = Conn().atoms;
    if (w.cls->name == "#32768") return a.typePopupMenu;
    if (w.cls->name == "ComboLBox") return a.typeDropdownMenu;
    if (unmanaged) return a.typeTooltip;
    return w.owner ? a.typeDialog : a.typeNormal;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The server refuses a window with a side of 0, so every size sent to it goes through here and is
// at least 1.
int Side(long v) { return std::max(1, SurfaceSide(v)); }

// Reads t.rect, so the rectangle has to be updated before the call, as Create and SyncWindows do.
// If the allocation fails the window merely goes without new hints.
void SetNormalHints(TopWindow& t) {
    XSizeHints* h = XAllocSizeHints();
    if (!h) return;
    h->flags = USPosition | USSize | PPosition | PSize;
    h->x = static_cast<int>(t.rect.left);
    h->y = static_cast<int>(t.rect.top);
    h->width = Side(t.rect.right - t.rect.left);
    h->height = Side(t.rect.bottom - t.rect.top);
    XSetWMNormalHints(Conn().dpy, t.xid, h);
    XFree(h);
}

// Keeps the text in the window code page in t.title, because SyncWindows compares that with the
// core's text to decide whether the title must be sent again.
void SetTitle(TopWindow& t, const std::string& text) {
    Connection& c = Conn();
    t.title = text;
    std::string utf8 = Utf8FromAnsi(text);
    for (Atom name : {c.atoms.netWmName, c.atoms.netWmIconName})
        XChangeProperty(c.dpy, t.xid, name, c.atoms.utf8String, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    // The plain property is Latin-1, which the window code page is nearly.
    std::string latin;
    // Latin-1 has only control characters from 0x80 to 0x9F, so those bytes become '?': 0x80 is
    // replaced, while 0xE9 passes unchanged.
    for (unsigned char ch : text) latin += ch >= 0x80 && ch < 0xA0 ? '?' : static_cast<char>(ch);
    XChangeProperty(c.dpy, t.xid, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin.data()), static_cast<int>(latin.size()));
}

// Makes the X window and its record but does not map it; SyncWindows does that afterwards. The
// reference stays good when the vector grows, since the vector holds pointers, and ends when the
// record is erased.
TopWindow& Create(HWND hwnd, const Window& w) {
    Connection& c = Conn();
    auto t = std::make_unique<TopWindow>();
    t->hwnd = hwnd;
    t->rect = WindowRectScreen(w);
    t->overrideRedirect = Unmanaged(w);
    XSetWindowAttributes a{};
    a.override_redirect = t->overrideRedirect ? True : False;
    a.background_pixmap = None;  // an expose repaints from the surface
    // On a resize the server keeps the old pixels at the top left and exposes only what is new.
    // With the default gravity it could discard the whole content.
    a.bit_gravity = NorthWestGravity;
    // The handlers here depend on two of these: ExposureMask brings the events for OnExpose, and
    // StructureNotifyMask the map and configure notices.
    a.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                   ExposureMask | StructureNotifyMask | FocusChangeMask | PropertyChangeMask;
    t->xid = XCreateWindow(c.dpy, c.root, static_cast<int>(t->rect.left), static_cast<int>(t->rect.top),
                           static_cast<unsigned>(Side(t->rect.right - t->rect.left)),
                           static_cast<unsigned>(Side(t->rect.bottom - t->rect.top)), 0, c.depth, InputOutput,
                           c.visual, CWOverrideRedirect | CWBackPixmap | CWBitGravity | CWEventMask, &a);
    // With this protocol announced, the window manager sends a message when the user closes the
    // window, instead of cutting the client's connection.
    Atom protocols[] = {c.atoms.wmDeleteWindow};
    XSetWMProtocols(c.dpy, t->xid, protocols, 1);
    // The 2 marks the decorations field as set, and its value of 0 asks for none.
    MotifHints motif{2, 0, 0, 0, 0};
    XChangeProperty(c.dpy, t->xid, c.atoms.motifHints, c.atoms.motifHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&motif), 5);
    XWMHints* wm = XAllocWMHints();
    if (wm) {
        wm->flags = InputHint | StateHint;
        wm->input = True;
        wm->initial_state = NormalState;
        XSetWMHints(c.dpy, t->xid, wm);
        XFree(wm);
    }
    XClassHint* cls = XAllocClassHint();
    if (cls) {
        static char name[] = "kiv", klass[] = "Kiv";
        cls->res_name = name;
        cls->res_class = klass;
        XSetClassHint(c.dpy, t->xid, cls);
        XFree(cls);
    }
    // A long, not a pid_t, because Xlib reads one long for each format 32 item; the handle below
    // is widened for the same reason.
    long pid = static_cast<long>(getpid());
    XChangeProperty(c.dpy, t->xid, c.atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    long handle = static_cast<long>(hwnd);
    XChangeProperty(c.dpy, t->xid, c.atoms.kivWindow, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&handle), 1);
    Atom type = WindowType(w, t->overrideRedirect);
    XChangeProperty(c.dpy, t->xid, c.atoms.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
    SetNormalHints(*t);
    SetTitle(*t, w.text);
    // Without an input context t->ic stays null, and OnKey falls back to XLookupString.
    if (c.im) {
        t->ic = XCreateIC(c.im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, t->xid,
                          XNFocusWindow, t->xid, nullptr);
        long filter = 0;
        // XGetICValues returns null on success, hence the negation. The input method may need
        // events beyond our own mask, so its mask is added to ours; XSelectInput replaces the old
        // mask rather than extending it.
        if (t->ic && !XGetICValues(t->ic, XNFilterEvents, &filter, nullptr) && filter)
            XSelectInput(c.dpy, t->xid, a.event_mask | filter);
    }
    c.windows.push_back(std::move(t));
    return *c.windows.back();
}

// Resetting the record leaves a null image, so a second call does nothing.
void FreePicture(Picture& p) {
    if (p.image) XDestroyImage(p.image);  // frees its data too
    p = Picture{};
}

// An Xlib error handler gets no argument of the caller's, so the result of the attach comes back
// through this flag. SurfaceImage clears it before each attempt.
bool attachFailed = false;
// Returning lets the program go on; Xlib's default handler would end it.
int NoteAttachError(Display*, XErrorEvent*) {
    attachFailed = true;
    return 0;
}

// A copy of the surface in the program's memory, sent with each put.
bool MakePicture(Picture& p, int width, int height) {
    Connection& c = Conn();
    // Four bytes for each pixel are enough for any layout up to 32 bits a pixel. The memory must
    // come from the malloc family because XDestroyImage frees it.
    char* data = static_cast<char*>(std::calloc(static_cast<size_t>(width) * static_cast<size_t>(height), 4));
    if (!data) return false;
    // Rows are padded to 32 bits, and the final 0 lets Xlib work out the bytes in a row.
    p.image = XCreateImage(c.dpy, c.visual, static_cast<unsigned>(c.depth), ZPixmap, 0, data,
                           static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    // The image owns the data only once it exists, so on failure the buffer is freed here.
    if (!p.image) {
        std::free(data);
        return false;
    }
    return true;
}

// Whether the picture's pixels are the surface's 0x00RRGGBB words.
bool NativeLayout(const XImage& im) {
    // Decides between copying whole words and converting each pixel in CopyRow, and whether
    // SurfaceImage may let the server read the surface directly.
    return im.bits_per_pixel == 32 && im.red_mask == 0xFF0000 && im.green_mask == 0xFF00 && im.blue_mask == 0xFF &&
           im.byte_order == LSBFirst;
}

// The position of the mask's lowest set bit: 0xF800 gives 11. A mask of 0 gives 0; without that
// test the loop would never end.
unsigned Shift(unsigned long mask) {
    unsigned s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// Fits each 8-bit colour to the width of its mask, dropping low bits or shifting up. With masks
// 0xF800, 0x7E0 and 0x1F, the pixel 0xFF8000 has red 0xFF >> 3 = 0x1F, placed as 0xF800, and green
// 0x80 >> 2 = 0x20, placed as 0x400, so the result is 0xFC00.
unsigned long ServerPixel(const XImage& im, uint32_t p) {
    auto place = [](unsigned long mask, uint32_t v8) {
        unsigned long m = mask >> Shift(mask);
        unsigned bits = 0;
        while (m >> bits) ++bits;
        unsigned long v = bits >= 8 ? v8 << (bits - 8) : v8 >> (8 - bits);
        return (v << Shift(mask)) & mask;
    };
    return place(im.red_mask, (p >> 16) & 0xFF) | place(im.green_mask, (p >> 8) & 0xFF) | place(im.blue_mask, p & 0xFF);
}

// Copies columns from `from` up to but not including `to`, at the same x in both rows. The target
// row is found by bytes_per_line, since Xlib chose its length.
void CopyRow(XImage& im, int y, const uint32_t* src, int from, int to) {
    if (NativeLayout(im)) {
        auto* dst = reinterpret_cast<uint32_t*>(im.data + static_cast<size_t>(y) * static_cast<size_t>(im.bytes_per_line));
        std::memcpy(dst + from, src + from, static_cast<size_t>(to - from) * 4);
        return;
    }
    for (int x = from; x < to; ++x) XPutPixel(&im, x, y, ServerPixel(im, src[x]));
}

// The picture and the window have the same origin, so one rectangle serves as source and target.
// Empty rectangles must stop here: a negative width would become a huge unsigned one.
void Put(TopWindow& t, XImage* source, bool shared, const RECT& r) {
    Connection& c = Conn();
    int x = static_cast<int>(r.left), y = static_cast<int>(r.top);
    unsigned w = static_cast<unsigned>(r.right - r.left), h = static_cast<unsigned>(r.bottom - r.top);
    if (r.right <= r.left || r.bottom <= r.top) return;
    // The False asks for no completion event; Present waits with XSync instead.
    if (shared)
        XShmPutImage(c.dpy, t.xid, c.gc, source, x, y, x, y, w, h, False);
    else
        XPutImage(c.dpy, t.xid, c.gc, source, x, y, x, y, w, h);
}

// The caret's rectangle in the surface of its top-level window, if it shows there.
RECT CaretIn(const TopWindow& t, const Surface& s) {
    // An empty rectangle means no caret is to be drawn. Otherwise the caret's client position is
    // moved into window coordinates: with the client origin at (105,130), the window at (100,100)
    // and the caret at (2,3), it starts at (7,33). Clipping to the surface keeps later puts inside
    // the picture.
    CaretInfo ci = CurrentCaret();
    Window* owner = Win(ci.owner);
    Window* top = Win(t.hwnd);
    if (!ci.visible || !owner || !top || !IsShown(ci.owner) || TopLevelOf(owner) != top) return RECT{};
    POINT o = ClientOrigin(*owner), w = WindowOrigin(*top);
    RECT r{o.x - w.x + ci.x, o.y - w.y + ci.y, o.x - w.x + ci.x + ci.width, o.y - w.y + ci.y + ci.height};
    return Intersect(r, RECT{0, 0, s.width, s.height});
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Undoes a successful SurfaceImage. The pixels belong to the surface, so the image gives up its
// pointer before it is destroyed; the segment is only detached from the server, not removed.
void ReleaseSurfaceImage(TopWindow& t) {
    if (!t.surfaceImage) return;
    XShmDetach(Conn().dpy, &t.segment);
    t.surfaceImage->data = nullptr;
    XDestroyImage(t.surfaceImage);
    t.surfaceImage = nullptr;
    t.segment = XShmSegmentInfo{};
}

// The surface itself as the server's picture, when it lies in a shared
// segment the server can attach; null to copy instead.
XImage* SurfaceImage(TopWindow& t, const Surface& s) {
    Connection& c = Conn();
    int shmid = -1;
    auto* data = reinterpret_cast<char*>(const_cast<uint32_t*>(s.pixels.data()));
    if (!c.shm || !SharedSegmentOf(s.pixels.data(), shmid)) return nullptr;
    // The attachment is reused while the surface keeps its address and size; a change of either
    // needs a new one.
    if (t.surfaceImage && t.segment.shmaddr == data && t.surfaceImage->width == s.width &&
        t.surfaceImage->height == s.height)
        return t.surfaceImage;
    // Has to run before t.segment is overwritten, because the detach needs the old segment's
    // values.
    ReleaseSurfaceImage(t);
    t.segment.shmid = shmid;
    t.segment.shmaddr = data;
    t.segment.readOnly = True;
    XImage* im = XShmCreateImage(c.dpy, c.visual, static_cast<unsigned>(c.depth), ZPixmap, data, &t.segment,
                                 static_cast<unsigned>(s.width), static_cast<unsigned>(s.height));
    if (!im) return nullptr;
    // The surface's rows follow each other without padding, so an image with other row lengths or
    // another pixel layout cannot describe it.
    if (!NativeLayout(*im) || im->bytes_per_line != s.width * 4) {
        im->data = nullptr;
        XDestroyImage(im);
        t.segment = XShmSegmentInfo{};
        ShareWindowPixels(false);
        return nullptr;
    }
    // A server on another machine cannot attach the segment: copies from then on.
    attachFailed = false;
    // Errors arrive later than their requests. This sync lets earlier ones reach the usual
    // handler; the one after XShmAttach makes a refusal arrive while NoteAttachError is still
    // installed.
    XSync(c.dpy, False);
    int (*old)(Display*, XErrorEvent*) = XSetErrorHandler(NoteAttachError);
    Bool attached = XShmAttach(c.dpy, &t.segment);
    XSync(c.dpy, False);
    XSetErrorHandler(old);
    if (!attached || attachFailed) {
        im->data = nullptr;
        XDestroyImage(im);
        t.segment = XShmSegmentInfo{};
        ShareWindowPixels(false);
        return nullptr;
    }
    // Set only after the server has attached, so ReleaseSurfaceImage never detaches a segment that
    // was refused.
    t.surfaceImage = im;
    return im;
}

// The changed part of the surface into the window's own picture.
XImage* CopiedImage(TopWindow& t, const Surface& s, const RECT& changed) {
    // A new picture starts out zeroed, so the whole surface is copied into it, whatever the
    // changed rectangle says. Null means that there was no memory for it.
    if (!t.picture.image || t.picture.image->width != s.width || t.picture.image->height != s.height) {
        FreePicture(t.picture);
        if (!MakePicture(t.picture, s.width, s.height)) return nullptr;
        for (int y = 0; y < s.height; ++y) CopyRow(*t.picture.image, y, s.Row(y), 0, s.width);
        return t.picture.image;
    }
    for (long y = changed.top; y < changed.bottom; ++y)
        CopyRow(*t.picture.image, static_cast<int>(y), s.Row(static_cast<int>(y)), static_cast<int>(changed.left),
                static_cast<int>(changed.right));
    return t.picture.image;
}

bool Overlap(const RECT& a, const RECT& b) { return !Empty(Intersect(a, b)); }

// Sends what changed since the last present, what the server lost
// (exposed), and the caret, which the server inverts over the surface's
// pixels so that the surface never holds it.
void PresentWindow(TopWindow& t) {
    Window* w = Win(t.hwnd);
    // Leaves before anything is consumed, so the changed rectangle and the exposed list wait until
    // the window is mapped.
    if (!w || !w->surface || !t.mapped) return;
    Surface& s = *w->surface;
    if (s.width <= 0 || s.height <= 0) return;
    RECT full{0, 0, s.width, s.height};
    // When the server's content cannot be relied on, as after a map, the whole surface counts as
    // changed.
    RECT changed = t.pictureValid ? Intersect(s.changed, full) : full;
    s.changed = RECT{};
    RECT caret = CaretIn(t, s);
    bool caretMoved = !SameRect(caret, t.caret);
    std::vector<RECT> puts;
    if (!Empty(changed)) puts.push_back(changed);
    // Putting the surface's pixels over the old place removes the caret there, since the surface
    // never contains it.
    if (caretMoved && !Empty(t.caret)) puts.push_back(t.caret);
    for (const RECT& e : t.exposed) puts.push_back(Intersect(e, full));
    t.exposed.clear();
    bool caretCovered = false;
    for (const RECT& r : puts) caretCovered = caretCovered || Overlap(r, caret);
    // The whole caret is put again before it is inverted. If a put had covered only its left
    // column, inverting all of it would show the left column and erase the right one. For the same
    // reason it goes last in the list.
    if (!Empty(caret) && (caretMoved || caretCovered)) puts.push_back(caret);
    t.caret = caret;
    if (puts.empty()) return;
    XImage* source = SurfaceImage(t, s);
    bool shared = source != nullptr;
    if (!source) source = CopiedImage(t, s, changed);
    if (!source) return;
    t.pictureValid = true;
    for (const RECT& r : puts) Put(t, source, shared, r);
    // The same condition as for the put above, so each inversion falls on plain surface pixels. A
    // caret that neither moved nor was covered is left alone, as a second inversion would erase
    // it.
    if (!Empty(caret) && (caretMoved || caretCovered))
        XFillRectangle(Conn().dpy, t.xid, Conn().xorGc, static_cast<int>(caret.left), static_cast<int>(caret.top),
                       static_cast<unsigned>(caret.right - caret.left), static_cast<unsigned>(caret.bottom - caret.top));
}

// Frees what the record holds but leaves the record in the list, which the caller must then erase.
// The input context goes before the window it refers to.
void Destroy(TopWindow& t) {
    Connection& c = Conn();
    ReleaseSurfaceImage(t);
    FreePicture(t.picture);
    if (t.ic) XDestroyIC(t.ic);
    XDestroyWindow(c.dpy, t.xid);
}

// Call this only for a window the server shows: XSetInputFocus on one that is not viewable is an
// error. SyncWindows tests viewable, and OnMapped calls it after the map notice.
void SetFocusTo(TopWindow& t) {
    Connection& c = Conn();
    if (c.windowManager && !t.overrideRedirect) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = t.xid;
        e.xclient.message_type = c.atoms.netActiveWindow;
        e.xclient.format = 32;
        e.xclient.data.l[0] = 1;  // from an application
        e.xclient.data.l[1] = CurrentTime;
        // The request goes to the root window with these masks because that is where a window
        // manager listens for it.
        XSendEvent(c.dpy, c.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    }
    XSetInputFocus(c.dpy, t.xid, RevertToParent, CurrentTime);
}

}  // namespace

// Null for an X window that has no record here, so event handlers can drop late events. The
// pointer lasts until SyncWindows or DestroyWindows removes the record.
TopWindow* WindowOfXid(::Window xid) {
    for (auto& t : Conn().windows)
        if (t->xid == xid) return t.get();
    return nullptr;
}

TopWindow* WindowOfHwnd(HWND hwnd) {
    for (auto& t : Conn().windows)
        if (t->hwnd == hwnd) return t.get();
    return nullptr;
}

// Compares the core's windows with the records and sends only the differences, updating each
// record as it goes. The order matters: dead windows go first, then windows are created and
// mapped, and only then are stacking and focus settled.
void SyncWindows() {
    Connection& c = Conn();
    // X windows of windows that are gone, or no longer top-level.
    for (size_t i = 0; i < c.windows.size();) {
        Window* w = Win(c.windows[i]->hwnd);
        if (w && IsTopLevel(*w)) {
            ++i;
            continue;
        }
        Destroy(*c.windows[i]);
        // The next record moves into this index, so i does not advance.
        c.windows.erase(c.windows.begin() + static_cast<long>(i));
    }
    std::vector<HWND> stacking;
    for (HWND h : DesktopWindow().children) {
        Window* w = Win(h);
        if (!w) continue;
        bool shown = (w->style & WS_VISIBLE) != 0, minimised = (w->style & WS_MINIMIZE) != 0;
        TopWindow* t = WindowOfHwnd(h);
        if (!t) {
            // An X window is first made when its window is shown and not minimised. Once made, it
            // is kept while hidden and only unmapped.
            if (!shown || minimised) continue;
            t = &Create(h, *w);
        }
        RECT r = WindowRectScreen(*w);
        // OnConfigure records the rectangles the server reports, so a move made by the user is not
        // sent back as a new request.
        if (!SameRect(r, t->rect)) {
            t->rect = r;
            SetNormalHints(*t);
            XMoveResizeWindow(c.dpy, t->xid, static_cast<int>(r.left), static_cast<int>(r.top),
                              static_cast<unsigned>(Side(r.right - r.left)), static_cast<unsigned>(Side(r.bottom - r.top)));
        }
        if (w->text != t->title) SetTitle(*t, w->text);
        Window* owner = Win(w->owner);
        // Only top-level windows have X windows, so an owner that is a child control stands for
        // the top-level window it lies in.
        HWND ownerTop = owner ? TopLevelOf(owner)->handle : 0;
        if (ownerTop != t->transientFor) {
            TopWindow* o = WindowOfHwnd(ownerTop);
            // If the owner has no X window yet, transientFor keeps its old value and the next sync
            // tries again. With no owner at all the hint is removed.
            if (o || !ownerTop) {
                if (o) XSetTransientForHint(c.dpy, t->xid, o->xid);
                else XDeleteProperty(c.dpy, t->xid, c.atoms.wmTransientFor);
                t->transientFor = ownerTop;
            }
        }
        // mapped and iconic are never both true. Restoring a minimised window takes the first
        // branch again, and hiding one takes the last, which is why that branch tests iconic too.
        if (shown && !minimised && !t->mapped) {
            XMapWindow(c.dpy, t->xid);
            t->mapped = true;
            t->iconic = false;
        } else if (shown && minimised && !t->iconic) {
            // Without a window manager nothing would take the request: the
            // window goes away as the core's minimised window does.
            if (c.windowManager && !t->overrideRedirect) XIconifyWindow(c.dpy, t->xid, c.screen);
            else XUnmapWindow(c.dpy, t->xid);
            t->iconic = true;
            t->mapped = false;
        } else if (!shown && (t->mapped || t->iconic)) {
            XUnmapWindow(c.dpy, t->xid);
            t->mapped = t->iconic = false;
        }
        if (t->mapped) stacking.push_back(h);
    }
    // XRestackWindows expects the topmost window first, and the list follows the order of the
    // desktop's children. It is sent only when it differs from the last one, which also happens
    // when a window is mapped or unmapped.
    if (stacking != c.stacking) {
        std::vector<::Window> xids;
        for (HWND h : stacking) xids.push_back(WindowOfHwnd(h)->xid);
        if (!xids.empty()) XRestackWindows(c.dpy, xids.data(), static_cast<int>(xids.size()));
        c.stacking = stacking;
    }
    HWND active = ActiveWindow();
    if (active != c.focusAsked) {
        TopWindow* t = WindowOfHwnd(active);
        // A window that has a record but is not viewable yet leaves focusAsked unchanged, so
        // OnMapped or a later sync gives it the focus.
        if (t && t->viewable) {
            SetFocusTo(*t);
            c.focusAsked = active;
        } else if (!t) {
            c.focusAsked = active;
        }
    }
}

void Present() {
    Connection& c = Conn();
    // One wait after the loop serves all windows. Copied pictures need only a flush, because
    // XPutImage has already taken their pixels into the request.
    bool anyShared = false;
    for (auto& t : c.windows) {
        PresentWindow(*t);
        anyShared = anyShared || t->surfaceImage;
    }
    // The server reads shared memory later: wait, so that the program may
    // draw again.
    if (anyShared) XSync(c.dpy, False);
    else XFlush(c.dpy);
}

// Stacking and focus are forgotten as well, so windows created later are not compared with values
// that belonged to the old ones.
void DestroyWindows() {
    Connection& c = Conn();
    for (auto& t : c.windows) Destroy(*t);
    c.windows.clear();
    c.stacking.clear();
    c.focusAsked = 0;
}

// Only queues the area, so PresentWindow can send it together with the other changes and redraw
// the caret if it is covered. X gives a size and RECT wants edges: x 10 and width 30 become left
// 10 and right 40.
void OnExpose(const XExposeEvent& e) {
    TopWindow* t = WindowOfXid(e.window);
    if (!t) return;
    t->exposed.push_back(RECT{e.x, e.y, e.x + e.width, e.y + e.height});
}

void OnMapped(TopWindow& t, bool mapped) {
    t.viewable = mapped;
    if (!mapped) return;
    // The server need not keep the pixels of an unmapped window, so the next present sends
    // everything.
    t.pictureValid = false;
    // Finishes a focus change that SyncWindows put off because the window was not viewable.
    if (ActiveWindow() == t.hwnd && Conn().focusAsked != t.hwnd) {
        SetFocusTo(t);
        Conn().focusAsked = t.hwnd;
    }
}

void OnConfigure(const XConfigureEvent& e) {
    Connection& c = Conn();
    TopWindow* t = WindowOfXid(e.window);
    if (!t || t->overrideRedirect) return;
    // A reparenting window manager reports the place inside its frame; the
    // root coordinates are what the core keeps.
    int x = e.x, y = e.y;
    ::Window child = 0;
    // An event sent by the window manager already carries root coordinates; one from the server
    // itself is relative to the parent, which may be a frame.
    if (!e.send_event) XTranslateCoordinates(c.dpy, t->xid, c.root, 0, 0, &x, &y, &child);
    RECT r{x, y, x + e.width, y + e.height};
    // The echo of our own XMoveResizeWindow ends here, which keeps the core and the server from
    // answering each other.
    if (SameRect(r, t->rect)) return;
    Window* w = Win(t->hwnd);
    if (!w || (w->style & WS_MINIMIZE)) return;
    // Holds the server's rectangle rather than the core's: if 50 wide was reported and the core
    // insists on 120, SyncWindows sees the difference and sends 120.
    t->rect = r;
    SetWindowPos(t->hwnd, 0, x, y, e.width, e.height, SWP_NOZORDER | SWP_NOACTIVATE);
    // The core may have kept a different size (its limits): the next sync says so.
    if (Win(t->hwnd)) t->rect = r;
}

}  // namespace w32::x11
