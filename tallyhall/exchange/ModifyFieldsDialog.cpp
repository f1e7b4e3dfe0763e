// ModifyFieldsDialog, HideWarningDialog and RenameFieldDialog.
#include "exchange/ModifyFieldsDialog.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "GRRegTable.h"
#include "base/AppPreferences.h"
#include "base/DictionaryRange.h"
#include "drovan/errors.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "exchange/ImageDirectoryDialog.h"
#include "exchange/UserFieldDialog.h"
#include "model/VornCollection.h"
#include "system/MediaLaunch.h"

// Edits the fields of a live collection, keeping clones of them for Cancel. Additions and renames
// change the collection at once, while a deletion only marks its entry; edit indexes stay fixed
// until OK, so that old and new entries can be matched. OK drops the subsets on deleted fields,
// carries renames into whatever names a field, and then has Tally_ApplyFieldChanges rewrite the
// records and renumber the fields. Cancel puts back the clones and a dictionary made from them.
// Two small modal dialogs serve the main one, for the warning before a deletion and for renaming,
// and the end of the file registers all three classes.
std::int16_t gTally_ModifyFieldsDialogID = 0;
std::int16_t gTally_HideWarningDialogID = 0;
std::int16_t gTally_RenameFieldDialogID = 0;

namespace {

using Entries = std::vector<VornCollectionEntry *>;

// Collects pointers to the live entries, not copies, so a change through the result changes the
// collection. Null slots are left out, while fields marked for deletion are included and callers
// must test for them.
Entries entriesOf(VornCollection *mc) {
  Entries out;
  cQelArray *fields = mc->fields(kTallyVirtual);
  for (std::int32_t i = 0, n = mc->nFields(kTallyVirtual); fields && i < n; ++i)
    if (auto *e = static_cast<VornCollectionEntry *>(fields->getPointer(i)))
      out.push_back(e);
  return out;
}

// Gives, for instance, "Title [Text]", or "Title []" when the type has no short string.
// selectedField takes the name back out of this text, so the " [" before the type must stay.
std::string listText(VornCollectionEntry *e) {
  const char *type = e->typeAsShortString(kTallyVirtual);
  return std::string(e->name(kTallyVirtual)) + " [" + (type ? type : "") + "]";
}

// Maps names to the live entries. Fields marked for deletion are left out, so their names can no
// longer be looked up.
cQelDictionary *dictionaryOf(const Entries &entries) {
  cQelDictionary *dict = Qel_Dictionary(0);
  for (VornCollectionEntry *e : entries)
    if (!e->pendingDelete(kTallyVirtual))
      dict->insert(e->name(kTallyVirtual), Any(e->typeID(), e));
  return dict;
}

// Stores the entries in the order given and sets the count with them, since entriesOf reads the
// array up to that count. Sorting is left to the caller.
void storeFields(VornCollection *mc, const Entries &entries) {
  cQelArray *fields = Qel_Array(gTally_VornCollectionEntryID, static_cast<std::int32_t>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i)
    fields->set(static_cast<cQelObject *>(entries[i]), static_cast<std::int32_t>(i));
  mc->setFields(kTallyVirtual, fields);
  mc->setNFields(kTallyVirtual, static_cast<std::int32_t>(entries.size()));
}

// The pointers lead to the collection's own sort keys, so renumbering through them changes the
// collection directly.
std::vector<CollectionSortKey *> sortKeysOf(VornCollection *mc) {
  std::vector<CollectionSortKey *> keys;
  cQelArray *key = mc->sortKey(kTallyVirtual);
  for (std::int32_t i = 0, n = key ? key->nElements() : 0; i < n; ++i)
    if (auto *k = static_cast<CollectionSortKey *>(key->getPointer(i)))
      keys.push_back(k);
  return keys;
}

// The first sort key on the field is removed; the later ones move up.
void dropSortKey(VornCollection *mc, std::int32_t editIndex) {
  cQelArray *key = mc->sortKey(kTallyVirtual);
  std::int32_t n = key ? key->nElements() : 0;
  for (std::int32_t i = 0; i < n; ++i) {
    auto *k = static_cast<CollectionSortKey *>(key->getPointer(i));
    if (!k || k->myFieldEditIndex != editIndex)
      continue;
    // With keys A, B, C and B to go, the shift leaves A, C, C, and the shortening by one then cuts
    // off the spare last slot.
    for (std::int32_t j = i; j + 1 < n; ++j)
      key->set(key->getPointer(j + 1), j);
    key->adjustSize(-1, 0, 0);
    return;
  }
}

// Closes the gaps that deleted fields leave in the records' cells and adds empty cells for new
// fields. removed must be ascending and hold edit indexes up to maxPrior, the highest index a user
// field had when the dialog opened. For example, with maxPrior 9, removed {6, 8} and one field
// added, old cell 7 moves to 6, old cell 9 moves to 7, and cell 8 becomes the new field's empty
// cell.
void rewriteRecords(VornCollection *mc, const std::vector<std::int32_t> &removed, std::int32_t added,
                    std::int32_t maxPrior) {
  cQelArray *data = mc->data(kTallyVirtual);
  std::int32_t nRemoved = static_cast<std::int32_t>(removed.size());
  for (std::int32_t rec = 0, n = mc->nRecords(kTallyVirtual); data && rec < n; ++rec) {
    Any cellArray = data->getAny(rec);
    // A record without a cell array has nothing to move and is left as it is.
    if (cellArray.isNil() || !cellArray.isTagged())
      continue;
    auto *cells = static_cast<cQelArray *>(cellArray.payloadPointer());
    if (!cells)
      continue;
    std::int32_t top = maxPrior;
    // The highest index goes first, so that the lower ones still point at their original cells.
    // top falls by one each time because the cells in use have become one fewer. In the example,
    // the first pass moves 9 to 8, and the second moves 7 to 6 and 8 to 7.
    for (auto r = removed.rbegin(); r != removed.rend(); ++r, --top)
      for (std::int32_t i = *r + 1; i <= top && i < cells->nElements(); ++i)
        cells->set(cells->getString(i), i - 1);
    // Taken before the resize, so that exactly the cells gained are blanked. When the array
    // shrinks or keeps its size the loop does nothing.
    std::int32_t oldSize = cells->nElements();
    cells->adjustSize(added - nRemoved, 0, 0);
    for (std::int32_t i = oldSize; i < cells->nElements(); ++i)
      cells->set("", i);
    // Nothing was moved, so the cells up to maxPrior are still right and the added ones are
    // already blank.
    if (removed.empty())
      continue;
    // After a move, the cells just past the kept ones still hold old values, which a new field
    // would take over. In the example this blanks from 9 - 2 + 1 = 8 to 9 + 1 - 2 = 8; with
    // nothing added the range is empty.
    for (std::int32_t i = std::max(maxPrior - nRemoved + 1, 0);
         i <= maxPrior + added - nRemoved && i < cells->nElements(); ++i)
      cells->set("", i);
  }
}

// What the dialog did to the fields it opened with: the renames, old name
// to new, and the old names of the fields deleted. A field keeps its edit
// index until OK renumbers the fields.
using Renames = std::vector<std::pair<std::string, std::string>>;
struct FieldChanges {
  Renames renames;
  std::vector<std::string> deleted;
};

// Pairs the clones made at opening with the present entries by edit index, since a name may have
// changed. It must therefore run before the fields are renumbered and the deleted ones dropped.
// Fields added in the dialog have no clone and are not reported.
FieldChanges changesSince(cQelArray *backup, const Entries &now) {
  FieldChanges out;
  for (std::int32_t i = 0, n = backup ? backup->nElements() : 0; i < n; ++i) {
    auto *was = static_cast<VornCollectionEntry *>(backup->getPointer(i));
    if (!was)
      continue;
    const std::string old = was->name(kTallyVirtual);
    for (VornCollectionEntry *e : now) {
      if (e->editIndex(kTallyVirtual) != was->editIndex(kTallyVirtual))
        continue;
      // Deletion is tested first: a field renamed from "Size" to "Height" and then deleted is
      // reported only as deleted, under "Size", the name the subsets still use.
      if (e->pendingDelete(kTallyVirtual))
        out.deleted.push_back(old);
      else if (old != e->name(kTallyVirtual))
        out.renames.emplace_back(old, e->name(kTallyVirtual));
    }
  }
  return out;
}

// The new name of a renamed field, looked up as the collection looks up
// field names (case ignored); the name itself when it was not renamed.
// Each name is looked up once, so that two fields may swap names.
char *renamed(char *name, const Renames &renames) {
  // Null and empty names come back as they are. A match gives a fresh copy and anything else the
  // same pointer, so callers can store the result in either case.
  if (!name || !*name)
    return name;
  for (const auto &[old, now] : renames)
    if (Tally_SameText(name, old))
      return Qel_CopyString(now.c_str());
  return name;
}

// Replaces the names in place; a null array counts as empty.
void renameIn(cQelArray *names, const Renames &renames) {
  for (std::int32_t i = 0, n = names ? names->nElements() : 0; i < n; ++i)
    names->set(renamed(names->getString(i), renames), i);
}

// A renamed field is the same field: what names it (the conditions of
// the named subsets, and the wizards' choices of this run) follows the
// new name, rather than losing its field at the next save's clean-up.
void carryRenames(VornCollection *mc, const Renames &renames) {
  if (renames.empty())
    return;
  // The condition objects are the collection's own, so setting the name in them is enough and
  // nothing is stored back.
  for (cQelDictionaryElement *subset : Tally_Entries(mc->subsets(kTallyVirtual))) {
    cQelArray *conditions = mc->subset(kTallyVirtual, subset->name());
    for (std::int32_t i = 0, n = conditions ? conditions->nElements() : 0; i < n; ++i)
      if (auto *c = static_cast<CollectionStaticSubsetData *>(conditions->getPointer(i)))
        c->myFieldName = renamed(c->myFieldName, renames);
  }
  if (ReportWizardData *r = gDrovan_tallyhall.gReportWizardData) {
    // Looping over the addresses of the members lets one statement both read and replace each
    // name.
    for (char **name : {&r->sortField, &r->indexField1, &r->indexField2})
      *name = renamed(*name, renames);
    renameIn(r->selectedFields, renames);
  }
  if (HTMLWizardData *h = gDrovan_tallyhall.gHTMLWizardData) {
    for (char **name : {&h->sortField, &h->indexField1, &h->indexField2, &h->indexField3})
      *name = renamed(*name, renames);
    renameIn(h->selectedFields, renames);
  }
}

// The subsets with a condition on a field deleted in the dialog go at
// once, before the renames are carried: their conditions still name the
// field as it was named when the dialog opened, and that name may now be
// another field's. The save that follows tells them.
void dropSubsetsOnDeleted(VornCollection *mc, const std::vector<std::string> &deleted) {
  if (deleted.empty())
    return;
  // An empty field name matches no deleted field.
  const auto namesDeleted = [&](const char *name) {
    return name && *name && std::any_of(deleted.begin(), deleted.end(), [&](const std::string &d) {
             return Tally_SameText(name, d);
           });
  };
  // The names are gathered first and removed after the walk, because removing an entry would
  // disturb the dictionary while it is being walked. They are copied, so they do not depend on the
  // elements removed.
  std::vector<std::string> dropped;
  for (cQelDictionaryElement *subset : Tally_Entries(mc->subsets(kTallyVirtual))) {
    cQelArray *conditions = mc->subset(kTallyVirtual, subset->name());
    for (std::int32_t i = 0, n = conditions ? conditions->nElements() : 0; i < n; ++i) {
      auto *c = static_cast<CollectionStaticSubsetData *>(conditions->getPointer(i));
      if (c && namesDeleted(c->myFieldName)) {
        dropped.emplace_back(subset->name());
        // One such condition is enough, and stopping here keeps a subset from being listed twice.
        break;
      }
    }
  }
  for (const std::string &name : dropped)
    mc->subsets(kTallyVirtual)->remove(name.c_str());
}

// Sorts in ascending order of the key. The sort is stable, so entries with equal keys, such as
// several with a list index of -1, keep their order.
template <typename Key>
void sortBy(Entries &entries, Key key) {
  std::stable_sort(entries.begin(), entries.end(),
                   [&](VornCollectionEntry *a, VornCollectionEntry *b) { return key(a) < key(b); });
}

} // namespace

