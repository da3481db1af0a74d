// The registry functions over the text file of registry.h: opened keys are
// handles into one read of the file, which stays alive while any of them is
// open, so a file that changes under an enumeration never moves it.
#include "win32/registry.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "win32/kernel.h"

namespace w32 {

namespace {

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, so bytes from 0x80 up must be
        // made unsigned first.
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y && std::tolower(x) != std::tolower(y)) return false;
    }
    return true;
}

// The position in the table is the index into RegistryTree::roots, so its order has to agree with
// RootSlot.
int RootIndex(const std::string& name) {
    static const char* const kNames[5][2] = {{"HKEY_CLASSES_ROOT", "HKCR"},
                                             {"HKEY_CURRENT_USER", "HKCU"},
                                             {"HKEY_LOCAL_MACHINE", "HKLM"},
                                             {"HKEY_USERS", "HKU"},
                                             {"HKEY_CURRENT_CONFIG", "HKCC"}};
    for (int i = 0; i < 5; ++i)
        if (SameName(name, kNames[i][0]) || SameName(name, kNames[i][1])) return i;
    return -1;
}

bool GoodKeyName(const std::string& name) {
    if (name.empty() || name.size() > kMaxRegistryKeyName) return false;
    // The cast keeps bytes from 0x80 up out of the control range, so UTF-8 names pass.
    return std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// A key named twice, or first made as a parent, stays one key with the spelling it had first.
// Children are held by pointer, so a key keeps its address while its parent's list grows; the
// reader's current key and the open handles depend on that.
RegistryKey* AddChild(RegistryKey& key, const std::string& name) {
    for (auto& c : key.children)
        if (SameName(c->name, name)) return c.get();
    key.children.push_back(std::make_unique<RegistryKey>());
    key.children.back()->name = name;
    return key.children.back().get();
}

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// A quoted text at `at`; `at` ends behind the closing quote.
bool Quoted(const std::string& line, size_t& at, std::string& out) {
    if (at >= line.size() || line[at] != '"') return false;
    out.clear();
    for (++at; at < line.size(); ++at) {
        char c = line[at];
        if (c == '"') {
            ++at;
            // The limit counts the text after escapes are resolved, and it holds for value names
            // as well as values.
            return out.size() <= kMaxRegistryValue;
        }
        if (c == '\\') {
            // Only a backslash or a quote may follow a backslash; anything else, or the end of the
            // line, makes the whole line malformed.
            if (++at >= line.size() || (line[at] != '\\' && line[at] != '"')) return false;
            c = line[at];
        }
        out += c;
    }
    return false;
}

// A "[root\a\b]" line: the key it names, made with its parents.
RegistryKey* KeyLine(const std::string& line, RegistryTree& tree) {
    if (line.size() < 2 || line.back() != ']') return nullptr;
    const std::string path = line.substr(1, line.size() - 2);
    std::vector<std::string> parts;
    // Splits at each backslash and keeps empty parts, so a doubled or trailing backslash yields an
    // empty name, which GoodKeyName refuses below.
    for (size_t start = 0;;) {
        const size_t slash = path.find('\\', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    const int root = RootIndex(parts[0]);
    // The root doesn't count towards the depth, hence the minus one.
    if (root < 0 || static_cast<int>(parts.size()) - 1 > kMaxRegistryDepth) return nullptr;
    RegistryKey* key = &tree.roots[root];
    for (size_t i = 1; i < parts.size(); ++i) {
        // Parents already added for this line stay in the tree; that does no harm because
        // ReadRegistryText throws the whole tree away on failure.
        if (!GoodKeyName(parts[i])) return nullptr;
        key = AddChild(*key, parts[i]);
    }
    return key;
}

bool ValueLine(const std::string& line, RegistryKey& key) {
    size_t at = 0;
    std::string name, value;
    // Needs a line that isn't empty, which the caller ensures. For @ the name stays empty, the
    // form in which Value finds the unnamed value.
    if (line[0] == '@') {
        at = 1;
    } else if (!Quoted(line, at, name)) {
        return false;
    }
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at >= line.size() || line[at] != '=') return false;
    ++at;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    // The closing quote must end the line, so a comment behind a value makes it malformed.
    if (!Quoted(line, at, value) || at != line.size()) return false;
    for (auto& v : key.values)
        if (SameName(v.first, name)) {
            // A repeated name takes the later value but keeps its first position and spelling.
            v.second = value;
            return true;
        }
    key.values.emplace_back(name, value);
    return true;
}

}  // namespace

const RegistryKey* RegistryKey::Child(const std::string& n) const {
    for (const auto& c : children)
        if (SameName(c->name, n)) return c.get();
    return nullptr;
}

const std::string* RegistryKey::Value(const std::string& n) const {
    for (const auto& v : values)
        if (SameName(v.first, n)) return &v.second;
    return nullptr;
}

bool ReadRegistryText(const char* text, size_t size, RegistryTree& tree) {
    tree = RegistryTree{};
    // Null text is accepted only with size 0, as an empty registry; text above the limit fails
    // before any of it is parsed.
    if (!text || size > kMaxRegistryFile) return size == 0;
    RegistryKey* key = nullptr;
    bool first = true;
    // A UTF-8 byte order mark would otherwise become part of the first line and spoil it.
    if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) text += 3, size -= 3;
    for (size_t at = 0; at < size;) {
        const char* end = static_cast<const char*>(std::memchr(text + at, '\n', size - at));
        const size_t n = end ? static_cast<size_t>(end - (text + at)) : size - at;
        std::string raw(text + at, n);
        // Steps over the newline too. A last line without one moves at past size, which ends the
        // loop.
        at += n + 1;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // Tested after the carriage return of a CRLF ending is gone, so a stray one elsewhere in
        // the line still makes the file malformed, as a NUL byte does.
        const bool control = std::any_of(raw.begin(), raw.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 && c != '\t';
        });
        const std::string line = Trim(raw);
        // The header counts only on the very first line; after a comment or a blank line it is
        // malformed like any unknown text.
        const bool header = first && (line == "REGEDIT4" || line == "Windows Registry Editor Version 5.00");
        first = false;
        bool ok = !control;
        if (!ok || header || line.empty() || line[0] == ';' || line[0] == '#') {
        } else if (line[0] == '[') {
            key = KeyLine(line, tree);
            ok = key != nullptr;
        } else {
            ok = key && ValueLine(line, *key);
        }
        if (!ok) {
            tree = RegistryTree{};
            return false;
        }
    }
    return true;
}

