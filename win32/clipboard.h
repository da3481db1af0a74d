// The clipboard: one per process, holding memory blocks (GlobalAlloc) by
// format. Open it for a window, empty it to become its owner, hand it blocks
// (it owns them from then on), read them back while it is open, close it.
// Text placed here reaches the system clipboard of the back end when the
// clipboard is closed; text another program placed there is what the next
// opening finds.
#pragma once

#include "win32/base_types.h"

constexpr UINT CF_TEXT = 1, CF_BITMAP = 2, CF_METAFILEPICT = 3, CF_SYLK = 4, CF_DIF = 5,
               CF_TIFF = 6, CF_OEMTEXT = 7, CF_DIB = 8, CF_PALETTE = 9, CF_UNICODETEXT = 13,
               CF_LOCALE = 16;

extern "C" {

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();

}  // extern "C"
