// Custom-control libraries of KIV: fields of image kind 5 whose control comes
// from an outside library. The field's value names the control like a file
// ("CLOCK.CTL"); the prefix, the extension and "32" name the library
// (KIVCTL32.DLL, found as KIVCTL32.so or libkivctl32.so as every outside
// library). Up to ten libraries stay loaded until the window layer ends.
//
// The entry, in its 64-bit form (examples/kivvbx.h has it for authors):
//     extern "C" int32_t _kivvbx(uint32_t window, int32_t code, int32_t a1,
//         int32_t a2, int32_t a3, int32_t a4, void* p, void* data, void* out);
// Handles are 32-bit ids. What the library may touch:
//   -1/0     nothing
//   -5       p 3 bytes, data 20 bytes; or data 8 bytes (a message parameter)
//   -2/-3    data: the request block, a1 bytes (the answer in its first word)
//   -4       data: the control's data, a1 bytes and a NUL
//   -6       a1 event code, data a2 bytes, out the 16-bit field word
//   create   a1..a4 x, y, width, height; p the name (NUL-ended, <= 12),
//            data the control's data (NUL-ended), out 1 byte
//
// Rules:
//  1. The library name is built only from letters and digits of the value;
//     anything else (a path separator above all) loads nothing.
//  2. An event code whose high byte names no loaded library, or an event
//     before any library was used, is not taken.
//  3. The field keeps its library number in the high nibble of its control
//     flags byte (bit 0 a creation under way, bit 1 a refresh asked for).
//
// A list field named "OCXLIST" lists the registered controls: each subkey
// of HKEY_CLASSES_ROOT\CLSID (win32/registry.h says where the registry comes
// from) with a "Control" subkey and a "ProgID" gives the item
// "<ProgID> - <InProcServer32>", at most 200 bytes.
#include <cctype>
#include <cstring>
#include <string>

#include "display/custom_controls.h"
#include "display/field_controls.h"
#include "display/window_layer.h"
#include "runtime/blocks.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_display.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"

