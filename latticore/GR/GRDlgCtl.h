// What the grid's compiled dialogs share: their controls made in the
// dialog's user units and stamped with the language classes, so that the
// language sees them as fields of the dialog; the hand-over of an event
// to a language override of handleMessage; the list and array texts they
// move about. (Their registration-table entries are in GRRegTable.h.)
#ifndef LATTICORE_GR_GRDLGCTL_H
#define LATTICORE_GR_GRDLGCTL_H

#include <cstdint>
#include <string>
#include <vector>

#include "GRBase.h"
#include "drovan/values.h"
#include "drovan/windows.h"

class cQelArray;
class cQelComboBox;
class cQelGroupBox;
class cQelListBox;
class cQelPushButton;
class cQelRadioButton;
class cQelRadioButtonBox;
class cQelScreenWindow;
class cQelScrollBar;
class cQelSeparator;
class cQelStaticText;
class cQelTextEdit;
class cQelUserDrawingArea;
class cQelWindow;

// The language part of a dialog's handleMessage (see
// Qel_OfferEventToLanguage); true when the event is done with.
bool Grd_DlgOfferToLanguage(cQelUserDialogWindow *dlg, std::int32_t flag, std::int32_t *key,
                            cQelObject *source, std::int32_t message, std::int32_t param1, Any param2);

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

// The constructor entry of a dialog class whose language class is known
// only once the native object is stamped: it is made hidden and shown
// after the stamp.
template <typename D>
D *Grd_DialogInit(cQelObject *, cQelScreenWindow *parent, char *title, double x, double y, double width,
                  double height, std::int32_t visible, std::int32_t style, std::int32_t units) {
  auto *d = Qel_NewForLanguage<D>(parent, title, x, y, width, height, 0, style, units);
  if (visible)
    d->show();
  return d;
}

// The registered handleMessage of a dialog class: (w, message, param1, param2).
template <typename D>
void Grd_DialogHandleMessage(std::int32_t flag, D *self, cQelObject *source, std::int32_t message,
                             std::int32_t param1, Any param2) {
  Qel_CheckWindowAlive(self);
  self->handleMessage(flag, source, message, param1, param2);
}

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
cQelTextEdit *Grd_TextEdit(cQelWindow *parent, GrdBox b, std::int32_t visible, const char *text = "");
// Single or multiple selection, visible.
cQelListBox *Grd_ListBox(cQelWindow *parent, GrdBox b, bool multiple);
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

// Items of a list; positions selected in a list, ascending.
std::vector<std::string> Grd_ListItems(cQelListBox *list);
std::vector<std::int32_t> Grd_ListSelection(cQelListBox *list);
// The strings of an array (none for NIL), and the reverse.
std::vector<std::string> Grd_Strings(cQelArray *array);
cQelArray *Grd_StringArray(const std::vector<std::string> &strings);

// Type identifiers of the dialog classes the grid's module registers
// (0 before registration).
extern int16_t gGrd_ColsVisibleDlgID;
extern int16_t gGrd_SortDlgID;
extern int16_t gGrd_GoToDlgID;

// Registration of those dialog classes, by phase of the module.
void Grd_DialogsPhase1();
void Grd_DialogsPhase2();
void Grd_DialogsPhase3();

#endif
