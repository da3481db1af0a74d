// The media control interface on real clip files: a video opened into a
// window plays to its end, notifies once and shows its picture; the ways a
// command fails; notifications cut short; a sound without a window.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/win32/win32_test_support.h"
#ifdef KIV_HAVE_GSTREAMER
#include "tests/win32/media_clips.h"
#endif

namespace {

using namespace w32test;

// Sends MCI commands for real clip files and checks the error codes, the device state, the picture
// and the MM_MCINOTIFY messages. The fixture supplies a temporary directory for the clips and a
// visible parent window, which owns the video window and receives the notifications. A test opens
// a clip, uses the returned id for each further command, and then either waits for a notification
// by running the message loop or drains those already queued. The tests that need playable clips
// are built only with KIV_HAVE_GSTREAMER.
struct Notice {
    HWND window;
    WPARAM code;
    LPARAM device;
};

class Media : public Win32Test {
protected:
    void SetUp() override {
        Win32Test::SetUp();
        char dir[] = "/tmp/kiv_media_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        parent_ = CreateWindowExA(0, kClass, "media", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0,
                                  nullptr);
        ASSERT_NE(parent_, 0u);
    }
    // Devices are closed first, so none still uses a clip or the parent window when those go, even
    // if a failed assertion ended the test early.
    void TearDown() override {
        mciSendCommandA(MCI_ALL_DEVICE_ID, MCI_CLOSE, 0, 0);
        std::system(("rm -rf " + dir_).c_str());
        Win32Test::TearDown();
    }
    std::string Path(const char* name) const { return dir_ + "/" + name; }
    // The id is copied out on failure too, so a caller can check that it stayed 0. Without an
    // alias MCI_OPEN_ALIAS is left out, and the null name is not taken for one.
    MCIERROR OpenIn(const std::string& path, MCIDEVICEID* id, const char* alias = nullptr) {
        MCI_DGV_OPEN_PARMSA p{};
        p.lpstrElementName = path.c_str();
        p.lpstrAlias = alias;
        p.dwStyle = WS_CHILD;
        p.hWndParent = parent_;
        const DWORD flags = MCI_OPEN_ELEMENT | MCI_DGV_OPEN_WS | MCI_DGV_OPEN_PARENT | (alias ? MCI_OPEN_ALIAS : 0);
        const MCIERROR e = mciSendCommandA(0, MCI_OPEN, flags, reinterpret_cast<DWORD_PTR>(&p));
        *id = p.wDeviceID;
        return e;
    }
    // A failed query still returns a number, so a caller expecting failure must pass error and
    // check that instead.
    static DWORD_PTR Status(MCIDEVICEID id, DWORD item, MCIERROR* error = nullptr) {
        MCI_STATUS_PARMS s{};
        s.dwItem = item;
        const MCIERROR e = mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&s));
        if (error) *error = e;
        return s.dwReturn;
    }
    // Returns while the clip is still playing unless flags include MCI_WAIT. The callback window
    // is used only with MCI_NOTIFY.
    MCIERROR Play(MCIDEVICEID id, DWORD flags = MCI_NOTIFY) {
        MCI_PLAY_PARMS p{};
        p.dwCallback = parent_;
        return mciSendCommandA(id, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&p));
    }
    // Messages until a notification is taken, as an application waits: by GetMessageA.
    std::vector<Notice> WaitForNotice() {
        std::vector<Notice> seen;
        MSG m;
        // Stops at the first notification, so the result normally holds one entry; WM_QUIT ends
        // the loop with none. Every message is dispatched so that other window work continues
        // during the wait. There is no time limit, so call this only when a notification is still
        // to come.
        while (seen.empty() && GetMessageA(&m, 0, 0, 0)) {
            if (m.message == MM_MCINOTIFY) seen.push_back({m.hwnd, m.wParam, m.lParam});
            DispatchMessageA(&m);
        }
        return seen;
    }
    // The notifications queued now, without waiting.
    static std::vector<Notice> QueuedNotices() {
        std::vector<Notice> seen;
        MSG m;
        while (PeekMessageA(&m, 0, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE)) seen.push_back({m.hwnd, m.wParam, m.lParam});
        return seen;
    }
    std::string dir_;
    HWND parent_ = 0;
};

TEST_F(Media, CommandsThatCannotBeCarriedOutAnswerTheirError) {
    MCIDEVICEID id = 0;
    EXPECT_EQ(OpenIn(Path("NONE.AVI"), &id), MCIERR_FILE_NOT_FOUND);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(OpenIn(dir_, &id), MCIERR_FILE_NOT_FOUND) << "a directory is no clip";
    MCI_OPEN_PARMSA bare{};
    EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, 0, reinterpret_cast<DWORD_PTR>(&bare)), MCIERR_MISSING_PARAMETER);
    EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT, 0), MCIERR_MISSING_PARAMETER);
    EXPECT_EQ(mciSendCommandA(77, MCI_PLAY, 0, 0), MCIERR_INVALID_DEVICE_ID);
    EXPECT_EQ(mciSendCommandA(77, MCI_CLOSE, 0, 0), MCIERR_INVALID_DEVICE_ID);
    EXPECT_EQ(mciGetDeviceIDA("0"), 0u);
