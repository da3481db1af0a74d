// FunctionCodes of the call interface: the first word of a caller's code block.
// Codes without a name here have no operation and answer 1.
#pragma once
#include <cstdint>

namespace kiv {

// The numbers are the interface itself: a caller stores one in the first word of its code block,
// so changing or reusing a value sends existing callers to another operation. A new name takes a
// number of its own and the rest stay as they are. The type is int16_t to match that word.
inline constexpr int16_t OPEN_WINDOW = 0;
inline constexpr int16_t OPEN_LIBRARY = 1;
inline constexpr int16_t LOAD_PANEL = 2;
inline constexpr int16_t SHOW_WINDOW = 3;
inline constexpr int16_t CONVERSE = 4;
inline constexpr int16_t SET_PANEL = 5;
inline constexpr int16_t GET_PANEL = 6;
inline constexpr int16_t SET_FIELD = 7;
inline constexpr int16_t GET_FIELD = 8;
inline constexpr int16_t SET_STATIC_ITEM = 9;
inline constexpr int16_t GET_STATIC_ITEM = 10;
inline constexpr int16_t CLEAR_WINDOW = 11;
inline constexpr int16_t CLOSE_WINDOW = 12;
inline constexpr int16_t BIND_DATA_AREA = 13;
inline constexpr int16_t NO_OPERATION = 14;
inline constexpr int16_t ACTIVATE_WINDOW = 15;
inline constexpr int16_t END_SESSION = 16;
inline constexpr int16_t SET_MENU = 17;
inline constexpr int16_t SET_CURRENT_PANEL = 18;
inline constexpr int16_t DISPLAY_AND_CONVERSE = 19;
inline constexpr int16_t SET_REPEAT_GROUP = 20;
inline constexpr int16_t GET_REPEAT_GROUP = 21;
inline constexpr int16_t WRITE_PANEL = 22;
inline constexpr int16_t CLOSE_LIBRARY = 23;
inline constexpr int16_t CREATE_LIBRARY = 24;
inline constexpr int16_t LOAD_MENU = 25;
inline constexpr int16_t WRITE_MENU = 26;
inline constexpr int16_t BIND_CONTROL_AREA = 27;
// One code serves both creating and changing a group: SetGroup looks the id up, and an id of 0
// asks it for the lowest free one.
inline constexpr int16_t SET_GROUP = 28;
inline constexpr int16_t GET_GROUP = 29;
inline constexpr int16_t SET_FONT = 30;
inline constexpr int16_t GET_FONT = 31;
inline constexpr int16_t SAVE_FONT_TABLE = 32;
inline constexpr int16_t SET_WINDOW = 33;
inline constexpr int16_t GET_WINDOW = 34;
inline constexpr int16_t COPY_PANEL = 35;
inline constexpr int16_t DELETE_FIELD = 36;
inline constexpr int16_t DELETE_REPEAT_GROUP = 37;
inline constexpr int16_t GET_MENU = 38;
// Takes away the group and its frame but keeps the member fields, whose group id DeleteGroup sets
// back to 0.
inline constexpr int16_t DELETE_GROUP = 39;
inline constexpr int16_t DEFINE_COLOUR = 40;
inline constexpr int16_t SAVE_COLOUR_TABLE = 41;
inline constexpr int16_t BIND_COLOUR_AREA = 42;
inline constexpr int16_t BIND_STATE_AREA = 43;
inline constexpr int16_t NOT_AVAILABLE = 44;
inline constexpr int16_t GET_COLOUR = 45;
inline constexpr int16_t SET_MENU_ITEM = 46;
inline constexpr int16_t GET_MENU_ITEM = 47;
inline constexpr int16_t MESSAGE_BOX = 48;
inline constexpr int16_t LOAD_AND_SHOW_PANEL = 49;
inline constexpr int16_t RESTORE_PANEL = 50;
inline constexpr int16_t INSERT_MENU_ITEM = 51;
inline constexpr int16_t DELETE_MENU_ITEM = 52;
inline constexpr int16_t PUT_CLIPBOARD = 53;
inline constexpr int16_t GET_CLIPBOARD = 54;
inline constexpr int16_t REMOVE_MENU = 55;
inline constexpr int16_t NEXT_LIBRARY_PANEL = 56;
inline constexpr int16_t BIND_REPEAT_GROUP_AREAS = 57;
inline constexpr int16_t REFRESH_FIELD = 58;
inline constexpr int16_t SET_MOUSE_POINTER = 59;
inline constexpr int16_t DELETE_MEMBER = 60;
inline constexpr int16_t FONT_DIALOG = 61;
inline constexpr int16_t COLOUR_DIALOG = 62;
inline constexpr int16_t FILE_DIALOG = 63;
inline constexpr int16_t GET_VERSION = 64;
inline constexpr int16_t RUN_EDITOR = 65;
inline constexpr int16_t QUERY_DISPLAY_KIND = 66;
inline constexpr int16_t NEXT_FIELD = 67;
inline constexpr int16_t NEXT_STATIC_ITEM = 68;
// Steps through the groups one per call. NextGroup keeps the position between calls, and a first
// word of -1 in its block starts again at the first group.
inline constexpr int16_t NEXT_GROUP = 69;
inline constexpr int16_t DISPLAY_PANEL = 70;
inline constexpr int16_t CLOSE_PANEL = 71;
inline constexpr int16_t HOST_SCREEN_COMMAND = 72;
inline constexpr int16_t SELECT_WINDOW = 73;
inline constexpr int16_t DRAW_PANEL = 74;
inline constexpr int16_t RESIZE_COMPANION = 75;
inline constexpr int16_t SELECT_COMPANION = 76;
inline constexpr int16_t SELECT_COMPANION_OWNER = 77;
inline constexpr int16_t REFRESH_WINDOW = 78;
inline constexpr int16_t DETACH_COMPANION = 79;
inline constexpr int16_t CUSTOM_CONTROL_REQUEST_2 = 80;
inline constexpr int16_t CUSTOM_CONTROL_REQUEST_3 = 81;
inline constexpr int16_t DELETE_STATIC_ITEM = 82;
inline constexpr int16_t SET_ICON_BASE_NAME = 83;
inline constexpr int16_t SET_LIST_POSITION = 84;
inline constexpr int16_t SET_TYPE_AHEAD = 85;
inline constexpr int16_t SET_PREFIX = 86;
// 87 has no name, so the values stop being consecutive here; a table indexed by code needs an
// entry for the gap.
inline constexpr int16_t NEW_STORE_SEGMENT = 88;
inline constexpr int16_t GET_CONTROL_VALUE = 89;
inline constexpr int16_t SET_CONFIGURATION_TEXT = 92;
inline constexpr int16_t WRITE_OBJECT_PART = 93;
inline constexpr int16_t SET_HOST_KEY_LIST = 94;
inline constexpr int16_t SET_HOST_SECOND_KEY_LIST = 95;
inline constexpr int16_t CONTROL_HOST_SCREEN = 96;
inline constexpr int16_t RUN_PROGRAM = 97;
// 98 to 105 before this code are unnamed, and so are 107 to 116 after it.
inline constexpr int16_t GET_REPEAT_GROUP_POSITION = 106;
// The highest named code and the only one above 114: it lies inside the KIV range and outside the
// DM6LOCAL range.
inline constexpr int16_t SET_OUTSIDE_PARENT = 117;

// KIV answers codes 0..118, DM6LOCAL codes 0..114.
inline constexpr int kKivHandlerCount = 119;
// A count and not the highest code, so a range test has to be code >= 0 && code < count. With 115,
// code 114 is accepted and 115 refused.
inline constexpr int kLocalHandlerCount = 115;

}  // namespace kiv