namespace {

// The raw key pointer points into tree, so the shared pointer beside it must live as long; it
// keeps an older tree alive after the file has been read again.
struct OpenKey {
    std::shared_ptr<const RegistryTree> tree;
    const RegistryKey* key;
};

constexpr size_t kMaxOpenKeys = 4096;

// lock guards everything here. seen is the stat result of the file behind tree, all zero when
// there was none, and path is compared as well because the environment may name another file
// later.
struct RegistryState {
    std::mutex lock;
    std::shared_ptr<const RegistryTree> tree;
    std::string path;
    struct stat seen {};
    std::map<HKEY, OpenKey> open;
    HKEY next = 0x10000;
};
RegistryState& State() {
    static RegistryState state;
    return state;
}

std::string RegistryPath() {
    // A variable that is set but empty ends the search with an empty path, which means no file;
    // the default locations are not tried then.
    if (const char* named = std::getenv("KIV_REGISTRY")) return named;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return std::string(config) + "/kiv/registry.reg";
    if (const char* home = std::getenv("HOME"); home && home[0]) return std::string(home) + "/.config/kiv/registry.reg";
    return {};
}

std::shared_ptr<const RegistryTree> ReadFile(const std::string& path) {
    auto tree = std::make_shared<RegistryTree>();
    FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!file) return tree;
    std::string text;
    char piece[65536];
    // May read up to one piece beyond the limit, so that ReadRegistryText sees an oversized file
    // and refuses it instead of parsing a truncated one.
    for (size_t got; text.size() <= kMaxRegistryFile && (got = std::fread(piece, 1, sizeof piece, file)) > 0;)
        text.append(piece, got);
    std::fclose(file);
    // The result needs no check: on failure the tree is already empty, which is what a bad file
    // stands for.
    ReadRegistryText(text.data(), text.size(), *tree);
    return tree;
}

