// tabPages: a self-drawn row of tabs along one edge of a drawing area, with
// the page (a group box) of the active tab shown in the rest of the area.
// cRGB is a named colour and tabAttributes what the container keeps of one
// tab. Tab indexes are 0-based; -1 is "no tab".
#ifndef TALLYHALL_KTTABPAGES_H
#define TALLYHALL_KTTABPAGES_H

#include <cstdint>

#include "base/tallyhall.h"
#include "drovan/controls.h"
#include "drovan/values.h"
#include "drovan/windows.h"

// Forward declarations are enough here because this header handles these four types only through
// pointers. A source file that calls their members needs the full definitions. The base classes,
// by contrast, must be complete, so they come from the includes.
class cQelArray;
class cQelPoint;
class cQelProcSym;
class cQelRectangle;

extern std::int16_t gTH_RGBID;
extern std::int16_t gTH_TabAttributesID;
extern std::int16_t gTH_TabPagesID;

// A colour by name, or by its levels when the name is empty.
class cRGB : public cQelObject {
public:
  // The name arrives as const char * but myColorName is a plain char *, so a direct assignment
  // does not compile.
  cRGB(const char *name, double red, double green, double blue);
  static cRGB *create(const char *name, double red, double green, double blue);

  virtual cRGB *copy(std::int32_t dispatch);
  // Equal names and levels; a missing colour equals only a missing one.
  static bool same(cRGB *a, cRGB *b);

  // While this is not empty it decides the colour and the levels do not, yet same() still compares
  // both. Two colours named "red" with red levels 1.0 and 0.9 are therefore unequal, though they
  // stand for the same colour.
  char *myColorName;
  double myRedLevel;
  double myGreenLevel;
  double myBlueLevel;
};

class tabAttributes : public cQelObject {
public:
  // The page limits come before the tag here, but the fields are declared the other way round.
  // Members are initialised in declaration order, so myTabTag is set before myMaxPageWidth
  // whatever an initialiser list says.
  tabAttributes(const char *label, cRGB *foreColor, cRGB *backColor, std::int32_t status, double pageMaxWidth,
                double pageMaxHeight, const char *tabTag);
  static tabAttributes *create(const char *label, cRGB *foreColor, cRGB *backColor, std::int32_t status,
                               double pageMaxWidth, double pageMaxHeight, const char *tabTag);

  char *myLabel;
  cRGB *myForeColor;
  cRGB *myBackColor;
  std::int32_t myState;
  char *myTabTag;
  double myMaxPageWidth;
  double myMaxPageHeight;
};

class tabPages : public cQelUserDrawingArea {
public:
  // Made hidden; setUp adds the tabs once the object has its class.
  tabPages(cQelWindow *parent, double x, double y, double width, double height);
  // Kept apart from the constructor because a virtual call made while a base constructor runs does
  // not reach a derived class's override.
  void setUp(double x, double y, double width, double height, cQelArray *pages, cQelArray *labels,
             std::int32_t visible);

  void handleMessage(std::int32_t flag, cQelObject *source, std::int32_t message, std::int32_t param1,
                     Any param2) override;

