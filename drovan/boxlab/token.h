// The tokens of paragraph text: character strings, line starts, tabs,
// character-style changes and embedded interactors, elements of the
// paragraph's doubly linked list.
#ifndef DROVAN_BOXLAB_TOKEN_H
#define DROVAN_BOXLAB_TOKEN_H

#include "corelang/dbllist.h"

#include <cstdint>

class cQelAbsStyle;
class cQelCharStyle;
class cQelInteractor;
class cQelPort;
class cQelWindow;

constexpr short kQelIDToken = 80;
constexpr short kQelIDCharsToken = 81;
constexpr short kQelIDSoLToken = 82;
constexpr short kQelIDTabToken = 83;
constexpr short kQelIDStyleToken = 84;
constexpr short kQelIDInteractorToken = 85;

// Origins of a token (the cfTabStopOrigin values).
enum : std::int32_t { kQelTokenUser = 1, kQelTokenDropped = 2, kQelTokenSystem = 3 };

// The least width of a tab.
constexpr double kQelMinTabWidth = 0.02;

class cQelToken : public cQelDoubleList {
public:
  cQelToken(cQelWindow *owner, std::int32_t origin);

  bool SystemAdded() const { return myOrigin == kQelTokenSystem; }
  bool Dropped() const { return myOrigin == kQelTokenDropped; }

  cQelWindow *myOwner;
  std::int32_t myOrigin;
};

class cQelCharsToken : public cQelToken {
public:
  cQelCharsToken(cQelWindow *owner, std::int32_t origin, const char *text, std::int32_t length);
  static cQelCharsToken *create(cQelWindow *owner, std::int32_t origin, const char *text,
                                std::int32_t length);

  void CopyParts() override;

  bool IsWhite() const;
  bool StartsWithDot() const;
  bool EndsOnDigit() const;
  std::int32_t Length() const;
  // Divides the token into up to three pieces that take its place in the
  // list; empty pieces are not made. Answers the earliest piece. With
  // deferLast the last piece's width is measured when first asked for.
  cQelCharsToken *SplitAndMeasureCharsToken(std::int32_t origin1, std::int32_t length1, std::int32_t origin2,
                                            std::int32_t length2, std::int32_t origin3, std::int32_t length3,
                                            bool deferLast = false);
  // The width, measured now when it was deferred.
  double Width(cQelPort *port);
  // Whether the text is wider than limit; measures no more of a long
  // deferred text than it takes to tell.
  bool WiderThan(cQelPort *port, double limit);
  void Measure(cQelPort *port);

  double myWidth;
  char *myString;
  std::int32_t mySplittable;
  // Native only: the piece continues the text of the token before it
  // (the layout split them); the next layout joins them again.
  std::int32_t myJoinsPrevious;
};

class cQelSoLToken : public cQelToken {
public:
  cQelSoLToken(cQelWindow *owner, std::int32_t origin);
  static cQelSoLToken *create(cQelWindow *owner, std::int32_t origin);

  void UpdateHeights(std::int32_t line, double vOffset, std::int32_t autoSpacing, double autoPercent,
                     double beforeSpacing, double lineSpacing);
  void UpdateInteractorHeights(double height, double ascentPct);
  void ClearHeights();

  double myWidth;
  double myIndent;
  double myHeight;
  double myAscent;
  double myDescent;
  double myLeading;
};

class cQelTabToken : public cQelToken {
public:
  cQelTabToken(cQelWindow *owner, std::int32_t origin);
  static cQelTabToken *create(cQelWindow *owner, std::int32_t origin);

  void CopyParts() override;

  // Sets the blank before the leader copies, the copies and the blank
  // after them for a tab from start of the given width.
  void MeasureTabLeader(const char *leader, double start, double width);
  // A tab without leader: an advance of exactly its width.
  void SetPlain(double width);
  void DrawTabLeader();
  void DrawRotatedTabLeader(double angle, double ux, double uy);

  double myPreWidth;
  char *myLeader;
  std::int32_t myLength;
  std::int16_t myReps;
  double myUnitWidth;
  double myPostWidth;
};

class cQelStyleToken : public cQelToken {
public:
  cQelStyleToken(cQelWindow *owner, std::int32_t origin, cQelCharStyle *style);
  static cQelStyleToken *create(cQelWindow *owner, std::int32_t origin, cQelCharStyle *style);

  void CopyParts() override;

  cQelCharStyle *myCharStyle;
  cQelAbsStyle *myAbsStyle;
};

class cQelInteractorToken : public cQelToken {
public:
  cQelInteractorToken(cQelWindow *owner, std::int32_t origin, cQelInteractor *element, double ascentPct);
  static cQelInteractorToken *create(cQelWindow *owner, std::int32_t origin, cQelInteractor *element,
                                     double ascentPct);

  void CopyParts() override;
  // Gives the element its rectangle with the baseline at y.
  void PlaceElement(double x, double y);

  double myWidth;
  double myHeight;
  double myAscentPct;
  cQelInteractor *myElement;
};

// The width of count bytes of text from first, without walking the rest of
// a long text.
double Qel_MeasureText(cQelPort *port, const char *text, std::int32_t first, std::int32_t count);

#endif
