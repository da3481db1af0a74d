// Configuration lookup and product identity: the ProductPrefix, the version
// text, the ConfigText of SET-CONFIGURATION-TEXT, the configuration file and
// the one-value cache. Calls the file layer and the environment.
#pragma once

#include <cstdint>

namespace kiv {

const char* GetPrefix();             // the 3 characters, zero-terminated
void SetPrefix(const char* text);    // takes the first 3 characters
const char* GetVersionText();

// The value of a key ("?DBG", or a plain environment name), or null. The text
// lives until the next lookup.
const char* LookupConfigKey(const char* key);
// True when the value of the key begins with '1'.
bool ConfigFlag(const char* key);
void SetConfigText(const char* text, int length);
int OpenConfigFile();    // slot, or -1
int CloseConfigFile();   // also clears the no-file flag and drops the ConfigText
int ConfigFileSlot();    // what the "?CFG" lookup hands out: the slot, -1 while closed

}  // namespace kiv
