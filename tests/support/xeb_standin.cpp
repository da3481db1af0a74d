// The stand-in of the outside drawing library (xeb) for the device tests:
// a check box is a black frame, filled when checked; a bitmap a black box
// (its file is read to its end); radio buttons are counted only.
// kivxeb_log tells what it was asked.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "win32/win32.h"

namespace {
std::string log;
}

extern "C" {

__attribute__((visibility("default"))) const char* kivxeb_log() { return log.c_str(); }

__attribute__((visibility("default"))) int32_t _xeb_DoCheckBox(const int32_t* r, uint32_t dc, int32_t checked) {
    log += "check " + std::to_string(r[0]) + "," + std::to_string(r[1]) + "," + std::to_string(r[2]) + "," +
           std::to_string(r[3]) + " " + std::to_string(checked) + ";";
    HGDIOBJ brush = SelectObject(dc, GetStockObject(checked ? BLACK_BRUSH : WHITE_BRUSH));
    HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, r[0], r[1], r[2], r[3]);
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    return 1;
}

__attribute__((visibility("default"))) int32_t _xeb_DoBitmap(int32_t letter, int32_t file, uint32_t dc,
                                                              const int32_t* r) {
    char piece[512];
    long bytes = 0;
    for (ssize_t n; (n = read(file, piece, sizeof piece)) > 0;) bytes += n;
    log += "bitmap " + std::to_string(letter) + " " + std::to_string(r[0]) + "," + std::to_string(r[1]) + "," +
           std::to_string(r[2]) + "," + std::to_string(r[3]) + " " + std::to_string(bytes) + ";";
    RECT box{r[0], r[1], r[0] + r[2], r[1] + r[3]};
    FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    return 1;
}

__attribute__((visibility("default"))) int32_t _xeb_DoRadioButton(const int32_t*, uint32_t, int32_t, int32_t checked,
                                                                   int32_t) {
    log += "radio " + std::to_string(checked) + ";";
    return 1;
}

}
