// What the window menus offer besides their display operations.
#pragma once

#include <string>

namespace kiv {

// An item's label as menu text: trailing control characters and leading
// blanks dropped, '~' as the mnemonic mark '&', an '&' standing alone kept as
// a literal one, and for an item with a key the key text after a tab.
std::string MakeMenuLabel(const std::string& label, bool hasKey);

// The window's menu is on screen as it now is: GET-MENU reports it unchanged.
void ClearWindowMenuChangedMark();

}  // namespace kiv
