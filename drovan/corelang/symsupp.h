// Support of the symbol classes: their listing output.
#ifndef DROVAN_CORELANG_SYMSUPP_H
#define DROVAN_CORELANG_SYMSUPP_H

class cQelSym;

// Writes every symbol of a list to the listing.
void Qel_PrintOutList(cQelSym *list);

#endif
