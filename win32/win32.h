// The platform interface of our window system in one include: the base types,
// the window system (user.h), graphics (gdi.h), the kernel services
// (kernel.h), the profile functions (profile.h), menus (menus.h), the
// clipboard (clipboard.h), the common dialogs (common_dialogs.h), the media
// control interface (media.h) and the small
// services (services.h). The test API of the headless back end is win32/headless.h.
#pragma once

#include "win32/base_types.h"
#include "win32/clipboard.h"
#include "win32/common_dialogs.h"
#include "win32/controls/controls.h"  // the standard and common controls
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/media.h"
#include "win32/menus.h"
#include "win32/profile.h"
#include "win32/services.h"
#include "win32/user.h"
