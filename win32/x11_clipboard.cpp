// The system clipboard as the X CLIPBOARD selection: text the program puts on
// its clipboard is offered to other clients (UTF-8, Latin-1), and text
// another client holds is asked for when the program opens the clipboard.
#include <poll.h>

#include <X11/Xatom.h>

#include "win32/clipboard_backend.h"
#include "win32/clock.h"
#include "win32/code_pages.h"
#include "win32/x11_display.h"

namespace w32::x11 {
namespace {

// Another client that does not answer within this long has no text for us.
constexpr uint32_t kAnswerWaitMs = 1000;

// One object serves both directions: Publish and the selection event handlers offer the program's
// text, TakeForeign and Ask fetch another client's. The same hidden window is the owner in the
// first case and the requestor in the second.
struct SelectionClipboard final : SystemClipboard {
    ::Window owner = 0;   // our window that holds the selection
    std::string text;     // what we offer, in the window code page
    bool owned = false;
    bool answered = false;
    Atom answerProperty = None;

    void Publish(const std::string& t) override {
        Connection& c = Conn();
        text = t;
        XSetSelectionOwner(c.dpy, c.atoms.clipboard, owner, CurrentTime);
        // XSetSelectionOwner reports no failure, so the server is asked who holds the selection
        // now. Requests are refused while owned is false.
        owned = XGetSelectionOwner(c.dpy, c.atoms.clipboard) == owner;
        XFlush(c.dpy);
    }

    // Returns false, leaving t as it was, when nobody holds the selection, when we hold it
    // ourselves, or when neither target yields text. UTF-8 is tried first because it can carry
    // more characters. A silent holder can cost the full wait twice, about two seconds.
    bool TakeForeign(std::string& t) override {
        Connection& c = Conn();
        ::Window holder = XGetSelectionOwner(c.dpy, c.atoms.clipboard);
        if (holder == None || holder == owner) return false;
        std::string got;
        if (!Ask(c.atoms.utf8String, got, true) && !Ask(XA_STRING, got, false)) return false;
        t = got;
        return true;
    }

    // Asks the holder for the text as one target and waits for its answer;
    // other events meanwhile stay queued for the event loop.
    bool Ask(Atom target, std::string& out, bool utf8) {
        Connection& c = Conn();
        // Removes what an earlier answer may have left, so old text cannot be read as the new
        // answer.
        XDeleteProperty(c.dpy, owner, c.atoms.kivSelection);
        XConvertSelection(c.dpy, c.atoms.clipboard, target, c.atoms.kivSelection, owner, CurrentTime);
        XFlush(c.dpy);
        answered = false;
        answerProperty = None;
        uint32_t start = Now();
        XEvent e;
        while (!answered) {
            auto isAnswer = [](Display*, XEvent* ev, XPointer arg) -> Bool {
                return ev->type == SelectionNotify && ev->xselection.requestor == *reinterpret_cast<::Window*>(arg);
            };
            if (XCheckIfEvent(c.dpy, &e, isAnswer, reinterpret_cast<XPointer>(&owner))) {
                answered = true;
                answerProperty = e.xselection.property;
                break;
            }
            // Unsigned subtraction stays right when the clock wraps: a start of 0xFFFFFFF0 and a
            // time of 0x10 give 32 ms.
            uint32_t waited = Now() - start;
            if (waited >= kAnswerWaitMs) return false;
            pollfd p{ConnectionNumber(c.dpy), POLLIN, 0};
            poll(&p, 1, static_cast<int>(kAnswerWaitMs - waited));
            XEventsQueued(c.dpy, QueuedAfterReading);
        }
        // A notification without a property is the holder's refusal of this target.
        if (answerProperty == None) return false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The length counts 32-bit units, so this reads up to 64 MiB. Passing True deletes the
        // property once it has been read to its end.
        if (XGetWindowProperty(c.dpy, owner, c.atoms.kivSelection, 0, 0x1000000, True, AnyPropertyType, &type, &format,
                               &count, &after, &data) != Success)
            return false;
        // Text comes as 8-bit items. The INCR type announces a transfer in pieces, which is not
        // handled here and counts as no text. An empty 8-bit property is still a valid, empty
        // answer.
        bool ok = format == 8 && type != c.atoms.incr;
        std::string raw = ok && data ? std::string(reinterpret_cast<char*>(data), count) : std::string();
        if (data) XFree(data);
        if (!ok) return false;
        if (utf8) {
            out = AnsiFromUtf8(raw);
        } else {
            out.clear();
            for (unsigned char ch : raw) out += static_cast<char>(ch);  // Latin-1 is the code page's upper half
        }
        return true;
    }
};

SelectionClipboard& Selection() {
    static SelectionClipboard s;
    return s;
}

// Writes one to three bytes, so u must be below 0x10000. For example 0x20AC becomes E2 82 AC.
void Encode(uint32_t u, std::string& out) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

}  // namespace

// A byte that maps to zero has no character and is dropped, except the zero byte itself, which is
// kept.
std::string Utf8FromAnsi(std::string_view ansi) {
    std::string out;
    for (unsigned char ch : ansi)
        if (uint32_t u = UnicodeFromAnsi(ch); u || !ch) Encode(u, out);
    return out;
}

// Decodes UTF-8 and skips what is malformed. For E2 82 AC the lead byte gives n = 2 and the bits
// 2, and the two continuation bytes extend that to 0x82 and then 0x20AC.
std::vector<uint32_t> CodePoints(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        int n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // Catches a stray continuation byte and a sequence cut off by the end of the string,
        // before the loop would read past it.
        bool broken = n < 0 || i + static_cast<size_t>(n) >= s.size();
        uint32_t u = n <= 0 ? b : b & (0x3Fu >> n);
        for (int k = 1; !broken && k <= n; ++k) {
            auto cont = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            broken = (cont & 0xC0) != 0x80;
            u = (u << 6) | (cont & 0x3F);
        }
        // A broken sequence advances by one byte only, so good text after it survives: C3 41 loses
        // the C3 but still gives the letter A.
        i += broken ? 1 : static_cast<size_t>(n) + 1;
        if (!broken) out.push_back(u);
    }
    return out;
}

