// The debugger's inspectors of the window classes: a few rows of the
// class's own, then the current graphics attributes of the window's port.
#ifndef DROVAN_UI_UINSPECT_H
#define DROVAN_UI_UINSPECT_H

#include <cstdint>

class cQelPort;
class cQelStructSym;

// Create each class's viewer and attach it to its class record.
void Qel_AttachScreenWindowViewer(cQelStructSym *cls);
void Qel_AttachDialogWindowViewer(cQelStructSym *cls);
void Qel_AttachDrawingAreaViewer(cQelStructSym *cls);
// The printer window's two rows are its page size (the port's size in pixels).
void Qel_AttachPrinterWindowViewer(cQelStructSym *cls);

// Graphics row `row` (0 to 21) of a port: its label, and its value as a new
// collected string. A row outside 0 to 21 is an assertion error.
const char *Qel_GraphicsRowLabel(std::int32_t row);
char *Qel_GraphicsRowValue(cQelPort *port, std::int32_t row);

#endif
