// Where the process clipboard meets the system clipboard of a back end. The
// clipboard publishes its text when it is closed after a change, and asks
// for foreign text (placed by another program since the last publish) when
// it is opened. The headless back end keeps the "system clipboard" as a
// string that tests read and set.
#pragma once

#include <string>

namespace w32 {

struct SystemClipboard {
    virtual ~SystemClipboard() = default;
    virtual void Publish(const std::string& text) = 0;
    // True, with the text, when another program changed the clipboard.
    virtual bool TakeForeign(std::string& text) = 0;
};

// The back end's clipboard; null leaves the clipboard to the process alone.
void SetSystemClipboard(SystemClipboard* system);
void ResetClipboard();

}  // namespace w32