// Makes the marks and additions of the dialog final. maxPrior is the highest edit index a user
// field had at opening, or -1 if there was none; a higher index means a field added since. Sort
// keys and records are dealt with while the old indexes still hold; after that the deleted entries
// are dropped and edit, list and detail indexes are renumbered without gaps.
void Tally_ApplyFieldChanges(VornCollection *mc, std::int32_t maxPrior) {
  constexpr std::int32_t V = kTallyVirtual;
  Entries all = entriesOf(mc);
  // Done before the renumbering, as a key knows its field only by edit index.
  for (VornCollectionEntry *e : all)
    if (e->pendingDelete(V))
      dropSortKey(mc, e->editIndex(V));
  mc->setDictionary(V, dictionaryOf(all));

  std::vector<std::int32_t> removed;
  std::int32_t added = 0;
  for (VornCollectionEntry *e : all) {
    if (!e->userDefined(V))
      continue;
    std::int32_t index = e->editIndex(V);
    // A field both added and deleted in the dialog lies above maxPrior and is marked, so it falls
    // in neither group: the records never had a cell for it.
    if (e->pendingDelete(V) && index <= maxPrior)
      removed.push_back(index);
    if (!e->pendingDelete(V) && index > maxPrior)
      ++added;
  }
  // rewriteRecords works from the highest index down and relies on this order.
  std::sort(removed.begin(), removed.end());
  if ((!removed.empty() || added > 0) && mc->nRecords(V) > 0)
    rewriteRecords(mc, removed, added, maxPrior);

  Entries kept;
  for (VornCollectionEntry *e : all) {
    if (e->pendingDelete(V))
      continue;
    // A hidden field gives up its place in both the list and the detail view; -1 stands for no
    // place.
    if (e->hidden(V)) {
      e->setListIndex(V, -1);
      e->setDetailIndex(V, -1);
    } else if (e->detailIndex(V) == -1) {
      // A visible field without a detail place gets a provisional one from its edit index: index 4
      // gives 5. The last pass makes the places consecutive.
      e->setDetailIndex(V, e->editIndex(V) + 1);
    }
    kept.push_back(e);
  }

  // Places in the list become 1, 2, 3 and so on in their present order, and -1 stays. For instance
  // -1, 2, 5, 9 becomes -1, 1, 2, 3.
  sortBy(kept, [](VornCollectionEntry *e) { return e->listIndex(V); });
  std::int32_t next = 1;
  for (VornCollectionEntry *e : kept)
    if (e->listIndex(V) != -1)
      e->setListIndex(V, next++);

  // From here a field's position becomes its edit index, so the entries must stand in the order of
  // the old indexes.
  sortBy(kept, [](VornCollectionEntry *e) { return e->editIndex(V); });
  std::vector<CollectionSortKey *> keys = sortKeysOf(mc);
  for (std::int32_t p = 0; p < static_cast<std::int32_t>(kept.size()); ++p) {
    VornCollectionEntry *e = kept[p];
    std::int32_t index = e->editIndex(V);
    // Built-in fields are expected to come first and keep their numbers; only user fields may move
    // down to fill a gap.
    if (!e->userDefined(V) && index != p)
      Qel_UserAssert("ModifyFields", 232);
    // Sort keys follow their field. Going upwards makes one pass enough: with old indexes 7 and 9
    // becoming 6 and 7, the key on 7 has already moved to 6 before the key on 9 is set to 7, so
    // the two are not confused.
    for (CollectionSortKey *k : keys)
      if (k->myFieldEditIndex == index)
        k->myFieldEditIndex = p;
    e->setEditIndex(V, p);
  }

  // Visible fields whose detail place is still below 1 are put ahead of the placed ones, in edit
  // order among themselves: edit indexes 3 and 5 give -997 and -995. This works as long as edit
  // indexes stay below 1000.
  for (VornCollectionEntry *e : kept)
    if (!e->hidden(V) && e->detailIndex(V) < 1)
      e->setDetailIndex(V, e->editIndex(V) - 1000);
  sortBy(kept, [](VornCollectionEntry *e) { return e->detailIndex(V); });
  // Visible fields are numbered from 1 without gaps; hidden ones keep -1 and use up no number.
  next = 1;
  for (VornCollectionEntry *e : kept)
    if (!e->hidden(V))
      e->setDetailIndex(V, next++);
  // Back to edit order before storing, so that a field's position in the array equals its edit
  // index.
  sortBy(kept, [](VornCollectionEntry *e) { return e->editIndex(V); });
  storeFields(mc, kept);
}

