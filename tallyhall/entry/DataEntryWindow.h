// DataEntryWindow: the window in which the user adds records to the open
// collection or edits one record, field by field. The fields are laid out
// in detail order, two half-row fields to a row; a command strip at the
// bottom stores, steps to the neighbouring records of the collection
// window's list, and copies fields to and from the collection's model
// record. The window's user data is the collection.
#ifndef TALLYHALL_DATAENTRYWINDOW_H
#define TALLYHALL_DATAENTRYWINDOW_H

#include <cstdint>
#include <string>
#include <vector>

#include "drovan/controls.h"
#include "drovan/windows.h"

class VornCollection;
class VornCollectionEntry;
class cQelArray;
class cQelDictionary;
class cQelEditor;
class cQelRectangle;
class cQelSeparator;

extern std::int16_t gTally_DataEntryWindowID;

class DataEntryWindow : public cQelProxyScreenWindow {
public:
  DataEntryWindow(const char *title, double x, double y, double width, double height, std::int32_t visible,
                  std::int32_t style, std::int32_t units);
  // A window of this class for native callers (typed for the language).
  static DataEntryWindow *create(const char *title = "Enter/Edit Data", double x = 1.12, double y = 3.38,
                                 double width = 46.88, double height = 31.5, std::int32_t visible = 0,
                                 std::int32_t style = 15, std::int32_t units = 4);

  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override;

  virtual void setEditRow(std::int32_t dispatch, std::int32_t rownum);
  virtual void setForAddingNewRecords(std::int32_t dispatch);
  virtual void setForOneRecordOnly(std::int32_t dispatch, std::int32_t flag);
  virtual std::int32_t updateOneRecord(std::int32_t dispatch);
  virtual std::int32_t forAdding(std::int32_t dispatch);
  virtual std::int32_t editRow(std::int32_t dispatch);
  virtual void insertFormattedText(std::int32_t dispatch, cQelEditor *edctl, char *txt);
  virtual char *foldedText(std::int32_t dispatch, cQelEditor *edctl, char *input,
                           std::int32_t forSpecialPaste);
  virtual char *unfoldedText(std::int32_t dispatch, char *input);
  // An image field's Browse or Test button: Test when label is "Test".
  virtual void handleBrowseTestButton(std::int32_t dispatch, cQelTextEdit *ed_ctl, char *label);
  virtual void DataEntryWindow_Initialize(std::int32_t dispatch);
  virtual void DataEntryWindow_Resize(std::int32_t dispatch, cQelRectangle *rect);
  virtual std::int32_t DataEntryWindow_Default(std::int32_t dispatch, cQelObject *source,
                                               std::int32_t message, std::int32_t param1, Any param2);
  virtual void DataEntryWindow_Timer(std::int32_t dispatch, Any value);
  virtual void DataEntryWindow_Close(std::int32_t dispatch);
  virtual void DataEntryWindow_Update(std::int32_t dispatch, cQelRectangle *rect);
  virtual void sb_vert_Scroll(std::int32_t dispatch, std::int32_t value);
  virtual void sb_vert_ScrollDrag(std::int32_t dispatch, std::int32_t value);
  virtual void pb_assign_Click(std::int32_t dispatch);
  virtual void pb_OK_Click(std::int32_t dispatch);
  virtual void pb_Cancel_Click(std::int32_t dispatch);
  virtual void pb_addAnother_Click(std::int32_t dispatch);
  virtual void pb_okPrevious_Click(std::int32_t dispatch);
  virtual void pb_okNext_Click(std::int32_t dispatch);
  virtual void pb_Help_Click(std::int32_t dispatch);
  virtual void cb_StayInSync_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void pb_saveModel_Click(std::int32_t dispatch);
  virtual void pb_copyModel_Click(std::int32_t dispatch);

  // The collection held as user data, or null.
  VornCollection *collection();
  // The field control at index i and its field.
  cQelControl *control(std::int32_t i);
  VornCollectionEntry *field(std::int32_t i);

