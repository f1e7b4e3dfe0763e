// The registration steps of this area's classes: the language's window, control, menu, device and
// printer-window classes, and the window enumerations. The top of the library hands them to the core,
// which runs them in its order (Qel_FinishClassSyms).
#ifndef DROVAN_UI_CLASSSTEPS_H
#define DROVAN_UI_CLASSSTEPS_H

#include <cstdint>

void Qel_DefineWindowEnums();
void Qel_FinishWindowSyms();
void Qel_FinishScreenWindowSyms();
void Qel_FinishApplicationSyms();
void Qel_FinishDialogWindowSyms();
void Qel_FinishControlSyms();
void Qel_FinishPushButtonSyms();
void Qel_FinishCheckBoxSyms();
void Qel_FinishRadioButtonSyms();
void Qel_FinishScrollBarSyms();
void Qel_FinishSeparatorSyms();
void Qel_FinishStaticTextSyms();
void Qel_FinishTextEditSyms();
void Qel_FinishGroupBoxSyms();
void Qel_FinishRadioButtonBoxSyms();
void Qel_FinishListBoxSyms();
void Qel_FinishComboBoxSyms();
void Qel_FinishEditorSyms();
void Qel_FinishStatusBarSyms();
void Qel_FinishToolBarSyms();
void Qel_FinishToolButtonSyms();
void Qel_FinishToolSeparatorSyms();
void Qel_FinishDrawingAreaSyms();
void Qel_FinishMenuItemSyms();
void Qel_FinishMenuToggleSyms();
void Qel_FinishMenuSeparatorSyms();
void Qel_FinishMenuSyms();
void Qel_FinishMenuBarSyms();
void Qel_FinishMenuPopupSyms();
void Qel_FinishDeviceSyms();
void Qel_FinishScreenSyms();
void Qel_FinishPrinterSyms();
void Qel_FinishPrinterWindowSyms();

// The native instance size of a window class the language may subclass (type
// identifier id), for the class table.
std::int32_t Qel_OwnerClassSize(std::int16_t id);

#endif
