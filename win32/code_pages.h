// The two single-byte code pages of text on screen: the window code page
// (1252) of ANSI fonts and the PC code page (437) of OEM fonts, as Unicode.
// Calls nothing else of ours.
#pragma once

#include <cstdint>

namespace w32 {

uint32_t UnicodeFromAnsi(uint8_t c);
uint32_t UnicodeFromOem(uint8_t c);
// The window code page's byte for a Unicode character; false when the page
// lacks it.
bool AnsiFromUnicode(uint32_t u, uint8_t& c);

}  // namespace w32
