// GenerationReadyDialog: what the two "ready to generate" dialogs share.
// They stand between a wizard and the work it configures and offer to
// start it, optionally as a test run that makes only the first page, or to
// cancel; only their texts differ.
#ifndef TALLYHALL_GENERATIONREADYDIALOG_H
#define TALLYHALL_GENERATIONREADYDIALOG_H

#include <cstdint>

#include "forms/TallyDialog.h"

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
                        double height, std::int32_t visible, std::int32_t style, std::int32_t units,
                        const Texts &texts);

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
  // A ready dialog of class D, made hidden (as its callers make it) at the
  // place and size both share.
  template <class D>
  static D *createReady(cQelScreenWindow *parent, const char *title, std::int16_t typeID) {
    auto *d = Qel_CreateInstance<D>(typeID, parent, title, 4.88, 4.56, 30, 21.38, 0, 10, 4);
    return d;
  }
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;
  // The dialog-init handler under the class's own name.
  virtual void initialize() = 0;
};

// The registration rows the ready dialogs share, for a table that uses
// dvreg: the controls and state of class D, then its two answers.
#define TALLY_READY_FIELDS(D)                                                                                \
  field("cwStaticText", "lbl_title", offsetOf(&D::lbl_title)),                                               \
      field("cwGroupBox", "grp_testRun", offsetOf(&D::grp_testRun)),                                         \
      field("cwCheckBox", "cb_doTestRun", offsetOf(&D::cb_doTestRun)),                                       \
      field("cwStaticText", "lbl_testRun1", offsetOf(&D::lbl_testRun1)),                                     \
      field("cwStaticText", "lbl_testRun2", offsetOf(&D::lbl_testRun2)),                                     \
      field("cwStaticText", "lbl_testRun3", offsetOf(&D::lbl_testRun3)),                                     \
      field("cwStaticText", "lbl_testRun4", offsetOf(&D::lbl_testRun4)),                                     \
      field("cwStaticText", "lbl_testRun5", offsetOf(&D::lbl_testRun5)),                                     \
      field("cwStaticText", "lbl_info1", offsetOf(&D::lbl_info1)),                                           \
      field("cwStaticText", "lbl_info2", offsetOf(&D::lbl_info2)),                                           \
      field("cwStaticText", "lbl_info3", offsetOf(&D::lbl_info3)),                                           \
      field("cwStaticText", "lbl_info4", offsetOf(&D::lbl_info4)),                                           \
      field("cwSeparator", "sep1", offsetOf(&D::sep1)),                                                      \
      field("cwPushButton", "pb_run", offsetOf(&D::pb_run)),                                                 \
      field("cwPushButton", "pb_cancel", offsetOf(&D::pb_cancel)),                                           \
      protectedField(kLong, "myDoTestRun", offsetOf(&D::myDoTestRun)),                                       \
      protectedField(kLong, "myDidCancel", offsetOf(&D::myDidCancel))
#define TALLY_READY_ANSWERS(D)                                                                               \
  virtualMethod(kLong, "doTestRun", thunk<&D::doTestRun>(), "1 when a test run was chosen."),                \
      virtualMethod(kLong, "didCancel", thunk<&D::didCancel>(), "1 unless the run button ended the dialog.")
#define TALLY_READY_CLICKS(D)                                                                                \
  virtualMethod(kVoid, "pb_run_Click", thunk<&D::pb_run_Click>()),                                           \
      virtualMethod(kVoid, "pb_cancel_Click", thunk<&D::pb_cancel_Click>())

#endif
