// What the control, pointer and image files of the display share: a field's
// control box, the control creator, caption conversion, the scroll-bar and
// mouse handlers the panel window procedure calls, the hot-spot and splitter
// procedures, the hover hint and the image cache's end. Owns nothing; the
// state lives in field_controls.cpp, mouse_tracking.cpp, hot_spots.cpp and
// image_fields.cpp.
#pragma once

#include <cstdint>

#include "runtime/bytes.h"
#include "win32/win32.h"

namespace kiv {

inline constexpr int kFieldControlBase = 1000;   // FIELD-CONTROL-ID
inline constexpr int kColouredControlBase = 1500;
inline constexpr int kSpinControlBase = 2000;    // SPIN-CONTROL-ID
inline constexpr int kListTextLimit = 500;       // items and values of lists and combos

// field_controls.cpp
struct ControlBox {
    int x = 0, y = 0, width = 0, height = 0;
};
// The current field's box in the window's pixels; heightTenths 0 uses the field's.
ControlBox FieldControlBox(int heightTenths);
// CreateFieldControl: the control into the field and TargetControl; 0.
int CreateFieldControl(const char* className, const char* text, DWORD style, ControlBox box, int id);
// '~' to '&', a lone '&' doubled (mode 1); mode 0 drops '~'. The destination
// holds 2 * length + 1. Answers the length written.
int16_t ConvertMnemonics(int length, const uint8_t* source, uint8_t* destination, int mode);
// The caption in `buffer` (2 * length + 2 bytes): converted, ended, a lead blank
// and a final blank cut.
char* MakeCaption(const uint8_t* text, char* buffer, int length);
int FocusTabControl();
int HandleScrollMessage(HWND window, WPARAM wParam, HWND control, uint8_t plane);
extern uint8_t UpdateGuard;  // set while the runtime itself sets a control's text

// mouse_tracking.cpp
int OnMouseMove(HWND window, WPARAM flags, int x, int y);  // 1: a pointer shape was set
int OnLeftButtonDown(HWND window, int x, int y);
int HandleLeftClick(HWND window, int x, int y, int kind);  // 0 press, 1 release, 2 double
int HandleRightClick(HWND window, int x, int y, int kind);
int TrackingHitTest(int x, int y);
int RecomputeTrackingRegion();
// The region follows the window's new size or place while it is tracked.
int RecomputeTrackingRegionFor(int16_t window);

// hot_spots.cpp
LRESULT CALLBACK SplitterWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK IconWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
int SetPointerFromPixels(int x, int y);
uint8_t HotSpotAction(HWND window, int code);
int EndHint(int code);
HWND HintOwner();
HWND PressedHotSpot();  // the hot spot drawn pressed, 0 when none
int HintStateNow();
int16_t GetHintDelay();
void ResetHotSpots();  // the end of the window layer

// image_fields.cpp
int FreeAllImages();
HPALETTE SharedImagePalette();  // the palette the images share, 0 until one is built
int DrawEmptyImage();  // the hatched placeholder over the current image field
int FindImageSlot(ByteView name);  // the cache slot of the name's image, -1 when none
uint32_t ImageSlotHandle(int slot);
// The current image field pressed (1), released (0), or let go without a
// release (-1, the pointer left it). A release after its press changes the
// selection of a radio (3) or check-box (4) image.
int ClickImageField(int16_t pressed);

}  // namespace kiv
