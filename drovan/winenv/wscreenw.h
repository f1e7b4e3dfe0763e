// cQelScreenWindow, a top-level window of the toolkit, is declared in
// drovan/toolkit.h, which the compiled libraries use as well; here is what
// only the core uses: the style bits, the MDI commands and the state the
// window procedures share.
#ifndef DROVAN_WINENV_WSCREENW_H
#define DROVAN_WINENV_WSCREENW_H

#include "drovan/toolkit.h"
#include "winenv/wwindow.h"

// cwWindowStyle bits.
constexpr std::int32_t kQelWinCanResize = 1;
constexpr std::int32_t kQelWinCanClose = 2;
constexpr std::int32_t kQelWinCanZoom = 4;
constexpr std::int32_t kQelWinHasTitle = 8;
constexpr std::int32_t kQelWinHasHScroll = 16;
constexpr std::int32_t kQelWinHasVScroll = 32;
constexpr std::int32_t kQelWinIsMDIMember = 256;

// cwMDIMenu commands.
constexpr std::int32_t kQelMDITileHorizontal = 16385;
constexpr std::int32_t kQelMDITileVertical = 16386;
constexpr std::int32_t kQelMDICascade = 16387;
constexpr std::int32_t kQelMDIArrangeIcons = 16388;
constexpr std::int32_t kQelMDICloseAll = 16389;
constexpr std::int32_t kQelMDICancelCloseAll = 16390;

// Identifiers of the MDI client and of its first child.
constexpr int kQelMDIClientID = 3244;
constexpr UINT kQelMDIFirstChildID = 16640;

// ---- Library state the procedures share ----
// The dialog whose modal loop runs, or null.
extern cQelScreenWindow *gQel_ModalDialog;
// Set while a modal dialog of the layer runs (alerts, file and print dialogs).
extern std::int32_t gQel_ModalDialogFlag;
// Set while a combo box list is dropped down.
extern std::int32_t gQel_ComboDroppedDown;
// Set by the MDI "cancel close all" command.
extern std::int32_t gQel_CancelCloseAll;

// A bar of the window's frame (wscroll.cpp): a scroll-bar control in the
// shell along the client area's right (vertical) or bottom edge, range
// 0..99, that the window records as its own.
cQelScrollBar *Qel_ScrollBar(cQelWindow *parent, std::int32_t vertical);

// A window shown with no control chosen for the keyboard gives it to its
// first editor or text field (shown, enabled, not read-only), so that what
// is typed right away is not lost; null when it has none and keeps the
// keys itself.
cQelControl *Qel_wFirstTextControl(cQelScreenWindow *window);

// The object's part of a window's end, the same whether the window was
// destroyed itself or went with the window that owns it (a dialog with
// its owner): its timers, bars and drawing port go, its parent forgets
// it, it counts as destroyed and, withMenuBar, its menus go too.
void Qel_wEndScreenObject(cQelScreenWindow *window, bool withMenuBar);

#endif
