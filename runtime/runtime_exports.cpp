// The exported entries. Nothing may unwind into a COBOL caller, so each entry
// catches everything at its boundary.
#include <cstdint>

#include "runtime/build.h"
#include "runtime/call_interface.h"

// The symbol names are given by asm labels: "kiv" is also the project's namespace.
#define KIV_EXPORT(symbol, name) \
    extern "C" __attribute__((visibility("default"))) int name(const void*, void*) __asm__(symbol); \
    int name

namespace {
int32_t Dispatch(const void* codeBlock, void* parameterBlock) {
    try {
        return kiv::DispatchCall(codeBlock, parameterBlock);
    } catch (...) {
        return 0;
    }
}
}  // namespace

#if KIV_LOCAL_BUILD
KIV_EXPORT("dm6local", ExportDm6local)(const void* codeBlock, void* parameterBlock) {
    Dispatch(codeBlock, parameterBlock);
    return 0;
}
#else
KIV_EXPORT("kiv", ExportKivLower)(const void* codeBlock, void* parameterBlock) {
    Dispatch(codeBlock, parameterBlock);
    return 0;
}
KIV_EXPORT("KIV", ExportKivUpper)(const void* codeBlock, void* parameterBlock) {
    Dispatch(codeBlock, parameterBlock);
    return 0;
}
KIV_EXPORT("_kiv", ExportKivUnderscoreLower)(const void* codeBlock, void* parameterBlock) {
    Dispatch(codeBlock, parameterBlock);
    return 0;
}
KIV_EXPORT("_KIV", ExportKivUnderscoreUpper)(const void* codeBlock, void* parameterBlock) {
    Dispatch(codeBlock, parameterBlock);
    return 0;
}
// The only entry whose value is the result: GnuCOBOL puts it in RETURN-CODE.
KIV_EXPORT("kivd", ExportKivd)(const void* codeBlock, void* parameterBlock) {
    return Dispatch(codeBlock, parameterBlock);
}
#endif
