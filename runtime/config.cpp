#include "runtime/config.h"

#include <array>
#include <cstring>
#include <string>

#include "runtime/build.h"
#include "runtime/file_layer.h"

namespace kiv {
namespace {

constexpr size_t kConfigTextCapacity = 512;
constexpr size_t kValueLimit = 255;  // characters; the buffers hold one more
constexpr uint16_t kBlockSize = 512;
// A file value ends at a carriage return in KIV, so blanks belong to it;
// DM6LOCAL ends every value at a blank or control byte.
constexpr uint8_t kFileValueEnd = kLocalBuild ? 32 : 13;

constexpr std::array<char, 4> InitialPrefix() {
    std::array<char, 4> p{};
    for (int i = 0; i < 3; ++i) p[i] = kInitialPrefix[i];
    return p;
}

std::array<char, 4> productPrefix = InitialPrefix();

// SET-CONFIGURATION-TEXT's copy of the caller's text.
struct ConfigText {
    char bytes[kConfigTextCapacity];
    size_t length = 0;
};
ConfigText configText;

// One found value, keyed by the prefix it was found under and the key letters.
struct ConfigCache {
    char prefix[4] = "";
    char letters[4] = "";  // empty: nothing cached
    char value[kValueLimit + 1] = "";
    int fileSlot = -1;
    bool noFile = false;        // looked for and not found
    bool openingGuard = false;  // set while the file is being opened
};
ConfigCache cache;
char environmentValue[kValueLimit + 1];  // values from the environment, never cached

void ForgetCachedValue() { cache.letters[0] = '\0'; }

void ForgetConfigFile() {
    if (cache.fileSlot >= 0) CloseDataFile(cache.fileSlot);
    cache.fileSlot = -1;
    cache.noFile = false;
    ForgetCachedValue();
}

const char* FromEnvironment(const char* name) {
    const char* value = GetEnvironmentText(name);
    if (!value) return nullptr;
    size_t n = strnlen(value, kValueLimit);
    std::memcpy(environmentValue, value, n);
    environmentValue[n] = '\0';
    return environmentValue;
}

// The ConfigText's value end: its first byte when that is a blank or a control
// byte, else the blank.
uint8_t TextValueEnd() {
    if (kLocalBuild) return 32;
    uint8_t first = static_cast<uint8_t>(configText.bytes[0]);
    return first <= 32 ? first : 32;
}

struct ConfigReadState {
    int calls = 0;
    bool fromText = false;
    bool fileStarted = false;
    uint16_t lastFileBlock = kBlockSize;
};

// The ConfigText first, then the configuration file in 512-byte blocks.
// 0 with the next block in buffer (kBlockSize bytes) and *length, 1 at the end.
int ReadConfigBlock(ConfigReadState& state, uint8_t* buffer, size_t* length) {
    if (state.calls++ == 0 && configText.length > 0) {
        std::memcpy(buffer, configText.bytes, configText.length);
        *length = configText.length;
        state.fromText = true;
        return 0;
    }
    state.fromText = false;
    if (!state.fileStarted) {
        state.fileStarted = true;
        if (OpenConfigFile() < 0 || SeekDataFile(cache.fileSlot, 0, 0) != 0) return 1;
    } else if (state.lastFileBlock < kBlockSize) {
        return 1;
    }
    state.lastFileBlock = ReadDataFile(cache.fileSlot, buffer, kBlockSize);
    *length = state.lastFileBlock;
    return state.lastFileBlock == 0 ? 1 : 0;
}

// Finds "NAME", "NAME=" or "NAMEvalue" where NAME starts a token: at the start
// of a source or after a blank or control byte, so that a name inside another
// value (KIVMSG=/m/KIVDBG.txt) or a longer name (KKIVDBG) is no match.
class ValueScan {
public:
    explicit ValueScan(const char* name) : name_(name), nameLength_(std::strlen(name)) {}

    // A new source: a match or value does not run on from the previous one.
    void StartSource() {
        if (inValue_) complete_ = true;
        matched_ = 0;
        atTokenStart_ = true;
    }

    // Feeds a block; true once the value is complete.
    bool Scan(const uint8_t* bytes, size_t n, uint8_t valueEnd) {
        for (size_t i = 0; i < n && !complete_; ++i) {
            const uint8_t b = bytes[i];
            if (!inValue_) {
                MatchName(b);
                continue;
            }
            if (firstValueByte_) {
                firstValueByte_ = false;
                if (b == '=') continue;
            }
            if (b <= valueEnd) {
                complete_ = true;
            } else {
                value_[length_++] = static_cast<char>(b);
                if (length_ == kValueLimit) complete_ = true;
            }
        }
        return complete_;
    }

