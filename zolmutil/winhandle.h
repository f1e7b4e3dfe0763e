// Window handles for programs: conversion between the core's window objects
// and the handles of the window layer, so that a program can work with
// handles that other code hands out.
//
// The window layer's handles are numbers below 2^31, so a program holds
// them in longs as they are: 0 is no handle, and a number that names no
// window gives no window object.
#ifndef ZOLMUTIL_WINHANDLE_H
#define ZOLMUTIL_WINHANDLE_H

#include <cstdint>

#include "drovan/platform.h"

class cQelWindow;
class cQelScreenWindow;

// C linkage, so that callers that load the library by hand find them by
// their names.
extern "C" {

// The long of a handle (0 for null), and the handle of a long (null for
// 0 or less).
int32_t Zolm_HandleNumber(HWND hwnd);
HWND Zolm_NumberHandle(int32_t number);

// The window object of a handle's number, or null for a handle that is no
// window, a window of another thread, or one that is no window of the core.
cQelWindow *cwHandleToWindow(int32_t h);
// The number of the window's handle: with handleType 1 that of a screen
// window's frame (0 for any other window), else of the window itself; 0
// for null.
int32_t cwWindowToHandle(cQelWindow *w, int32_t handleType);
// The window object of the foreground window, internal windows replaced by
// their parents; null when there is none.
cQelWindow *cwForegroundWindow();
// The screen window that contains the window with the keyboard focus.
cQelScreenWindow *cwFocusWindow();

} // extern "C"

#endif
