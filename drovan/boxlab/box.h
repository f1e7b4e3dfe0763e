// Boxes: one-dimensional layout. A horizontal box places its components
// left to right, a vertical box top to bottom, sharing out the excess or
// shortfall of space by stretch or shrink.
#ifndef DROVAN_BOXLAB_BOX_H
#define DROVAN_BOXLAB_BOX_H

#include "boxlab/scene.h"

#include <cstdint>

class cQelArray;

// One cell of a box's list.
class cQelBoxElement : public cQelObject {
public:
  explicit cQelBoxElement(cQelInteractor *child) : myChild(child), myVisible(1), myNext(nullptr) {}
  static cQelBoxElement *create(cQelInteractor *child);

  cQelInteractor *myChild;
  std::int32_t myVisible;
  cQelBoxElement *myNext;
};

class cQelBox : public cQelScene {
public:
  cQelBox(cQelWindow *window, std::int32_t align);

  void CopyParts() override;
  void Draw() override;
  void configureSelf(std::int32_t flag) override;
  Any detectHit(std::int32_t flag, cQelPoint *point) override;
  void insertFirst(std::int32_t flag, cQelInteractor *child) override;
  void insertLast(std::int32_t flag, cQelInteractor *child) override;
  cQelInteractor *removeFirst(std::int32_t flag) override;
  cQelInteractor *removeLast(std::int32_t flag) override;
  void doInsert(std::int32_t flag, cQelInteractor *child) override;
  cQelInteractor *doRemove(std::int32_t flag, cQelInteractor *child) override;

  cQelBoxElement *Head() const { return myHead; }

  std::int32_t myAlign;
  std::int16_t myNElements;
  cQelBoxElement *myHead;
  cQelBoxElement *myTail;

protected:
  // Inserts the interactors of an array in order and configures once at
  // the end, so that filling a box is linear in its size.
  void InsertAll(cQelArray *children, const char *message);
  // Lays the components out along the box's main axis.
  void Layout(bool horizontal);
  virtual void PlaceElement(cQelInteractor *child, double at, double len, double available, double cross) = 0;
  void ConfigureAxes(bool horizontal);
};

class cQelHBox : public cQelBox {
public:
  explicit cQelHBox(cQelWindow *window);
  cQelHBox(cQelWindow *window, cQelArray *children);
  static cQelHBox *create(cQelWindow *window, cQelArray *children = nullptr);

  void configureSelf(std::int32_t flag) override;
  void resize(std::int32_t flag) override;

protected:
  void PlaceElement(cQelInteractor *child, double x, double len, double availableHeight, double h) override;
};

class cQelVBox : public cQelBox {
public:
  explicit cQelVBox(cQelWindow *window);
  cQelVBox(cQelWindow *window, cQelArray *children);
  static cQelVBox *create(cQelWindow *window, cQelArray *children = nullptr);

  void configureSelf(std::int32_t flag) override;
  void resize(std::int32_t flag) override;

protected:
  void PlaceElement(cQelInteractor *child, double y, double len, double availableWidth, double w) override;
};

// Alignment codes the boxes test.
constexpr std::int32_t kQelAlignCenter = 4;
constexpr std::int32_t kQelAlignLeft = 9;
constexpr std::int32_t kQelAlignRight = 10;
constexpr std::int32_t kQelAlignTop = 11;

#endif
