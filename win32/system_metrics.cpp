// The one fixed table of system metrics and system colours, and the stock
// brushes of the system colours. Screen 1024 x 768 at 96 dots per inch with
// the classic grey colour scheme.
#include <array>

#include "win32/gdi_objects.h"
#include "win32/user.h"
#include "win32/window.h"

namespace {

struct Metric {
    int index;
    int value;
};

constexpr Metric kMetrics[] = {
    {SM_CXSCREEN, 1024},      {SM_CYSCREEN, 768},      {SM_CXVSCROLL, 16},
    {SM_CYHSCROLL, 16},       {SM_CYCAPTION, 18},      {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},         {SM_CXDLGFRAME, 3},      {SM_CYDLGFRAME, 3},
    {SM_CYVTHUMB, 16},        {SM_CXHTHUMB, 16},       {SM_CXICON, 32},
    {SM_CYICON, 32},          {SM_CXCURSOR, 32},       {SM_CYCURSOR, 32},
    {SM_CYMENU, 18},          {SM_CXFULLSCREEN, 1024}, {SM_CYFULLSCREEN, 750},
    {SM_CYKANJIWINDOW, 0},    {SM_MOUSEPRESENT, 1},    {SM_CYVSCROLL, 16},
    {SM_CXHSCROLL, 16},       {SM_DEBUG, 0},           {SM_SWAPBUTTON, 0},
    {SM_CXMIN, 112},          {SM_CYMIN, 27},          {SM_CXSIZE, 18},
    {SM_CYSIZE, 18},          {SM_CXFRAME, 4},         {SM_CYFRAME, 4},
    {SM_CXMINTRACK, 112},     {SM_CYMINTRACK, 27},     {SM_CXDOUBLECLK, 4},
    {SM_CYDOUBLECLK, 4},      {SM_CXICONSPACING, 75},  {SM_CYICONSPACING, 75},
    {SM_MENUDROPALIGNMENT, 0}, {SM_DBCSENABLED, 0},    {SM_CMOUSEBUTTONS, 3},
    {SM_SECURE, 0},           {SM_CXEDGE, 2},          {SM_CYEDGE, 2},
    {SM_CXMINSPACING, 160},   {SM_CYMINSPACING, 24},   {SM_CXSMICON, 16},
    {SM_CYSMICON, 16},        {SM_CYSMCAPTION, 15},    {SM_CXSMSIZE, 12},
    {SM_CYSMSIZE, 14},        {SM_CXMENUSIZE, 18},     {SM_CYMENUSIZE, 18},
    {SM_ARRANGE, 8},          {SM_CXMINIMIZED, 160},   {SM_CYMINIMIZED, 24},
    {SM_CXMAXTRACK, 1036},    {SM_CYMAXTRACK, 780},    {SM_CXMAXIMIZED, 1032},
    {SM_CYMAXIMIZED, 776},    {SM_NETWORK, 1},         {SM_CLEANBOOT, 0},
    {SM_CXDRAG, 4},           {SM_CYDRAG, 4},          {SM_SHOWSOUNDS, 0},
    {SM_CXMENUCHECK, 13},     {SM_CYMENUCHECK, 13},    {SM_SLOWMACHINE, 0},
    {SM_MIDEASTENABLED, 0},   {SM_MOUSEWHEELPRESENT, 0},
};

// COLOR_SCROLLBAR (0) to COLOR_INFOBK (24), as COLORREF.
constexpr std::array<COLORREF, 25> kColours = {
    RGB(0xC0, 0xC0, 0xC0),  // scroll bar
    RGB(0x00, 0x80, 0x80),  // desktop
    RGB(0x00, 0x00, 0x80),  // active caption
    RGB(0x80, 0x80, 0x80),  // inactive caption
    RGB(0xC0, 0xC0, 0xC0),  // menu
    RGB(0xFF, 0xFF, 0xFF),  // window
    RGB(0x00, 0x00, 0x00),  // window frame
    RGB(0x00, 0x00, 0x00),  // menu text
    RGB(0x00, 0x00, 0x00),  // window text
    RGB(0xFF, 0xFF, 0xFF),  // caption text
    RGB(0xC0, 0xC0, 0xC0),  // active border
    RGB(0xC0, 0xC0, 0xC0),  // inactive border
    RGB(0x80, 0x80, 0x80),  // application workspace
    RGB(0x00, 0x00, 0x80),  // highlight
    RGB(0xFF, 0xFF, 0xFF),  // highlighted text
    RGB(0xC0, 0xC0, 0xC0),  // button face
    RGB(0x80, 0x80, 0x80),  // button shadow
    RGB(0x80, 0x80, 0x80),  // grey text
    RGB(0x00, 0x00, 0x00),  // button text
    RGB(0xC0, 0xC0, 0xC0),  // inactive caption text
    RGB(0xFF, 0xFF, 0xFF),  // button highlight
    RGB(0x00, 0x00, 0x00),  // 3-D dark shadow
    RGB(0xDF, 0xDF, 0xDF),  // 3-D light
    RGB(0x00, 0x00, 0x00),  // tooltip text
    RGB(0xFF, 0xFF, 0xE1),  // tooltip background
};

}  // namespace

extern "C" {

int GetSystemMetrics(int index) {
    for (const Metric& m : kMetrics)
        if (m.index == index) return m.value;
    return 0;
}

DWORD GetSysColor(int index) {
    if (index < 0 || index >= static_cast<int>(kColours.size())) return 0;
    return kColours[static_cast<size_t>(index)];
}

HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index >= static_cast<int>(kColours.size())) return 0;
    return w32::SystemColourBrush(index, kColours[static_cast<size_t>(index)]);
}

}  // extern "C"
