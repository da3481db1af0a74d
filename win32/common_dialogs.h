// The common dialogs: choosing a font, a colour or a file, and the short form
// of a path. Without a display they are answered at once: by the answers a
// test queued (win32/headless.h) or an input script gave (choose-file,
// choose-font, choose-colour, cancel-dialog), else they are cancelled.
#pragma once

#include "win32/base_types.h"
#include "win32/gdi.h"

typedef UINT_PTR(CALLBACK* LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR(CALLBACK* LPCFHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct CHOOSEFONTA {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LPLOGFONTA lpLogFont;
    INT iPointSize;  // tenths of a point
    DWORD Flags;
    COLORREF rgbColors;
    LPARAM lCustData;
    LPCFHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    HINSTANCE hInstance;
    LPSTR lpszStyle;
    WORD nFontType;
    WORD wReserved;
    INT nSizeMin;
    INT nSizeMax;
};
typedef CHOOSEFONTA* LPCHOOSEFONTA;

struct CHOOSECOLORA {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors;  // 16 colours
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
typedef CHOOSECOLORA* LPCHOOSECOLORA;

struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;  // pairs of NUL-ended texts, the list ended by another NUL
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
typedef OPENFILENAMEA* LPOPENFILENAMEA;
// The size callers written for the platform's 32-bit layout give.
constexpr DWORD OPENFILENAME_SIZE_VERSION_400A = 76;

constexpr DWORD CF_SCREENFONTS = 0x0001, CF_PRINTERFONTS = 0x0002, CF_BOTH = 0x0003,
                CF_SHOWHELP = 0x0004, CF_INITTOLOGFONTSTRUCT = 0x0040, CF_USESTYLE = 0x0080,
                CF_EFFECTS = 0x0100, CF_ANSIONLY = 0x0400, CF_SCRIPTSONLY = 0x0400,
                CF_NOVECTORFONTS = 0x0800, CF_LIMITSIZE = 0x2000, CF_FIXEDPITCHONLY = 0x4000,
                CF_FORCEFONTEXIST = 0x10000, CF_TTONLY = 0x40000;
constexpr WORD BOLD_FONTTYPE = 0x0100, ITALIC_FONTTYPE = 0x0200, REGULAR_FONTTYPE = 0x0400,
               SCREEN_FONTTYPE = 0x2000, PRINTER_FONTTYPE = 0x4000, SIMULATED_FONTTYPE = 0x8000;
constexpr DWORD CC_RGBINIT = 0x0001, CC_FULLOPEN = 0x0002, CC_PREVENTFULLOPEN = 0x0004,
                CC_SHOWHELP = 0x0008, CC_SOLIDCOLOR = 0x0080, CC_ANYCOLOR = 0x0100;
constexpr DWORD OFN_READONLY = 0x0001, OFN_OVERWRITEPROMPT = 0x0002, OFN_HIDEREADONLY = 0x0004,
                OFN_NOCHANGEDIR = 0x0008, OFN_SHOWHELP = 0x0010, OFN_NOVALIDATE = 0x0100,
                OFN_ALLOWMULTISELECT = 0x0200, OFN_EXTENSIONDIFFERENT = 0x0400,
                OFN_PATHMUSTEXIST = 0x0800, OFN_FILEMUSTEXIST = 0x1000, OFN_CREATEPROMPT = 0x2000,
                OFN_NOREADONLYRETURN = 0x8000, OFN_EXPLORER = 0x80000, OFN_LONGNAMES = 0x200000;
constexpr DWORD CDERR_STRUCTSIZE = 0x0001, CDERR_INITIALIZATION = 0x0002, CDERR_NOHOOK = 0x000B,
                FNERR_BUFFERTOOSMALL = 0x3003, FNERR_INVALIDFILENAME = 0x3002;

extern "C" {

BOOL ChooseFontA(LPCHOOSEFONTA cf);
BOOL ChooseColorA(LPCHOOSECOLORA cc);
BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn);
// 0 after OK or Cancel; the reason when a dialog answered FALSE otherwise.
DWORD CommDlgExtendedError();
// Paths have one form here: the long name is the short name. 0 when the path
// does not exist; the size needed (with its NUL) when the buffer is too small.
DWORD GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD size);

}  // extern "C"
