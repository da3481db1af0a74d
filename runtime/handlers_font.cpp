// Handlers of the font and colour codes.
#include "runtime/font_colour_tables.h"
#include "runtime/handlers.h"

namespace kiv {

int16_t HandleSetFont(uint8_t* block) { return SetFontRecord(block); }
int16_t HandleGetFont(uint8_t* block) { return GetFontRecord(block); }
// Both save codes go through one routine and differ only in the tag: kFontTag here, kColourTag for
// the colours. Neither of them reads its block.
int16_t HandleSaveFontTable(uint8_t*) { return SaveFontSection(kFontTag); }
int16_t HandleDefineColour(uint8_t* block) { return DefineColour(block); }
int16_t HandleGetColour(uint8_t* block) { return GetColour(block); }
int16_t HandleSaveColourTable(uint8_t*) { return SaveFontSection(kColourTag); }

}  // namespace kiv
