// WebGenerationReadyDialog: the last step before a web site is generated:
// start it, as a full or a test run, or cancel.
#ifndef TALLYHALL_WEBGENERATIONREADYDLG_H
#define TALLYHALL_WEBGENERATIONREADYDLG_H

#include <cstdint>

#include "forms/GenerationReadyDialog.h"

class WebGenerationReadyDialog : public GenerationReadyDialog {
public:
  WebGenerationReadyDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                           double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  // Made hidden, as its caller makes it.
  static WebGenerationReadyDialog *create(cQelScreenWindow *parent);

  virtual void WebGenerationReadyDialog_Initialize(std::int32_t dispatch);

protected:
  void initialize() override { WebGenerationReadyDialog_Initialize(kTallyVirtual); }
};

extern std::int16_t gTally_WebGenerationReadyDialogID;

#endif