  virtual void appendTab(std::int32_t dispatch, cQelGroupBox *page, char *label, char *tabTag);
  virtual void insertTab(std::int32_t dispatch, cQelGroupBox *page, char *label, std::int32_t index,
                         char *tabTag);
  // An index is a position, not a lasting identity: with four tabs, deleting tab 1 turns the old
  // tab 2 into tab 1. Code that must find the same tab later can keep its tag and use
  // tabTagToIndex.
  virtual void deleteTab(std::int32_t dispatch, std::int32_t index);
  virtual cQelGroupBox *findPage(std::int32_t dispatch, char *label);
  virtual cQelGroupBox *getPage(std::int32_t dispatch, std::int32_t index);
  virtual void setPage(std::int32_t dispatch, cQelGroupBox *page, std::int32_t index);
  virtual char *tabIndexToTag(std::int32_t dispatch, std::int32_t index);
  virtual std::int32_t tabTagToIndex(std::int32_t dispatch, char *tag);
  virtual void resize(std::int32_t dispatch);
  virtual void resizeTo(std::int32_t dispatch, cQelRectangle *newSize);
  virtual cQelRectangle *relativePos(std::int32_t dispatch);
  virtual void relativePosSet(std::int32_t dispatch, cQelRectangle *position);
  virtual std::int32_t numTabs(std::int32_t dispatch);
  // Hidden tabs keep their index, so this count is no bound for a loop over indexes. With five
  // tabs and tab 1 hidden, four are visible but the indexes still run from 0 to 4; use numTabs for
  // the loop.
  virtual std::int32_t numVisibleTabs(std::int32_t dispatch);
  virtual std::int32_t activeTab(std::int32_t dispatch);
  virtual void activeTabSet(std::int32_t dispatch, std::int32_t tabIndex);
  virtual std::int32_t tabStatus(std::int32_t dispatch, std::int32_t index);
  // Index and status have the same type, so swapped arguments compile without complaint.
  virtual void tabStatusSet(std::int32_t dispatch, std::int32_t index, std::int32_t status);
  virtual cRGB *tabColor(std::int32_t dispatch, std::int32_t colorType, std::int32_t index);
  // The index comes last here, after the colour, whereas tabStatusSet and textSet take it first.
  virtual void tabColorSet(std::int32_t dispatch, std::int32_t colorType, cRGB *color, std::int32_t index);
  virtual std::int32_t shape(std::int32_t dispatch);
  virtual void shapeSet(std::int32_t dispatch, std::int32_t shape);
  virtual std::int32_t cornerSize(std::int32_t dispatch);
  virtual void cornerSizeSet(std::int32_t dispatch, std::int32_t size);
  virtual std::int32_t orientation(std::int32_t dispatch);
  virtual void orientationSet(std::int32_t dispatch, std::int32_t value);
  virtual std::int32_t tabSeparation(std::int32_t dispatch);
  virtual void tabSeparationSet(std::int32_t dispatch, std::int32_t pixelWidth);
  virtual std::int32_t tabRowHeight(std::int32_t dispatch);
  virtual void tabRowHeightSet(std::int32_t dispatch, std::int32_t pixelHeight);
  virtual std::int32_t fixedSize(std::int32_t dispatch);
  virtual void fixedSizeSet(std::int32_t dispatch, std::int32_t useFixedSize);
  virtual char *text(std::int32_t dispatch, std::int32_t tabIndex);
  virtual void textSet(std::int32_t dispatch, std::int32_t tabIndex, char *text);
  virtual std::int32_t labelAlignment(std::int32_t dispatch);
  virtual void labelAlignmentSet(std::int32_t dispatch, std::int32_t alignment);
  // Family, size and style are set together but read back through three getters. This class
  // declares no font field of its own.
  virtual std::int32_t labelFontSet(std::int32_t dispatch, char *fontFamily, double pointSize,
                                    std::int32_t style);
  virtual char *labelFontFamily(std::int32_t dispatch);
  virtual double labelFontSize(std::int32_t dispatch);
  virtual std::int32_t labelFontStyle(std::int32_t dispatch);
  virtual std::int32_t handleUpdate(std::int32_t dispatch, cQelRectangle *region);
  // The language's handlers by point; the drawing area's own by x and y
  // stay reachable beside them.
  using cQelUserDrawingArea::handleMouseDown;
  using cQelUserDrawingArea::handleMouseUp;
  // Declaring this overload would hide the base class's handlers of the same name, and calls with
  // x and y on a tabPages would stop compiling without the using lines.
  virtual std::int32_t handleMouseDown(std::int32_t dispatch, cQelPoint *p, std::int32_t m);
  virtual std::int32_t handleMouseUp(std::int32_t dispatch, cQelPoint *p, std::int32_t m);
  virtual void registerCallOut(std::int32_t dispatch, std::int32_t callOutType, cQelProcSym *callOut);

