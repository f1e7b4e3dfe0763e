// cQelProgressBox: a modeless box with a message, optionally a percentage
// bar and optionally an abort button, shown while a long operation runs on
// the user-interface thread. Every update drains the thread's message
// queue, so the box repaints, timers run and the abort button can be
// pressed; the update answers whether it was.
#ifndef DROVAN_WINENV_WPROGRESS_H
#define DROVAN_WINENV_WPROGRESS_H

#include "winenv/wdlg.h"

class cQelPushButton;
class cQelStaticText;

class cQelProgressBox : public cQelDialogWindow {
public:
  // The message is kept, not copied.
  cQelProgressBox(cQelScreenWindow *parent, std::int32_t x, std::int32_t y, const char *message,
                  std::int32_t bar, std::int32_t abortButton, const char *abortLabel, std::int32_t showNow);

  void destroy() override;
  void show() override;
  void handleChildNotify(cQelWindow *child, std::int32_t message, std::int32_t param, void *data) override;
  std::int32_t close() override;
  // A repaint draws the bar again at its last percentage.
  void handleContentRedraw(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;

  // Each answers the aborted flag after draining the queue.
  std::int32_t percentSet(std::int32_t percent);
  std::int32_t messageSet(const char *text);
  std::int32_t wasAborted();
  // Drains the thread's message queue.
  void abortPressed();

  const char *myMessage = nullptr;
  const char *myAbortLabel = nullptr;
  std::int32_t myPercent = 0;
  std::int32_t myHasAbortButton = 0;
  std::int32_t myHasBar = 0;
  cQelStaticText *myMessageControl = nullptr;
  cQelPushButton *myAbortButton = nullptr;
  std::int32_t myAborted = 0;
  std::int32_t myBarLeft = 20, myBarTop = 50, myBarWidth = 480, myBarHeight = 20;

private:
  void drawBar(std::int32_t percent);
  void paintBar(HDC dc, std::int32_t percent);
};

cQelProgressBox *Qel_NewProgressBox(cQelScreenWindow *parent, std::int32_t x, std::int32_t y,
                                    const char *message, std::int32_t bar, std::int32_t abortButton,
                                    const char *abortLabel, std::int32_t showNow);

#endif
