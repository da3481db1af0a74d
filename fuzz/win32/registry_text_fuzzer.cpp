// Registry files of any bytes: read whole or refused whole (an empty tree),
// and what is read keeps every limit the reader promises.
#include <cstdint>
#include <cstdlib>

#include "win32/registry.h"

namespace {

void Check(const w32::RegistryKey& key, int depth) {
    if (depth > w32::kMaxRegistryDepth) std::abort();
    for (const auto& v : key.values)
        if (v.second.size() > w32::kMaxRegistryValue) std::abort();
    for (const auto& c : key.children) {
        if (c->name.empty() || c->name.size() > w32::kMaxRegistryKeyName) std::abort();
        for (char ch : c->name)
            if (static_cast<unsigned char>(ch) < 0x20) std::abort();
        if (key.Child(c->name) != c.get()) std::abort();  // one key per name
        Check(*c, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    w32::RegistryTree tree;
    const bool ok = w32::ReadRegistryText(reinterpret_cast<const char*>(data), size, tree);
    for (const auto& root : tree.roots) {
        if (!ok && (!root.children.empty() || !root.values.empty())) std::abort();
        Check(root, 0);
    }
    return 0;
}
