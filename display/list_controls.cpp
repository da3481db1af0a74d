// List and combo box controls of KIV. Until they are built a list has no
// items and no selection.
#include "runtime/display_ops.h"

namespace kiv {

int CreateListBox(const uint8_t*, int) { return 0; }
int RefreshEditControl() { return 0; }
int FillDirectoryList(uint8_t*, int, int) { return 0; }
int FillListItems(const uint8_t*, int) { return 0; }
int SelectListValue(ByteView, int16_t) { return 0; }
int SelectListString(ByteView) { return 0; }
int16_t GetListSelectionText(uint8_t*, int, int) { return 0; }
int16_t GetListSelections(uint8_t*, int, int) { return 0; }
int CreateComboBox(const uint8_t*, int) { return 0; }
int SelectComboValue(const uint8_t*, int) { return 0; }
int FillComboItems(const uint8_t*, int) { return 0; }

}  // namespace kiv
