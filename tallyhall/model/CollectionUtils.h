// Sort keys of records and the normalisers of field text: the clean-up of
// formatting codes and special links, the folding of Windows-1252 letters
// to plain ones, and the lenient readers of numbers and dates.
//
// A sort key is text compared byte by byte as unsigned values; its
// components are joined by the byte 1.
#ifndef TALLYHALL_COLLECTIONUTILS_H
#define TALLYHALL_COLLECTIONUTILS_H

#include <cstdint>
#include <string>
#include <vector>

#include "drovan/arrays.h"
#include "drovan/values.h"

class VornCollection;

extern std::int16_t gTally_CollectionSortDialogInfoID;

// How the sort, list-column and field-profile dialogs describe one field.
class CollectionSortDialogInfo : public cQelObject {
public:
  CollectionSortDialogInfo(const char *name, std::int32_t index, std::int32_t origpos, std::int32_t sortpos,
                           std::int32_t ascending);

  char *myName;
  std::int32_t myEditIndex;
  std::int32_t myOrigPosition;
  std::int32_t mySortingPosition;
  std::int32_t myAscending;
};

// The collection's sort order as "Name (ASC); Other (DESC)": each key's
// field (its index into the fields) with its direction; empty without keys.
std::string Tally_SortOrderText(VornCollection *mc);

// The sort key text of one record; default_key when there is no sort key.
// private_key (array of CollectionSortKey) replaces the collection's own.
char *GenerateCollectionSortKey(VornCollection *mc, cQelArray *data_record, const char *default_key,
                                cQelArray *private_key);

// The sort keys of many records under one sort order, as
// GenerateCollectionSortKey gives them: the fields and the case table are
// looked up once, and a key takes no collected memory but its own text.
class CollectionSortKeyMaker {
public:
  CollectionSortKeyMaker(VornCollection *mc, cQelArray *private_key);
  char *make(cQelArray *data_record, const char *default_key);
  // The same key, but `current` itself when it already holds those bytes:
  // a list rebuilt or sorted again over unchanged records and order takes
  // no new memory for its keys, and any change to them still shows.
  char *remake(cQelArray *data_record, const char *default_key, char *current);

private:
  struct Part {
    std::int32_t index; // -1: an empty component
    std::int32_t type;
    bool numericID;
    bool ascending;
  };
  void upperInto(const char *value);
  void appendComponent(const Part &part, const char *value);
  bool appendFoldedText(const char *value, bool ascending);
  void build(cQelArray *data_record, const char *default_key);

  std::vector<Part> parts_;
  bool bytewise_ = false;
  const unsigned char *upper_ = nullptr;
  unsigned char folded_[256] = {}; // the seven-bit form of each byte, 0 when dropped
  std::string key_, upperText_, clean_, fixed_;
};

// One component of a sort key: the value of a field of the given type
// (eCollectionEntryType); numericID for an identifier field of a collection
// whose identifiers are numeric.
std::string CollectionSortComponent(const char *value, std::int32_t type, bool numericID, bool ascending);
// The key a list sorts a text by (a phrase field, ascending): accented
// letters beside their plain ones, case ignored. Every sort of texts a user
// sees goes by it.
std::string Tally_ListSortKey(const std::string &text);

// Sorts displayed rows (CollectionSortStruct) by their sort keys, ties in
// the records' order; without a sort order in effect (keyed false) by the
// records' order alone, however many there are.
void SortCollectionRows(cQelArray *rows, bool keyed);
// Makes each displayed row's sort key with keys, then sorts the rows as
// SortCollectionRows does.
void Tally_MakeKeysAndSortRows(cQelArray *rows, CollectionSortKeyMaker &keys, bool keyed);

char *cleanUpString(const char *strval, std::int32_t removeFormatCodes, std::int32_t convertTo7Bit);
// cleanUpString into out, without collected memory.
void Tally_CleanUpInto(const char *strval, bool removeFormatCodes, bool convertTo7Bit, std::string &out);
std::int32_t SevenBitConvert(std::int32_t byte);
// Letters, digits, "-", "=" and the letters of the 7-bit folding that stand
// for two: what the folded search and sort texts keep.
bool Tally_KeptInSevenBit(unsigned char c);
char *ConvertTo7BitAscii(const char *str);
// A double, or NIL when the text holds no number.
Any parseNumber(const char *dataval);
// parseNumber without collected memory: false for NIL.
bool Tally_NumberIn(const char *dataval, double *number);
// The core's integer or real-number test (Qel_IsInteger, Qel_IsDouble).
bool Tally_IsNumberText(const char *s);
// year * 10000 + month * 100 + day; 0 when no year is found.
std::int32_t parseDate(const char *dataval);

#endif
