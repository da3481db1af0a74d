// Video and audio fields on real clip files made with GStreamer's test
// sources: the slots, the placement and size of the clip's window, the
// letters that play once, the end of a video (rewound, kept open) and of a
// sound (closed), and clips that cannot be opened.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "display/media_fields.h"
#include "runtime/panel_object.h"
#include "tests/display/control_test_support.h"
#include "tests/win32/media_clips.h"

namespace kiv::test {
namespace {

// Fixture whose tests run inside their own temporary directory holding one short video and one
// sound, so that a clip can be named by its bare file name. The window is shown and its drawing
// context held for the whole test, because placeholders are checked by reading the window's
// pixels.
class MediaFields : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char dir[] = "/tmp/kiv_media_fields_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        char here[4096];
        // The starting directory is kept so that TearDown can leave the temporary one before
        // deleting it.
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        home_ = here;
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        ASSERT_TRUE(mediatest::MakeVideo("RED.OGG"));
        ASSERT_TRUE(mediatest::MakeSound("TONE.WAV"));
        ShowWindow(window_, SW_SHOW);
        UpdateWindow(window_);
        windowLayer.DrawingContext = GetDC(window_);
    }
    void TearDown() override {
        // The context goes back while window_ still exists, that is before the base class tears
        // down. The shared handle is zeroed so that later drawing cannot pick up a released
        // context.
        ReleaseDC(window_, windowLayer.DrawingContext);
        windowLayer.DrawingContext = 0;
        EXPECT_EQ(chdir(home_.c_str()), 0);
        std::system(("rm -rf " + dir_).c_str());
        ControlTest::TearDown();
    }
    // A media field of the letter at (row, column), 5 x 2 cells.
    int16_t Media(int id, uint8_t letter, int row = 1, int column = 1, uint8_t sizing = 0) {
        // Heights are stored in tenths of a cell, so 20 is two rows. With 8 x 16 cells the field
        // covers 40 x 32 pixels. The added field is then the current one, which StartFieldMedia
        // and CurrentField() work on.
        return Add(Field(id, 'i', row, column, 5).Number(fb::heightTenths, 20).Letter(fc::dataClass, letter)
                       .Letter(fc::specialFormat, sizing));
    }
    // The view points straight at the caller's text, without the closing null. The cast merely
    // satisfies ByteView's type: the tests pass literals, so nothing may write through it.
    static ByteView Name(const char* s) {
        return ByteView(reinterpret_cast<uint8_t*>(const_cast<char*>(s)), std::strlen(s));
    }
    // Asks an open device for one status item. A failed command gives all bits set and not 0,
    // because 0 is a valid position. The tests read that value as the sign that a device has been
    // closed.
    static DWORD_PTR Status(MCIDEVICEID id, DWORD item) {
        MCI_STATUS_PARMS s{};
        s.dwItem = item;
        if (mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&s)) != 0) return ~DWORD_PTR{0};
        return s.dwReturn;
    }
    // Messages go to their windows until the condition holds (at most 10 s).
    template <typename Done>
    static bool PumpUntil(Done done) {
        // 5000 rounds of 2 ms make the 10 s. The queue is emptied in each round, since the notice
        // of a clip's end arrives as a message and has no effect until it is dispatched.
        for (int i = 0; i < 5000 && !done(); ++i) {
            MSG m;
            while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
            usleep(2000);
        }
        // Asked once more, so that a condition met by the messages of the last round still counts.
        return done();
    }
    // Counts the black pixels in a 40 x 32 box, the size of a field made by Media(). Callers ask
    // for more than 20 of the 1280, so they do not depend on the exact pattern.
    int HatchPixels(int left, int top) {
        int black = 0;
        for (int x = left; x < left + 40; ++x)
            for (int y = top; y < top + 32; ++y) black += w32::headless::ClientPixel(window_, x, y) == RGB(0, 0, 0);
        return black;
    }
    // Paints the window's upper left part white, so that black pixels left by an earlier
    // placeholder are not counted again.
    void Clear() {
        RECT all{0, 0, 400, 200};
        FillRect(windowLayer.DrawingContext, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    std::string dir_, home_;
};

TEST_F(MediaFields, AVideoPlaysInItsWindowAtTheFieldAndIsRewoundAtItsEnd) {
    Media(1, 'v', 2, 3);
    // The name is padded to 12 characters and has other text after it. The clip opens only if that
    // text is kept out of the file name.
    ASSERT_EQ(DrawImageField(Name("RED.OGG     behind"), 0), 0);
    ASSERT_EQ(FindVideoSlot(1), 0);
    EXPECT_EQ(mediaSlots.VideoSlotWindow[0], window_);
    const MCIDEVICEID device = mediaSlots.MediaDevice[0];
    ASSERT_NE(device, 0u);
    EXPECT_EQ(mciGetDeviceIDA("0"), device) << "the alias is the slot digit";
    const HWND video = static_cast<HWND>(Status(device, MCI_DGV_STATUS_HWND));
    ASSERT_TRUE(IsWindow(video));
    EXPECT_EQ(GetParent(video), window_);
    EXPECT_TRUE(IsWindowVisible(video));
    RECT r;
    GetWindowRect(video, &r);
    // The rectangle is converted as two points, from screen to client coordinates, to be compared
    // with the field's cells: column 3 is at 24 and row 2 at 32.
    MapWindowPoints(0, window_, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 3 * 8);
    EXPECT_EQ(r.top, 2 * 16);
    EXPECT_EQ(r.right - r.left, 160) << "the clip keeps its own size";
    EXPECT_EQ(r.bottom - r.top, 120);
    // Without a sizing letter the field takes the clip's size: 160 / 8 = 20 columns and 120 / 16 =
    // 7.5 rows, in tenths 200 and 75, in place of the 50 and 20 it was made with.
    EXPECT_EQ(CurrentField().Number(fb::widthTenths), 200) << "160 px in 8-px cells";
    EXPECT_EQ(CurrentField().Number(fb::heightTenths), 75) << "120 px in 16-px cells";
    EXPECT_EQ(Status(device, MCI_STATUS_MODE), MCI_MODE_PLAY);

    const DWORD_PTR length = Status(device, MCI_STATUS_LENGTH);
    ASSERT_TRUE(PumpUntil([&] { return Status(device, MCI_STATUS_MODE) == MCI_MODE_STOP; }));
    // Waited for apart from the stop, because the rewind is done by the window when the end notice
    // is dispatched, which can be after the device reports that it has stopped.
    ASSERT_TRUE(PumpUntil([&] { return Status(device, MCI_STATUS_POSITION) == 0; })) << "rewound at its end";
    EXPECT_GT(length, 0u);
    EXPECT_EQ(mediaSlots.MediaDevice[0], device) << "and kept open";
    // Forces the pending paint before the pixel at the middle of the 160 x 120 picture is read.
    UpdateWindow(video);
    EXPECT_GT(GetRValue(w32::headless::ClientPixel(video, 80, 60)), 200) << "its picture in the window";

    CloseWindowMedia('v');
    EXPECT_EQ(mediaSlots.MediaDevice[0], 0u);
    EXPECT_EQ(mediaSlots.VideoSlotWindow[0], 0u);
    EXPECT_FALSE(IsWindow(video));
}

TEST_F(MediaFields, SizingFTakesTheFieldsSizeAndHoldDoesNotPlay) {
    Media(1, 'w', 1, 1, 'f');
    StartFieldMedia(Name("RED.OGG"));
    const MCIDEVICEID device = mediaSlots.MediaDevice[0];
    ASSERT_NE(device, 0u);
    RECT r;
    GetClientRect(static_cast<HWND>(Status(device, MCI_DGV_STATUS_HWND)), &r);
    // The child window is fitted to the field's 5 x 2 cells, 40 x 32 pixels, not to the clip's 160
    // x 120.
    EXPECT_EQ(r.right, 5 * 8);
    EXPECT_EQ(r.bottom, 2 * 16);
    EXPECT_EQ(CurrentField().Number(fb::widthTenths), 50) << "the field keeps its size";
    EXPECT_EQ(Status(device, MCI_STATUS_MODE), MCI_MODE_STOP) << "'w' holds";
}

// Starting a field whose letter plays once changes that letter to the hold letter, 'x' to 'w' and
// 'c' to 'b', so a second start stays silent. 'v' is left as it is and would play again.
TEST_F(MediaFields, PlayOnceLettersBecomeHoldLetters) {
    struct Case {
        uint8_t letter, after;
        bool plays;
    } cases[] = {{'x', 'w', true}, {'v', 'v', true}, {'w', 'w', false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.letter)));
        Media(1, c.letter);
        StartFieldMedia(Name("RED.OGG"));
        EXPECT_EQ(CurrentField().Letter(fc::dataClass), c.after);
        const MCIDEVICEID device = mediaSlots.MediaDevice[0];
        ASSERT_NE(device, 0u);
        EXPECT_EQ(Status(device, MCI_STATUS_MODE), c.plays ? MCI_MODE_PLAY : MCI_MODE_STOP);
        // Letter 0 closes video and sound alike. It empties slot 0, where the next case expects
        // its own device.
        CloseWindowMedia(0);
    }

    Media(2, 'c', 5, 1);
    StartFieldMedia(Name("TONE.WAV"));
    EXPECT_EQ(CurrentField().Letter(fc::dataClass), 'b');
    // Sounds have an entry of their own in MediaDevice, apart from the video slots, and their
    // owner is kept in AudioOwnerWindow.
    const MCIDEVICEID sound = mediaSlots.MediaDevice[kAudioEntry];
    ASSERT_NE(sound, 0u);
    EXPECT_EQ(mediaSlots.AudioOwnerWindow, window_);
    // Unlike a video, a finished sound is closed and its entry cleared. The old id is kept in a
    // local, so that the next line can show that the device itself is gone.
    ASSERT_TRUE(PumpUntil([] { return mediaSlots.MediaDevice[kAudioEntry] == 0; })) << "closed at its end";
    EXPECT_EQ(Status(sound, MCI_STATUS_MODE), ~DWORD_PTR{0}) << "the device is gone";
    EXPECT_EQ(mediaSlots.AudioOwnerWindow, 0u);
    StartFieldMedia(Name("TONE.WAV"));
    EXPECT_EQ(mediaSlots.MediaDevice[kAudioEntry], 0u) << "now 'b': silent";
}

