// What the grid library's dialogs share: their controls made in the
// dialog's own units, the hand-over of an event to a language override of
// handleMessage, and the list-box texts they move about.
#ifndef LATTICORE_GR_GRDLGUTIL_H
#define LATTICORE_GR_GRDLGUTIL_H

#include <cstdint>
#include <string>
#include <vector>

#include "corelang/any.h"

class cQelArray;
class cQelComboBox;
class cQelGroupBox;
class cQelListBox;
class cQelObject;
class cQelPushButton;
class cQelStaticText;
class cQelTextEdit;
class cQelUserDialogWindow;
class cQelWindow;

// Type identifiers of the dialog classes (0 before registration).
extern int16_t gGrd_ColsVisibleDlgID;
extern int16_t gGrd_SortDlgID;
extern int16_t gGrd_GoToDlgID;

// Controls of a dialog, placed and sized in the dialog's units, visible.
cQelPushButton *Grd_DlgButton(cQelWindow *dlg, const char *label, double x, double y, double width, double height);
cQelStaticText *Grd_DlgLabel(cQelWindow *dlg, const char *text, double x, double y, double width, double height);
cQelGroupBox *Grd_DlgGroup(cQelWindow *dlg, double x, double y, double width, double height);
cQelListBox *Grd_DlgList(cQelWindow *dlg, bool multiple, double x, double y, double width, double height);
cQelTextEdit *Grd_DlgTextEdit(cQelWindow *dlg, const char *text, double x, double y, double width, double height);
cQelComboBox *Grd_DlgComboBox(cQelWindow *dlg, double x, double y, double width, double height);

// The language part of a dialog's handleMessage (see
// Qel_OfferEventToLanguage); true when the event is done with.
bool Grd_DlgOfferToLanguage(cQelUserDialogWindow *dlg, std::int32_t flag, std::int32_t *key, cQelObject *source,
                            std::int32_t message, std::int32_t param1, Any param2);

// Items of a list; positions selected in a list, ascending.
std::vector<std::string> Grd_ListItems(cQelListBox *list);
std::vector<std::int32_t> Grd_ListSelection(cQelListBox *list);
// The strings of an array (none for NIL), and the reverse.
std::vector<std::string> Grd_Strings(cQelArray *array);
cQelArray *Grd_StringArray(const std::vector<std::string> &strings);

// Registration of the dialog classes, by phase of the module.
void Grd_DialogsPhase1();
void Grd_DialogsPhase2();
void Grd_DialogsPhase3();

#endif
