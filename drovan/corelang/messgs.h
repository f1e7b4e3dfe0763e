// The message catalogue: numbered texts in numbered sets, compiled from
// message files (a reduced gencat syntax) and looked up by set and number.
// Workspaces save the sets of the code spaces they hold and restore them.
//
// Both levels are open-addressed tables with linear probing; slot positions
// are part of the workspace format, so they are kept as they are on restore.
#ifndef DROVAN_CORELANG_MESSGS_H
#define DROVAN_CORELANG_MESSGS_H

#include <cstdint>
#include <string>
#include <vector>

#include "drovan/messages.h"

class cQelWsWriter;

// A set record.
struct H_Table {
  struct Slot {
    int16_t number = -1; // -1: empty
    std::string text;
  };
  int16_t nMessages = 0;
  int16_t setNumber = 0;
  int16_t codeSpace = 0;
  const void *tag = nullptr; // the defining message file; kQelNoTag from a workspace
  std::vector<Slot> slots;
};

// The tag of a set that came from a workspace or was made without one.
inline const void *const kQelNoTag = reinterpret_cast<const void *>(-1);

// One set as a workspace stores it, slot by slot (validated before use).
struct QelSavedMessageSet {
  int16_t setNumber = 0;
  std::vector<H_Table::Slot> slots;
};

class cQelMessgs {
public:
  explicit cQelMessgs(int16_t capacity);
  ~cQelMessgs();
  cQelMessgs(const cQelMessgs &) = delete;
  cQelMessgs &operator=(const cQelMessgs &) = delete;

  void Insert(int16_t set, int16_t number, const char *text, const void *tag);
  // The text, or null.
  const char *Lookup(int16_t set, int16_t number) const;
  // The set's tag, or null when the set does not exist.
  const void *GetTag(int16_t set) const;
  void subTblInvalidate(int16_t set);
  // Writes the message-set section: the sets whose code space is selected.
  void SaveMessages(cQelWsWriter &out, const int16_t *selection) const;
  // Adds sets read from a workspace, charged to the current code space.
  // The caller has checked them (RestoreCheck).
  void RestoreMessages(int16_t capacity, const std::vector<QelSavedMessageSet> &sets);
  // Null when the sets can be restored, else the reason. Sets of code spaces
  // in ignored (66 flags, may be null) count as absent.
  const char *RestoreCheck(const std::vector<QelSavedMessageSet> &sets, const int16_t *ignored) const;
  void TblInvalidate();
  void TblExpand(int32_t size);
  // Removes the sets charged to the selected code spaces (66 flags).
  void DeleteCodeSpaceSets(const int16_t *selection);

  int16_t capacity() const { return static_cast<int16_t>(tables_.size()); }
  int16_t setCount() const { return nSets_; }
  const H_Table *setAt(int32_t slot) const { return tables_[slot]; }

private:
  void tblResize();
  void subTblResize(int32_t slot);
  static H_Table *subTblInit(int32_t slots);
  static int32_t fHash(int32_t key, int32_t size) { return key % size; }
  int32_t tblLookupIndex(int16_t set) const;
  static int32_t tblGetNextIndex(const std::vector<H_Table *> &table, int16_t set);
  static int32_t subTblGetNextIndex(const H_Table *t, int16_t number);
  void removeAt(int32_t slot);

  std::vector<H_Table *> tables_;
  int16_t nSets_ = 0;
};

// The one catalogue; null until a message file or a workspace brings sets.
extern cQelMessgs *gQel_MessgTable;

cQelMessgs *Qel_NewMessgs(int16_t capacity);
// Qel_UserGenCat, the compiler of message files, is declared in the public
// drovan/messages.h: libraries call it.
// cUserGetMessage.
char *Qel_UserGetMessage(int16_t set, int16_t number, const char *defaultText);
// Clears and drops the catalogue (deleting the whole user context).
void Qel_DropMessgTable();

#endif
