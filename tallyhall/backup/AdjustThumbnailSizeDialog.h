// AdjustThumbnailSizeDialog: the largest height and width of the
// thumbnails of one companion-app export, from 10 to 1000 pixels. It
// changes only its own copies, never the preferences.
#ifndef TALLYHALL_ADJUSTTHUMBNAILSIZEDIALOG_H
#define TALLYHALL_ADJUSTTHUMBNAILSIZEDIALOG_H

#include <cstdint>

#include "drovan/windows.h"

// Declares a modal dialog that keeps its size in plain integers, apart from the text fields, so
// results can be read after it ends. The control classes are only named here because the class
// holds nothing but pointers to them.
class cQelPushButton;
class cQelSeparator;
class cQelStaticText;
class cQelTextEdit;

class AdjustThumbnailSizeDialog : public cQelUserDialogWindow {
public:
  AdjustThumbnailSizeDialog(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                            double height, std::int32_t visible, std::int32_t style, std::int32_t units);

  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override;
  // Call this before running the dialog; the init event copies the values into the fields.
  virtual void setSize(std::int32_t dispatch, std::int32_t height, std::int32_t width);
  // Check this first: after Cancel the getters answer the size that was set before.
  virtual std::int32_t didCancel(std::int32_t dispatch);
  virtual std::int32_t getHeight(std::int32_t dispatch);
  virtual std::int32_t getWidth(std::int32_t dispatch);
  virtual void AdjustThumbnailSizeDialog_Initialize(std::int32_t dispatch);
  virtual void pb_ok_Click(std::int32_t dispatch);
  virtual void pb_cancel_Click(std::int32_t dispatch);

  cQelStaticText *label1 = nullptr;
  cQelStaticText *label2 = nullptr;
  cQelStaticText *label3 = nullptr;
  cQelStaticText *label4 = nullptr;
  cQelTextEdit *txt_height = nullptr;
  cQelTextEdit *txt_width = nullptr;
  cQelStaticText *label5 = nullptr;
  cQelStaticText *label6 = nullptr;
  cQelStaticText *label7 = nullptr;
  cQelStaticText *label8 = nullptr;
  cQelStaticText *label_last = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelPushButton *pb_ok = nullptr;
  cQelPushButton *pb_cancel = nullptr;
  cQelStaticText *label10 = nullptr;
  cQelStaticText *label11 = nullptr;
  std::int32_t did_cancel = 0;
  // Changed only by setSize and by an OK with two valid numbers, and always together with
  // active_width.
  std::int32_t active_height = 0;
  std::int32_t active_width = 0;
};

extern std::int16_t gTally_AdjustThumbnailSizeDialogID;

#endif
