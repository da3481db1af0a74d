/* kivvbx.h - the entry of a custom-control library for KIV.
 *
 * An image field of kind 5 ("X Control") names its control like a file,
 * e.g. "CLOCK.CTL": the runtime loads the library KIVCTL32 (prefix, the
 * upper-cased extension, "32"), looked for as KIVCTL32.so, then
 * libkivctl32.so, beside libkiv.so and then along the library path. The
 * library exports one entry, called on the application's thread:
 *
 *   int32_t _kivvbx(uint32_t window, int32_t code, int32_t a1, int32_t a2,
 *                   int32_t a3, int32_t a4, void *p, void *data, void *out);
 *
 * Window handles are 32-bit ids of the window system. Unused arguments are
 * 0 or NULL. A library may read and write only the bytes listed here.
 *
 *   code            window          arguments
 *   -1 loaded       instance id     -
 *    0 unloading    0               -
 *   -5 set          panel window    p: 3 bytes {letter, library number, 0},
 *                                   data: 20 bytes of 0xFF; or p NULL, data:
 *                                   8 bytes, the message parameter (LE)
 *   -2, -3 request  control window  data: the application's request block,
 *                                   a1 bytes long; the answer goes in its
 *                                   first 16-bit word (LE)
 *   -4 refresh      control window  data: the control's data, a1 bytes, then
 *                                   a NUL
 *   -6 event        current window  a1: event code, a2: bytes in data,
 *                                   data: the event area, out: the 16-bit
 *                                   field word (in/out); nonzero result: the
 *                                   control took the event
 *   1000 + field id (1500 + id when the field has its own colour): create
 *                   panel window    a1..a4: x, y, width, height in pixels,
 *                                   p: the control name, NUL-ended (at most
 *                                   12 characters), data: the control's data,
 *                                   NUL-ended, out: 1 byte, set nonzero to be
 *                                   refreshed (-4) at the next drawing;
 *                                   result: the control window, 0 for none
 */
#ifndef KIVVBX_H
#define KIVVBX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t (*kivvbx_entry)(uint32_t window, int32_t code, int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                                void *p, void *data, void *out);

int32_t _kivvbx(uint32_t window, int32_t code, int32_t a1, int32_t a2, int32_t a3, int32_t a4, void *p,
                void *data, void *out);

#define KIVVBX_LOADED (-1)
#define KIVVBX_UNLOADING 0
#define KIVVBX_REQUEST_2 (-2)
#define KIVVBX_REQUEST_3 (-3)
#define KIVVBX_REFRESH (-4)
#define KIVVBX_SET (-5)
#define KIVVBX_EVENT (-6)
#define KIVVBX_CREATE 1000
#define KIVVBX_CREATE_COLOURED 1500

#ifdef __cplusplus
}
#endif

#endif
