// Fonts on screen in KIV, not yet built: no font is made.
#include "runtime/display_ops.h"

namespace kiv {

int GetStockFontForKind(uint8_t) { return 0; }
int UseStockFont(int16_t) { return 0; }
int CreateDefinedFont() { return 0; }
int DeleteAllFonts() { return 0; }
int DeleteFontObject(ByteView) { return 0; }
int16_t MeasureStaticTextWidth(const uint8_t*, int, int16_t) { return 0; }

}  // namespace kiv