// ---- ModifyFieldsDialog ----

ModifyFieldsDialog::ModifyFieldsDialog(cQelScreenWindow *parent, const char *title, double x, double y,
                                       double width, double height, std::int32_t visible, std::int32_t style,
                                       std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units) {
  // The base constructor was given 0 for visible; the window is shown at the end, once its
  // controls exist.
  lb_UserFields = Grd_ListBox(this, {1.5, 2.6, 19.5, 21.0}, false);
  pb_OK = Grd_PushButton(this, "OK", {1.5, 31.6, 8.5, 1.9});
  lbl_asterisk = Grd_StaticText(this, "*", {10.3, 31.7, 1.2, 1.2}, 1, 0);
  sep4 = Grd_Separator(this, {0.5, 30.6, 42.6, 0.3});
  pb_AddField = Grd_PushButton(this, "Add a New Field ...", {1.5, 24.2, 12.5, 1.9});
  pb_ModifyUserField = Grd_PushButton(this, "Modify ...", {14.6, 24.2, 8.0, 1.9});
  pb_DeleteField = Grd_PushButton(this, "Delete", {1.5, 26.5, 8.0, 1.9});
  pb_Cancel = Grd_PushButton(this, "Cancel", {12.0, 31.6, 8.5, 1.9});
  pb_Help = Grd_PushButton(this, "Help", {33.5, 31.6, 8.5, 1.9});
  group1 = Grd_GroupBox(this, {23.0, 1.0, 19.5, 10.5}, 1);
  const char *imageTexts[] = {"If images (and audio/video files)", "are stored in a common directory,",
                              "click the button, below, to", "specify or modify the definition",
                              "of this directory."};
  // Addresses of the members, so that the loop can create the labels and fill in the fields
  // together. The lines are 1.25 apart: 0.6, 1.85, 3.1, 4.35 and 5.6.
  cQelStaticText **imageLabels[] = {&label12, &label4, &label5, &label6, &label7};
  for (int i = 0; i < 5; ++i)
    *imageLabels[i] = Grd_StaticText(group1, imageTexts[i], {0.6, 0.6 + 1.25 * i, 18.2, 1.2}, 1, 0);
  pb_ImagePath = Grd_PushButton(group1, "Specify Image Directory ...", {1.5, 7.6, 16.5, 1.9});
  group2 = Grd_GroupBox(this, {23.0, 12.0, 19.5, 10.5}, 1);
  FieldName01 = Grd_StaticText(group2, "All collections contain an", {0.6, 0.6, 18.2, 1.2}, 1, 0);
  pb_RenameID = Grd_PushButton(group2, "Rename 'ID #'", {1.5, 7.6, 16.5, 1.9});
  const char *idTexts[] = {"identification number field.  (By", "default, this field is named 'ID #'.)",
                           "Click the button, below to choose", "a different name for this field."};
  // These lines continue the sentence begun by FieldName01 at 0.6, so they start one step lower,
  // at 1.85.
  cQelStaticText **idLabels[] = {&label8, &label9, &label10, &label11};
  for (int i = 0; i < 4; ++i)
    *idLabels[i] = Grd_StaticText(group2, idTexts[i], {0.6, 1.85 + 1.25 * i, 18.2, 1.2}, 1, 0);
  label13 = Grd_StaticText(this, "Field names [field types] ", {1.5, 1.2, 19.5, 1.2}, 1, 0);
  label14 = Grd_StaticText(this, "Currency:", {23.0, 23.0, 8.0, 1.2}, 1, 0);
  rbox1 = Grd_RadioBox(this, {31.0, 22.8, 11.5, 1.8}, 0, 1);
  rb_dollars = Grd_RadioButton(rbox1, "$", {0.4, 0.2, 3.2, 1.3}, 1);
  // The euro and pound signs are written as single bytes of Windows code page 1252, so they do not
  // depend on the encoding of the source file.
  rb_euros = Grd_RadioButton(rbox1, "\x80", {3.9, 0.2, 3.2, 1.3}, 0);
  rb_pounds = Grd_RadioButton(rbox1, "\xA3", {7.4, 0.2, 3.2, 1.3}, 0);
  label15 = Grd_StaticText(this, "Dimension units:", {23.0, 25.4, 10.0, 1.2}, 1, 0);
  rb_units = Grd_RadioBox(this, {33.0, 25.2, 9.5, 1.8}, 0, 1);
  rb_centimeters = Grd_RadioButton(rb_units, "cm.", {0.4, 0.2, 4.3, 1.3}, 1);
  rb_inches = Grd_RadioButton(rb_units, "in.", {4.9, 0.2, 4.3, 1.3}, 0);
  label16 = Grd_StaticText(this, "Collection name:", {14.0, 28.2, 11.0, 1.2}, 1, 2);
  txt_collectionName = Grd_TextEdit(this, {25.5, 27.9, 17.0, 1.6}, 1);
  if (visible)
    show();
}

