// WarnOnCopyOverwrite ("Overwriting existing data"): asks before pasting
// the model record over fields that are not blank. didCancel answers 1
// after Cancel and after closing by the frame; noFurtherWarnings whether
// "Do not give this warning again" is ticked.
#ifndef TALLYHALL_WARNONCOPYOVERWRITEDLG_H
#define TALLYHALL_WARNONCOPYOVERWRITEDLG_H

#include <cstdint>

#include "forms/TallyDialog.h"

extern std::int16_t gTally_WarnOnCopyOverwriteID;

class WarnOnCopyOverwrite : public TallyDialog {
public:
  WarnOnCopyOverwrite(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                      double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static WarnOnCopyOverwrite *create(cQelScreenWindow *parent,
                                     const char *title = "Overwriting existing data", double x = 0,
                                     double y = 0, double width = 29.75, double height = 10.25,
                                     std::int32_t visible = 0, std::int32_t style = 10,
                                     std::int32_t units = 4);

  virtual std::int32_t didCancel(std::int32_t dispatch);
  virtual std::int32_t noFurtherWarnings(std::int32_t dispatch);
  virtual void pb_proceed_Click(std::int32_t dispatch);
  virtual void pb_cancel_Click(std::int32_t dispatch);

  cQelStaticText *lbl_heading1 = nullptr;
  cQelStaticText *lbl_heading2 = nullptr;
  cQelStaticText *lbl_warning = nullptr;
  cQelCheckBox *cb_noMoreWarnings = nullptr;
  cQelPushButton *pb_proceed = nullptr;
  cQelPushButton *pb_cancel = nullptr;
  std::int32_t m_didCancel = 0;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;
};

#endif
