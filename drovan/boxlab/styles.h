// Styles of text: a character style says how to change the current font,
// an absolute style is the font it resolves to, a paragraph style holds
// indents, spacing, alignment and tab stops.
#ifndef DROVAN_BOXLAB_STYLES_H
#define DROVAN_BOXLAB_STYLES_H

#include "corelang/dbllist.h"
#include "corelang/object.h"

#include <cstdint>

class cQelWindow;

// "Not set" of a character style's absolute size and style.
constexpr double kQelStyleUnsetSize = -30000;
constexpr std::int32_t kQelStyleUnset = -30000;

// Enumerators of the layout enumerations the styles use.
enum : std::int32_t {
  cfStackNone = 1,
  cfStackPush = 2,
  cfStackPop = 3,
  cfNeitherSuperSub = 1,
  cfSuperscript = 2,
  cfSubscript = 3,
  cfAlignLeft = 9,
  cfTabStopUserOK = 1,
  cfTabStopUserDrop = 2,
  cfTabStopSystemOK = 3,
  cfTabStopLeft = 1,
  cfTabStopRight = 2,
  cfTabStopCenter = 3,
  cfTabStopDecimal = 4,
  cfTabStopFromLeft = 1,
  cfTabStopFromRight = 2,
  cfTabStopFromCenter = 3,
};

class cQelCharStyle : public cQelObject {
public:
  cQelCharStyle();
  static cQelCharStyle *create();

  char *myFontName;
  double myAbsSize;
  double mySizeIncrement;
  double mySizeMultiplier;
  std::int32_t myAbsStyle;
  std::int32_t myStyleAdd;
  std::int32_t myStyleRemove;
  std::int32_t myStyleInvert;
  std::int32_t myStackCode;
  std::int32_t mySuperSubCode;
};

class cQelAbsStyle : public cQelObject {
public:
  cQelAbsStyle(cQelWindow *window, cQelAbsStyle *source);
  static cQelAbsStyle *create(cQelWindow *window, cQelAbsStyle *source = nullptr);

  virtual void applyCharStyle(cQelCharStyle *style);
  virtual void enterStyle();

  void ApplyCharStyle(cQelCharStyle *style);
  // Sets the window's port font, when there is a port.
  void EnterStyle();

  cQelWindow *myWindow;
  char *myFontName;
  double mySize;
  std::int32_t myStyle;
  double myVOffset;
};

class cQelTabStop : public cQelDoubleList {
public:
  cQelTabStop(std::int32_t origin, std::int32_t kind, std::int32_t from, double position, const char *leader);
  static cQelTabStop *create(std::int32_t kind, std::int32_t from, double position, const char *leader);
  static cQelTabStop *create(std::int32_t origin, std::int32_t kind, std::int32_t from, double position,
                             const char *leader);

  double CompareDouble() override;
  virtual bool SystemAdded();
  virtual double GetPosition(double lineWidth);
  virtual double compareDouble();
  virtual std::int32_t systemAdded();
  virtual double position(double lineWidth);

  std::int32_t myTabStopType;
  std::int32_t myOrigin;
  std::int32_t myFrom;
  double myPosition;
  char *myLeader;
};

class cQelParaStyle : public cQelObject {
public:
  cQelParaStyle();
  static cQelParaStyle *create();

  void CopyParts() override;
  virtual void appendTabStop(cQelTabStop *tab);
  virtual cQelTabStop *getTabStop(std::int16_t index);

  void AppendTabStop(cQelTabStop *tab);
  // The n-th tab stop from 1; null for 0 or past the last.
  cQelTabStop *GetTabStop(std::int32_t n);

  double myLeftIndent;
  double myRightIndent;
  double myFirstIndent;
  double myLineSpacing;
  double myBeforeSpacing;
  double myAfterSpacing;
  std::int32_t myAlignment;
  std::int32_t myAutoSpacing;
  double myAutoPercent;
  std::int32_t myKeepTogether;
  cQelDoubleList *myHeader;
};

#endif