// The instance is made from the registered type number, so phase1 must have run before the first
// call.
ModifyFieldsDialog *ModifyFieldsDialog::create(cQelScreenWindow *parent, const char *title, double x,
                                               double y, double width, double height, std::int32_t visible,
                                               std::int32_t style, std::int32_t units) {
  auto *d = Qel_CreateInstance<ModifyFieldsDialog>(gTally_ModifyFieldsDialogID, parent, title, x, y, width,
                                                   height, visible, style, units);
  return d;
}

// Answers true when the event was one of this dialog's own and has been dealt with, false to leave
// it to the caller.
bool ModifyFieldsDialog::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t, Any) {
  constexpr std::int32_t V = kTallyVirtual;
  if (message == kQelDialogInitEvent && source == this)
    return ModifyFieldsDialog_Initialize(V), true;
  if (message != kQelClickEvent)
    return false;
  struct Handler {
    cQelPushButton *button;
    void (ModifyFieldsDialog::*run)(std::int32_t);
  };
  // Built anew on each call, because the button pointers belong to the instance.
  const Handler handlers[] = {{pb_OK, &ModifyFieldsDialog::pb_OK_Click},
                              {pb_AddField, &ModifyFieldsDialog::pb_AddField_Click},
                              {pb_ModifyUserField, &ModifyFieldsDialog::pb_ModifyUserField_Click},
                              {pb_DeleteField, &ModifyFieldsDialog::pb_DeleteField_Click},
                              {pb_Cancel, &ModifyFieldsDialog::pb_Cancel_Click},
                              {pb_Help, &ModifyFieldsDialog::pb_Help_Click},
                              {pb_ImagePath, &ModifyFieldsDialog::pb_ImagePath_Click},
                              {pb_RenameID, &ModifyFieldsDialog::pb_RenameID_Click}};
  for (const Handler &h : handlers)
    if (source == h.button)
      return (this->*h.run)(V), true;
  return false;
}

std::int32_t ModifyFieldsDialog::didCancel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didCancel", 1);
  return m_DidCancel;
}

// Shows the present name of the field with edit index 0 on the button. Without such a field the
// caption stays as it is.
void ModifyFieldsDialog::renameCaption() {
  for (VornCollectionEntry *e : entriesOf(collection()))
    if (e->editIndex(kTallyVirtual) == 0)
      return pb_RenameID->labelSet(("Rename '" + std::string(e->name(kTallyVirtual)) + "'").c_str());
}

// Fills the controls from the collection and takes the copies that OK and Cancel work from, so it
// has to run before any field is changed.
void ModifyFieldsDialog::ModifyFieldsDialog_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("ModifyFieldsDialog_Initialize", 1);
  constexpr std::int32_t V = kTallyVirtual;
  VornCollection *mc = collection();
  // A collection without a file name is not offered the image directory.
  if (!*mc->filename(V))
    group1->hide();
  Entries all = entriesOf(mc);
  // Counts the built-in fields, which stand before the user fields; the first user field ends the
  // count.
  std::int32_t builtIn = 0;
  while (builtIn < static_cast<std::int32_t>(all.size()) && !all[builtIn]->userDefined(V))
    ++builtIn;
  m_BuiltInFieldName = Qel_Array(131, builtIn);
  m_BuiltInFieldOrigName = Qel_Array(kQelTypeString, builtIn);
  if (builtIn > 0)
    m_BuiltInFieldName->set(static_cast<cQelObject *>(FieldName01), 0);
  for (std::int32_t i = 0; i < builtIn; ++i) {
    // The original names are filed by edit index rather than by position, and an index outside the
    // array is passed over.
    std::int32_t index = all[i]->editIndex(V);
    if (index >= 0 && index < builtIn)
      m_BuiltInFieldOrigName->set(all[i]->name(V), index);
  }
  // The clones keep the names, marks and indexes of this moment. changesSince compares against
  // them, and Cancel makes them the collection's fields again.
  m_BackupEntries = Qel_Array(gTally_VornCollectionEntryID, static_cast<std::int32_t>(all.size()));
  for (std::size_t i = 0; i < all.size(); ++i)
    m_BackupEntries->set(static_cast<cQelObject *>(all[i]->clone(V)), static_cast<std::int32_t>(i));
  renameCaption();
  // -1 means no user fields so far, so the first one added already counts as new.
  m_MaxPriorUserFieldEditIndex = -1;
  m_UserFieldIndexes = Qel_Array(kQelTypeLong, 0);
  std::vector<std::string> texts;
  // The row texts and m_UserFieldIndexes are filled side by side, so a row of the list and the
  // same position in the array belong to one field. Built-in fields are not listed.
  for (VornCollectionEntry *e : all) {
    if (!e->userDefined(V))
      continue;
    texts.push_back(listText(e));
    m_UserFieldIndexes->set(static_cast<int>(e->editIndex(V)), m_UserFieldIndexes->nElements());
    m_MaxPriorUserFieldEditIndex = std::max(m_MaxPriorUserFieldEditIndex, e->editIndex(V));
  }
  if (!texts.empty()) {
    lb_UserFields->uItemsSet(Grd_StringArray(texts));
    lb_UserFields->selectItem(0, 1, 0, 1);
  }
  m_DeletedUserFields = 0;
  // A currency other than euros or pounds is shown as dollars, and units other than inches as
  // centimeters.
  std::int32_t currency = mc->currency(V);
  (currency == kCollectionCurrencyEuros    ? rb_euros
   : currency == kCollectionCurrencyPounds ? rb_pounds
                                           : rb_dollars)
      ->valueSet(1);
  (mc->units(V) == kCollectionUnitsInches ? rb_inches : rb_centimeters)->valueSet(1);
  txt_collectionName->textSet(mc->name(V));
}

