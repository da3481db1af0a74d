// Profile files: see profile.h for the rules the reader keeps.
#include "win32/profile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's text, so it must not outlive that text. A string of
// nothing but blanks comes back empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Only ASCII letters are folded: 'a' (97) becomes 65, 'A'. Other bytes must match exactly, and the
// locale plays no part.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

std::string ResolveFileName(const char* name) {
    std::string n = name ? name : "";
    // A name with a separator is used as it stands. A null or empty name stays empty, which
    // ReadProfile takes as a file without entries.
    if (n.empty() || n.find_first_of("/\\") != std::string::npos) return n;
    const char* dir = std::getenv("WINDIR");
    // An empty WINDIR counts as not set. With WINDIR as /opt/w, the name a.ini becomes
    // /opt/w/a.ini.
    std::string d = (dir && *dir) ? dir : "/etc";
    if (d.back() != '/') d += '/';
    return d + n;
}

struct Entry {
    // On a key line, the name of the section it stands under.
    std::string section;
    std::string key;    // empty for a section line
    std::string value;
    // Needed because an empty key does not prove a section line: "=x" is a key line with an empty
    // key.
    bool isSection;
};

// The file as a list of section and key lines, in file order (rule 1-4).
std::vector<Entry> ReadProfile(const char* fileName) {
    std::vector<Entry> entries;
    std::string path = ResolveFileName(fileName);
    if (path.empty()) return entries;
    // Opened in binary so that line ends arrive unchanged and are handled below.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return entries;
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    std::fclose(f);

    std::string section;
    bool inSection = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // The last line may lack its LF; pos then passes the end of the text and the loop stops.
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = Trim(line);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            size_t close = line.find(']');
            // Without a ']' the name runs to the end of the line, so "[ab" and "[ab]" both give
            // "ab". Text after the ']' is ignored.
            section = std::string(Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1)));
            inSection = true;
            entries.push_back({section, "", "", true});
            continue;
        }
        size_t eq = line.find('=');
        // Keys before the first section line belong to no section and are dropped.
        if (!inSection || eq == std::string_view::npos) continue;
        std::string_view value = Trim(line.substr(eq + 1));
        // The length check keeps a lone quote from counting as both ends. Trimming came first, so
        // blanks inside the quotes survive, and just one pair is removed.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        entries.push_back({section, std::string(Trim(line.substr(0, eq))), std::string(value), false});
    }
    return entries;
}

// Rule 5: the first section of the name is the one that counts.
const Entry* FindKey(const std::vector<Entry>& entries, std::string_view section, std::string_view key) {
    const Entry* first = nullptr;
    for (const Entry& e : entries) {
        if (e.isSection) {
            // The next section line ends the search, even if it repeats the name: keys in a later
            // section of that name are not found.
            if (first) return nullptr;
            if (SameName(e.section, section)) first = &e;
            continue;
        }
        if (first && SameName(e.key, key)) return &e;
    }
    return nullptr;
}

// A zero-ended list of names, cut as the platform cuts it.
uint32_t CopyNameList(const std::vector<std::string>& names, char* out, uint32_t size) {
    // An empty list needs two zeros; a buffer of one byte gets a single zero, and a buffer of none
    // is not touched.
    if (size < 2) {
        if (size == 1) out[0] = 0;
        return 0;
    }
    uint32_t used = 0;
    for (const std::string& name : names) {
        if (used + name.size() + 1 > size - 1) {
            // What fits of this name, then the double zero.
            uint32_t room = size - 2 - used;
            std::memcpy(out + used, name.data(), room);
            out[size - 2] = 0;
            out[size - 1] = 0;
            return size - 2;
        }
        std::memcpy(out + used, name.data(), name.size());
        used += static_cast<uint32_t>(name.size());
        out[used++] = 0;
    }
    // The closing zero is not counted: "ab" and "cd" in a large buffer give 6, with the last zero
    // at index 6.
    out[used] = 0;
    return used;
}

uint32_t CopyText(std::string_view text, char* out, uint32_t size) {
    if (size == 0) return 0;
    // One byte is kept for the zero: "hello" with size 4 is cut to "hel" and gives 3.
    uint32_t n = static_cast<uint32_t>(std::min<size_t>(text.size(), size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = 0;
    return n;
}

}  // namespace

extern "C" uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* def,
                                             char* out, uint32_t size, const char* fileName) {
    if (!out) return 0;
    std::vector<Entry> entries = ReadProfile(fileName);
    if (!section) {
        std::vector<std::string> names;
        for (const Entry& e : entries) {
            if (!e.isSection) continue;
            bool seen = false;
            // A repeated section is listed once, in the spelling that came first.
            for (const std::string& n : names) seen = seen || SameName(n, e.section);
            if (!seen) names.push_back(e.section);
        }
        return CopyNameList(names, out, size);
    }
    if (!key) {
        std::vector<std::string> names;
        bool inFirst = false, done = false;
        for (const Entry& e : entries) {
            if (done) break;
            if (e.isSection) {
                if (inFirst) done = true;
                else inFirst = SameName(e.section, section);
                continue;
            }
            // Repeated keys are not filtered out here. A section that is not found gives an empty
            // list.
            if (inFirst) names.push_back(e.key);
        }
        return CopyNameList(names, out, size);
    }
    // A key with an empty value counts as found, so def is not used for it.
    if (const Entry* e = FindKey(entries, section, key)) return CopyText(e->value, out, size);
    std::string_view d = def ? def : "";
    while (!d.empty() && d.back() == ' ') d.remove_suffix(1);
    return CopyText(d, out, size);
}

extern "C" uint32_t GetPrivateProfileIntA(const char* section, const char* key, int32_t def,
                                          const char* fileName) {
    if (!section || !key) return static_cast<uint32_t>(def);
    std::vector<Entry> entries = ReadProfile(fileName);
    const Entry* e = FindKey(entries, section, key);
    // The check for an empty value also makes reading v[0] below valid.
    if (!e || e->value.empty()) return static_cast<uint32_t>(def);
    const std::string& v = e->value;
    size_t i = 0;
    bool negative = false;
    if (v[i] == '-' || v[i] == '+') negative = v[i++] == '-';
    uint32_t n = 0;
    // Too many digits wrap around modulo 2^32 in unsigned arithmetic: 4294967297 gives 1.
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) n = n * 10 + static_cast<uint32_t>(v[i] - '0');
    // "-5" comes back as 4294967291.
    return negative ? 0u - n : n;
}
