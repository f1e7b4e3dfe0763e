// grdCellFormatter: turns a cell value into the text the grid shows, and
// edited text back into a value of the column's type. It knows a data
// type, a style (number style or text case), a date pattern, decimals, how
// negatives are shown, and the data type it was created with.
#ifndef LATTICORE_GR_GRGRIDFORMATTER_H
#define LATTICORE_GR_GRGRIDFORMATTER_H

#include <cstdint>

#include "GRBase.h"
#include "drovan/values.h"

class cQelDateTime;

// eGrdDataType.
enum : std::int32_t { kGrdUnknown = 0, kGrdNumber, kGrdText, kGrdDate, kGrdUndefined, kGrdTime };
// eGrdNumberStyles.
enum : std::int32_t {
  kGrdGeneral = 0,
  kGrdDecimal,
  kGrdScientific,
  kGrdPercentage,
  kGrdCurrency,
  kGrdPlusOrMinus
};
// eGrdTextStyles.
enum : std::int32_t { kGrdNormal = 0, kGrdUpperCase, kGrdLowerCase, kGrdTitleCase };
// eGrdRepresentNegatives.
enum : std::int32_t { kGrdNoNegatives = 0, kGrdNegativeSign, kGrdNegativeParentheses };

class grdCellFormatter : public cQelObject {
public:
  explicit grdCellFormatter(std::int32_t type);
  static grdCellFormatter *create(std::int32_t type);

  virtual char *formatNumber(std::int32_t dispatch, double value, std::int32_t maxWidth);
  virtual char *formatString(std::int32_t dispatch, char *value, std::int32_t maxWidth);
  virtual char *formatDateTime(std::int32_t dispatch, cQelDateTime *value, std::int32_t maxWidth);
  virtual char *format(std::int32_t dispatch, Any data, std::int32_t maxWidth);
  virtual Any unformat(std::int32_t dispatch, char *text);
  virtual grdCellFormatter *copy(std::int32_t dispatch);
  virtual std::int32_t convertDataType(std::int32_t dispatch, std::int32_t type);
  virtual void radioButtonSet(std::int32_t dispatch, std::int32_t value);
  virtual void modeSet(std::int32_t dispatch, std::int32_t value);
  virtual std::int32_t modeGet(std::int32_t dispatch);
  virtual void parseStringSet(std::int32_t dispatch, char *value);
  virtual void decimalPlacesSet(std::int32_t dispatch, std::int32_t value);
  virtual void representNegativesSet(std::int32_t dispatch, std::int32_t value);
  virtual void dataTypeSet(std::int32_t dispatch, std::int32_t value);
  virtual void formatTypeSet(std::int32_t dispatch, std::int32_t value);
  virtual void redNegativesSet(std::int32_t dispatch, std::int32_t value);
  virtual std::int32_t radioButtonGet(std::int32_t dispatch);
  virtual char *parseStringGet(std::int32_t dispatch);
  virtual std::int32_t dataTypeGet(std::int32_t dispatch);
  virtual std::int32_t decimalPlacesGet(std::int32_t dispatch);
  virtual std::int32_t representNegativesGet(std::int32_t dispatch);
  virtual std::int32_t redNegativesGet(std::int32_t dispatch);
  virtual std::int32_t isEqual(std::int32_t dispatch, grdCellFormatter *formatter);

  std::int32_t myRadioButton;
  char *myParseString;
  std::int32_t myDataType;
  std::int32_t myOrigDataType;
  std::int32_t myDecimalPlaces;
  std::int32_t myRepresentNegatives;
  std::int32_t myRedNegatives;
};

// The text in lower case with its first character and every character
// after a space in upper case, as a new string.
char *Grd_ToTitleCase(const char *text);
// A new date-time read from text (with the pattern when it is not empty);
// null when the text does not read as one.
cQelDateTime *Grd_CreateCDateTime(const char *text, const char *pattern);

#endif
