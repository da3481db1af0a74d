// The registry, read from a text file of ours. There is no system registry
// here; the keys and values a program looks up come from the file that
// KIV_REGISTRY names (empty: no file), by default
// $XDG_CONFIG_HOME/kiv/registry.reg or ~/.config/kiv/registry.reg. The file
// is read again when it changes; nothing is ever written to it.
//
// Format (the text form the registry's own export tools write, reduced to
// string values):
//     REGEDIT4                                   optional first line
//     ; comment, or # comment                    whole lines only
//     [HKEY_CLASSES_ROOT\CLSID\{1234-5678}]      a key; its parents exist too
//     @="default value"                          the key's unnamed value
//     "Name"="named value"                       \\ and \" inside the quotes
// Roots: HKEY_CLASSES_ROOT (HKCR), HKEY_CURRENT_USER (HKCU),
// HKEY_LOCAL_MACHINE (HKLM), HKEY_USERS (HKU), HKEY_CURRENT_CONFIG (HKCC).
// Key and value names compare without regard to case; subkeys enumerate in
// the order the file first names them. A key name is 1..255 bytes without
// control characters, a value at most 32767 bytes, a key at most 512 deep.
//
// A file that breaks any of this (a line that is none of the above, a value
// before the first key, a file above 4 MiB) is read as an empty registry
// as a whole: what a program finds never depends on how far a bad file
// happened to be read.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "win32/services.h"

namespace w32 {

struct RegistryKey {
    std::string name;
    std::vector<std::unique_ptr<RegistryKey>> children;      // file order
    std::vector<std::pair<std::string, std::string>> values;  // name "" is the unnamed value
    const RegistryKey* Child(const std::string& name) const;
    const std::string* Value(const std::string& name) const;
};

// One key per predefined root, HKEY_CLASSES_ROOT first.
struct RegistryTree {
    RegistryKey roots[5];
};

constexpr size_t kMaxRegistryFile = size_t{4} << 20;
constexpr size_t kMaxRegistryKeyName = 255;
constexpr size_t kMaxRegistryValue = 32767;
constexpr int kMaxRegistryDepth = 512;

// The tree the text describes; false (and an empty tree) when it is malformed.
bool ReadRegistryText(const char* text, size_t size, RegistryTree& tree);

}  // namespace w32
