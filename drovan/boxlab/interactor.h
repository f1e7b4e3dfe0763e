// cQelInteractor: the abstract display object of the page-layout system.
// Shapes go up the tree (configure), rectangles come down (place); drawing
// and hit detection walk the same tree.
#ifndef DROVAN_BOXLAB_INTERACTOR_H
#define DROVAN_BOXLAB_INTERACTOR_H

#include "corelang/any.h"
#include "corelang/object.h"

#include <cstdint>

class cQelPoint;
class cQelPort;
class cQelScene;
class cQelShape;
class cQelWindow;

class cQelInteractor : public cQelObject {
public:
  explicit cQelInteractor(cQelWindow *window);

  void CopyParts() override;
  void ClearUpPointers() override;

  // The operations taking a leading flag are overridable: with the flag
  // set, a language method of the same name runs in place of the body.
  virtual cQelInteractor *TryToSplit(double spaceLeft);
  virtual void Draw();
  virtual void redraw(std::int32_t flag, double left, double bottom, double right, double top);
  virtual void Peek();
  virtual void resize(std::int32_t flag);
  virtual void configureSelf(std::int32_t flag);
  virtual void ConfigureUpward();
  virtual Any detectHit(std::int32_t flag, cQelPoint *point);
  virtual void doHitAction(std::int32_t flag, Any hitData);
  virtual double bottom();
  virtual void configureUpward();
  virtual void draw();
  virtual double height();
  virtual double left();
  virtual cQelScene *parent();
  virtual void parentSet(cQelScene *scene);
  virtual double remainingHeight();
  virtual double remainingWidth();
  virtual double right();
  virtual cQelShape *shape();
  virtual double top();
  virtual cQelInteractor *tryToSplit(double spaceLeft);
  virtual double width();
  virtual cQelWindow *window();
  virtual void windowSet(cQelWindow *window);

  double GetRemainingWidth() const;
  double GetRemainingHeight() const;
  // The window's port, or null.
  cQelPort *GetPort() const;
  // The port; raises when there is none to draw on.
  cQelPort *GetDrawingPort() const;
  cQelShape *GetShape() const { return myShape; }
  cQelScene *Parent() const { return myParent; }
  void SetParent(cQelScene *scene) { myParent = scene; }
  cQelWindow *GetWindow() const { return myWindow; }
  void SetWindow(cQelWindow *window) { myWindow = window; }
  double GetWidth() const { return myWidth; }
  double GetHeight() const { return myHeight; }
  void UpdateWH();
  // Sets the four edges together.
  void SetEdges(double left, double bottom, double right, double top);

  cQelShape *myShape;
  cQelScene *myParent;
  cQelWindow *myWindow;
  double myLeft, myBottom, myRight, myTop;
  double myWidth, myHeight;
  double myDefWidth, myDefHeight;
};

#endif