// SET-FIELD of a field on a painted window that plays once, its clip
// unchanged, plays the clip again. The clip is named as on display, after
// the value's first 8 characters.
TEST_F(MediaFields, SettingAPlayOnceFieldAgainPlaysItsClipAgain) {
    // Both sound files must exist, or the case with another clip would stay silent merely because
    // its file was not found.
    ASSERT_EQ(rename("TONE.WAV", "TONE1.WAV"), 0);
    ASSERT_TRUE(mediatest::MakeSound("TONE.WAV"));
    CurrentPointers().window.c.SetByte(wc::paint2, 2);
    struct Case {
        const char* what;
        uint8_t letter;
        const char *clip, *again;
        bool plays;
    } cases[] = {
        {"sound once, same clip", 'c', "TONE.WAV", "TONE.WAV", true},
        {"sound hold", 'b', "TONE.WAV", "TONE.WAV", false},
        {"sound once, another clip", 'c', "TONE.WAV", "TONE1.WAV", false},
        {"video once, same clip", 'x', "RED.OGG", "RED.OGG", true},
        {"video that plays each time", 'v', "RED.OGG", "RED.OGG", false},
    };
    int id = 1;
    // Each case has a fresh id, so its first Add makes a new field and its second Add, with the
    // same id, changes that field.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool audio = c.letter == 'b' || c.letter == 'c';
        const auto field = [&](const char* clip) {
            return Field(id, 'i', 1, 1, 5).Number(fb::heightTenths, 20).Number(fb::dataLength, 0)
                .Letter(fc::dataClass, c.letter).Piece(3, "A       " + std::string(clip));
        };
        Add(field(c.clip));
        EXPECT_EQ(mediaSlots.MediaDevice[audio ? kAudioEntry : 0], 0u) << "a new field plays when it is displayed";
        // Plays only when the letter plays once and the clip is the same: 'c' with TONE.WAV twice
        // plays, but 'c' going from TONE.WAV to TONE1.WAV does not.
        Add(field(c.again));
        const MCIDEVICEID device = mediaSlots.MediaDevice[audio ? kAudioEntry : 0];
        EXPECT_EQ(device != 0, c.plays);
        if (c.plays) {
            EXPECT_EQ(Status(device, MCI_STATUS_MODE), MCI_MODE_PLAY);
            EXPECT_EQ(CurrentField().Letter(fc::dataClass), audio ? 'b' : 'w') << "played once";
        }
        CloseWindowMedia(0);
        ++id;
    }
}

