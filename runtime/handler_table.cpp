/*
 * Builds the array that maps a function code to the handler that carries it out, so that a code
 * can be dispatched by index. The compiler evaluates BuildTable, and the result becomes the
 * initial contents of detail::handlerTable, which HandlerTable() hands out as a raw pointer. The
 * array stays writable at run time: ReplaceHandlerForTests changes entries in place, so a pointer
 * taken earlier sees the new handler. No lock guards the array, so a replacement must not overlap
 * with calls made through it on another thread.
 */
#include "runtime/handler_table.h"

#include <cstddef>

#include "runtime/handlers.h"

namespace kiv {
namespace {

// The result initialises a constinit object, so the whole body must stay usable at compile time. A
// code outside 0..kKivHandlerCount - 1 is then an invalid index during that evaluation and stops
// the build.
constexpr std::array<Handler, kKivHandlerCount> BuildTable() {
    std::array<Handler, kKivHandlerCount> t{};
    // Must come before the assignments below, because it overwrites every slot. A code without a
    // line of its own keeps HandleUnassignedCode, so a gap in the numbering still leads to a
    // function and not to a null pointer.
    t.fill(&HandleUnassignedCode);
    t[NO_OPERATION] = &HandleNoOperation;
    t[END_SESSION] = &HandleEndSession;
    t[NOT_AVAILABLE] = &HandleNotAvailable;
    t[GET_VERSION] = &HandleGetVersion;
    t[QUERY_DISPLAY_KIND] = &HandleQueryDisplayKind;
    t[SET_PREFIX] = &HandleSetPrefix;
    t[NEW_STORE_SEGMENT] = &HandleNewStoreSegment;
    t[SET_CONFIGURATION_TEXT] = &HandleSetConfigurationText;
    t[SET_TYPE_AHEAD] = &HandleSetTypeAhead;
    t[RUN_EDITOR] = &HandleRunEditor;
    // Panel libraries, panels and windows
    t[OPEN_LIBRARY] = &HandleOpenLibrary;
    // The value of the code picks the slot, not the place of the line. Reordering lines changes
    // nothing while the codes differ; if two had the same value, the later line would win without
    // a message.
    t[CREATE_LIBRARY] = &HandleCreateLibrary;
    t[CLOSE_LIBRARY] = &HandleCloseLibrary;
    t[DELETE_MEMBER] = &HandleDeleteMember;
    t[SET_ICON_BASE_NAME] = &HandleSetIconBaseName;
    t[LOAD_PANEL] = &HandleLoadPanel;
    t[SET_PANEL] = &HandleSetPanel;
    t[GET_PANEL] = &HandleGetPanel;
    t[SET_CURRENT_PANEL] = &HandleSetCurrentPanel;
    t[WRITE_PANEL] = &HandleWritePanel;
    t[COPY_PANEL] = &HandleCopyPanel;
    t[BIND_DATA_AREA] = &HandleBindDataArea;
    // The handlers all fit one Handler type, so exchanging two of them, say control and colour,
    // would still compile and send calls to the wrong operation. Only the matching names show that
    // a pair is right.
    t[BIND_CONTROL_AREA] = &HandleBindControlArea;
    t[BIND_COLOUR_AREA] = &HandleBindColourArea;
    t[BIND_STATE_AREA] = &HandleBindStateArea;
    t[RESTORE_PANEL] = &HandleRestorePanel;
    t[NEXT_LIBRARY_PANEL] = &HandleNextLibraryPanel;
    t[WRITE_OBJECT_PART] = &HandleWriteObjectPart;
    t[LOAD_AND_SHOW_PANEL] = &HandleLoadAndShowPanel;
    t[DISPLAY_PANEL] = &HandleDisplayPanel;
    t[CLOSE_PANEL] = &HandleClosePanel;
    t[OPEN_WINDOW] = &HandleOpenWindow;
    t[SET_WINDOW] = &HandleSetWindow;
    t[GET_WINDOW] = &HandleGetWindow;
    t[SELECT_WINDOW] = &HandleSelectWindow;
    t[ACTIVATE_WINDOW] = &HandleActivateWindow;
    t[CLEAR_WINDOW] = &HandleClearWindow;
    t[CLOSE_WINDOW] = &HandleCloseWindow;
    t[SHOW_WINDOW] = &HandleShowWindow;
    t[REFRESH_WINDOW] = &HandleRefreshWindow;
    // Fields
    t[SET_FIELD] = &HandleSetField;
    t[GET_FIELD] = &HandleGetField;
    t[DELETE_FIELD] = &HandleDeleteField;
    t[NEXT_FIELD] = &HandleNextField;
    t[SET_LIST_POSITION] = &HandleSetListPosition;
    t[GET_CONTROL_VALUE] = &HandleGetControlValue;
    t[REFRESH_FIELD] = &HandleRefreshField;
    // Static items
    t[SET_STATIC_ITEM] = &HandleSetStaticItem;
    t[GET_STATIC_ITEM] = &HandleGetStaticItem;
    t[NEXT_STATIC_ITEM] = &HandleNextStaticItem;
    t[DELETE_STATIC_ITEM] = &HandleDeleteStaticItem;
    // Groups
    t[SET_GROUP] = &HandleSetGroup;
    t[GET_GROUP] = &HandleGetGroup;
    t[NEXT_GROUP] = &HandleNextGroup;
    t[DELETE_GROUP] = &HandleDeleteGroup;
    // Repeat groups
    t[SET_REPEAT_GROUP] = &HandleSetRepeatGroup;
    t[GET_REPEAT_GROUP] = &HandleGetRepeatGroup;
    t[DELETE_REPEAT_GROUP] = &HandleDeleteRepeatGroup;
    t[BIND_REPEAT_GROUP_AREAS] = &HandleBindRepeatGroupAreas;
    t[GET_REPEAT_GROUP_POSITION] = &HandleGetRepeatGroupPosition;
    // Companion windows
    t[RESIZE_COMPANION] = &HandleResizeCompanion;
    t[SELECT_COMPANION] = &HandleSelectCompanion;
    t[SELECT_COMPANION_OWNER] = &HandleSelectCompanionOwner;
    t[DETACH_COMPANION] = &HandleDetachCompanion;
    // The converse
    t[CONVERSE] = &HandleConverse;
    t[DISPLAY_AND_CONVERSE] = &HandleDisplayAndConverse;
    // Menus
    t[SET_MENU] = &HandleSetMenu;
    t[LOAD_MENU] = &HandleLoadMenu;
    t[WRITE_MENU] = &HandleWriteMenu;
    t[GET_MENU] = &HandleGetMenu;
    t[SET_MENU_ITEM] = &HandleSetMenuItem;
    t[GET_MENU_ITEM] = &HandleGetMenuItem;
    t[INSERT_MENU_ITEM] = &HandleInsertMenuItem;
    t[DELETE_MENU_ITEM] = &HandleDeleteMenuItem;
    t[REMOVE_MENU] = &HandleRemoveMenu;
    // Fonts and colours
    t[SET_FONT] = &HandleSetFont;
    t[GET_FONT] = &HandleGetFont;
    t[SAVE_FONT_TABLE] = &HandleSaveFontTable;
    t[DEFINE_COLOUR] = &HandleDefineColour;
    t[GET_COLOUR] = &HandleGetColour;
    t[SAVE_COLOUR_TABLE] = &HandleSaveColourTable;
    // The screen-command interpreter
    t[HOST_SCREEN_COMMAND] = &HandleHostScreenCommand;
    t[SET_HOST_KEY_LIST] = &HandleSetHostKeyList;
    t[SET_HOST_SECOND_KEY_LIST] = &HandleSetHostSecondKeyList;
    t[CONTROL_HOST_SCREEN] = &HandleControlHostScreen;
    // Services of the display layer
    t[MESSAGE_BOX] = &HandleMessageBox;
    t[PUT_CLIPBOARD] = &HandlePutClipboard;
    t[GET_CLIPBOARD] = &HandleGetClipboard;
    t[SET_MOUSE_POINTER] = &HandleSetMousePointer;
    t[FONT_DIALOG] = &HandleFontDialog;
    t[COLOUR_DIALOG] = &HandleColourDialog;
    t[FILE_DIALOG] = &HandleFileDialog;
    t[DRAW_PANEL] = &HandleDrawPanel;
    t[CUSTOM_CONTROL_REQUEST_2] = &HandleCustomControlRequest2;
    t[CUSTOM_CONTROL_REQUEST_3] = &HandleCustomControlRequest3;
    t[RUN_PROGRAM] = &HandleRunProgram;
    t[SET_OUTSIDE_PARENT] = &HandleSetOutsideParent;
    return t;
}

}  // namespace

// Built at compile time: no start-up work and no guard on the call road.
constinit std::array<Handler, kKivHandlerCount> detail::handlerTable = BuildTable();

// Returns the previous handler, which the caller passes back with the same code to restore the
// entry. at() checks the range: a negative code becomes a huge size_t and throws
// std::out_of_range, as a code that is too large does. The throw comes from the read, before
// anything is stored.
Handler ReplaceHandlerForTests(int code, Handler handler) {
    Handler old = detail::handlerTable.at(static_cast<size_t>(code));
    detail::handlerTable.at(static_cast<size_t>(code)) = handler;
    return old;
}

}  // namespace kiv
