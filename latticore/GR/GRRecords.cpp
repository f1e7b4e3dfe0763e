// The records' default constructors: every string the shared empty one.
#include "GRRecords.h"

#include "drovan/values.h"

VornEntry::VornEntry()
    : STD_AUTHOR(gQel_NullString), STD_TITLE(gQel_NullString), CONTINENT(gQel_NullString),
      DATE(gQel_NullString), GEN_COM(gQel_NullString), DESC(gQel_NullString), CATCODE(gQel_NullString),
      ITEM_NUMBR(gQel_NullString), STD_REGION(gQel_NullString), TITLE(gQel_NullString),
      REFERENCE(gQel_NullString) {}

SortStruct::SortStruct() : mySortKey(gQel_NullString) {}
