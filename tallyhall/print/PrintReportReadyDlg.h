// ReportReadyDialog: the last step before a printed report: start it,
// as a full or a test run, or cancel.
#ifndef TALLYHALL_PRINTREPORTREADYDLG_H
#define TALLYHALL_PRINTREPORTREADYDLG_H

#include <cstdint>

#include "forms/GenerationReadyDialog.h"

class ReportReadyDialog : public GenerationReadyDialog {
public:
  ReportReadyDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                    double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  // Made hidden, as its caller makes it.
  static ReportReadyDialog *create(cQelScreenWindow *parent);

  virtual void ReportReadyDialog_Initialize(std::int32_t dispatch);

protected:
  void initialize() override { ReportReadyDialog_Initialize(kTallyVirtual); }
};

extern std::int16_t gTally_ReportReadyDialogID;

#endif
