// HTMLDialog ("Web Site Creation Wizard"): the five pages that collect the
// settings of a generated web site into an HTMLWizardData: the output
// folder (a parent folder and a folder name), the records (the collection
// or one subset), the fields and their order, the largest image size, the
// order of the pages and up to three fields of the index page. It writes no
// file; Finish keeps the parent folder in ZOLM_HTML_WIZARD_PARENT_DIR.
//
// With gHTMLWizardData set (the user went back after a test page) the pages
// start from those settings and the wizard opens on its first step.
#ifndef TALLYHALL_HTMLDIALOG_H
#define TALLYHALL_HTMLDIALOG_H

#include <cstdint>
#include <string>
#include <vector>

#include "forms/WizardDialog.h"

class cQelListBox;
class cQelSeparator;

extern std::int16_t gTally_HTMLDialogID;

class HTMLDialog : public WizardDialog {
public:
  HTMLDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width, double height,
             std::int32_t visible, std::int32_t style, std::int32_t units);
  // Made hidden, as the web-site command makes it.
  static HTMLDialog *create(cQelScreenWindow *parent, const char *title = "Web Site Creation Wizard",
                            double x = 0.56, double y = 3.12, double width = 40, double height = 25);

  virtual void setCurrentSubset(std::int32_t dispatch, char *subset);
  virtual HTMLWizardData *wizardData(std::int32_t dispatch);
  virtual std::int32_t didCancel(std::int32_t dispatch);
  virtual void refreshFieldList(std::int32_t dispatch, std::int32_t mode);
  virtual void HTMLDialog_Initialize(std::int32_t dispatch);
  virtual void pb_Cancel1_Click(std::int32_t dispatch);
  virtual void pb_Cancel2_Click(std::int32_t dispatch);
  virtual void rb_fullCollection_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void rb_subsetOnly_ValueChanged(std::int32_t dispatch, std::int32_t value);
  virtual void pb_browse_Click(std::int32_t dispatch);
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

  // Page 1.
  cQelStaticText *lbl_instructions1 = nullptr, *lbl_instructions2 = nullptr, *lbl_instructions2_5 = nullptr,
                 *lbl_instructions3 = nullptr, *lbl_instructions4 = nullptr, *lbl_instructions5 = nullptr,
                 *lbl_instructions6 = nullptr, *lbl_instructions7 = nullptr;
  // Page 2.
  cQelStaticText *label39 = nullptr, *label40 = nullptr;
  cQelTextEdit *txt_parentDir = nullptr;
  cQelPushButton *pb_browse = nullptr;
  cQelTextEdit *txt_folderName = nullptr;
  cQelRadioButtonBox *rbox_subset = nullptr;
  cQelRadioButton *rb_fullCollection = nullptr;
  cQelRadioButton *rb_subsetOnly = nullptr;
  cQelGroupBox *grp_subset = nullptr;
  cQelComboBox *combo_subset = nullptr;
  cQelStaticText *lbl_noSubsetsDefined = nullptr;
  // Page 3.
  cQelRadioButtonBox *rbox_fields = nullptr;
  cQelRadioButton *rb_currentFields = nullptr;
  cQelRadioButton *rb_customFields = nullptr;
  cQelRadioButton *rb_useProfile = nullptr;
  cQelPushButton *pb_selectFields = nullptr;
  cQelGroupBox *grp_fieldProfile = nullptr;
  cQelComboBox *combo_profile = nullptr;
  cQelStaticText *lbl_noProfilesDefined = nullptr;
  cQelListBox *list_fields = nullptr;
  cQelTextEdit *txt_imageHeight = nullptr;
  cQelTextEdit *txt_imageWidth = nullptr;
  // Page 4.
  cQelRadioButtonBox *rbox_sort = nullptr;
  cQelRadioButton *rb_currentSort = nullptr;
  cQelRadioButton *rb_sortByField = nullptr;
  cQelStaticText *lbl_currentSortOrder = nullptr;
  cQelGroupBox *grp_sort = nullptr;
  cQelComboBox *combo_sort = nullptr;
  cQelRadioButton *rb_ascending = nullptr;
  cQelRadioButton *rb_descending = nullptr;
  // Page 5.
  cQelStaticText *lbl_index1 = nullptr, *lbl_indexBy1 = nullptr, *lbl_indexBy2 = nullptr,
                 *lbl_indexBy3 = nullptr;
  cQelComboBox *combo_index1 = nullptr;
  cQelComboBox *combo_index2 = nullptr;
  cQelComboBox *combo_index3 = nullptr;

  HTMLWizardData *myWizardData = nullptr;
  cQelArray *myCurrentListFields = nullptr;
  char *myCurrentSubset;
  std::int32_t myDidCancel = 1;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  void buildPage1(cQelGroupBox *page);
  void buildPage2(cQelGroupBox *page);
  void buildPage3(cQelGroupBox *page);
  void buildPage4(cQelGroupBox *page);
  void buildPage5(cQelGroupBox *page);
  bool pageTwoChecks();
  // Whether the output folder, or its images or thumbnails folder, is the
  // collection file's folder or its image folder.
  bool holdsCollectionFiles(const std::string &out);
  bool pageThreeChecks();
  // The folder page is checked on the way forward only, the fields page
  // both ways.
  bool mayLeave(std::int32_t page, Turn turn) override;
  // Arriving on the folder page selects the proposed folder name.
  void pageTurned(std::int32_t page, Turn turn) override;
  void refuse(const char *message, cQelTextEdit *box, bool select);
  std::string parentDir() const;
  void fillFromPrevious(HTMLWizardData *previous);
  // The field chooser of "Choose ..." over the chosen fields.
  void chooseFields();
};

#endif