// The file's tree, read again when the file changed (caller holds the lock).
std::shared_ptr<const RegistryTree> CurrentTree(RegistryState& s) {
    const std::string path = RegistryPath();
    struct stat now {};
    const bool exists = !path.empty() && stat(path.c_str(), &now) == 0 && S_ISREG(now.st_mode);
    // Inode, device, size and modification time down to the nanosecond must all match, or with no
    // file now, there must have been none before. An unchanged file thus gives every caller the
    // same tree.
    const bool same = s.tree && path == s.path &&
                      (exists ? now.st_ino == s.seen.st_ino && now.st_dev == s.seen.st_dev &&
                                    now.st_size == s.seen.st_size && now.st_mtim.tv_sec == s.seen.st_mtim.tv_sec &&
                                    now.st_mtim.tv_nsec == s.seen.st_mtim.tv_nsec
                              : s.seen.st_ino == 0);
    if (!same) {
        // Replaces only the state's own reference; handles opened earlier go on using the tree
        // they came from.
        s.tree = exists ? ReadFile(path) : std::make_shared<RegistryTree>();
        s.path = path;
        struct stat none {};
        s.seen = exists ? now : none;
    }
    return s.tree;
}

bool IsRoot(HKEY key) { return key >= HKEY_CLASSES_ROOT && key <= HKEY_CURRENT_CONFIG && key != 0x80000004; }
// The gap that IsRoot leaves out lies just before HKEY_CURRENT_CONFIG, so plain subtraction would
// give 5 there, one past the end of roots.
int RootSlot(HKEY key) { return key == HKEY_CURRENT_CONFIG ? 4 : static_cast<int>(key - HKEY_CLASSES_ROOT); }

// The key behind a handle; false for one that is neither a root nor open.
bool Resolve(RegistryState& s, HKEY handle, OpenKey& out) {
    if (IsRoot(handle)) {
        // A root follows the file as it is now, while an opened key below stays with the tree it
        // was opened in.
        out.tree = CurrentTree(s);
        out.key = &out.tree->roots[RootSlot(handle)];
        return true;
    }
    const auto it = s.open.find(handle);
    if (it == s.open.end()) return false;
    out = it->second;
    return true;
}

// Walks a "a\b\c" path below the key; empty parts are passed over.
const RegistryKey* Below(const RegistryKey* key, const char* path) {
    if (!path) return key;
    std::string part;
    // The terminator is handled inside the loop, so the last part is looked up like the others. An
    // empty path returns the key itself.
    for (const char* p = path;; ++p) {
        if (*p == '\\' || *p == 0) {
            if (!part.empty()) {
                key = key->Child(part);
                if (!key) return nullptr;
                part.clear();
            }
            if (*p == 0) return key;
        } else {
            part += *p;
        }
    }
}

LONG CopyName(const std::string& name, LPSTR out, DWORD capacity, DWORD* length) {
    // The NUL needs room as well: a name of 3 bytes takes a capacity of 4. When it doesn't fit,
    // neither out nor length is written.
    if (!out || name.size() + 1 > capacity) return ERROR_MORE_DATA;
    std::memcpy(out, name.data(), name.size());
    out[name.size()] = 0;
    if (length) *length = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// A string value with its NUL into data; the size needed in *size.
LONG CopyValue(const std::string& value, LPBYTE data, DWORD* size) {
    const DWORD needed = static_cast<DWORD>(value.size() + 1);
    if (!size) return ERROR_INVALID_PARAMETER;
    // Saved before *size is overwritten with the needed size, which the caller gets even when the
    // buffer is missing or too small.
    const DWORD capacity = *size;
    *size = needed;
    if (!data) return ERROR_SUCCESS;
    if (capacity < needed) return ERROR_MORE_DATA;
    std::memcpy(data, value.c_str(), needed);
    return ERROR_SUCCESS;
}

LONG EnumKey(HKEY handle, DWORD index, LPSTR name, DWORD capacity, DWORD* length) {
    RegistryState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    // Holds a share of the tree, so the key stays valid until the name is copied.
    OpenKey k;
    if (!Resolve(s, handle, k)) return ERROR_INVALID_HANDLE;
    if (index >= k.key->children.size()) return ERROR_NO_MORE_ITEMS;
    return CopyName(k.key->children[index]->name, name, capacity, length);
}

}  // namespace
}  // namespace w32

