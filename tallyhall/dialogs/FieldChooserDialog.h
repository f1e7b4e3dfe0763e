// FieldChooserDialog: the two-list field chooser that the sort, list-columns
// and field-profile dialogs share. The left list holds the fields not
// chosen (in field order), the right list the chosen ones in their order;
// buttons move fields across and up or down. Both lists are rebuilt from
// one table (myMasterDict: field name -> CollectionSortDialogInfo), whose
// chosen records always carry the positions 0 .. n-1 of the right list.
//
// The sort dialog's rows carry a direction mark (" (ASC)", " (DESC)") and
// its moves select every moved row; the other two select only the last.
#ifndef TALLYHALL_FIELDCHOOSERDIALOG_H
#define TALLYHALL_FIELDCHOOSERDIALOG_H

#include <cstdint>
#include <string>
#include <vector>

#include "forms/TallyDialog.h"

class CollectionSortDialogInfo;
class cQelListBox;
class cQelPushButton;
class cQelSeparator;
class cQelStaticText;

// The new order of a list's rows when the selected rows move up one place
// run by run (a run at the top stays): element i is the old position of
// the row that comes to position i. `selected` is ascending.
std::vector<std::int32_t> Tally_RunsMovedUp(std::int32_t count, const std::vector<std::int32_t> &selected);
// The mirror image: runs move down one place, a run at the bottom stays.
std::vector<std::int32_t> Tally_RunsMovedDown(std::int32_t count, const std::vector<std::int32_t> &selected);
// Moves the selected rows of a multiple-selection list up or down by runs,
// selects them again by their text and keeps the first visible row. Beeps
// and answers false when nothing or everything is selected.
bool Tally_MoveListRuns(cQelListBox *list, bool up);

// The up and down arrows of the chooser's buttons, 16 x 16, one bit deep.
void Tally_ArrowBitmap(cQelPushButton *button, bool up);

class FieldChooserDialog : public TallyDialog {
public:
  // withDirections: the sort dialog's rows and moves.
  FieldChooserDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                     double height, std::int32_t style, std::int32_t units, bool withDirections);

  virtual void updateButtons(std::int32_t dispatch);
  virtual void updateFieldList(std::int32_t dispatch);
  virtual void updateSortList(std::int32_t dispatch);
  virtual void lb_fields_ValueChanged(std::int32_t dispatch);
  virtual void lb_sortby_ValueChanged(std::int32_t dispatch);
  virtual void pb_toRight_Click(std::int32_t dispatch);
  virtual void pb_toRightDesc_Click(std::int32_t dispatch);
  virtual void pb_allRight_Click(std::int32_t dispatch);
  virtual void pb_toLeft_Click(std::int32_t dispatch);
  virtual void pb_allLeft_Click(std::int32_t dispatch);
  virtual void pb_up_Click(std::int32_t dispatch);
  virtual void pb_down_Click(std::int32_t dispatch);
  virtual void pb_toggle_Click(std::int32_t dispatch);
  virtual void pb_ok_Click(std::int32_t dispatch) = 0;
  virtual void pb_cancel_Click(std::int32_t dispatch) = 0;
  virtual void pb_Help_Click(std::int32_t dispatch) = 0;

  cQelListBox *lb_fields = nullptr;
  cQelStaticText *lbl_fields = nullptr;
  cQelListBox *lb_sortby = nullptr;
  cQelStaticText *lbl_sort = nullptr; // "Sort by:" or "Shown fields:"
  cQelPushButton *pb_toRight = nullptr;
  cQelPushButton *pb_toLeft = nullptr;
  cQelPushButton *pb_allLeft = nullptr;
  cQelPushButton *pb_up = nullptr;
  cQelPushButton *pb_down = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelPushButton *pb_ok = nullptr;
  cQelPushButton *pb_cancel = nullptr;
  cQelPushButton *pb_Help = nullptr;
  cQelPushButton *pb_toRightDesc = nullptr; // sort dialog only
  cQelPushButton *pb_toggle = nullptr;      // sort dialog only
  cQelPushButton *pb_allRight = nullptr;    // list-columns and profile dialogs
  cQelDictionary *myMasterDict = nullptr;