// Finds the live entry behind the selected row and gives the row in position. It beeps and answers
// null unless exactly one row is selected and its field is found, so callers just return on null.
VornCollectionEntry *ModifyFieldsDialog::selectedField(std::int32_t &position) {
  std::vector<std::int32_t> selected = Grd_ListSelection(lb_UserFields);
  std::int32_t known = m_UserFieldIndexes ? m_UserFieldIndexes->nElements() : 0;
  if (selected.size() != 1 || selected[0] < 0 || selected[0] >= known)
    return Qel_Beep(1), nullptr;
  position = selected[0];
  std::string item = lb_UserFields->itemText(position);
  // The last " [" is the one listText added. A field named "Size [old]" is listed as "Size [old]
  // [Number]" and is still cut back to "Size [old]".
  std::size_t cut = item.rfind(" [");
  if (cut == std::string::npos)
    return Qel_Beep(1), nullptr;
  std::string name = item.substr(0, cut);
  // Marked fields are skipped, because a deleted field's name may have been given to another field
  // that is now in the list.
  for (VornCollectionEntry *e : entriesOf(collection()))
    if (!e->pendingDelete(kTallyVirtual) && name == e->name(kTallyVirtual))
      return e;
  Qel_Beep(1);
  return nullptr;
}

namespace {

// The field dialog, run modally over the dialog; answers its edit index.
std::int32_t runFieldDialog(ModifyFieldsDialog *owner, std::int32_t editIndex, std::int32_t createMode) {
  auto *d = EditUserFieldDialog::create(owner);
  std::int32_t result = -1;
  // The user data, the edit index and the mode are set before the run, so that they are in place
  // when the dialog starts.
  d->uUserDataSet(owner->uUserData());
  d->setEditIndex(kTallyVirtual, editIndex);
  d->setCreateMode(kTallyVirtual, createMode);
  // The answer is fetched in the callback given to the run; it stays -1 if the callback is not
  // called.
  d->runModal([&] { result = d->editIndex(kTallyVirtual); });
  return result;
}

} // namespace

void ModifyFieldsDialog::pb_AddField_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_AddField_Click", 1);
  std::int32_t index = runFieldDialog(this, -1, 1);
  // -1 means that no field was made.
  if (index == -1)
    return;
  VornCollectionEntry *made = nullptr;
  // The new entry is expected in the collection already. The first one with the index is taken,
  // and finding none is an internal error.
  for (VornCollectionEntry *e : entriesOf(collection()))
    if (e->editIndex(kTallyVirtual) == index)
      made = made ? made : e;
  if (!made)
    Qel_UserAssert("ModifyFields", 316);
  // Added at the end of both the array and the list, so that their positions go on matching.
  m_UserFieldIndexes->set(static_cast<int>(index), m_UserFieldIndexes->nElements());
  lb_UserFields->appendItem(listText(made).c_str());
  lb_UserFields->selectItem(lb_UserFields->nItems() - 1, 1, 0, 1);
}

void ModifyFieldsDialog::pb_ModifyUserField_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_ModifyUserField_Click", 1);
  std::int32_t position = 0;
  VornCollectionEntry *e = selectedField(position);
  if (!e)
    return;
  if (runFieldDialog(this, e->editIndex(kTallyVirtual), 0) == -1)
    return;
  // The name or the type may have changed, so the row's text is made again from the same entry.
  // The row number does not change.
  lb_UserFields->uChangeItem(static_cast<std::int16_t>(position), listText(e).c_str());
  lb_UserFields->selectItem(position, 1, 0, 1);
}

void ModifyFieldsDialog::pb_DeleteField_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_DeleteField_Click", 1);
  std::int32_t position = 0;
  VornCollectionEntry *e = selectedField(position);
  if (!e)
    return;
  // The warning is about stored data, so a collection without records is not asked about, nor is a
  // user who has turned the warning off.
  if (!gDrovan_tallyhall.g_NoFurtherWarningsOnHiding && collection()->nRecords(kTallyVirtual) > 0) {
    auto *warn = HideWarningDialog::create(this);
    std::int32_t cancelled = 0;
    warn->runModal([&] { cancelled = warn->didCancel(kTallyVirtual); });
    if (cancelled)
      return;
  }
  // Only a mark: the entry stays in the collection until OK. That lets OK find which cells and
  // subsets go with it, and lets Cancel bring the field back.
  e->setPendingDelete(kTallyVirtual, 1);
  lb_UserFields->deleteItems(position, 1);
  // When the last row was deleted, the selection moves up: of four rows, deleting row 3 leaves
  // three, so row 2 is selected. When the only row goes, position becomes -1 and nothing is
  // selected.
  if (position == lb_UserFields->nItems())
    --position;
  if (position >= 0)
    lb_UserFields->selectItem(position, 1, 0, 1);
  m_DeletedUserFields = 1;
}

void ModifyFieldsDialog::pb_RenameID_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_RenameID_Click", 1);
  auto *d = RenameFieldDialog::create(this);
  d->uUserDataSet(uUserData());
  // The field to rename must be set before the run, since the dialog reads it when it starts. Here
  // it is field 0, the identification number.
  d->fieldIndexSet(kTallyVirtual, 0);
  d->centreOn(this);
  d->runModal([] {});
  // Made again whether or not the name was changed; after a cancel it gives the same caption.
  renameCaption();
}

void ModifyFieldsDialog::pb_ImagePath_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_ImagePath_Click", 1);
  auto *d = CreateImageDirectoryDialog::create(this);
  d->uUserDataSet(uUserData());
  d->centreOn(this);
  d->runModal([] {});
}