using namespace w32;

extern "C" {

LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) { return RegOpenKeyExA(key, subKey, 0, KEY_READ, result); }

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = 0;
    RegistryState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    OpenKey from;
    if (!Resolve(s, key, from)) return ERROR_INVALID_HANDLE;
    // A root opened without a subkey is its own handle: it takes no entry in the table and goes on
    // following file changes.
    if (IsRoot(key) && (!subKey || !*subKey)) {
        *result = key;
        return ERROR_SUCCESS;
    }
    const RegistryKey* found = Below(from.key, subKey);
    if (!found) return ERROR_FILE_NOT_FOUND;
    if (s.open.size() >= kMaxOpenKeys) return ERROR_NOT_ENOUGH_MEMORY;
    do {
        // Starts over before the handles reach the predefined roots. The loop ends because far
        // fewer handles can be open than there are numbers to try.
        if (++s.next >= HKEY_CLASSES_ROOT) s.next = 0x10000;
    } while (s.open.count(s.next));
    const HKEY handle = s.next;
    // Shares the parent's tree, so everything opened below one handle comes from the same read of
    // the file.
    s.open[handle] = OpenKey{from.tree, found};
    *result = handle;
    return ERROR_SUCCESS;
}

LONG RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD size) { return EnumKey(key, index, name, size, nullptr); }

LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD size, LPDWORD, LPSTR className, LPDWORD classSize,
                   FILETIME* written) {
    if (!size) return ERROR_INVALID_PARAMETER;
    DWORD length = 0;
    const LONG rc = EnumKey(key, index, name, *size, &length);
    if (rc != ERROR_SUCCESS) return rc;
    *size = length;
    // The file format has no class names or write times, so callers get an empty class and a zero
    // time.
    if (className && classSize && *classSize > 0) className[0] = 0;
    if (classSize) *classSize = 0;
    if (written) *written = FILETIME{0, 0};
    return ERROR_SUCCESS;
}

LONG RegQueryValueA(HKEY key, LPCSTR subKey, LPSTR value, LPLONG size) {
    RegistryState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    OpenKey k;
    if (!Resolve(s, key, k)) return ERROR_INVALID_HANDLE;
    const RegistryKey* found = Below(k.key, subKey);
    if (!found) return ERROR_FILE_NOT_FOUND;
    // A key without an unnamed value answers an empty text.
    const std::string* text = found->Value("");
    // The size is signed here; zero or a negative value counts as no room at all.
    DWORD capacity = size && *size > 0 ? static_cast<DWORD>(*size) : 0;
    const LONG rc = CopyValue(text ? *text : std::string(), reinterpret_cast<LPBYTE>(value), size ? &capacity : nullptr);
    // Written on ERROR_MORE_DATA too, so the caller learns how large a buffer to bring.
    if (size) *size = static_cast<LONG>(capacity);
    return rc;
}

LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    RegistryState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    OpenKey k;
    if (!Resolve(s, key, k)) return ERROR_INVALID_HANDLE;
    // A null or empty name asks for the unnamed value. If the key has none this fails, where
    // RegQueryValueA answers an empty text.
    const std::string* value = k.key->Value(name ? name : "");
    if (!value) return ERROR_FILE_NOT_FOUND;
    if (type) *type = REG_SZ;
    return CopyValue(*value, data, size);
}

LONG RegCloseKey(HKEY key) {
    // Roots are never in the table, so closing one succeeds and changes nothing.
    if (IsRoot(key)) return ERROR_SUCCESS;
    RegistryState& s = State();
    std::lock_guard<std::mutex> hold(s.lock);
    // Drops this handle's share of its tree; a second close of the same handle finds no entry and
    // fails.
    return s.open.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

}  // extern "C"
