/* The entry of an outside panel-request library, which the program dm6cl32,
 * run as a thin client, loads as "dm6unbuf.so" or "libdm6unbuf.so" (beside the
 * program, else along the library search path). A C header, installed for
 * the authors of such libraries.
 *
 * For each panel message from the server the thin client calls
 *     int16_t _ProcessDM6Data(int type, void* buffer, int16_t* length);
 * with the message type, the PanelBuffer holding *length bytes of payload
 * (DM6_PANEL_BUFFER_SIZE bytes in all) and the payload's length. The library
 * leaves its reply in the buffer and its length in *length, and answers
 * DM6_PROCESS_NO_REPLY (nothing is sent), DM6_PROCESS_END (the reply is sent
 * and the run ends) or anything else (the reply is sent). */
#ifndef KIVPANELS_PANEL_REQUEST_H
#define KIVPANELS_PANEL_REQUEST_H

#include <stdint.h>

#define DM6_PANEL_BUFFER_SIZE 32767
#define DM6_PROCESS_NO_REPLY (-1)
#define DM6_PROCESS_END 16
#define DM6_PROCESS_ENTRY_NAME "_ProcessDM6Data"

#ifdef __cplusplus
extern "C" {
#endif

typedef int16_t (*ProcessDM6DataEntry)(int type, void* buffer, int16_t* length);

/* A library defines this function; the label gives it the entry's name. */
__attribute__((visibility("default"))) int16_t ProcessDM6Data(int type, void* buffer, int16_t* length)
    __asm__(DM6_PROCESS_ENTRY_NAME);

#ifdef __cplusplus
}
#endif

#endif