namespace kiv {
namespace {

using ControlEntry = int32_t (*)(uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, void*, void*, void*);

constexpr int kLibraries = 10;
constexpr size_t kControlName = 12;
constexpr uint8_t kCreating = 1;
constexpr uint8_t kRefresh = 2;

struct ControlLibrary {
    HMODULE module = 0;
    ControlEntry entry = nullptr;
    char key[3] = {' ', ' ', ' '};
};

struct ControlTable {
    ControlLibrary libraries[kLibraries];
    int lastUsed = 0;  // 1..10, 0 none
    int16_t lastFieldWord = 0;
};
ControlTable table;

int32_t Call(int number, uint32_t window, int32_t code, int32_t a1 = 0, int32_t a2 = 0, int32_t a3 = 0,
             int32_t a4 = 0, void* p = nullptr, void* data = nullptr, void* out = nullptr) {
    const ControlLibrary& l = table.libraries[number - 1];
    if (!l.entry) return 0;
    table.lastUsed = number;
    return l.entry(window, code, a1, a2, a3, a4, p, data, out);
}

int LibraryOf(const FieldView& f) { return f.Letter(fc::controlFlags) >> 4; }
void SetFlags(const FieldView& f, uint8_t flags) { f.SetLetter(fc::controlFlags, flags); }

struct ControlValue {
    std::string name;  // the first 12 characters, trailing blanks cut
    std::string data;  // what follows them
};

ControlValue ValueOfField() {
    char form = 0;
    const ByteView v = GetFieldValue(&form);
    ControlValue out;
    const size_t head = std::min(v.size(), kControlName);
    out.name.assign(reinterpret_cast<const char*>(v.data()), head);
    while (!out.name.empty() && (out.name.back() == ' ' || out.name.back() == 0)) out.name.pop_back();
    if (v.size() > kControlName)
        out.data.assign(reinterpret_cast<const char*>(v.data()) + kControlName, v.size() - kControlName);
    return out;
}

// The extension of the control name (upper-cased, at most 3) and the library
// name; false under rule 1.
bool LibraryName(const std::string& name, char key[3], std::string& library) {
    std::string extension;
    const size_t dot = name.find('.');
    if (dot != std::string::npos) {
        for (size_t i = dot + 1; i < name.size() && extension.size() < 3; ++i) {
            const auto c = static_cast<unsigned char>(name[i]);
            if (c < ' ') continue;
            if (!std::isalnum(c)) return false;  // rule 1
            extension.push_back(static_cast<char>(std::toupper(c)));
        }
    }
    const char* prefix = GetPrefix();
    library.clear();
    for (int i = 0; i < 3 && prefix && prefix[i]; ++i) library.push_back(prefix[i]);
    if (library.find_first_of("/\\:.") != std::string::npos) return false;
    library += extension + "32.DLL";
    for (int i = 0; i < 3; ++i) key[i] = i < static_cast<int>(extension.size()) ? extension[static_cast<size_t>(i)] : ' ';
    return true;
}

// The library for the key, loaded when it is not yet: its number, 0 when none.
int UseLibrary(const char key[3], const std::string& name) {
    int free = 0;
    for (int i = 0; i < kLibraries; ++i) {
        const ControlLibrary& l = table.libraries[i];
        if (!l.module) {
            if (!free) free = i + 1;
            continue;
        }
        if (std::memcmp(l.key, key, 3) == 0) return i + 1;
    }
    if (!free) return 0;
    const HMODULE module = LoadLibraryA(name.c_str());
    if (!module) return 0;
    const auto entry = reinterpret_cast<ControlEntry>(reinterpret_cast<void*>(GetProcAddress(module, "_kivvbx")));
    if (!entry) {
        FreeLibrary(module);
        return 0;
    }
    ControlLibrary& l = table.libraries[free - 1];
    l.module = module;
    l.entry = entry;
    std::memcpy(l.key, key, 3);
    Call(free, GetModuleHandleA(nullptr), -1);
    uint8_t set[3] = {'n', static_cast<uint8_t>(free), 0};
    uint8_t ones[20];
    std::memset(ones, 0xFF, sizeof ones);
    Call(free, windowLayer.TargetWindow, -5, 0, 0, 0, 0, set, ones);
    return free;
}

// Around a creation on a panel that takes the window's colour.
void SetWindowColourUse(int number, uint8_t letter) {
    uint8_t set[3] = {letter, 0, 0};
    uint8_t ones[20];
    std::memset(ones, 0xFF, sizeof ones);
    Call(number, windowLayer.TargetWindow, -5, 0, 0, 0, 0, set, ones);
}

int CreateControl() {
    const FieldView f = CurrentField();
    if (!f.Exists()) return 0;
    SetFlags(f, static_cast<uint8_t>((f.Letter(fc::controlFlags) & 0x0F) | kCreating));
    const ControlValue value = ValueOfField();
    char key[3];
    std::string name;
    if (!LibraryName(value.name, key, name)) return 0;
    const int number = UseLibrary(key, name);
    if (!number) return 0;
    SetFlags(f, static_cast<uint8_t>((f.Letter(fc::controlFlags) & 0x0F) | (number << 4)));
    const bool windowColour = CurrentPointers().properties.c.Byte(38) == 4;
    if (windowColour) SetWindowColourUse(number, 'y');
    const ControlBox box = FieldControlBox(f.Number(fb::heightTenths));
    const int base = f.Letter(fc::colourId) ? kColouredControlBase : kFieldControlBase;
    char controlName[kControlName + 1] = {};
    std::memcpy(controlName, value.name.data(), std::min(value.name.size(), kControlName));
    std::string data = value.data;
    uint8_t refresh = 0;
    const int32_t made = Call(number, windowLayer.TargetWindow, base + f.Id(), box.x, box.y, box.width, box.height,
                              controlName, data.data(), &refresh);
    const HWND control = IsWindow(static_cast<HWND>(made)) ? static_cast<HWND>(made) : 0;
    const FieldView after = CurrentField();
    after.SetControlHandle(control);
    if (windowColour) SetWindowColourUse(number, 'n');
    if (!control) return 0;
    if (refresh) SetFlags(after, static_cast<uint8_t>(after.Letter(fc::controlFlags) | kRefresh));
    if (CurrentPointers().font.b.size() >= 10)
        if (const HFONT font = CurrentPointers().font.b.U32(6)) SendMessageA(control, WM_SETFONT, font, FALSE);
    return 0;
}

size_t RequestBlockSize(uint8_t* block) {
    const CompositeBlock b(block, kPartDSizeWord);
    return b.Bytes().size();
}

}  // namespace

int16_t CallCustomControl(int16_t code, uint8_t* block) {
    if (code == 0) return static_cast<int16_t>(CreateControl());
    if (code == 1) {
        for (int i = 0; i < kLibraries; ++i) {
            ControlLibrary& l = table.libraries[i];
            if (!l.module) continue;
            if (l.entry) l.entry(0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr);
            FreeLibrary(l.module);
            l = ControlLibrary{};
        }
        table.lastUsed = 0;
        table.lastFieldWord = 0;
        return 0;
    }
    if (code < 2 || code > 4) return 0;
    FieldView f = CurrentField();
    if (!f.Exists()) return 0;
    if (!(FieldRuntimeFlags(f.Id()) & 1) && !(f.Letter(fc::controlFlags) & kCreating)) {
        ShowFieldValue();
        f = CurrentField();
    }
    const int number = LibraryOf(f);
    if (number < 1 || number > kLibraries || !table.libraries[number - 1].entry) return 0;
    const uint32_t control = f.ControlHandle();
    if (code == 4) {
        std::string data = ValueOfField().data;
        Call(number, control, -4, static_cast<int32_t>(data.size()), 0, 0, 0, nullptr, data.data());
        const FieldView now = CurrentField();
        SetFlags(now, static_cast<uint8_t>(now.Letter(fc::controlFlags) & ~kRefresh));
        return 0;
    }
    if (!block) return 0;
    const size_t size = RequestBlockSize(block);
    if (size < kResultWordSize) return 0;
    Call(number, control, code == 2 ? -2 : -3, static_cast<int32_t>(size), 0, 0, 0, nullptr, block);
    return static_cast<int16_t>(LoadU16(block));
}

int16_t SendCustomControlEvent(int16_t* fieldWord, int16_t eventCode, ByteView eventArea) {
    // Rule 2.
    const int number = (eventCode >= 256) ? (eventCode >> 8) : table.lastUsed;
    if (number < 1 || number > kLibraries || !table.libraries[number - 1].entry) return 0;
    int16_t word = fieldWord ? *fieldWord : 0;
    const int32_t took = Call(number, windowLayer.TargetWindow, -6, eventCode, static_cast<int32_t>(eventArea.size()),
                              0, 0, nullptr, eventArea.data(), &word);
    if (word > 0) table.lastFieldWord = word;
    else word = table.lastFieldWord;
    if (fieldWord) *fieldWord = word;
    return took ? -1 : 0;
}

int ForwardControlData(HWND window, LPARAM parameter) {
    if (table.lastUsed < 1) return 0;
    uint8_t bytes[8];
    const auto value = static_cast<uint64_t>(parameter);
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    Call(table.lastUsed, window, -5, 0, 0, 0, 0, nullptr, bytes);
    return 0;
}

namespace {

// The unnamed value of a subkey, whatever its length.
bool KeyText(HKEY key, const char* subKey, std::string& out) {
    LONG size = 0;
    if (RegQueryValueA(key, subKey, nullptr, &size) != ERROR_SUCCESS || size <= 0) return false;
    std::string text(static_cast<size_t>(size), '\0');
    if (RegQueryValueA(key, subKey, text.data(), &size) != ERROR_SUCCESS) return false;
    out = text.c_str();
    return true;
}

}  // namespace

int FillControlList(HWND list) {
    constexpr size_t kItem = 200;
    HKEY classes = 0;
    if (!list || RegOpenKeyA(HKEY_CLASSES_ROOT, "CLSID", &classes) != ERROR_SUCCESS) return 0;
    char name[kItem + 1];
    for (DWORD i = 0;; ++i) {
        const LONG rc = RegEnumKeyA(classes, i, name, sizeof name);
        if (rc == ERROR_MORE_DATA) continue;  // a longer name is passed over, not the rest
        if (rc != ERROR_SUCCESS) break;
        HKEY entry = 0, control = 0;
        if (RegOpenKeyA(classes, name, &entry) != ERROR_SUCCESS) continue;
        std::string progId, server;
        const bool isControl = RegOpenKeyA(entry, "Control", &control) == ERROR_SUCCESS;
        if (control) RegCloseKey(control);
        if (isControl && KeyText(entry, "ProgID", progId)) {
            KeyText(entry, "InProcServer32", server);
            const std::string item = (progId + " - " + server).substr(0, kItem);
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        }
        RegCloseKey(entry);
    }
    RegCloseKey(classes);
    return 0;
}

int CustomControlLibraryCount() {
    int n = 0;
    for (const ControlLibrary& l : table.libraries) n += l.module ? 1 : 0;
    return n;
}

}  // namespace kiv
