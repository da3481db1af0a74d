// The window layer's process-wide state and the routines the display files
// share: the target window and control, the drawing context, the caret, the
// window context stack, the panel window procedure, the event loop's key maps
// and the geometry handlers. Owns nothing beyond `windowLayer`; calls the
// runtime's window list, panels and fields and the window system in win32/.
#pragma once

#include <cstdint>

#include "win32/win32.h"

namespace kiv {

inline constexpr int kStatusBarId = 3000;  // STATUS-BAR-ID
inline constexpr UINT_PTR kTimerId = 1;     // TIMER-ID of the accept timer

// WM_USER sub-codes (wParam).
enum UserMessage : WPARAM {
    USER_CARET_RESTORE = 0,
    USER_TIMEOUT = 1,
    USER_CONTROL_NOTIFY = 2,
    USER_POST_COMMAND = 3,
    USER_SET_EVENT = 4,
};

struct WindowLayerState {
    uint8_t RegisteredFlag = 0;
    char PanelClass[12] = {};
    char SplitterClass[12] = {};
    char IconClass[12] = {};
    HWND TargetWindow = 0;
    HWND TargetControl = 0;
    HDC DrawingContext = 0;
    HMENU CurrentMenuHandle = 0;
    HWND OutsideParent = 0;
    uint8_t KeepHostedWindows = 0;
    HWND ActiveChildWindow = 0;
    HWND CaptionChainWindow = 0;
    HWND SwitchCandidate = 0;
    uint8_t EditMode = 0;
    int16_t CheckPollCount = 1000;
    uint8_t TabStyleDigit = 255;
    int16_t StandardControlHeight = 0;
    HBRUSH IconBackgroundBrush = 0;
    // The caret (0 none, 1 created, 2 shown, 3 removed by painting in a tracking mode).
    uint8_t CaretState = 0;
    int16_t caretWidth = 8, caretHeight = 1, caretX = 0, caretY = -1;
    HWND caretWindow = 0;
    HWND AcceptTimerWindow = 0;
    uint8_t IgnoreNextButtonClick = 0;
    uint8_t HelpFromControl = 0;
    uint8_t DeletePending = 0;
    uint8_t ScrollFocusFlag = 0;
    uint8_t tabFocusState = 0;
    HCURSOR ActivePointer = 0;
};
extern WindowLayerState windowLayer;

// panel_window.cpp
int16_t RegisterWindowClasses();  // 1 when it registered now
void BuildClassName(char* destination, const char* literal);
// The literal and the process id's four bytes, lowest first, in hex.
void BuildClassName(char* destination, const char* literal, DWORD pid);
DWORD GetWindowFrameStyle();
HWND GetOwnerWindowHandle(int flag);  // owner or parent of the current record; 1: without its name
HWND LoadTargetWindow();  // TargetWindow := the current record's handle
int GetPositionUnitX();
int GetPositionUnitY();
int SetCaptionActivation(HWND window);
HWND FindTabControl(HWND window, int hide);
int FindTabIndex(HWND tab, HWND page);  // the item whose page it is, 0 when none
int SelectTabOfWindow(HWND tab);        // the tab of TargetWindow selected
int CreateTabPage(HWND host);           // the current record's window as a page of the host's tabs
int HandleTabSelChange(const NMHDR* notification);

// window_context.cpp
LRESULT CALLBACK PanelWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
int PushWindowContext(HWND window);  // 0 selected; 1 no record (nothing pushed)
int PopWindowContext();
int ContextDepth();
int CheckWindowInput(HWND window);  // 1 admitted (pushed; the caller pops)
int16_t FieldOfControlId(int id);   // 1001..2000 to a field id, else 0

// event_loop.cpp
int PumpOneMessage(bool route);  // 0 when WM_QUIT was taken
int16_t MapKeyDown(WPARAM virtualKey, LPARAM keyData, int16_t previous);
int16_t MapCharKey(WPARAM character, LPARAM keyData, int16_t previous);
int16_t MapAltKey(WPARAM virtualKey, int16_t previous);
int16_t MapExtendedKey(WPARAM virtualKey, int modifiers);
int QueueTypeAheadKey();
int PopTypeAheadKey();
void ResetEventLoop();  // the type-ahead state of a freshly loaded library (tests)

// panel_dialogs.cpp
int CloseHelp();  // help opened from this process closed (a window goes)

// window_services.cpp
int OnWindowSized(HWND window, WPARAM type, int width, int height);
int OnWindowMoved(HWND window, int x, int y);
int RequestWindowSwitch();
int CloseComboDropDown();
int FitTabPages(HWND parent, const RECT& area);  // every page of the parent to the area
int AnswerMinMaxInfo(HWND window, MINMAXINFO* info);  // 1 when it filled sizes
int OnPaletteChanged(HWND realiser);

}  // namespace kiv
