// What the drawing files call of the device renderer while DRAW-PANEL paints
// onto a caller's device context (PrintingFlag set): the device font around
// each text, check boxes and radio buttons drawn by hand, and the outside
// drawing library. Owns the rendering's state in device_rendering.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/bytes.h"
#include "win32/win32.h"

namespace kiv {

// 0 before a text (the device font fitted and made current), 1 after it.
int FitDeviceFont(int phase);
int DrawCheckOrRadioOnDevice(int16_t checked, ByteView caption, HDC dc);
// An image field named "...PRN" while rendering: a copy of the window the
// name designates (up to its '.'), or of the screen for "DESKTOP...",
// stretched into the box; a name no open window has draws nothing.
int DrawWindowSnapshot(const std::string& name, RECT box);
int GetDevicePenWidth();  // LOGPIXELSX / 96 while rendering (at least 1), else 1
HDC GetReferenceContext();
BYTE GetDeviceCharSet();
int SelectIntoDrawingContext(HGDIOBJ object);

// The drawing library ("xeb.dll"; "xee.dll" with a prefix beginning with
// 'X'), loaded on first need; without it these draw nothing (0).
int LoadDrawingLibrary();
int UnloadDrawingLibrary();
int DrawBitmapOnDevice(const char* fileName, HDC dc, const int32_t rectangle[4]);  // left, top, width, height
int DrawButtonOnDevice(HDC dc, int checked, const int32_t rectangle[4]);           // left, top, right, bottom
int GetPrinterContext(HDC* dc);

}  // namespace kiv