protected:
  // The layout of one chooser: where its two lists and their buttons go.
  struct Layout {
    GrdBox fieldsLabel, fields, toRight, toRightDesc, allRight, toLeft, allLeft;
    GrdBox sortLabel, sortby, up, toggle, down, sep, ok, cancel, help;
  };
  void buildChooser(const Layout &l, const char *fieldsLabel, const char *sortLabel,
                    const char *toRightLabel);
  // Routes the opening, the close box, the lists' and every button's
  // events; true when taken.
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;
  // The dialog-init and close-box handlers under the class's own names.
  virtual void initialize() = 0;
  virtual void closeBox() = 0;

  // A fresh, case-sensitive table.
  void resetTable();
  void addRecord(const char *name, std::int32_t editIndex, std::int32_t origPosition,
                 std::int32_t sortPosition, bool ascending = true);
  // The record of a field; raises the assertion error (naming `source`)
  // when the table has none.
  CollectionSortDialogInfo *record(const std::string &name);
  // The records of the right list, in its order.
  std::vector<CollectionSortDialogInfo *> chosen();
  // The text of a right-list row and the field name it shows.
  std::string rowText(const CollectionSortDialogInfo *r) const;
  std::string nameOfRow(const std::string &text) const;

  // The name the internal assertions give.
  const char *mySource = "FieldChooserDialog";

private:
  void moveRight(bool ascending);
  void renumberRight();
  void fillList(cQelListBox *list, bool right);
  bool myWithDirections;
};

// The registration rows the three chooser dialogs share, for a table that
// uses dvreg: the lists, the move buttons, OK and Cancel of class D (sortLabel: the registered name
// of lbl_sort) ...
#define TALLY_CHOOSER_FIELDS(D, sortLabel)                                                                   \
  field(kQelIDListBox, "lb_fields", offsetOf(&D::lb_fields)),                                                \
      field(kQelIDStaticText, "lbl_fields", offsetOf(&D::lbl_fields)),                                       \
      field(kQelIDListBox, "lb_sortby", offsetOf(&D::lb_sortby)),                                            \
      field(kQelIDStaticText, sortLabel, offsetOf(&D::lbl_sort)),                                            \
      field(kQelIDPushButton, "pb_toRight", offsetOf(&D::pb_toRight)),                                       \
      field(kQelIDPushButton, "pb_toLeft", offsetOf(&D::pb_toLeft)),                                         \
      field(kQelIDPushButton, "pb_allLeft", offsetOf(&D::pb_allLeft)),                                       \
      field(kQelIDPushButton, "pb_up", offsetOf(&D::pb_up)),                                                 \
      field(kQelIDPushButton, "pb_down", offsetOf(&D::pb_down)),                                             \
      field(kQelIDSeparator, "sep1", offsetOf(&D::sep1)),                                                    \
      field(kQelIDPushButton, "pb_ok", offsetOf(&D::pb_ok)),                                                 \
      field(kQelIDPushButton, "pb_cancel", offsetOf(&D::pb_cancel))
// ... the handlers of the lists and of the first move to the right ...
#define TALLY_CHOOSER_LIST_HANDLERS(D)                                                                       \
  virtualMethod(kVoid, "lb_fields_ValueChanged", thunk<&D::lb_fields_ValueChanged>(), nullptr),              \
      virtualMethod(kVoid, "lb_sortby_ValueChanged", thunk<&D::lb_sortby_ValueChanged>(), nullptr),          \
      virtualMethod(kVoid, "pb_toRight_Click", thunk<&D::pb_toRight_Click>(), nullptr)
// ... of the moves left, up and down ...
#define TALLY_CHOOSER_MOVE_HANDLERS(D)                                                                       \
  virtualMethod(kVoid, "pb_toLeft_Click", thunk<&D::pb_toLeft_Click>(), nullptr),                            \
      virtualMethod(kVoid, "pb_allLeft_Click", thunk<&D::pb_allLeft_Click>(), nullptr),                      \
      virtualMethod(kVoid, "pb_up_Click", thunk<&D::pb_up_Click>(), nullptr),                                \
      virtualMethod(kVoid, "pb_down_Click", thunk<&D::pb_down_Click>(), nullptr)
// ... and of OK, Cancel and Help.
#define TALLY_CHOOSER_DIALOG_HANDLERS(D)                                                                     \
  virtualMethod(kVoid, "pb_ok_Click", thunk<&D::pb_ok_Click>(), nullptr),                                    \
      virtualMethod(kVoid, "pb_cancel_Click", thunk<&D::pb_cancel_Click>(), nullptr),                        \
      virtualMethod(kVoid, "pb_Help_Click", thunk<&D::pb_Help_Click>(), nullptr)

#endif