#ifdef KIV_HAVE_GSTREAMER
    // The file exists, so the error must come from its content and not from the lookup.
    ASSERT_TRUE(mediatest::MakeNonClip(Path("TEXT.AVI")));
    EXPECT_EQ(OpenIn(Path("TEXT.AVI"), &id), MCIERR_EXTENSION_NOT_FOUND) << "no decoder takes it";
    ASSERT_TRUE(mediatest::MakeVideo(Path("RED.OGG")));
    ASSERT_EQ(OpenIn(Path("RED.OGG"), &id, "0"), 0u);
    EXPECT_EQ(mciGetDeviceIDA("0"), id);
    MCIDEVICEID second = 0;
    // Opening the same file twice is not the problem here; the alias is still held by the first
    // device.
    EXPECT_EQ(OpenIn(Path("RED.OGG"), &second, "0"), MCIERR_DUPLICATE_ALIAS);
    EXPECT_EQ(mciSendCommandA(id, 0x899, 0, 0), MCIERR_UNRECOGNIZED_COMMAND);
    MCIERROR e = 0;
    Status(id, 0x7777, &e);
    EXPECT_EQ(e, MCIERR_BAD_CONSTANT);
    // The clip lasts about half a second, so this position lies far past its end.
    MCI_SEEK_PARMS far{0, 999999};
    EXPECT_EQ(mciSendCommandA(id, MCI_SEEK, MCI_TO, reinterpret_cast<DWORD_PTR>(&far)), MCIERR_OUTOFRANGE);
    EXPECT_EQ(mciSendCommandA(id, MCI_CLOSE, 0, 0), 0u);
    Status(id, MCI_STATUS_MODE, &e);
    EXPECT_EQ(e, MCIERR_INVALID_DEVICE_ID) << "closed";
    EXPECT_EQ(mciGetDeviceIDA("0"), 0u) << "the alias goes with it";
    ASSERT_EQ(OpenIn(dir_ + "\\RED.OGG", &id), 0u) << "a path in the platform's form";
    EXPECT_EQ(mciSendCommandA(id, MCI_CLOSE, 0, 0), 0u);
#else
    // An empty file is enough: it only has to exist, so that the open gets past the file lookup.
    FILE* f = std::fopen(Path("ANY.AVI").c_str(), "w");
    std::fclose(f);
    EXPECT_EQ(OpenIn(Path("ANY.AVI"), &id), MCIERR_CANNOT_LOAD_DRIVER) << "built without a decoder";
#endif
}

#ifdef KIV_HAVE_GSTREAMER

TEST_F(Media, AVideoPlaysToItsEndInItsWindowAndNotifiesOnce) {
    ASSERT_TRUE(mediatest::MakeVideo(Path("RED.OGG")));
    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenIn(Path("RED.OGG"), &id), 0u);
    const HWND video = static_cast<HWND>(Status(id, MCI_DGV_STATUS_HWND));
    ASSERT_TRUE(IsWindow(video));
    EXPECT_EQ(GetParent(video), parent_);
    EXPECT_FALSE(IsWindowVisible(video)) << "shown by MCI_WINDOW only";
    MCI_DGV_RECT_PARMS where{};
    ASSERT_EQ(mciSendCommandA(id, MCI_WHERE, MCI_DGV_WHERE_SOURCE, reinterpret_cast<DWORD_PTR>(&where)), 0u);
    // In this rectangle right and bottom carry the width and height of the source picture,
    // matching the 160 x 120 clip.
    EXPECT_EQ(where.rc.right, 160);
    EXPECT_EQ(where.rc.bottom, 120);
    MCI_DGV_WINDOW_PARMSA show{};
    show.nCmdShow = SW_SHOW;
    ASSERT_EQ(mciSendCommandA(id, MCI_WINDOW, MCI_DGV_WINDOW_STATE, reinterpret_cast<DWORD_PTR>(&show)), 0u);
    EXPECT_TRUE(IsWindowVisible(video));
    const DWORD_PTR length = Status(id, MCI_STATUS_LENGTH);
    // 15 frames at 30 a second make 500 ms. The tolerance is slightly more than one frame, about
    // 33 ms.
    EXPECT_NEAR(static_cast<double>(length), 500.0, 40.0) << "15 frames at 30 a second";
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);

    ASSERT_EQ(Play(id), 0u);
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_PLAY);
    const std::vector<Notice> seen = WaitForNotice();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].window, parent_);
    EXPECT_EQ(seen[0].code, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(static_cast<MCIDEVICEID>(seen[0].device), id);
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
    EXPECT_EQ(Status(id, MCI_STATUS_POSITION), length) << "stands at its end";
    // Forces any pending paint, so that the pixel read next shows the last frame. It is taken from
    // the middle of the picture, with loose limits because the video compression is lossy.
    UpdateWindow(video);
    const COLORREF p = w32::headless::ClientPixel(video, 80, 60);
    EXPECT_GT(GetRValue(p), 200) << std::hex << p;
    EXPECT_LT(GetGValue(p), 60) << std::hex << p;
    EXPECT_TRUE(QueuedNotices().empty()) << "exactly once";

    ASSERT_EQ(Play(id), 0u);
    // The clip already stands at its end, so the notification must be in the queue when Play
    // returns, and no waiting is needed.
    const std::vector<Notice> again = QueuedNotices();
    ASSERT_EQ(again.size(), 1u) << "a play at the end ends at once";
    EXPECT_EQ(again[0].code, MCI_NOTIFY_SUCCESSFUL);

    MCI_SEEK_PARMS seek{};
    ASSERT_EQ(mciSendCommandA(id, MCI_SEEK, MCI_SEEK_TO_START, reinterpret_cast<DWORD_PTR>(&seek)), 0u);
    EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 0u);
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP) << "a seek does not play";
    EXPECT_EQ(mciSendCommandA(id, MCI_CLOSE, 0, 0), 0u);
    EXPECT_FALSE(IsWindow(video)) << "the window goes with the device";
}