void ModifyFieldsDialog::pb_Help_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Help_Click", 1);
  // The file name is joined straight onto the directory, with no separator put between them.
  std::string url = std::string(gDrovan_tallyhall.BaseDirectory) + "CM_modifyfields.html";
  LaunchURL(Qel_CopyString(url.c_str()), nullptr);
}

void ModifyFieldsDialog::pb_OK_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_OK_Click", 1);
  constexpr std::int32_t V = kTallyVirtual;
  VornCollection *mc = collection();
  // The list of known collections joins name and path with "|": a name
  // holding one would make its entry unreadable.
  std::string name = Tally_FieldText(txt_collectionName);
  // Checked before anything is changed: a refused name leaves the dialog open and the collection
  // as it was.
  if (!Tally_NameFitsList(name.c_str())) {
    Tally_StopAlert(this, kTallyBarInNameMessage);
    return Tally_SelectField(txt_collectionName);
  }
  // The order of these four steps matters. The changes are worked out while edit indexes still
  // match the clones, subsets on deleted fields go before names are carried over, and the
  // renumbering comes last because it drops the marked entries.
  const FieldChanges changes = changesSince(m_BackupEntries, entriesOf(mc));
  dropSubsetsOnDeleted(mc, changes.deleted);
  carryRenames(mc, changes.renames);
  Tally_ApplyFieldChanges(mc, m_MaxPriorUserFieldEditIndex);
  // If no button of a group is on, the collection keeps its present setting.
  mc->setCurrency(V, rb_dollars->value()  ? kCollectionCurrencyDollars
                     : rb_euros->value()  ? kCollectionCurrencyEuros
                     : rb_pounds->value() ? kCollectionCurrencyPounds
                                          : mc->currency(V));
  mc->setUnits(V, rb_centimeters->value() ? kCollectionUnitsCentimeters
                  : rb_inches->value()    ? kCollectionUnitsInches
                                          : mc->units(V));
  // An empty name is not an error: the collection keeps the one it has.
  if (!name.empty())
    mc->setName(V, Qel_CopyString(name.c_str()));
  m_DidCancel = 0;
  finish();
}

// Records, currency, units and the collection's name are written only by OK, so putting back the
// fields and the dictionary is enough here.
void ModifyFieldsDialog::pb_Cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Cancel_Click", 1);
  VornCollection *mc = collection();
  Entries backup;
  for (std::int32_t i = 0, n = m_BackupEntries ? m_BackupEntries->nElements() : 0; i < n; ++i)
    backup.push_back(static_cast<VornCollectionEntry *>(m_BackupEntries->getPointer(i)));
  storeFields(mc, backup);
  // The dictionary is made from the clones too; otherwise names would still lead to the edited
  // entries.
  mc->setDictionary(kTallyVirtual, dictionaryOf(backup));
  m_DidCancel = 1;
  finish();
}

// ---- HideWarningDialog ----

HideWarningDialog::HideWarningDialog(cQelScreenWindow *parent, const char *title, double x, double y,
                                     double width, double height, std::int32_t visible, std::int32_t style,
                                     std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units) {
  label1 = Grd_StaticText(
      this, "WARNING!! If you delete a variable, then any data already in your collection database",
      {1.0, 0.8, 39.0, 1.4}, 1, 0);
  label1->controlFontSet("times", 12, 0);
  label2 = Grd_StaticText(
      this, "that is stored in that field will be discarded and lost when the database is saved.",
      {1.0, 2.3, 39.0, 1.4}, 1, 0);
  label2->controlFontSet("times", 12, 0);
  cb_NoWarn = Tally_CheckBox(this, "Do not show this warning again when fields are selected for deletion.",
                             {1.0, 4.4, 39.0, 1.4}, 0);
  sep1 = Grd_Separator(this, {0.5, 6.6, 40.0, 0.3});
  pb_OK = Grd_PushButton(this, "OK - proceed to delete", {4.0, 7.8, 15.0, 2.0});
  pb_Cancel = Grd_PushButton(this, "Cancel - do not delete", {21.0, 7.8, 15.0, 2.0});
  // Cancel is the default button, so that confirming without reading keeps the field.
  pb_Cancel->defaultSet(1);
  if (visible)
    show();
}

HideWarningDialog *HideWarningDialog::create(cQelScreenWindow *parent, const char *title, double x, double y,
                                             double width, double height, std::int32_t visible,
                                             std::int32_t style, std::int32_t units) {
  auto *d = Qel_CreateInstance<HideWarningDialog>(gTally_HideWarningDialogID, parent, title, x, y, width,
                                                  height, visible, style, units);
  return d;
}

bool HideWarningDialog::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t, Any) {
  if (message == kQelClickEvent && source == pb_OK)
    return pb_OK_Click(kTallyVirtual), true;
  if (message == kQelClickEvent && source == pb_Cancel)
    return pb_Cancel_Click(kTallyVirtual), true;
  return false;
}

std::int32_t HideWarningDialog::didCancel(std::int32_t dispatch) {
  TALLY_CALLUP_LONG("didCancel", 1);
  return m_DidCancel;
}

// Leaves m_DidCancel at its initial value, which the deletion then reads as consent.
void HideWarningDialog::pb_OK_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_OK_Click", 1);
  if (cb_NoWarn->value())
    gDrovan_tallyhall.g_NoFurtherWarningsOnHiding = 1;
  finish();
}

void HideWarningDialog::pb_Cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Cancel_Click", 1);
  m_DidCancel = 1;
  // The box counts on Cancel too: this field is kept, but later deletions go ahead without asking.
  // The flag is global, so it outlasts this dialog.
  if (cb_NoWarn->value())
    gDrovan_tallyhall.g_NoFurtherWarningsOnHiding = 1;
  finish();
}

// ---- RenameFieldDialog ----

RenameFieldDialog::RenameFieldDialog(cQelScreenWindow *parent, const char *title, double x, double y,
                                     double width, double height, std::int32_t visible, std::int32_t style,
                                     std::int32_t units)
    : TallyDialog(parent, title, x, y, width, height, 0, style, units) {
  // The 'xxx' is a placeholder that the initialisation replaces with the field's name.
  TitleLabel = Grd_StaticText(this, "Rename field 'xxx'", {1.0, 0.8, 33.0, 1.3}, 1, 1);
  label2 = Grd_StaticText(this, "New name:", {1.0, 3.0, 8.0, 1.3}, 1, 0);
  txt_newName = Grd_TextEdit(this, {9.5, 2.8, 24.0, 1.6}, 1);
  sep1 = Grd_Separator(this, {0.5, 5.3, 34.3, 0.3});
  pb_OK = Grd_PushButton(this, "OK", {8.0, 6.4, 8.5, 1.9});
  pb_Cancel = Grd_PushButton(this, "Cancel", {18.5, 6.4, 8.5, 1.9});
  pb_OK->defaultSet(1);
  if (visible)
    show();
}

