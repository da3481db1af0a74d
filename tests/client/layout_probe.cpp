// Reads the entries a COBOL program built with TALVARG.cpy the way the client
// reads them, and fills the second one's area as a reply would.
#include <cstring>

#include "client/cobol_argument.h"

extern "C" __attribute__((visibility("default"))) int talv_layout_probe(void* entries) {
    talv::CobolArgumentList list(entries, 2);
    const uint8_t* greeting = list.Address(0);
    if (!greeting || list.Length(0) != 5 || std::memcmp(greeting, "HELLO", 5) != 0) return 10;
    if (list.Length(1) != 0 || list.AreaSize(1) != 8) return 11;
    kiv::ByteView area = list.Area(1);
    if (area.size() != 8) return 12;
    area.CopyIn(0, "RETURNED and more", 17);  // cut to the room
    list.SetLength(1, static_cast<uint32_t>(area.size()));
    return 0;
}
