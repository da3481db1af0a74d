#include "runtime/companion_window.h"

#include "runtime/current_pointers.h"
#include "runtime/window_list.h"

namespace kiv {
namespace {

CurrentPointerTable& T() { return CurrentPointers(); }

struct CompanionState {
    int16_t ownerNumber = 0;  // remembered by UseOwnerWindow(1)
};
CompanionState companionState;

}  // namespace

void UseOwnerWindow(int on) {
    if (on) {
        companionState.ownerNumber = 0;
        const ByteView b = T().window.b;
        if (b.empty() || b.I16(wb::companion) == 0 || b.I16(wb::parent) <= 0) return;
        const int16_t number = b.I16(wb::number);
        if (SelectWindowByNumber(b.I16(wb::parent)) == 0) companionState.ownerNumber = number;
        return;
    }
    if (companionState.ownerNumber != 0) SelectWindowByNumber(companionState.ownerNumber);
    companionState.ownerNumber = 0;
}

}  // namespace kiv