RenameFieldDialog *RenameFieldDialog::create(cQelScreenWindow *parent, const char *title, double x, double y,
                                             double width, double height, std::int32_t visible,
                                             std::int32_t style, std::int32_t units) {
  auto *d = Qel_CreateInstance<RenameFieldDialog>(gTally_RenameFieldDialogID, parent, title, x, y, width,
                                                  height, visible, style, units);
  return d;
}

bool RenameFieldDialog::dispatchEvent(cQelObject *source, std::int32_t message, std::int32_t, Any) {
  if (message == kQelDialogInitEvent && source == this)
    return RenameFieldDialog_Initialize(kTallyVirtual), true;
  if (message == kQelClickEvent && source == pb_OK)
    return pb_OK_Click(kTallyVirtual), true;
  if (message == kQelClickEvent && source == pb_Cancel)
    return pb_Cancel_Click(kTallyVirtual), true;
  return false;
}

// To be called before the dialog runs. The index serves as a position when the dialog starts and
// as an edit index on OK, which agree because the fields are stored in edit order.
void RenameFieldDialog::fieldIndexSet(std::int32_t dispatch, std::int32_t index) {
  TALLY_CALLUP_VOID("fieldIndexSet", 2, index);
  m_FieldIndex = index;
}

void RenameFieldDialog::RenameFieldDialog_Initialize(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("RenameFieldDialog_Initialize", 1);
  Entries all = entriesOf(collection());
  // For an index outside the fields the title and the text box are left as they were created.
  if (m_FieldIndex < 0 || m_FieldIndex >= static_cast<std::int32_t>(all.size()))
    return;
  const char *name = all[m_FieldIndex]->name(kTallyVirtual);
  TitleLabel->labelSet(Tally_Format("Rename field '%s'", name).c_str());
  txt_newName->textSet(name);
  // The old name is selected, so that typing replaces it.
  Tally_SelectField(txt_newName);
}

void RenameFieldDialog::pb_OK_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_OK_Click", 1);
  std::string name = Tally_FieldText(txt_newName);
  // Both refusals return without finishing, so the dialog stays open for another try.
  if (name.empty())
    return Tally_StopAlert(this, "New name must not be empty.");
  VornCollectionEntry *target = nullptr;
  for (VornCollectionEntry *e : entriesOf(collection())) {
    // The field itself is not compared, so its name may be kept or changed only in case.
    if (e->editIndex(kTallyVirtual) == m_FieldIndex) {
      target = e;
      continue;
    }
    // The name of a field marked for deletion is free to be used again.
    if (!e->pendingDelete(kTallyVirtual) && Tally_SameText(e->name(kTallyVirtual), name))
      return Tally_StopAlert(
          this, Tally_Format("Sorry, but '%s' already in use as the name of another field.", name).c_str());
  }
  // The entry is given its own copy, because the local string ends with this method. The
  // dictionary, which is keyed by name, is made again when the main dialog ends.
  if (target)
    target->setName(kTallyVirtual, Qel_CopyString(name.c_str()));
  finish();
}

// Nothing to undo, since the name is written only by OK.
void RenameFieldDialog::pb_Cancel_Click(std::int32_t dispatch) {
  TALLY_CALLUP_VOID("pb_Cancel_Click", 1);
  finish();
}

// ---- Registration ----