// Characters the code page lacks are left out rather than replaced, so the result can hold fewer
// characters than the input.
std::string AnsiFromUtf8(std::string_view s) {
    std::string out;
    for (uint32_t u : CodePoints(s))
        if (uint8_t c = 0; AnsiFromUnicode(u, c)) out += static_cast<char>(c);
    return out;
}

// Needs the display and root window already set in Conn(). The registered pointer refers to a
// static object, so it stays valid until DisconnectClipboard withdraws it.
void ConnectClipboard() {
    Connection& c = Conn();
    SelectionClipboard& s = Selection();
    s = SelectionClipboard{};
    XSetWindowAttributes a{};
    a.event_mask = PropertyChangeMask;
    s.owner = XCreateWindow(c.dpy, c.root, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &a);
    SetSystemClipboard(&s);
}

void DisconnectClipboard() {
    // Withdrawn first, so the core no longer holds the object while its window goes. This has to
    // happen before the display is closed.
    SetSystemClipboard(nullptr);
    SelectionClipboard& s = Selection();
    if (s.owner && Conn().dpy) XDestroyWindow(Conn().dpy, s.owner);
    s = SelectionClipboard{};
}

// Every request gets an answer, since the requestor waits for one. The property stays None,
// meaning refusal, unless one of the branches below has stored data.
void OnSelectionRequest(const XSelectionRequestEvent& r) {
    Connection& c = Conn();
    SelectionClipboard& s = Selection();
    XSelectionEvent answer{};
    answer.type = SelectionNotify;
    answer.display = r.display;
    answer.requestor = r.requestor;
    answer.selection = r.selection;
    answer.target = r.target;
    answer.time = r.time;
    // Old clients name no property: the target serves as one.
    Atom property = r.property == None ? r.target : r.property;
    answer.property = None;
    if (r.selection == c.atoms.clipboard && s.owned) {
        if (r.target == c.atoms.targets) {
            // Xlib takes format 32 data as an array of longs, which is the size of an Atom, so the
            // list can be passed as it stands.
            Atom targets[] = {c.atoms.targets, c.atoms.utf8String, XA_STRING, c.atoms.text};
            XChangeProperty(c.dpy, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(targets), 4);
            answer.property = property;
        } else if (r.target == c.atoms.utf8String || r.target == c.atoms.text || r.target == XA_STRING) {
            std::string data;
            Atom type = c.atoms.utf8String;
            // STRING means Latin-1, where 0x80 to 0x9F are control codes, so those bytes are left
            // out: 0xE9 passes, 0x92 does not. TEXT is answered with UTF-8 and typed as such.
            if (r.target == XA_STRING) {
                type = XA_STRING;
                for (unsigned char ch : s.text)
                    if (ch < 0x80 || ch >= 0xA0) data += static_cast<char>(ch);
            } else {
                data = Utf8FromAnsi(s.text);
            }
            XChangeProperty(c.dpy, r.requestor, property, type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
            answer.property = property;
        }
    }
    // Sent after the property is written, because the requestor reads it as soon as this event
    // arrives.
    XSendEvent(c.dpy, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&answer));
    XFlush(c.dpy);
}

// Another client has taken the selection. The text stays in memory, but OnSelectionRequest stops
// offering it until Publish claims the selection again.
void OnSelectionClear(const XSelectionClearEvent& e) {
    if (e.selection == Conn().atoms.clipboard) Selection().owned = false;
}

}  // namespace w32::x11
