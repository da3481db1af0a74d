// Handlers of the panel library codes: open, create and close a library,
// delete a member, the icon base name.
#include "runtime/blocks.h"
#include "runtime/handlers.h"
#include "runtime/library_file.h"
#include "runtime/results.h"

namespace kiv {

int16_t HandleOpenLibrary(uint8_t* block) { return OpenLibrary(block); }

int16_t HandleCreateLibrary(uint8_t* block) { return CreateLibrary(block); }

int16_t HandleCloseLibrary(uint8_t*) {
    CloseLibrary();
    return RC_OK;
}

// 0 deleted (or no library open); 1 absent; 2 the library could not be written.
int16_t HandleDeleteMember(uint8_t* block) {
    return static_cast<int16_t>(DeleteMember(NameBlock(block).Name().data()));
}

int16_t HandleSetIconBaseName(uint8_t* block) {
    SetIconBaseName(NameBlock(block).Name().data());
    return RC_OK;
}

}  // namespace kiv
