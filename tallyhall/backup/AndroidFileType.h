// AndroidFileType: which images go with a companion-app export (none, one
// a record, all, or those new or changed since the last export), whether
// full-size copies go too, and the thumbnail size of this export.
#ifndef TALLYHALL_ANDROIDFILETYPE_H
#define TALLYHALL_ANDROIDFILETYPE_H

#include <cstdint>

#include "drovan/windows.h"

// Holds a dialog window's controls as pointers and its outcome as plain integers, which code that
// opened the window can read through the getters. Forward declarations are enough for the controls
// because the header only points to them, while the base class needs its full definition from
// drovan/windows.h.
class cQelCheckBox;
class cQelPushButton;
class cQelRadioButton;
class cQelRadioButtonBox;
class cQelSeparator;
class cQelStaticText;

class AndroidFileType : public cQelUserDialogWindow {
public:
  AndroidFileType(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                  double height, std::int32_t visible, std::int32_t style, std::int32_t units);

  // Marked override, so a change to the base class's signature stops the build instead of leaving
  // this method uncalled.
  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override;
  virtual std::int32_t didCancel(std::int32_t dispatch);
  virtual void noHistory(std::int32_t dispatch);
  virtual std::int32_t getResult(std::int32_t dispatch);
  virtual std::int32_t getDoFullImages(std::int32_t dispatch);
  virtual std::int32_t getHeight(std::int32_t dispatch);
  virtual std::int32_t getWidth(std::int32_t dispatch);
  virtual void AndroidFileType_Initialize(std::int32_t dispatch);
  virtual void rb_allImages_ValueChanged(std::int32_t dispatch);
  virtual void rb_oneImage_ValueChanged(std::int32_t dispatch);
  virtual void rb_newImagesOnly_ValueChanged(std::int32_t dispatch);
  virtual void rb_noImages_ValueChanged(std::int32_t dispatch);
  virtual void pb_ok_Click(std::int32_t dispatch);
  virtual void pb_cancel_Click(std::int32_t dispatch);
  virtual void pb_prefs_Click(std::int32_t dispatch);

  // The control pointers start null and must be assigned before a handler uses them; these
  // initializers run after the base constructor has finished.
  cQelStaticText *label1 = nullptr;
  cQelStaticText *label2 = nullptr;
  cQelStaticText *label3 = nullptr;
  cQelRadioButtonBox *rbox = nullptr;
  cQelRadioButton *rb_allImages = nullptr;
  cQelRadioButton *rb_oneImage = nullptr;
  cQelRadioButton *rb_newImagesOnly = nullptr;
  cQelRadioButton *rb_noImages = nullptr;
  cQelStaticText *label4 = nullptr;
  cQelStaticText *label5 = nullptr;
  cQelStaticText *label6 = nullptr;
  cQelStaticText *label_last = nullptr;
  cQelSeparator *sep1 = nullptr;
  cQelPushButton *pb_ok = nullptr;
  cQelPushButton *pb_cancel = nullptr;
  cQelStaticText *label8 = nullptr;
  cQelStaticText *label9 = nullptr;
  cQelCheckBox *cb_downloadFullImage = nullptr;
  cQelPushButton *pb_prefs = nullptr;
  // The constructor's starting values are 0, so a nonzero value here has been stored since.
  std::int32_t m_didCancel = 0;
  std::int32_t thumbnail_height = 0;
  std::int32_t thumbnail_width = 0;

private:
  // Neither virtual nor public: a subclass can replace the handlers above, but not this step.
  void showSize();
};

// Only declared here; one source file must define it with the same 16-bit type.
extern std::int16_t gTally_AndroidFileTypeID;

#endif
