// GenerationReadyDialog: what the two "ready to generate" dialogs share.
// They stand between a wizard and the work it configures and offer to
// start it, optionally as a test run that makes only the first page, or to
// cancel; only their texts differ.
#ifndef TALLYHALL_GENERATIONREADYDIALOG_H
#define TALLYHALL_GENERATIONREADYDIALOG_H

#include <cstdint>

#include "TallyDialog.h"

class cQelGroupBox;
class cQelPushButton;
class cQelSeparator;
class cQelStaticText;

class GenerationReadyDialog : public TallyDialog {
public:
  struct Texts {
    const char *title, *testRun, *testRun5, *info2, *info3, *info4, *run;
    double buttonWidth, cancelX;
  };
  GenerationReadyDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                        double height, std::int32_t style, std::int32_t units, const Texts &texts);

  virtual std::int32_t doTestRun(std::int32_t dispatch);
  virtual std::int32_t didCancel(std::int32_t dispatch);
  virtual void pb_run_Click(std::int32_t dispatch);
  virtual void pb_cancel_Click(std::int32_t dispatch);

  cQelStaticText *lbl_title = nullptr;
  cQelGroupBox *grp_testRun = nullptr;
  cQelCheckBox *cb_doTestRun = nullptr;
  cQelStaticText *lbl_testRun1 = nullptr;
  cQelStaticText *lbl_testRun2 = nullptr;
  cQelStaticText *lbl_testRun3 = nullptr;
  cQelStaticText *lbl_testRun4 = nullptr;
  cQelStaticText *lbl_testRun5 = nullptr;
  cQelStaticText *lbl_info1 = nullptr;
  cQelStaticText *lbl_info2 = nullptr;
  cQelStaticText *lbl_info3 = nullptr;
  cQelStaticText *lbl_info4 = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelPushButton *pb_run = nullptr;
  cQelPushButton *pb_cancel = nullptr;
  std::int32_t myDoTestRun = 0;
  std::int32_t myDidCancel = 1;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;
  // The dialog-init handler under the class's own name.
  virtual void initialize() = 0;
};

#endif
