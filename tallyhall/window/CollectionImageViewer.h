// CollectionImageViewer: the window of one image of a record. The image is
// scaled to fit the window, or shown at full size with scroll bars; the
// collection window lists it in its "Image Windows" submenu and is told when
// it closes.
#ifndef TALLYHALL_COLLECTIONIMAGEVIEWER_H
#define TALLYHALL_COLLECTIONIMAGEVIEWER_H

#include <cstdint>

#include "drovan/controls.h"
#include "drovan/windows.h"

class cQelImage;
class cQelPoint;
class cQelSeparator;
class cQelUserDrawingArea;

extern std::int16_t gTally_CollectionImageViewerID;

class CollectionImageViewer : public cQelProxyScreenWindow {
public:
  // Always made hidden.
  CollectionImageViewer(const char *title, double x, double y, double width, double height,
                        std::int32_t style, std::int32_t units);

  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override;
  virtual void setFilename(std::int32_t dispatch, char *filename);
  virtual void printLabelSet(std::int32_t dispatch, char *label);
  virtual void createScaledImage(std::int32_t dispatch);
  virtual void CollectionImageViewer_Initialize(std::int32_t dispatch);
  virtual void CollectionImageViewer_Resize(std::int32_t dispatch);
  virtual void CollectionImageViewer_Close(std::int32_t dispatch);
  virtual void CollectionImageViewer_Update(std::int32_t dispatch);
  virtual void pb_close_Click(std::int32_t dispatch);
  virtual void pb_resize_Click(std::int32_t dispatch);
  virtual void da_Update(std::int32_t dispatch);
  virtual void da_MouseDown(std::int32_t dispatch, cQelPoint *point, std::int32_t modifiers);
  virtual void da_MouseMotion(std::int32_t dispatch, cQelPoint *point, std::int32_t modifiers);
  virtual void da_MouseUp(std::int32_t dispatch, cQelPoint *point, std::int32_t modifiers);
  virtual void h_scroll_Scroll(std::int32_t dispatch, std::int32_t value);
  virtual void h_scroll_ScrollDrag(std::int32_t dispatch, std::int32_t value);
  virtual void v_scroll_Scroll(std::int32_t dispatch, std::int32_t value);
  virtual void v_scroll_ScrollDrag(std::int32_t dispatch, std::int32_t value);
  virtual void pb_print_Click(std::int32_t dispatch);

  cQelPushButton *pb_close = nullptr;
  cQelPushButton *pb_resize = nullptr;
  cQelGroupBox *grp_da = nullptr;
  cQelUserDrawingArea *da = nullptr;
  cQelScrollBar *h_scroll = nullptr;
  cQelScrollBar *v_scroll = nullptr;
  cQelSeparator *sep = nullptr;
  cQelPushButton *pb_print = nullptr;
  char *mFilename;
  char *mPrintLabel;
  cQelImage *mFullImage = nullptr;
  std::int32_t mFullWidth = 0;
  std::int32_t mFullHeight = 0;
  std::int32_t mSmallWidth = 0;
  std::int32_t mSmallHeight = 0;
  std::int32_t mSmallMaxSide = 0;
  std::int32_t mDragLast = -1;
  std::int32_t mLastHValue = 0;
  std::int32_t mLastVValue = 0;
  std::int32_t mShowingFull = 0;
  std::int32_t mLastXPos = -1;
  std::int32_t mLastYPos = -1;
  std::int32_t mDoingDrag = 0;

private:
  bool fits();
  // Scroll bars for the full-size view; true when either scrolls.
  bool setUpScrollBars();
  void closeAndForget();
  // A bar's step (value, remembered in last) and a drag of its thumb.
  void scrolled(cQelScrollBar *bar, std::int32_t value, std::int32_t &last);
  void dragged(std::int32_t value, std::int32_t &last);
  // Follows the pointer from last to now on the bar; true when it moved.
  bool pan(cQelScrollBar *bar, std::int32_t &last, std::int32_t now, bool final);
};

#endif
