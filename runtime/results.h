// Result codes stored in the first word of a ParameterBlock.
#pragma once
#include <cstdint>

namespace kiv {

inline constexpr int16_t RC_OK = 0;
inline constexpr int16_t RC_NOT_DONE = 1;
inline constexpr int16_t RC_CANNOT_OPEN = 2;
inline constexpr int16_t RC_NO_MEMORY = 3;
inline constexpr int16_t RC_EVICTED = 4;
inline constexpr int16_t RC_NO_RESULT = -1;  // the dispatcher leaves the caller's word alone

}  // namespace kiv
