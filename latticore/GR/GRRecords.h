// Plain records latticore registers for the language: public fields only,
// strings empty and numbers 0 after default construction.
#ifndef LATTICORE_GR_GRRECORDS_H
#define LATTICORE_GR_GRRECORDS_H

#include <cstdint>

#include "drovan/values.h"

class cQelArray;

class VornEntry : public cQelObject {
public:
  VornEntry();

  char *STD_AUTHOR;
  char *STD_TITLE;
  std::int32_t VK_YEAR = 0;
  double STD_H = 0;
  double STD_W = 0;
  char *CONTINENT;
  char *DATE;
  char *GEN_COM;
  char *DESC;
  std::int32_t price = 0;
  char *CATCODE;
  char *ITEM_NUMBR;
  char *STD_REGION;
  char *TITLE;
  char *REFERENCE;
  std::int32_t CANON_SEQ = 0;
};

class SortStruct : public cQelObject {
public:
  SortStruct();

  char *mySortKey;
  cQelArray *myDataVals = nullptr;
};

#endif
