// Creating collections. A new collection is made empty from a built-in
// template, or with data from a spreadsheet or a tab-delimited text file:
// the imported table's column names are cleaned, a type is inferred for
// every column, the user shapes the collection in the import-configuration
// dialog, and the collection is built from what was confirmed. Every road
// ends the same way: an ".xml" file is chosen, the collection is saved,
// CM_COLLECTION and the first free CM_COLLECTION_<n> name it, it joins the
// list of known collections and the control window opens it.
//
// An imported table is a two-dimensional array of Any: row 0 the column
// names, rows 1 to n the data, every cell text. The import kind is
// "spreadsheet" or "file"; only a spreadsheet's whole numbers may be dates.
#ifndef TALLYHALL_COLLECTIONCREATE_H
#define TALLYHALL_COLLECTIONCREATE_H

#include <cstdint>
#include <string>
#include <vector>

#include "base/CollectionManagerBase.h"
#include "base/tallyhall.h"

class VornCollection;

// ---- The functions of the language ----

// A new, unsaved collection of the template's fields.
VornCollection *CreateDefaultCollection(char *templateName);
// Reads the workbook or the text file and, when the user confirms the
// configuration, creates, saves and opens the collection.
void CreateCollectionFromSpreadsheet(CollectionManagerBase *w, char *filename);
void CreateCollectionFromAsciiFile(CollectionManagerBase *w, char *filename);
// The configured collection, or null when the table is refused or the
// user cancels.
VornCollection *CreateCollectionFromArray(cQelScreenWindow *parent, cQelArray *data, char *importType,
                                          char *filename);
// Chooses the file, saves the collection, lists it and opens it.
void FinishCreatingCollectionFromArray(CollectionManagerBase *w, VornCollection *mc);

// ---- The steps, each checked on its own ----

// Cleans the names of row 0: trimmed; a blank name excludes its column
// (its name becomes empty); a name met before becomes "%s (%d)" with the
// first number from 2 that is unused. Sets the include flag of every kept
// column and enters its name (case ignored) with the column index. False
// when every name is blank.
bool Tally_PrepareImportColumns(cQelArray *data, cQelArray *flags, cQelDictionary *names);
// The type inferred for one column from its non-empty data cells.
std::int32_t Tally_InferColumnType(cQelArray *data, std::int32_t column, bool spreadsheet);

// What the user confirmed in the import-configuration dialog.
struct TallyImportColumn {
  std::int32_t column; // in the table
  std::string name;
  std::int32_t type;
};
struct TallyImportPlan {
  std::string name; // of the collection
  std::vector<TallyImportColumn> included;
  std::int32_t idColumn = -1; // the table column used as identifier; -1 makes a new field
  bool numberRecords = true;  // for a new identifier field
};

// The name of a new identifier field beside the included columns.
std::string Tally_NewIdentifierName(const std::vector<TallyImportColumn> &included, cQelDictionary *names);
// The collection the plan describes, with one record per data row.
VornCollection *Tally_BuildImportedCollection(const TallyImportPlan &plan, cQelArray *data, bool spreadsheet,
                                              cQelDictionary *names);

// The file name proposed for a collection: the ASCII letters, digits, "-"
// and "_" of its name, and ".xml"; "collection.xml" when none are left.
// It never leaves the folder it is put in.
std::string Tally_CollectionFileName(const std::string &collectionName);
// The folder a file dialog starts in: the preferred one when it is a
// directory (below its mount point when it lies on the portable drive),
// else the user's home, else the working directory.
std::string Tally_DialogFolder(const std::string &preferred);
// The file dialogs start in the current collection's folder the first
// time in a run (else as above).
void Tally_FirstFileDialogFolder();
// Asks for the new collection's file until one ending ".xml" is chosen;
// empty when the user gives up.
std::string Tally_AskCollectionFile(cQelScreenWindow *parent, const std::string &proposed);
// A new collection in the preferences (CM_COLLECTION and the first free
// CM_COLLECTION_<n>, saved) and in the list of known collections; it is
// current and counts as backed up.
void Tally_ListNewCollection(const std::string &name, const std::string &path);

#endif
