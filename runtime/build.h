// The one compile-time switch between the two builds of the core: KIV (windowed)
// and DM6LOCAL (no display). Differences are small branches on kLocalBuild.
#pragma once

#ifndef KIV_LOCAL_BUILD
#error "KIV_LOCAL_BUILD must be 0 (KIV) or 1 (DM6LOCAL)"
#endif
// What GET-VERSION answers: the build sets it with the package's version.
#ifndef KIV_VERSION_TEXT
#error "KIV_VERSION_TEXT must name the build's version text"
#endif

#include "runtime/function_codes.h"

namespace kiv {

inline constexpr bool kLocalBuild = KIV_LOCAL_BUILD != 0;
inline constexpr int kHandlerCount = kLocalBuild ? kLocalHandlerCount : kKivHandlerCount;
inline constexpr const char* kInitialPrefix = kLocalBuild ? "DM6" : "KIV";
inline constexpr const char* kVersionText = KIV_VERSION_TEXT;
// Longest file name the file layer and the library code build or keep, terminator included.
inline constexpr int kPathCapacity = kLocalBuild ? 80 : 260;

}  // namespace kiv
