// TempWarningWindow: the note shown once a printed report has been handed
// to the printer, that the program may seem not to respond while the
// spooler takes the data. It closes itself after 30 seconds, or on "Close".
#ifndef TALLYHALL_TEMPWARNINGWINDOW_H
#define TALLYHALL_TEMPWARNINGWINDOW_H

#include <cstdint>

#include "forms/TallyDialog.h"

class cQelPushButton;
class cQelStaticText;

class TempWarningWindow : public TallyDialog {
public:
  static constexpr std::int32_t kLifetimeMs = 30000;

  TempWarningWindow(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                    double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  // Made hidden, as the printed report makes it.
  static TempWarningWindow *create(cQelScreenWindow *parent);

  virtual void TempWarningWindow_Initialize(std::int32_t dispatch);
  virtual void TempWarningWindow_Timer(std::int32_t dispatch);
  virtual void pb_close_Click(std::int32_t dispatch);

  cQelStaticText *label1 = nullptr;
  cQelStaticText *label2 = nullptr;
  cQelStaticText *label3 = nullptr;
  cQelStaticText *label4 = nullptr;
  cQelPushButton *pb_close = nullptr;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;
};

extern std::int16_t gTally_TempWarningWindowID;

#endif