  // ---- Internal (not seen by the language) ----
  virtual cQelWindow *drawWindow();
  // Separation and row height are set in whole pixels while tab sizes are in user units, so a
  // pixel value has to be converted before the two are added.
  virtual double pixels2UserCoords(double pixels);
  virtual std::int32_t userCoordsTrunc2Pixels(double value);
  // Differs from the truncating version whenever the result is not whole: 7.6 pixels gives 8 here
  // and 7 there. Mixing the two for edges that should meet can leave them a pixel apart.
  virtual std::int32_t userCoordsRound2Pixels(double value);
  virtual void configureDrawingArea();
  virtual void alignDrawingArea(double x, double y, double width, double height);
  virtual void setTabDefaults();
  // Along the tab row, in user units; 0 for a hidden tab.
  virtual double tabSize(std::int32_t index);
  virtual double fixedTabSize(std::int32_t index);
  virtual double variableTabSize(std::int32_t index);
  // Null for a hidden tab or one that does not fit on the row.
  virtual cQelRectangle *tabRect(std::int32_t index);
  virtual std::int32_t findFirstEnabledTab();
  virtual cQelRectangle *pageDisplayRect();
  virtual void pageConfigure(std::int32_t index);
  virtual bool isActiveTab(std::int32_t index);
  // Despite the name, this takes a tab index and returns a colour; tabColorSet is what accepts a
  // new one.
  virtual cRGB *setBackColor(std::int32_t index);
  virtual cRGB *setForeColor(std::int32_t index);
  virtual void setColorFromRGB(cRGB *color);
  virtual void draw();
  // The second argument is a count, not a last index: tabs 2 to 4 are first 2, count 3. eraseTabs
  // works the same way.
  virtual void drawTabs(std::int32_t first, std::int32_t count);
  virtual void drawHorizontalTab(std::int32_t index, cQelRectangle *r);
  virtual void drawHorizontalRounds(std::int32_t index, double x, double y0, double w, double h, double d,
                                    double c);
  virtual void drawHorizontalLabel(std::int32_t index, cQelRectangle *r);
  virtual void drawVerticalTab(std::int32_t index, cQelRectangle *r);
  virtual void drawVerticalRounds(std::int32_t index, double x0, double y, double w, double h, double d,
                                  double c);
  virtual void drawVerticalLabel(std::int32_t index, cQelRectangle *r);
  virtual void eraseAllTabs();
  virtual void eraseTabs(std::int32_t first, std::int32_t count);
  // b lies strictly inside a.
  virtual bool encloses(cQelRectangle *a, cQelRectangle *b);

  // Runs parallel to myTabs: one index selects a page here and its attributes there, so both
  // arrays must change together.
  cQelArray *myPages = nullptr;
  cQelArray *myTabs = nullptr;
  cQelRectangle *myRelativePosition = nullptr;
  // Starts at -1 because 0 already means the first tab.
  std::int32_t myActiveTab = -1;
  // Separate from myActiveTab, so a press can be remembered without changing the active tab.
  std::int32_t myMouseDownTab = -1;
  cQelArray *myColors = nullptr;
  std::int32_t myShape = kTabRounded;
  std::int32_t myCornerSize = 8;
  std::int32_t myOrient = kOrientTop;
  std::int32_t myInterTabSeparation = 2;
  std::int32_t myTabRowHeight = 25;
  std::int32_t myFixedSize = 0;
  std::int32_t myLabelAlignment = kAlignCenter;
  // Null until a procedure is registered, so test it before calling. There is one slot, hence one
  // procedure at a time.
  cQelProcSym *myChangedTabCallOut = nullptr;

private:
  tabAttributes *tab(std::int32_t index);
  cQelGroupBox *page(std::int32_t index);
  cRGB *colorAt(std::int32_t element);
  void checkTab(std::int32_t index, int line);
  void placePage(std::int32_t index);
  // Inserting at or before a remembered index moves that tab up: with tab 2 active, an insert at 1
  // makes it tab 3, and myActiveTab must follow to keep naming the same tab.
  void insertAt(std::int32_t index, cQelGroupBox *page, tabAttributes *attributes);
  void removeAt(std::int32_t index);
  void hidePage(cQelGroupBox *page);
  void showPage(cQelGroupBox *page);
  void redrawAllTabs();
  // The slot is taken by reference so that the write lands in the caller's own field, letting one
  // helper serve any of the std::int32_t settings.
  void setRedrawingAll(std::int32_t &slot, std::int32_t value);
  void parentBackground(double *red, double *green, double *blue, int line);
  cRGB *currentColor();
  // Here n counts points, not doubles: a triangle is an array of three x and y pairs with n equal
  // to 3.
  void polygon(const double (*points)[2], int n, bool filled);
  std::int32_t tabAtPoint(cQelPoint *p);
  double labelOffset(const char *label, double along);
};

#endif