  cQelScrollBar *sb_vert = nullptr;
  cQelGroupBox *grp_main = nullptr;
  cQelGroupBox *grp_view = nullptr; // clips grp_main to the part above the strip
  cQelPushButton *pb_TestImage = nullptr;
  cQelTextEdit *hidden_text = nullptr;
  cQelPushButton *pb_Browse = nullptr;
  cQelPushButton *pb_assign = nullptr;
  cQelGroupBox *grp_buttons = nullptr;
  cQelPushButton *pb_OK = nullptr;
  cQelPushButton *pb_Cancel = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelPushButton *pb_addAnother = nullptr;
  cQelPushButton *pb_okPrevious = nullptr;
  cQelPushButton *pb_okNext = nullptr;
  cQelPushButton *pb_Help = nullptr;
  cQelCheckBox *cb_StayInSync = nullptr;
  cQelPushButton *pb_saveModel = nullptr;
  cQelPushButton *pb_copyModel = nullptr;
  cQelArray *m_data_fields = nullptr;
  cQelArray *m_edit_controls = nullptr;
  cQelArray *m_strict_combobox = nullptr;
  cQelArray *m_special_buttons = nullptr;
  cQelControl *m_last_focus_control = nullptr;
  cQelControl *m_last_textedit_control = nullptr;
  cQelControl *m_IDNumber_control = nullptr;
  std::int32_t m_focus_editor_nlines = 0;
  std::int32_t m_focus_editor_lastlinelen = 0;
  std::int32_t m_n_edit_controls = 0;
  double m_scroll_unit_y_equiv = 0;
  double m_total_control_height = 0;
  std::int32_t m_edit_row = 0;
  std::int32_t m_nextIDNumber = -1;
  std::int32_t m_ForAddingMode = 0;
  std::int32_t m_ForOneRecordOnly = 0;
  // Set no more since the caret stays put; kept as registered fields, which the interface signature holds.
  cQelEditor *m_deferred_editor = nullptr;
  std::int32_t m_deferred_editor_x = 0;
  std::int32_t m_deferred_editor_y = 0;
  char *m_FontFamily;
  double m_FontSize = 10;
  std::int32_t m_initialized = 0;
  std::int32_t m_highlightCopyableFields = 0;
  cQelDictionary *myBackupXDictionary = nullptr;
  cQelDictionary *myBackupPDictionary = nullptr;
  cQelDictionary *myLabelDictionary = nullptr;
  // Values a field's control cannot hold whole (a one-line editor keeps
  // 256 characters), by control index, with the text the control showed
  // of each; empty where the control holds its value. Such a value is
  // stored whole unless the user changed the control.
  cQelArray *myKeptValues = nullptr;
  cQelArray *myKeptShown = nullptr;

  // ---- Shared by the window's files.
  enum class Kind { None, Editor, TextEdit, ComboBox };
  static Kind kindOf(cQelControl *c);
  // The text a control holds as the record stores it (Part of storing):
  // LongText unfolded, editors with their codes, others trimmed.
  std::string storedValue(std::int32_t i);
  // The control holds nothing: an editor with one empty line, a text edit
  // or combo box with only blanks and tabs.
  bool isEmptyControl(cQelControl *c);
  // Puts a stored value into field control i (fold for LongText; strict
  // picklists take only their own values, else `strictFallback` decides:
  // true empties, false keeps the text).
  void fillControl(std::int32_t i, const std::string &value, bool strictFallback);
  void clearControl(std::int32_t i);
  // Fills control i with a stored value and notes it when the control
  // cannot hold it whole; returns false then.
  bool fillKeeping(std::int32_t i, const std::string &value, bool strictFallback);
  // The user is told which fields keep values their controls cut.
  void tellKept(const std::vector<std::string> &names);
  // An editor's text rebuilt from a stored value.
  void setEditorText(cQelEditor *ed, const std::string &value, bool fold);
  std::string textOf(cQelControl *c);
  void setTextOf(cQelControl *c, const std::string &text);
  // All fields blank: the stop alert, true.
  bool refuseBlank();
  // Ends the window as its commands do (geometry kept unless told not).
  void endWindow(std::int32_t forAdding, std::int32_t didCancel, bool keepGeometry = true);
  void stepRecord(bool previous);
  void loadRecord(std::int32_t row);
  void setLabelFonts(cQelDictionary *model);
  // A note alert placed as the window's alerts are (its corner plus 1 inch).
  void windowAlert(const char *message, bool stop = false);
  std::int32_t collectionRecordCount();
  // The collection window, or null.
  cQelScreenWindow *collectionWindow();
  void restoreLinkTables();
  void writeGeometry();
  void runContextMenu(cQelEditor *ed, std::int32_t i, Any point);
  void runSpecialLink(cQelEditor *ed, std::int32_t i);
  void runPopupEditor(cQelEditor *ed, std::int32_t i);
  std::string fieldTextForMenu(cQelEditor *ed, std::int32_t i);
  std::int32_t indexOfControl(cQelObject *c);
  // One tick of the paste watch on the focused editor of field i.
  void trackPaste(cQelEditor *ed, std::int32_t i);

private:
  void buildControls();
  void layoutFields(VornCollection *coll);
  void calibrateScrolling(double overflow, double shown);
  void scrollFieldsTo(std::int32_t value);
  void computeNextID(VornCollection *coll);
};

// The record (array of strings) at row i of a collection's data, or null.
cQelArray *Tally_RecordAt(cQelArray *data, std::int32_t i);
// Stores a record at row i of a collection's data.
void Tally_SetRecordAt(cQelArray *data, std::int32_t i, cQelArray *record);

#endif
