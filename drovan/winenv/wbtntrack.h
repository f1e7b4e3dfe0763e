// The mouse on the toolkit's own buttons in language windows: a press takes
// the focus and the mouse and arms the button, moves tell whether the
// pointer is still over it, and the release lets the mouse go. Push
// buttons and check boxes show the pressed state each in their own way.
#ifndef DROVAN_WINENV_WBTNTRACK_H
#define DROVAN_WINENV_WBTNTRACK_H

#include "win32/wintypes.h"

class cQelControl;

// The focus and the mouse for a press on `button`; false when the focus
// stayed elsewhere (nothing else happens then).
bool Qel_wButtonPress(cQelControl *button);
// The press is armed: the screen window holds the left button down and the
// parent hears the arm event.
void Qel_wButtonArm(cQelControl *button);
// True while `button` has the mouse; `over` tells whether the pointer at
// `lParam` lies on it.
bool Qel_wButtonTracks(cQelControl *button, LPARAM lParam, bool *over);
// The release: false when the button did not have the mouse.
bool Qel_wButtonRelease(cQelControl *button);
// Escape: the button lets the mouse go.
void Qel_wButtonCancel(cQelControl *button);

#endif