TEST_F(Media, APlayCutShortNotifiesHowItEnded) {
    ASSERT_TRUE(mediatest::MakeVideo(Path("RED.OGG")));
    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenIn(Path("RED.OGG"), &id), 0u);
    // Only a second play with MCI_NOTIFY supersedes the pending notification; stopping, pausing
    // and seeking abort it.
    struct Case {
        const char* what;
        UINT command;
        DWORD flags;
        WPARAM expected;
    } cases[] = {
        {"played again", MCI_PLAY, MCI_NOTIFY, MCI_NOTIFY_SUPERSEDED},
        {"stopped", MCI_STOP, 0, MCI_NOTIFY_ABORTED},
        {"paused", MCI_PAUSE, 0, MCI_NOTIFY_ABORTED},
        {"moved", MCI_SEEK, MCI_SEEK_TO_START, MCI_NOTIFY_ABORTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MCI_SEEK_PARMS start{};
        // Each case rewinds first, because a play started at the end would finish before it could
        // be cut short. Draining the queue then makes seen[0] belong to this case.
        ASSERT_EQ(mciSendCommandA(id, MCI_SEEK, MCI_SEEK_TO_START, reinterpret_cast<DWORD_PTR>(&start)), 0u);
        QueuedNotices();
        ASSERT_EQ(Play(id), 0u);
        MCI_PLAY_PARMS p{};
        p.dwCallback = parent_;
        ASSERT_EQ(mciSendCommandA(id, c.command, c.flags, reinterpret_cast<DWORD_PTR>(&p)), 0u);
        const std::vector<Notice> seen = QueuedNotices();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen[0].code, c.expected);
        if (c.command == MCI_PLAY) {
            // The first play may have decoded to the end already: then the later one ends at once.
            std::vector<Notice> end(seen.begin() + 1, seen.end());
            // Usually only the superseded notice is queued and the end of the later play must be
            // waited for. If that end is queued already, waiting again would block, as no further
            // notification follows.
            if (end.empty()) end = WaitForNotice();
            ASSERT_EQ(end.size(), 1u);
            EXPECT_EQ(end[0].code, MCI_NOTIFY_SUCCESSFUL) << "the later play ends normally";
        } else {
            // This holds for MCI_PAUSE too: a paused device also reports MCI_MODE_STOP.
            EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
            EXPECT_EQ(seen.size(), 1u);
        }
    }
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, 0, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE)) << "no end of a play cut short comes late";
}

TEST_F(Media, ASoundHasNoWindowAndCanBeWaitedFor) {
    ASSERT_TRUE(mediatest::MakeSound(Path("TONE.WAV")));
    MCI_OPEN_PARMSA open{};
    // The parameter block keeps only a pointer, so the path needs a named string that lives until
    // the open call.
    const std::string path = Path("TONE.WAV");
    open.lpstrElementName = path.c_str();
    ASSERT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)), 0u);
    const MCIDEVICEID id = open.wDeviceID;
    MCIERROR e = 0;
    Status(id, MCI_DGV_STATUS_HWND, &e);
    EXPECT_EQ(e, MCIERR_UNSUPPORTED_FUNCTION);
    // 5 buffers of 882 samples at 44100 a second last 0.1 seconds, hence 100 ms.
    EXPECT_NEAR(static_cast<double>(Status(id, MCI_STATUS_LENGTH)), 100.0, 10.0);
    // With both flags the call returns after the end and the notification is still posted, so it
    // can be read from the queue directly.
    ASSERT_EQ(Play(id, MCI_WAIT | MCI_NOTIFY), 0u);
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP) << "MCI_WAIT returns at the end";
    const std::vector<Notice> seen = QueuedNotices();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, MCI_NOTIFY_SUCCESSFUL);
}

#endif

}  // namespace
