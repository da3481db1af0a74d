// Configuration lookup and product identity: the ProductPrefix, the version
// text, the ConfigText of SET-CONFIGURATION-TEXT, the configuration file and
// the one-value cache. Calls the file layer and the environment.
//
// A key "?XYZ" is looked up as PREFIX + "XYZ": first in the ConfigText, then in
// the configuration file (one stream), then in the environment. A name counts
// only where it starts a token (start of a source, or after a byte of code 32 or
// less); an optional '=' follows it. The file is PREFIX "MYOWN.CFG" in the
// current directory, else the file named by PREFIX "CFG" in the environment
// (".;name" tries PREFIX ".CFG" first), else PREFIX ".CFG".
#pragma once

#include <cstdint>

namespace kiv {

const char* GetPrefix();             // the 3 characters, zero-terminated
// Takes the first 3 characters; keeps the old prefix when one of them is '/',
// '\', ':', '.' or a control byte, since the prefix forms file and library
// names.
// A new prefix empties the cache and closes the configuration file.
void SetPrefix(const char* text);
const char* GetVersionText();

// The value of a key ("?DBG", or a plain environment name), or null. The text
// lives in the lookup's own buffers until the next lookup; copy it to keep it.
const char* LookupConfigKey(const char* key);
// True when the value of the key begins with '1'.
bool ConfigFlag(const char* key);
void SetConfigText(const char* text, int length);  // at most 512 bytes kept
int OpenConfigFile();    // slot, or -1
int CloseConfigFile();   // also clears the no-file flag and drops the ConfigText
// The configuration file's slot for a caller that reads the file itself,
// opening it once; -1 when there is none.
int ConfigFileSlot();

}  // namespace kiv
