// ReportDialog: the printed-report wizard. Five stacked pages collect the
// settings of a report (which records, font size, fields and their order,
// image size and labels, sort order, up to two indexes) into a
// ReportWizardData record; it prints nothing and changes neither the
// collection nor a preference. When gReportWizardData holds the settings
// of a previous pass, every page starts from them and the wizard opens on
// its first step.
#ifndef TALLYHALL_REPORTWIZARD_H
#define TALLYHALL_REPORTWIZARD_H

#include <cstdint>
#include <string>
#include <vector>

#include "forms/WizardDialog.h"

class cQelComboBox;
class cQelGroupBox;
class cQelListBox;
class cQelPushButton;
class cQelRadioButton;
class cQelRadioButtonBox;
class cQelSeparator;
class cQelStaticText;
class cQelTextEdit;
class ReportWizardData;

class ReportDialog : public WizardDialog {
public:
  // Modes of refreshFieldList.
  static constexpr std::int32_t kListView = 76, kChosenNow = 67, kProfile = 80;

  ReportDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width, double height,
               std::int32_t visible, std::int32_t style, std::int32_t units);
  // Made hidden, as the printed report makes it.
  static ReportDialog *create(cQelScreenWindow *parent);

  virtual void setCurrentSubset(std::int32_t dispatch, char *subset);
  virtual ReportWizardData *wizardData(std::int32_t dispatch);
  virtual std::int32_t didCancel(std::int32_t dispatch);
  virtual void refreshFieldList(std::int32_t dispatch, std::int32_t mode);
  virtual void ReportDialog_Initialize(std::int32_t dispatch);
  virtual void pb_Cancel1_Click(std::int32_t dispatch);
  virtual void pb_Cancel2_Click(std::int32_t dispatch);
  virtual void rb_fullCollection_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void rb_subsetOnly_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void pb_Cancel3_Click(std::int32_t dispatch);
  virtual void rb_currentFields_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void rb_customFields_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void rb_useProfile_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void combo_profile_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void pb_selectFields_Click(std::int32_t dispatch);
  virtual void pb_Cancel4_Click(std::int32_t dispatch);
  virtual void rb_currentSort_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void rb_sortByField_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void pb_finish_Click(std::int32_t dispatch);
  virtual void pb_Cancel5_Click(std::int32_t dispatch);
  virtual void combo_index1_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void combo_index2_ValueChanged(std::int32_t dispatch, std::int32_t value);

  // ---- Page 1 ----
  cQelStaticText *lbl_instructions1 = nullptr;
  cQelStaticText *lbl_instructions2 = nullptr;
  cQelStaticText *lbl_instructions3 = nullptr;
  cQelStaticText *lbl_instructions4 = nullptr;
  cQelStaticText *lbl_instructions5 = nullptr;
  cQelStaticText *lbl_instructions6 = nullptr;
  cQelStaticText *lbl_instructions7 = nullptr;
  // ---- Page 2: scope and font size ----
  cQelRadioButtonBox *rbox_subset = nullptr;
  cQelRadioButton *rb_fullCollection = nullptr;
  cQelRadioButton *rb_subsetOnly = nullptr;
  cQelGroupBox *grp_subset = nullptr;
  cQelStaticText *lbl_subsetChoice = nullptr;
  cQelComboBox *combo_subset = nullptr;
  cQelStaticText *lbl_noSubsetsDefined = nullptr;
  cQelSeparator *sep6 = nullptr;
  cQelStaticText *label39 = nullptr;
  cQelRadioButtonBox *rbox_fontSize = nullptr;
  cQelRadioButton *rb_smallFont = nullptr;
  cQelRadioButton *rb_mediumFont = nullptr;
  cQelRadioButton *rb_largeFont = nullptr;
  // ---- Page 3: fields and images ----
  cQelRadioButtonBox *rbox_fields = nullptr;
  cQelRadioButton *rb_currentFields = nullptr;
  cQelRadioButton *rb_customFields = nullptr;
  cQelRadioButton *rb_useProfile = nullptr;
  cQelPushButton *pb_selectFields = nullptr;
  cQelGroupBox *grp_fieldProfile = nullptr;
  cQelStaticText *lbl_profileChoice = nullptr;
  cQelComboBox *combo_profile = nullptr;
  cQelStaticText *lbl_noProfilesDefined = nullptr;
  cQelStaticText *lbl_fieldsUsed = nullptr;
  cQelListBox *list_fields = nullptr;
  cQelGroupBox *grp_imageFields = nullptr;
  cQelStaticText *lbl_imageFields = nullptr;
  cQelCheckBox *cb_omitImageLabel = nullptr;
  cQelStaticText *lbl_imageSize = nullptr;
  cQelTextEdit *txt_imageHeight = nullptr;
  cQelStaticText *lbl_imageWidth = nullptr;
  cQelTextEdit *txt_imageWidth = nullptr;
  // ---- Page 4: sort order ----
  cQelRadioButtonBox *rbox_sort = nullptr;
  cQelRadioButton *rb_currentSort = nullptr;
  cQelRadioButton *rb_sortByField = nullptr;
  cQelStaticText *lbl_currentSortOrder = nullptr;
  cQelGroupBox *grp_sort = nullptr;
  cQelStaticText *lbl_sortField = nullptr;
  cQelComboBox *combo_sort = nullptr;
  cQelRadioButtonBox *rbox_sortDirection = nullptr;
  cQelRadioButton *rb_ascending = nullptr;
  cQelRadioButton *rb_descending = nullptr;
  // ---- Page 5: indexes ----
  cQelStaticText *lbl_index1 = nullptr;
  cQelStaticText *lbl_indexBy1 = nullptr;
  cQelComboBox *combo_index1 = nullptr;
  cQelCheckBox *cb_index1 = nullptr;
  cQelStaticText *lbl_index2 = nullptr;
  cQelStaticText *lbl_indexBy2 = nullptr;
  cQelComboBox *combo_index2 = nullptr;
  cQelCheckBox *cb_index2 = nullptr;

  ReportWizardData *myWizardData = nullptr;
  cQelArray *myCurrentListFields = nullptr;
  char *myCurrentSubset;
  std::int32_t myDidCancel = 1;
  char *myIDVariableName;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  void buildPage1();
  void buildPage2();
  void buildPage3();
  void buildPage4();
  void buildPage5();
  void cancel();
  // The list-columns dialog on the fields chosen now.
  void chooseFields();
  // Leaving the fields page: true when its entries pass.
  bool fieldsPagePasses();
  // The fields page is left, either way, only when its entries pass.
  bool mayLeave(std::int32_t page, Turn turn) override;
  void initSubsets(ReportWizardData *previous);
  void initProfiles();
  void initFieldChoice(ReportWizardData *previous);
  void initSortPage(ReportWizardData *previous, const std::vector<std::string> &candidates);
  void initIndexes(ReportWizardData *previous, const std::vector<std::string> &candidates);
  void indexChanged(cQelComboBox *combo, cQelCheckBox *box, std::int32_t position);
  // The wizard's fields in field order, hidden ones left out.
  std::vector<std::string> visibleFieldNames();
};

extern std::int16_t gTally_ReportDialogID;

// A size box's text as the wizard accepts it: a whole number from 10 to
// 500 by the core's integer rules (0x20 is 32, a leading 0 octal), blanks
// and tabs trimmed; -1 otherwise.
std::int32_t Tally_ReportImageSize(const std::string &text);

#endif
