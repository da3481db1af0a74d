#include "win32/handle_table.h"

#include <deque>

namespace w32 {
namespace {

constexpr uint32_t kMaxSlots = 0xFFFF;
constexpr uint16_t kMaxGeneration = 0xFFFE;

struct Slot {
    uint16_t generation = 1;
    std::unique_ptr<Object> object;
};

struct HandleTable {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 is never used: id 0 is "none"
    std::deque<uint32_t> free;                       // oldest freed first
};

// Never destroyed: objects look at the table while they die, and other
// modules' objects may outlive any order of static destruction.
HandleTable& Handles() {
    static HandleTable* table = new HandleTable;
    return *table;
}

uint32_t MakeId(uint32_t index, uint16_t generation) {
    return (static_cast<uint32_t>(generation) << 16) | index;
}

Slot* SlotOf(uint32_t handle) {
    uint32_t index = handle & 0xFFFF;
    uint16_t generation = static_cast<uint16_t>(handle >> 16);
    HandleTable& t = Handles();
    if (index == 0 || index >= t.slots.size()) return nullptr;
    Slot& s = t.slots[index];
    if (!s.object || s.generation != generation) return nullptr;
    return &s;
}

}  // namespace

uint32_t AddObject(std::unique_ptr<Object> object) {
    HandleTable& t = Handles();
    uint32_t index;
    // Reuse freed slots only once a good number are waiting, so a stale id
    // stays refused for as long as possible.
    if (!t.free.empty() && (t.free.size() > 256 || t.slots.size() > kMaxSlots)) {
        index = t.free.front();
        t.free.pop_front();
    } else if (t.slots.size() <= kMaxSlots) {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    } else {
        return 0;
    }
    Slot& s = t.slots[index];
    object->handle = MakeId(index, s.generation);
    s.object = std::move(object);
    return s.object->handle;
}

Object* FindObject(uint32_t handle) {
    Slot* s = SlotOf(handle);
    return s ? s->object.get() : nullptr;
}

std::unique_ptr<Object> TakeObject(uint32_t handle) {
    Slot* s = SlotOf(handle);
    if (!s) return nullptr;
    std::unique_ptr<Object> object = std::move(s->object);
    s->generation = s->generation >= kMaxGeneration ? 1 : static_cast<uint16_t>(s->generation + 1);
    Handles().free.push_back(handle & 0xFFFF);
    return object;
}

std::vector<uint32_t> HandlesOfKind(Kind kind) {
    std::vector<uint32_t> out;
    for (const Slot& s : Handles().slots)
        if (s.object && s.object->kind == kind) out.push_back(s.object->handle);
    return out;
}

void ClearHandleTable() {
    HandleTable& t = Handles();
    // Objects may look at the table while they die; move them out first.
    std::vector<std::unique_ptr<Object>> dying;
    for (Slot& s : t.slots)
        if (s.object) dying.push_back(std::move(s.object));
    dying.clear();
    // Generations keep counting so that ids of the old system stay refused.
    t.free.clear();
    for (uint32_t i = 1; i < t.slots.size(); ++i) {
        Slot& s = t.slots[i];
        s.generation = s.generation >= kMaxGeneration ? 1 : static_cast<uint16_t>(s.generation + 1);
        t.free.push_back(i);
    }
}

}  // namespace w32