TEST_F(MediaFields, OneSoundAtATime) {
    Media(1, 'a');
    StartFieldMedia(Name("TONE.WAV"));
    const MCIDEVICEID first = mediaSlots.MediaDevice[kAudioEntry];
    ASSERT_NE(first, 0u);
    // The single sound entry is taken, so a direct request fails with -1. The field's request
    // below likewise leaves the first device in place.
    EXPECT_EQ(PlayAudio("TONE.WAV"), -1);
    StartFieldMedia(Name("TONE.WAV"));
    EXPECT_EQ(mediaSlots.MediaDevice[kAudioEntry], first) << "not started while one plays";
    CloseWindowMedia('a');
    EXPECT_EQ(mediaSlots.MediaDevice[kAudioEntry], 0u);
    EXPECT_EQ(Status(first, MCI_STATUS_MODE), ~DWORD_PTR{0});
}

TEST_F(MediaFields, FiveWindowsHoldVideosAndEveryOtherAskGetsThePlaceholder) {
    Media(2, 'v', 4, 10);  // asked for again below
    // With no current field, OpenVideo is used here for its slots alone and field 2 stays as it
    // was made.
    ClearCurrentField();
    std::vector<HWND> windows{window_};
    ASSERT_EQ(OpenVideo("RED.OGG"), 0);
    // The first window took slot 0, so windows 2 to 5 fill the other four and window 6 is refused.
    // LoadTargetWindow comes before OpenVideo because the slot belongs to the current window.
    for (int i = 2; i <= 6; ++i) {
        Open("W" + std::to_string(i), 20, 5);
        LoadTargetWindow();
        windows.push_back(Handle());
        EXPECT_EQ(OpenVideo("RED.OGG"), i <= 5 ? 0 : -1) << "window " << i;
    }
    for (int s = 0; s < kVideoSlots; ++s) {
        EXPECT_EQ(mediaSlots.VideoSlotWindow[s], windows[static_cast<size_t>(s)]);
        EXPECT_NE(mediaSlots.MediaDevice[s], 0u);
    }
    // Argument 0 asks for a free slot, argument 1 for the one held by the current window. Both
    // give -1 when there is none.
    EXPECT_EQ(FindVideoSlot(0), -1);
    EXPECT_EQ(FindVideoSlot(1), -1) << "the sixth window holds none";

    // Back in the first window, whose field asks for a second video.
    auto first = NameBlock("CTRL");
    ASSERT_EQ(Call(SELECT_WINDOW, first), 0);
    LoadTargetWindow();
    EXPECT_EQ(FindVideoSlot(1), 0);
    // Window, panel and field are selected in this order, so that field 2 of the first window is
    // current when its clip is asked for.
    ASSERT_EQ(SelectPanelByName(reinterpret_cast<const uint8_t*>("CTRL    ")), 0);
    ASSERT_EQ(SelectFieldById(2), 0);
    Clear();
    const MCIDEVICEID held = mediaSlots.MediaDevice[0];
    StartFieldMedia(Name("RED.OGG"));
    // Field 2 lies at row 4, column 10, so its box starts at x = 80, y = 64.
    EXPECT_GT(HatchPixels(10 * 8, 4 * 16), 20) << "the placeholder";
    EXPECT_EQ(mediaSlots.MediaDevice[0], held);
}

