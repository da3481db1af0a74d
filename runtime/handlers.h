// The handlers of the HandlerTable, grouped by the module they forward to.
#pragma once

#include <cstdint>

namespace kiv {

// Session and services (handlers_session.cpp)
int16_t HandleNoOperation(uint8_t* block);
// Each function declared here, except HostScreenControlUsed, is stored in the table under the code
// of the same name. Changing a parameter or return type therefore breaks the build there, since
// the function no longer converts to Handler.
int16_t HandleEndSession(uint8_t* block);
int16_t HandleNotAvailable(uint8_t* block);
int16_t HandleGetVersion(uint8_t* block);
int16_t HandleQueryDisplayKind(uint8_t* block);
int16_t HandleSetPrefix(uint8_t* block);
int16_t HandleNewStoreSegment(uint8_t* block);
int16_t HandleSetConfigurationText(uint8_t* block);
int16_t HandleSetTypeAhead(uint8_t* block);
int16_t HandleRunEditor(uint8_t* block);

// The screen-command interpreter (handlers_host_screen.cpp)
int16_t HandleHostScreenCommand(uint8_t* block);
int16_t HandleSetHostKeyList(uint8_t* block);
int16_t HandleSetHostSecondKeyList(uint8_t* block);
int16_t HandleControlHostScreen(uint8_t* block);
// A plain query and not a handler: it takes no block, returns bool and has no slot in the table,
// so no function code leads to it.
bool HostScreenControlUsed();  // CONTROL-HOST-SCREEN was called

// Panel libraries (handlers_library.cpp)
int16_t HandleOpenLibrary(uint8_t* block);
int16_t HandleCreateLibrary(uint8_t* block);
int16_t HandleCloseLibrary(uint8_t* block);
// The member meant here belongs to a panel library; it is not a member field of a group as in
// runtime/group_record.h.
int16_t HandleDeleteMember(uint8_t* block);
int16_t HandleSetIconBaseName(uint8_t* block);

// Panels (handlers_panel.cpp)
int16_t HandleLoadPanel(uint8_t* block);
int16_t HandleSetPanel(uint8_t* block);
int16_t HandleGetPanel(uint8_t* block);
int16_t HandleSetCurrentPanel(uint8_t* block);
int16_t HandleWritePanel(uint8_t* block);
int16_t HandleCopyPanel(uint8_t* block);
int16_t HandleBindDataArea(uint8_t* area);
// The four bind handlers of a panel name their argument area and not block. The type is the same
// byte pointer, so the compiler does not notice when one is passed for the other.
int16_t HandleBindControlArea(uint8_t* area);
int16_t HandleBindColourArea(uint8_t* area);
int16_t HandleBindStateArea(uint8_t* area);
int16_t HandleRestorePanel(uint8_t* block);
int16_t HandleNextLibraryPanel(uint8_t* block);
int16_t HandleWriteObjectPart(uint8_t* block);
int16_t HandleLoadAndShowPanel(uint8_t* block);
int16_t HandleDisplayPanel(uint8_t* block);
int16_t HandleClosePanel(uint8_t* block);

// Windows (handlers_window.cpp)
int16_t HandleOpenWindow(uint8_t* block);
int16_t HandleSetWindow(uint8_t* block);
int16_t HandleGetWindow(uint8_t* block);
int16_t HandleSelectWindow(uint8_t* block);
int16_t HandleActivateWindow(uint8_t* block);
int16_t HandleClearWindow(uint8_t* block);
int16_t HandleCloseWindow(uint8_t* block);
int16_t HandleShowWindow(uint8_t* block);
int16_t HandleRefreshWindow(uint8_t* block);

// Fields (handlers_field.cpp)
int16_t HandleSetField(uint8_t* block);
int16_t HandleGetField(uint8_t* block);
int16_t HandleDeleteField(uint8_t* block);
int16_t HandleNextField(uint8_t* block);
int16_t HandleSetListPosition(uint8_t* block);
int16_t HandleGetControlValue(uint8_t* block);
int16_t HandleRefreshField(uint8_t* block);

// Static items (handlers_static.cpp)
int16_t HandleSetStaticItem(uint8_t* block);
int16_t HandleGetStaticItem(uint8_t* block);
int16_t HandleNextStaticItem(uint8_t* block);
int16_t HandleDeleteStaticItem(uint8_t* block);

// Groups (handlers_group.cpp)
int16_t HandleSetGroup(uint8_t* block);
// GetGroup answers 0, or 1 when no group has the id. Its block takes 2 + 12 + 14 + 48 = 76 bytes
// before part D: result word, length table, part B and part C. L3 gives the size of D; two member
// ids and a one-letter title need 2 x 2 + 1 = 5 bytes, made even as 6.
int16_t HandleGetGroup(uint8_t* block);
// The result word is input as well as output: -1 there restarts the walk, and an answer of 1 marks
// its end. The group module keeps the position, not the block, so two walks made in turn would
// move the same position.
int16_t HandleNextGroup(uint8_t* block);
// DeleteGroup answers 1 when the group is absent, so deleting one existing id twice in a row gives
// 0 and then 1.
int16_t HandleDeleteGroup(uint8_t* block);

// Repeat groups (handlers_repeat_group.cpp)
int16_t HandleSetRepeatGroup(uint8_t* block);
int16_t HandleGetRepeatGroup(uint8_t* block);
int16_t HandleDeleteRepeatGroup(uint8_t* block);
// Takes a block, unlike the bind handlers of a panel, whose argument is named area.
int16_t HandleBindRepeatGroupAreas(uint8_t* block);
int16_t HandleGetRepeatGroupPosition(uint8_t* block);

// Companion windows (handlers_companion.cpp)
int16_t HandleResizeCompanion(uint8_t* block);
int16_t HandleSelectCompanion(uint8_t* block);
int16_t HandleSelectCompanionOwner(uint8_t* block);
int16_t HandleDetachCompanion(uint8_t* block);
// The converse (handlers_converse.cpp)
int16_t HandleConverse(uint8_t* block);
int16_t HandleDisplayAndConverse(uint8_t* block);

// Menus (handlers_menu.cpp)
int16_t HandleSetMenu(uint8_t* block);
int16_t HandleLoadMenu(uint8_t* block);
int16_t HandleWriteMenu(uint8_t* block);
int16_t HandleGetMenu(uint8_t* block);
int16_t HandleSetMenuItem(uint8_t* block);
int16_t HandleGetMenuItem(uint8_t* block);
int16_t HandleInsertMenuItem(uint8_t* block);
int16_t HandleDeleteMenuItem(uint8_t* block);
int16_t HandleRemoveMenu(uint8_t* block);

// Fonts and colours (handlers_font.cpp)
int16_t HandleSetFont(uint8_t* block);
int16_t HandleGetFont(uint8_t* block);
int16_t HandleSaveFontTable(uint8_t* block);
int16_t HandleDefineColour(uint8_t* block);
int16_t HandleGetColour(uint8_t* block);
int16_t HandleSaveColourTable(uint8_t* block);

// Services of the display layer (handlers_services.cpp)
int16_t HandleMessageBox(uint8_t* block);
int16_t HandlePutClipboard(uint8_t* block);
int16_t HandleGetClipboard(uint8_t* block);
int16_t HandleSetMousePointer(uint8_t* block);
int16_t HandleFontDialog(uint8_t* block);
int16_t HandleColourDialog(uint8_t* block);
int16_t HandleFileDialog(uint8_t* block);
// DRAW_PANEL and DISPLAY_PANEL are different codes; this one belongs to the display layer's
// services, while HandleDisplayPanel stands with the panel handlers.
int16_t HandleDrawPanel(uint8_t* block);
// The digit is part of the name: requests 2 and 3 are separate codes with separate handlers, not
// one handler that is given a number.
int16_t HandleCustomControlRequest2(uint8_t* block);
int16_t HandleCustomControlRequest3(uint8_t* block);
int16_t HandleRunProgram(uint8_t* block);
int16_t HandleSetOutsideParent(uint8_t* block);

}  // namespace kiv
