// CollectionImageTester ("Image Viewer"): shows one image file in a modal
// dialog of fixed size so that an image field's file can be checked while
// entering data. A larger image is scaled to fit, as the image windows do.
#ifndef TALLYHALL_COLLECTIONIMAGETESTER_H
#define TALLYHALL_COLLECTIONIMAGETESTER_H

#include <cstdint>

#include "forms/TallyDialog.h"

class cQelGroupBox;
class cQelImage;
class cQelPushButton;
class cQelSeparator;
class cQelUserDrawingArea;

class CollectionImageTester : public TallyDialog {
public:
  CollectionImageTester(cQelScreenWindow *parent, const char *title, double x, double y, double width,
                        double height, std::int32_t visible, std::int32_t style, std::int32_t units);
  static CollectionImageTester *create(cQelScreenWindow *parent, double width, double height);

  virtual void setFilename(std::int32_t dispatch, char *filename);
  virtual void createScaledImage(std::int32_t dispatch);
  virtual void CollectionImageTester_Initialize(std::int32_t dispatch);
  virtual void CollectionImageTester_Close(std::int32_t dispatch);
  virtual void CollectionImageTester_Update(std::int32_t dispatch, Any rect);
  virtual void pb_close_Click(std::int32_t dispatch);

  cQelPushButton *pb_close = nullptr;
  cQelGroupBox *grp_da = nullptr;
  cQelUserDrawingArea *da = nullptr;
  cQelSeparator *sep = nullptr;
  char *mFilename;
  cQelImage *mFullImage = nullptr;
  std::int32_t mFullWidth = 0;
  std::int32_t mFullHeight = 0;
  std::int32_t mSmallWidth = 0;
  std::int32_t mSmallHeight = 0;
  std::int32_t mSmallMaxSide = 0;
  std::int32_t mDragLast = 0;
  std::int32_t mShowingFull = 0;

protected:
  bool dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t param1, Any param2) override;

private:
  void closeImage();
};

extern std::int16_t gTally_CollectionImageTesterID;

// The longer side of a width x height image fitted into an area of
// areaWidth x areaHeight: the smaller of the two factors times the larger
// full side, truncated.
std::int32_t Tally_FitLongestSide(std::int32_t areaWidth, std::int32_t areaHeight, std::int32_t width,
                                  std::int32_t height);

#endif
