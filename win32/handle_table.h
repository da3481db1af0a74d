// The one table of handles. Every window, device context, GDI object, timer,
// module, memory block, cursor and menu of the process is an Object owned here and
// named by a 32-bit id: the slot index in the low 16 bits, the slot's
// generation (1..0xFFFE) in the high 16 bits. A freed slot takes a new
// generation and is reused last, so a stale id is refused, never followed;
// an id of another kind is refused by Find<T>. Calls nothing else of ours.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace w32 {

enum class Kind : uint8_t {
    Window = 1,
    DeviceContext,
    Pen,
    Brush,
    Font,
    Bitmap,
    Region,
    Palette,
    Timer,
    Module,
    Memory,
    Cursor,
    Menu,
};

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const Kind kind;
    uint32_t handle = 0;
    bool stock = false;  // stock objects are never deleted
};

// Takes ownership and answers the new id, or 0 when the table is full.
uint32_t AddObject(std::unique_ptr<Object> object);
// The live object of that id, or null.
Object* FindObject(uint32_t handle);
template <class T>
T* Find(uint32_t handle) {
    Object* o = FindObject(handle);
    return o && o->kind == T::kKind ? static_cast<T*>(o) : nullptr;
}
// Removes the id from the table and hands the object back to the caller.
std::unique_ptr<Object> TakeObject(uint32_t handle);
// The ids of every live object of a kind, in slot order.
std::vector<uint32_t> HandlesOfKind(Kind kind);
// Frees every object (tests start from an empty system).
void ClearHandleTable();

}  // namespace w32