TEST_F(MediaFields, ClipsThatCannotBeOpenedShowThePlaceholder) {
    ASSERT_TRUE(mediatest::MakeNonClip("TEXT.OGG"));
    Media(1, 'v', 1, 1);
    // A file that is not there, a file that is not a clip, and a blank name all end the same way.
    for (const char* name : {"NONE.OGG", "TEXT.OGG", "            "}) {
        SCOPED_TRACE(name);
        Clear();
        StartFieldMedia(Name(name));
        EXPECT_GT(HatchPixels(8, 16), 20);
        EXPECT_EQ(FindVideoSlot(1), -1) << "no slot taken";
    }
}

TEST_F(MediaFields, ClipsAreFoundAlongTheSearchPath) {
    ASSERT_EQ(mkdir("clips", 0700), 0);
    // The clip is moved out of the working directory, so it can be found only through the DIR
    // setting.
    ASSERT_EQ(rename("RED.OGG", "clips/RED.OGG"), 0);
    SetConfig("DIR", dir_ + "/clips");
    Media(1, 'w');
    StartFieldMedia(Name("RED.OGG"));
    EXPECT_EQ(FindVideoSlot(1), 0);
}

// In both states a video is still opened and shown but stays stopped, while a sound, which has
// nothing to show, is not opened at all.
TEST_F(MediaFields, NothingPlaysWhileTrackedOrInTheDesignView) {
    struct Case {
        const char* what;
        bool tracked, design;
    } cases[] = {{"tracked", true, false}, {"design view", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Media(1, 'v');
        Media(2, 'a', 5, 1);
        CurrentPointers().TrackingMode = c.tracked ? 1 : 0;
        CurrentPointers().TrackingWindow = c.tracked ? Number() : 0;
        const uint8_t background = CurrentPointers().properties.c.Byte(38);
        if (c.design) CurrentPointers().properties.c.SetByte(38, 4);
        // Adding field 2 made it current, so the video field has to be selected again.
        SelectFieldById(1);
        StartFieldMedia(Name("RED.OGG"));
        const MCIDEVICEID device = mediaSlots.MediaDevice[0];
        ASSERT_NE(device, 0u) << "opened all the same";
        EXPECT_EQ(Status(device, MCI_STATUS_MODE), MCI_MODE_STOP);
        SelectFieldById(2);
        StartFieldMedia(Name("TONE.WAV"));
        EXPECT_EQ(mediaSlots.MediaDevice[kAudioEntry], 0u);
        // Both states are undone before the next pass, so that each case shows the effect of its
        // own condition.
        CurrentPointers().TrackingMode = 0;
        CurrentPointers().properties.c.SetByte(38, background);
        CloseWindowMedia(0);
    }
}

TEST_F(MediaFields, TheEndOfAVideoRewindsTheClipThatEndedNotTheCurrentOne) {
    ASSERT_EQ(OpenVideo("RED.OGG"), 0);
    const MCIDEVICEID first = mediaSlots.MediaDevice[0];
    Open("OTHER", 20, 5);
    LoadTargetWindow();
    ASSERT_EQ(OpenVideo("RED.OGG"), 0);
    const MCIDEVICEID current = mediaSlots.MediaDevice[1];
    // Both clips are put at their end, so that a rewind shows as position 0 on the one and its
    // absence as the full length on the other.
    for (MCIDEVICEID d : {first, current}) {
        MCI_SEEK_PARMS end{};
        ASSERT_EQ(mciSendCommandA(d, MCI_SEEK, MCI_SEEK_TO_END, reinterpret_cast<DWORD_PTR>(&end)), 0u);
    }
    const DWORD_PTR length = Status(current, MCI_STATUS_POSITION);
    ASSERT_GT(length, 0u);
    // The first window's play ended; the second window is current.
    EXPECT_EQ(SendMessageA(window_, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(first)), 0);
    EXPECT_EQ(Status(first, MCI_STATUS_POSITION), 0u);
    EXPECT_EQ(Status(current, MCI_STATUS_POSITION), length) << "untouched";
    EXPECT_EQ(OnMediaNotify(MCI_NOTIFY_ABORTED, static_cast<LPARAM>(current)), 0) << "only a successful end";
}

TEST_F(MediaFields, EndSessionClosesWhatIsStillOpen) {
    Media(1, 'w');
    StartFieldMedia(Name("RED.OGG"));
    Media(2, 'a', 5, 1);
    StartFieldMedia(Name("TONE.WAV"));
    // The ids are copied first, since ending the session clears the array and the devices could no
    // longer be asked about.
    const MCIDEVICEID video = mediaSlots.MediaDevice[0], sound = mediaSlots.MediaDevice[kAudioEntry];
    ASSERT_NE(video, 0u);
    ASSERT_NE(sound, 0u);
    Call(END_SESSION);
    EXPECT_EQ(Status(video, MCI_STATUS_MODE), ~DWORD_PTR{0});
    EXPECT_EQ(Status(sound, MCI_STATUS_MODE), ~DWORD_PTR{0});
    for (MCIDEVICEID d : mediaSlots.MediaDevice) EXPECT_EQ(d, 0u);
}

}  // namespace
}  // namespace kiv::test
