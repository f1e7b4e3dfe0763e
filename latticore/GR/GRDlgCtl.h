// What the grid's compiled dialogs share: their controls made in the
// dialog's user units and stamped with the language classes, so that the
// language sees them as fields of the dialog, and the entries of their
// registration tables.
#ifndef LATTICORE_GR_GRDLGCTL_H
#define LATTICORE_GR_GRDLGCTL_H

#include <cstddef>
#include <cstdint>

#include "GRBase.h"
#include "corelang/any.h"
#include "corelang/langcpp.h"
#include "ui/udialog.h"

class cQelComboBox;
class cQelGroupBox;
class cQelPushButton;
class cQelRadioButton;
class cQelRadioButtonBox;
class cQelScrollBar;
class cQelSeparator;
class cQelStaticText;
class cQelTextEdit;
class cQelUserDrawingArea;
class cQelWindow;

// A compiled dialog whose events go to a language override of
// handleMessage first, then to its own handlers (dispatchEvent answers
// whether one took the event), then to the dialog window's handling.
class grdCompiledDialog : public cQelUserDialogWindow {
public:
  using cQelUserDialogWindow::cQelUserDialogWindow;
  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override;

protected:
  virtual bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) = 0;
};

// Geometry in the user units of the nearest window with a port.
struct GrdBox {
  double x, y, width, height;
};

cQelPushButton *Grd_PushButton(cQelWindow *parent, const char *label, GrdBox b);
cQelGroupBox *Grd_GroupBox(cQelWindow *parent, GrdBox b, std::int32_t visible);
// Alignment: 0 left, 1 centre, 2 right.
cQelStaticText *Grd_StaticText(cQelWindow *parent, const char *label, GrdBox b, std::int32_t visible,
                               std::int32_t alignment, std::int32_t autoResize = 0);
cQelComboBox *Grd_ComboBox(cQelWindow *parent, GrdBox b, std::int32_t editable, std::int32_t visible,
                           const char *contents = nullptr);
// Horizontal.
cQelScrollBar *Grd_ScrollBar(cQelWindow *parent, GrdBox b, std::int32_t value, std::int32_t min,
                             std::int32_t max, std::int32_t page);
// Vertical (stacked) or horizontal, always bordered.
cQelRadioButtonBox *Grd_RadioBox(cQelWindow *parent, GrdBox b, std::int32_t vertical, std::int32_t visible);
cQelRadioButton *Grd_RadioButton(cQelRadioButtonBox *box, const char *label, GrdBox b, std::int32_t on);
cQelSeparator *Grd_Separator(cQelWindow *parent, GrdBox b);
cQelTextEdit *Grd_TextEdit(cQelWindow *parent, GrdBox b, std::int32_t visible);
// In the units of the parent's top-level window.
cQelUserDrawingArea *Grd_DrawingArea(cQelWindow *parent, GrdBox b);

// The shown value of a level, as "%g" gives it.
char *Grd_LevelText(double level);
// The label of a static text.
void Grd_LabelSet(cQelWindow *label, const char *text);
// Shows or hides a control.
void Grd_ShowIf(cQelWindow *w, bool shown);
// The value of a control, 0 for none.
std::int32_t Grd_Value(cQelWindow *w);

// ---- Registration table entries ----

template <typename F> const void *Grd_RegEntry(F *f) { return reinterpret_cast<const void *>(f); }

#define GRDLG_BEGIN(cls) {kQelRegBeginClass, 0, 0, 0, cls, nullptr, nullptr, nullptr}
#define GRDLG_END(header)                                                                                     \
  {kQelRegEndClass, 0, 0, 0, header, nullptr, nullptr, nullptr}, {kQelRegEnd, 0, 0, 0, nullptr, nullptr, nullptr, nullptr}
#define GRDLG_INIT(cls, fn, text) {kQelRegConstructor, 0, 0, 0, cls, cls, Grd_RegEntry(&fn), text}
#define GRDLG_P(type, name) {kQelRegParameter, 0, 0, type, name, nullptr, nullptr, nullptr}
#define GRDLG_PN(typeName, name) {kQelRegParameter, 0, 0, kQelRegTypeByName, name, typeName, nullptr, nullptr}
#define GRDLG_PD(type, name, defaultType, text) {kQelRegParameter, 0, defaultType, type, name, nullptr, text, nullptr}
#define GRDLG_PND(typeName, name, defaultType, text)                                                          \
  {kQelRegParameter, 0, defaultType, kQelRegTypeByName, name, typeName, text, nullptr}
// The parameters of a dialog's constructor after the parent, with the
// dialog's own title, place and size as defaults (invisible, style 10, in
// characters).
#define GRDLG_DIALOG_PARMS(title, x, y, width, height)                                                        \
  GRDLG_PN("cwScreenWindow", "parent"), GRDLG_PD(kQelTypeString, "title", kQelTypeString, title),             \
      GRDLG_PD(kQelTypeDouble, "x", kQelTypeDouble, x), GRDLG_PD(kQelTypeDouble, "y", kQelTypeDouble, y),     \
      GRDLG_PD(kQelTypeDouble, "width", kQelTypeDouble, width),                                               \
      GRDLG_PD(kQelTypeDouble, "height", kQelTypeDouble, height),                                             \
      GRDLG_PD(kQelRegTypeBoolean, "visible", kQelTypeLong, "0"),                                             \
      GRDLG_PND("cwWindowStyle", "windowstyles", kQelTypeLong, "10"),                                         \
      GRDLG_PND("cwWindowCoords", "coordinates", kQelTypeLong, "4")
#define GRDLG_M(type, name, member) {kQelRegVirtualMethod, 0, 0, type, name, nullptr, Grd_Entry<member>(), nullptr}
#define GRDLG_MN(typeName, name, member)                                                                       \
  {kQelRegVirtualMethod, 0, 0, kQelRegTypeByName, name, typeName, Grd_Entry<member>(), nullptr}
// A field holding an object of the named class; fields holding windows
// are read-only to the language.
#define GRDLG_FIELD(cls, field, typeName)                                                                      \
  {kQelRegField, 0, static_cast<int16_t>(offsetof(cls, field)), kQelRegTypeByName, #field, typeName, nullptr, nullptr}
#define GRDLG_FIELDT(cls, field, type)                                                                         \
  {kQelRegField, 0, static_cast<int16_t>(offsetof(cls, field)), type, #field, nullptr, nullptr, nullptr}

#endif
