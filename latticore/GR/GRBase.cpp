// The grid's call-up test and the base body of subclass methods.
#include "GRBase.h"

#include "drovan/registration.h"

// Sets aside the type identifiers that the grid classes share and raises the error for a method
// its subclass did not supply.
int16_t gGrd_PointID = 0;
int16_t gGrd_RectID = 0;
int16_t gGrd_SelectionsID = 0;
int16_t gGrd_FormatterID = 0;
int16_t gGrd_ColorID = 0;
int16_t gGrd_RGBID = 0;
int16_t gGrd_HSVID = 0;
int16_t gGrd_FontID = 0;
int16_t gGrd_DrawingAreaID = 0;
int16_t gGrd_VornEntryID = 0;
int16_t gGrd_SortStructID = 0;
int16_t gGrd_CellAttrID = 0;
int16_t gGrd_ColAttrID = 0;
int16_t gGrd_BitmapLibraryID = 0;
int16_t gGrd_BitmapControlID = 0;
int16_t gGrd_ScrollBarID = 0;
int16_t gGrd_ScrollPaneID = 0;
int16_t gGrd_MultiGridMgrID = 0;

// Declared [[noreturn]], so the raise must leave this function; coming back to the caller would be
// undefined behaviour.
void Grd_Unimplemented(const char *cls, const char *method) {
  Qel_RuntimeError("Call to unimplemented method %s::%s", cls, method);
}
