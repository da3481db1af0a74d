// The media control interface: mciSendCommandA with the commands video and
// audio fields use (open, play, pause, stop, seek, status, window, where,
// close) and the MM_MCINOTIFY message a play with MCI_NOTIFY posts when it
// ends. Clips are decoded by GStreamer when the build has it; without it
// every open answers MCIERR_CANNOT_LOAD_DRIVER.
//
// Positions and lengths are always in milliseconds. A device opened with a
// parent window or a window style gets its video window (a child of the
// parent with the style given); the picture is painted into that window's
// surface, stretched to its client area. Without a real display clips run
// as fast as they decode and no sound is made.
#pragma once

#include "win32/base_types.h"

typedef UINT MCIDEVICEID;
typedef DWORD MCIERROR;

constexpr UINT MM_MCINOTIFY = 0x3B9;
constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 1, MCI_NOTIFY_SUPERSEDED = 2, MCI_NOTIFY_ABORTED = 4,
                 MCI_NOTIFY_FAILURE = 8;
constexpr MCIDEVICEID MCI_ALL_DEVICE_ID = 0xFFFFFFFF;

constexpr UINT MCI_OPEN = 0x803, MCI_CLOSE = 0x804, MCI_PLAY = 0x806, MCI_SEEK = 0x807, MCI_STOP = 0x808,
               MCI_PAUSE = 0x809, MCI_STATUS = 0x814, MCI_WINDOW = 0x841, MCI_WHERE = 0x843,
               MCI_RESUME = 0x855;

constexpr DWORD MCI_NOTIFY = 0x1, MCI_WAIT = 0x2, MCI_FROM = 0x4, MCI_TO = 0x8;
constexpr DWORD MCI_OPEN_TYPE = 0x2000, MCI_OPEN_ELEMENT = 0x200, MCI_OPEN_ALIAS = 0x400,
                MCI_DGV_OPEN_WS = 0x10000, MCI_DGV_OPEN_PARENT = 0x20000;
constexpr DWORD MCI_SEEK_TO_START = 0x100, MCI_SEEK_TO_END = 0x200;
constexpr DWORD MCI_STATUS_ITEM = 0x100;
constexpr DWORD MCI_STATUS_LENGTH = 0x1, MCI_STATUS_POSITION = 0x2, MCI_STATUS_MODE = 0x4,
                MCI_STATUS_READY = 0x7, MCI_DGV_STATUS_HWND = 0x4001;
constexpr DWORD MCI_MODE_NOT_READY = 524, MCI_MODE_STOP = 525, MCI_MODE_PLAY = 526, MCI_MODE_SEEK = 528,
                MCI_MODE_PAUSE = 529, MCI_MODE_OPEN = 530;
constexpr DWORD MCI_DGV_WINDOW_HWND = 0x10000, MCI_DGV_WINDOW_STATE = 0x40000;
constexpr DWORD MCI_DGV_WHERE_SOURCE = 0x20000, MCI_DGV_WHERE_DESTINATION = 0x40000;

constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = 257, MCIERR_UNRECOGNIZED_COMMAND = 261,
                   MCIERR_CANNOT_LOAD_DRIVER = 266, MCIERR_MISSING_PARAMETER = 273,
                   MCIERR_UNSUPPORTED_FUNCTION = 274, MCIERR_FILE_NOT_FOUND = 275,
                   MCIERR_EXTENSION_NOT_FOUND = 281, MCIERR_OUTOFRANGE = 282, MCIERR_DUPLICATE_ALIAS = 289,
                   MCIERR_BAD_CONSTANT = 290;

struct MCI_GENERIC_PARMS {
    DWORD_PTR dwCallback;
};
struct MCI_OPEN_PARMSA {
    DWORD_PTR dwCallback;
    MCIDEVICEID wDeviceID;
    LPCSTR lpstrDeviceType;
    LPCSTR lpstrElementName;
    LPCSTR lpstrAlias;
};
struct MCI_DGV_OPEN_PARMSA {
    DWORD_PTR dwCallback;
    MCIDEVICEID wDeviceID;
    LPCSTR lpstrDeviceType;
    LPCSTR lpstrElementName;
    LPCSTR lpstrAlias;
    DWORD dwStyle;
    HWND hWndParent;
};
struct MCI_PLAY_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwFrom;
    DWORD dwTo;
};
struct MCI_SEEK_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwTo;
};
struct MCI_STATUS_PARMS {
    DWORD_PTR dwCallback;
    DWORD_PTR dwReturn;
    DWORD dwItem;
    DWORD dwTrack;
};
struct MCI_DGV_WINDOW_PARMSA {
    DWORD_PTR dwCallback;
    HWND hWnd;
    UINT nCmdShow;
    LPCSTR lpstrText;
};
struct MCI_DGV_RECT_PARMS {
    DWORD_PTR dwCallback;
    RECT rc;
};

extern "C" {

// 0, or an MCIERR_ value. The callback of MCI_NOTIFY is a window handle.
MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters);
// The device opened under the alias (case ignored), 0 when none.
MCIDEVICEID mciGetDeviceIDA(LPCSTR alias);

}  // extern "C"