    const char* value() const { return value_; }
    size_t length() const { return length_; }

private:
    void MatchName(uint8_t b) {
        const bool starts = matched_ > 0 || atTokenStart_;
        if (starts && b == static_cast<uint8_t>(name_[matched_])) {
            if (++matched_ == nameLength_) inValue_ = true;
        } else {
            matched_ = 0;  // the failed byte is not tried again as a first character
        }
        atTokenStart_ = b <= 32;
    }

    const char* name_;
    size_t nameLength_;
    size_t matched_ = 0;
    bool atTokenStart_ = true;
    bool inValue_ = false;
    bool firstValueByte_ = true;
    bool complete_ = false;
    char value_[kValueLimit + 1] = "";
    size_t length_ = 0;
};

// The value of searchName in the ConfigText and the file, or null.
const char* SearchConfig(const char* searchName) {
    ValueScan scan(searchName);
    ConfigReadState state;
    uint8_t block[kBlockSize];
    size_t length = 0;
    bool fileBegun = false;
    while (ReadConfigBlock(state, block, &length) == 0) {
        if (!state.fromText && !fileBegun) {
            fileBegun = true;
            scan.StartSource();
        }
        if (scan.Scan(block, length, state.fromText ? TextValueEnd() : kFileValueEnd)) break;
    }
    if (scan.length() == 0) return nullptr;
    std::memcpy(cache.value, scan.value(), scan.length() + 1);
    return cache.value;
}

}  // namespace

const char* GetPrefix() { return productPrefix.data(); }

void SetPrefix(const char* text) {
    if (!text) return;
    // The prefix becomes part of file and library names: no separator, no
    // control byte (a zero would cut the names short). A blank is a character
    // of a name like any other.
    for (int i = 0; i < 3; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c == 127 || std::strchr("/\\:.", c)) return;
    }
    std::memcpy(productPrefix.data(), text, 3);
    // Values and the file found under the old prefix are not this prefix's.
    ForgetConfigFile();
}

const char* GetVersionText() { return kVersionText; }

const char* LookupConfigKey(const char* key) {
    if (!key) return nullptr;
    if (key[0] != '?') return FromEnvironment(key);
    // Opening the file must not search for it along ?DIR.
    if (cache.openingGuard) return nullptr;
    if (strnlen(key + 1, 3) < 3) return nullptr;
    const char* letters = key + 1;
    if (cache.letters[0] && std::memcmp(cache.letters, letters, 3) == 0 &&
        std::memcmp(cache.prefix, productPrefix.data(), 3) == 0)
        return cache.value;
    ForgetCachedValue();
    if (std::memcmp(letters, "CFG", 3) == 0) return nullptr;  // no key: see ConfigFileSlot

    char searchName[7];
    std::memcpy(searchName, productPrefix.data(), 3);
    std::memcpy(searchName + 3, letters, 3);
    searchName[6] = '\0';
    if (!cache.noFile || configText.length > 0) {
        if (const char* value = SearchConfig(searchName)) {
            std::memcpy(cache.prefix, productPrefix.data(), 4);
            std::memcpy(cache.letters, letters, 3);
            cache.letters[3] = '\0';
            return value;
        }
    }
    return FromEnvironment(searchName);
}

bool ConfigFlag(const char* key) {
    const char* value = LookupConfigKey(key);
    return value && value[0] == '1';
}

void SetConfigText(const char* text, int length) {
    size_t n = text && length > 0 ? static_cast<size_t>(length) : 0;
    if (n > kConfigTextCapacity) n = kConfigTextCapacity;
    if (n) std::memcpy(configText.bytes, text, n);
    configText.length = n;
    ForgetCachedValue();
}

int OpenConfigFile() {
    if (cache.fileSlot >= 0) return cache.fileSlot;
    if (cache.noFile) return -1;
    cache.openingGuard = true;
    const std::string prefix(productPrefix.data(), 3);
    int slot = OpenDataFile((prefix + "MYOWN.CFG").c_str(), kOpenShared);
    if (slot < 0) {
        const char* named = GetEnvironmentText((prefix + "CFG").c_str());
        std::string candidates[2];
        if (!named) {
            candidates[0] = prefix + ".CFG";
        } else if (named[0] == '.' && named[1] == ';') {
            candidates[0] = prefix + ".CFG";
            candidates[1] = named + 2;
        } else {
            candidates[0] = named;
        }
        for (const std::string& name : candidates) {
            if (name.empty()) continue;
            slot = OpenDataFile(name.c_str(), kOpenShared);
            if (slot >= 0) break;
        }
    }
    cache.openingGuard = false;
    cache.fileSlot = slot;
    cache.noFile = slot < 0;
    return slot;
}

int CloseConfigFile() {
    ForgetConfigFile();
    configText.length = 0;
    return 0;
}

int ConfigFileSlot() { return OpenConfigFile(); }

}  // namespace kiv