namespace {

using namespace dvreg;
using M = ModifyFieldsDialog;
using H = HideWarningDialog;
using R = RenameFieldDialog;

// Defined ahead of the table that uses it: within one file, such objects are initialised in the
// order of their definitions.
const Type kEntryArray = arrayOf("VornCollectionEntry");

// Three classes in a row, each between its beginClass and endClass, with one end after the last.
// Fields are reached by offset and methods through thunks, so a member renamed or given another
// type in a class has to be changed here as well.
const cQelTypeReg kTable[] = {
    beginClass("ModifyFieldsDialog"),
    constructor("ModifyFieldsDialog", entry(&Grd_DialogInit<M>),
                "Create the dialog changing a collection's fields."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    GRD_DIALOG_PARMS("Modify Fields", "6.38", "4.75", "43.62", "34.75", "4"),
    field(kQelIDListBox, "lb_UserFields", offsetOf(&M::lb_UserFields)),
    field(kQelIDPushButton, "pb_OK", offsetOf(&M::pb_OK)),
    field(131, "lbl_asterisk", offsetOf(&M::lbl_asterisk)),
    field(124, "sep4", offsetOf(&M::sep4)),
    field(kQelIDPushButton, "pb_AddField", offsetOf(&M::pb_AddField)),
    field(kQelIDPushButton, "pb_ModifyUserField", offsetOf(&M::pb_ModifyUserField)),
    field(kQelIDPushButton, "pb_DeleteField", offsetOf(&M::pb_DeleteField)),
    field(kQelIDPushButton, "pb_Cancel", offsetOf(&M::pb_Cancel)),
    field(kQelIDPushButton, "pb_Help", offsetOf(&M::pb_Help)),
    field(134, "group1", offsetOf(&M::group1)),
    field(131, "label12", offsetOf(&M::label12)),
    field(131, "label4", offsetOf(&M::label4)),
    field(131, "label5", offsetOf(&M::label5)),
    field(131, "label6", offsetOf(&M::label6)),
    field(131, "label7", offsetOf(&M::label7)),
    field(kQelIDPushButton, "pb_ImagePath", offsetOf(&M::pb_ImagePath)),
    field(134, "group2", offsetOf(&M::group2)),
    field(131, "FieldName01", offsetOf(&M::FieldName01)),
    field(kQelIDPushButton, "pb_RenameID", offsetOf(&M::pb_RenameID)),
    field(131, "label8", offsetOf(&M::label8)),
    field(131, "label9", offsetOf(&M::label9)),
    field(131, "label10", offsetOf(&M::label10)),
    field(131, "label11", offsetOf(&M::label11)),
    field(131, "label13", offsetOf(&M::label13)),
    field(131, "label14", offsetOf(&M::label14)),
    field(135, "rbox1", offsetOf(&M::rbox1)),
    field(121, "rb_dollars", offsetOf(&M::rb_dollars)),
    field(121, "rb_euros", offsetOf(&M::rb_euros)),
    field(121, "rb_pounds", offsetOf(&M::rb_pounds)),
    field(131, "label15", offsetOf(&M::label15)),
    field(135, "rb_units", offsetOf(&M::rb_units)),
    field(121, "rb_centimeters", offsetOf(&M::rb_centimeters)),
    field(121, "rb_inches", offsetOf(&M::rb_inches)),
    field(131, "label16", offsetOf(&M::label16)),
    field(kQelIDTextEdit, "txt_collectionName", offsetOf(&M::txt_collectionName)),
    field(kBoolean, "m_DeletedUserFields", offsetOf(&M::m_DeletedUserFields)),
    field(kBoolean, "m_DidCancel", offsetOf(&M::m_DidCancel)),
    field(kLong, "m_MaxPriorUserFieldEditIndex", offsetOf(&M::m_MaxPriorUserFieldEditIndex)),
    field(arrayOf(131), "m_BuiltInFieldName", offsetOf(&M::m_BuiltInFieldName)),
    field(arrayOf(120), "m_BuiltInFieldHideControl", offsetOf(&M::m_BuiltInFieldHideControl)),
    field(arrayOf(kQelIDPushButton), "m_BuiltInFieldRenameControl",
          offsetOf(&M::m_BuiltInFieldRenameControl)),
    field(arrayOf(kString), "m_BuiltInFieldOrigName", offsetOf(&M::m_BuiltInFieldOrigName)),
    field(arrayOf(kLong), "m_UserFieldIndexes", offsetOf(&M::m_UserFieldIndexes)),
    field(kEntryArray, "m_BackupEntries", offsetOf(&M::m_BackupEntries)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<M>),
    virtualMethod(kBoolean, "didCancel", thunk<&M::didCancel>(), "Whether the dialog ended through Cancel."),
    virtualMethod(kVoid, "ModifyFieldsDialog_Initialize", thunk<&M::ModifyFieldsDialog_Initialize>()),
    virtualMethod(kVoid, "pb_OK_Click", thunk<&M::pb_OK_Click>()),
    virtualMethod(kVoid, "pb_AddField_Click", thunk<&M::pb_AddField_Click>()),
    virtualMethod(kVoid, "pb_ModifyUserField_Click", thunk<&M::pb_ModifyUserField_Click>()),
    virtualMethod(kVoid, "pb_DeleteField_Click", thunk<&M::pb_DeleteField_Click>()),
    virtualMethod(kVoid, "pb_Cancel_Click", thunk<&M::pb_Cancel_Click>()),
    virtualMethod(kVoid, "pb_Help_Click", thunk<&M::pb_Help_Click>()),
    virtualMethod(kVoid, "pb_ImagePath_Click", thunk<&M::pb_ImagePath_Click>()),
    virtualMethod(kVoid, "pb_RenameID_Click", thunk<&M::pb_RenameID_Click>()),
    endClass("ModifyFieldsDialog.h"),

    beginClass("HideWarningDialog"),
    constructor("HideWarningDialog", entry(&Grd_DialogInit<H>),
                "Create the warning before a field is deleted."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    GRD_DIALOG_PARMS("Delete Field Warning", "2.69", "6.0", "41.06", "11.75", "4"),
    field(131, "label1", offsetOf(&H::label1)),
    field(131, "label2", offsetOf(&H::label2)),
    field(120, "cb_NoWarn", offsetOf(&H::cb_NoWarn)),
    field(124, "sep1", offsetOf(&H::sep1)),
    field(kQelIDPushButton, "pb_OK", offsetOf(&H::pb_OK)),
    field(kQelIDPushButton, "pb_Cancel", offsetOf(&H::pb_Cancel)),
    field(kBoolean, "m_DidCancel", offsetOf(&H::m_DidCancel)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<H>),
    virtualMethod(kBoolean, "didCancel", thunk<&H::didCancel>(), "Whether the deletion was cancelled."),
    virtualMethod(kVoid, "pb_OK_Click", thunk<&H::pb_OK_Click>()),
    virtualMethod(kVoid, "pb_Cancel_Click", thunk<&H::pb_Cancel_Click>()),
    endClass("ModifyFieldsDialog.h"),

    beginClass("RenameFieldDialog"),
    constructor("RenameFieldDialog", entry(&Grd_DialogInit<R>), "Create the dialog renaming a field."),
    parm("cwScreenWindow", "parent", {kQelTypeUnknown, "NIL"}),
    GRD_DIALOG_PARMS("Rename Field", "2.25", "4.56", "35.38", "9.88", "4"),
    field(131, "TitleLabel", offsetOf(&R::TitleLabel)),
    field(131, "label2", offsetOf(&R::label2)),
    field(kQelIDTextEdit, "txt_newName", offsetOf(&R::txt_newName)),
    field(124, "sep1", offsetOf(&R::sep1)),
    field(kQelIDPushButton, "pb_OK", offsetOf(&R::pb_OK)),
    field(kQelIDPushButton, "pb_Cancel", offsetOf(&R::pb_Cancel)),
    field(kLong, "m_FieldIndex", offsetOf(&R::m_FieldIndex)),
    GRD_HANDLE_MESSAGE(Grd_DialogHandleMessage<R>),
    virtualMethod(kVoid, "fieldIndexSet", thunk<&R::fieldIndexSet>(), "The position of the field to rename."),
    parm(kLong, "index"),
    virtualMethod(kVoid, "RenameFieldDialog_Initialize", thunk<&R::RenameFieldDialog_Initialize>()),
    virtualMethod(kVoid, "pb_OK_Click", thunk<&R::pb_OK_Click>()),
    virtualMethod(kVoid, "pb_Cancel_Click", thunk<&R::pb_Cancel_Click>()),
    endClass("ModifyFieldsDialog.h"),
    end(),
};

// Runs first, because the type numbers found here are used by phase2 and by the create methods.
void phase1() {
  gTally_ModifyFieldsDialogID = Qel_FindOrAddObjectType("ModifyFieldsDialog", 1);
  gTally_HideWarningDialogID = Qel_FindOrAddObjectType("HideWarningDialog", 1);
  gTally_RenameFieldDialogID = Qel_FindOrAddObjectType("RenameFieldDialog", 1);
}

void phase2() {
  Qel_MakeID("ModifyFieldsDialog", gTally_ModifyFieldsDialogID, kQelIDDialogWindow, sizeof(M),
             "Dialog changing the fields of a collection", 0, "");
  Qel_MakeID("HideWarningDialog", gTally_HideWarningDialogID, kQelIDDialogWindow, sizeof(H),
             "Warning before a field is deleted", 0, "");
  Qel_MakeID("RenameFieldDialog", gTally_RenameFieldDialogID, kQelIDDialogWindow, sizeof(R),
             "Dialog renaming a field", 0, "");
}

void phase3() { Qel_TypeReg(kTable); }

// Initialising this constant registers the three phase functions.
const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
